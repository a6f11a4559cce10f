/*
 * Every open, save and folder question goes through one function-local hook: when a hook is set it
 * alone answers the request; otherwise the matching QFileDialog static is shown, parented to the
 * given widget or, failing that, to the active window. The public functions only pack their
 * arguments into a FileDialogRequest and pass it to ask().
 */
#include "FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

FileDialogHook &hook()
{
    static FileDialogHook h;
    return h;
}

QWidget *parentOr(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

QString ask(const FileDialogRequest &r, QWidget *parent)
{
    if (hook())
        return hook()(r);
    switch (r.kind) {
    case FileDialogKind::Open:
        return QFileDialog::getOpenFileName(parentOr(parent), r.title, r.initialPath, r.filter);
    case FileDialogKind::Save:
        return QFileDialog::getSaveFileName(parentOr(parent), r.title, r.initialPath, r.filter,
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    case FileDialogKind::Folder:
        return QFileDialog::getExistingDirectory(parentOr(parent), r.title, r.initialPath);
    }
    return {};
}

} // namespace

FileDialogHook setFileDialogHook(FileDialogHook h)
{
    // Moving the old hook out and then assigning the new one means an empty h brings the real
    // dialogs back, while the caller keeps the old hook to restore later.
    FileDialogHook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

QString getOpenFileName(QWidget *parent, const QString &title, const QString &initialPath,
                        const QString &filter)
{
    return ask({FileDialogKind::Open, title, initialPath, filter}, parent);
}

QString getSaveFileName(QWidget *parent, const QString &title, const QString &proposed,
                        const QString &filter)
{
    return ask({FileDialogKind::Save, title, proposed, filter}, parent);
}

QString getExistingDirectory(QWidget *parent, const QString &title, const QString &initialFolder)
{
    QString path = ask({FileDialogKind::Folder, title, initialFolder, {}}, parent);
    if (path.isEmpty())
        return path;
    // cleanPath turns "/tmp/out/" into "/tmp/out" and leaves "/" as it is; a Cancel (empty) answer
    // was returned unchanged above.
    path = QDir::cleanPath(path);
    return path;
}
