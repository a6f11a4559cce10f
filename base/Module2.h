#pragma once
// File-system helpers: creating a folder with every missing folder above it,
// and finding the program the desktop associates with a document.

#include <QString>

// Creates the folder and every missing folder above it (a trailing "/" makes
// no difference; a relative path is taken in the current folder). True when the folder
// exists afterwards, false when it could not be made. A folder made in a
// folder its group shares is that group's too (base/SharedFolder.h). Never changes the
// current folder and never shows a message: the caller reports a failure.
bool MakeFolder(const QString &path);

// The full path of the program that the desktop associates with the document
// `fileName` (relative names are taken inside `folder`), found through the
// desktop's MIME database: `xdg-mime query filetype`, `xdg-mime query default`,
// then the first word of the desktop entry's Exec command, looked up on PATH
// when it has no folder. Empty when the document does not exist, nothing is
// associated, xdg-mime is missing or the program is not an executable file.
// Start the result with an argument list (QProcess::startDetached(program,
// arguments)), never by pasting it into a command line.
QString GetExePath(const QString &fileName, const QString &folder);

namespace module2 {
// The program word of a desktop entry's Exec value (quoting rules of the
// desktop entry format); empty when there is none.
QString execProgram(const QString &execValue);
} // namespace module2
