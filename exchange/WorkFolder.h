#pragma once
// The work-folder and schema-file routines of the food data import: the
// temporary folder, a folder deleted with everything in it (never following
// a symbolic link), and the schema file "schema.ini" that describes a
// comma-separated file as a typed table.

#include <QString>
#include <QStringList>

// The temporary folder (TMPDIR, else /tmp) as a canonical path ending with
// "/", or an empty text when it does not exist.
QString GetTempFolder();

// Appends to items every entry of folder (hidden ones too, not "." and
// ".."), as folder + "/" + name. A path that is not a folder, or is a
// symbolic link, adds nothing.
void ListFolderItems(const QString &folder, QStringList *items);

// Deletes folder with everything in it; true when it is gone. Without
// noQuestion it first asks "フォルダごと削除してよろしいですか。" (OK/Cancel,
// Cancel the default); Cancel deletes nothing. A symbolic link inside is
// removed as a link; what it points to is never touched. A folder that is
// itself a symbolic link is not deleted (false).
bool DeleteFolder(const QString &folder, bool noQuestion);

// Appends one section for fileName to folder/schema.ini (code page 932, CR
// LF): "[fileName]", "ColNameHeader=False", "Format=CSVDelimited",
// "MaxScanRows=0", "CharacterSet=OEM", then "ColN=<name> <type word>" per
// column of table in its physical order, the type words from the schema
// catalogue ("Char Width <size>" for text, "LongChar Attribute 32" for
// memo; workfolder::schemaSection in SchemaIni.h). Returns 0 when written, 1
// when not (a message was shown).
qint16 MakeSchemaIni(const QString &table, const QString &folder, const QString &fileName);
