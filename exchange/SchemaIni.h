#pragma once
// The lines of a "schema.ini" section, which declares the columns of a
// comma-separated file as a typed table, from the schema catalogue and the
// table's physical column order. MakeSchemaIni (WorkFolder.h) writes them;
// the food data import reads them back (FoodDataReader.h).

#include <QString>
#include <QStringList>

#include <optional>

namespace workfolder {

// The type word of a catalogue type ("Bit", "Short", "Char Width 80", ...),
// or an empty text for a type the schema file cannot declare.
QString typeWord(int jetType, int size);

// The section for fileName: "[fileName]", "ColNameHeader=False",
// "Format=CSVDelimited", "MaxScanRows=0", "CharacterSet=OEM", then
// "ColN=<name> <type word>" per column of table in its physical order. A
// column whose type has no word ends the list: its type number goes into
// *unsupported (otherwise left empty). Nothing when the table does not exist.
std::optional<QStringList> schemaSection(const QString &table, const QString &fileName, QString *unsupported);

} // namespace workfolder
