#pragma once
// Every file and folder dialog of the program goes through one hook so that
// tests can answer them, as message boxes go through the hook in WinLib.h.
// With no hook set, the real modal dialogs are shown.
//
// Each function returns the chosen path, or an empty string when the user
// cancels. A folder comes back without a trailing separator (the root "/"
// excepted).

#include <QString>

#include <functional>

class QWidget;

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    // The folder the dialog opens in; for an open dialog it may name a file,
    // which the dialog opens in its folder with the file chosen (its name in
    // the file-name box); for a save dialog the proposed file (a bare name or
    // a path).
    QString initialPath;
    // Qt's filter text ("PDFファイル (*.pdf)"); empty for a folder dialog.
    QString filter;
};

// The hook answers with the chosen path or an empty string for Cancel.
using FileDialogHook = std::function<QString(const FileDialogRequest &)>;

// Replaces the hook (an empty hook restores real dialogs). Returns the old one.
FileDialogHook setFileDialogHook(FileDialogHook hook);

QString getOpenFileName(QWidget *parent, const QString &title, const QString &initialPath,
                        const QString &filter);
// A save dialog that asks no overwrite question of its own: the callers ask
// theirs through the message hook.
QString getSaveFileName(QWidget *parent, const QString &title, const QString &proposed,
                        const QString &filter);
QString getExistingDirectory(QWidget *parent, const QString &title, const QString &initialFolder);
