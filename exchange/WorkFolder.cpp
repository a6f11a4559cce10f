/*
 * Work-folder helpers: finding the temporary folder, listing and deleting a folder tree without
 * going through symbolic links, and appending a table's schema.ini section to a folder.
 * DeleteFolder gathers the whole tree with ListFolderItems before it asks the user. It then
 * removes the files and after them the folders, deepest first. MakeSchemaIni takes its lines from
 * workfolder::schemaSection and reports each problem in a message box, returning 1, or 0 on
 * success.
 */
#include "exchange/WorkFolder.h"

#include "base/Cp932.h"
#include "exchange/SchemaIni.h"
#include "ui/WinLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSchemaTitle = QStringLiteral("Schema.ini作成");

// A symbolic link to a folder does not count as a folder, so neither listing nor deletion descends
// through it.
bool isRealFolder(const QString &path)
{
    const QFileInfo fi(path);
    return fi.isDir() && !fi.isSymLink();
}

} // namespace

QString GetTempFolder()
{
    // TMPDIR, or /tmp when it is unset or empty. An empty result is returned when the path does
    // not resolve to an existing folder; otherwise it ends in a slash so a name can be appended.
    QString temp = qEnvironmentVariable("TMPDIR");
    if (temp.isEmpty())
        temp = QStringLiteral("/tmp");
    const QString canonical = QFileInfo(temp).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return {};
    return canonical.endsWith(u'/') ? canonical : canonical + u'/';
}

// Appends to items without clearing it, hidden and system entries included; a path that is not a
// real folder adds nothing.
void ListFolderItems(const QString &folder, QStringList *items)
{
    if (!isRealFolder(folder))
        return;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        *items << folder + u'/' + name;
}

bool DeleteFolder(const QString &folder, bool noQuestion)
{
    if (!isRealFolder(folder))
        return false;
    QStringList items;
    // The index loop below walks items while it grows, so the entries appended for each subfolder
    // are visited in turn and deeper entries always come after their folder.
    ListFolderItems(folder, &items);
    // Every entry of the tree, each folder before its contents.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (isRealFolder(items[i]))
            ListFolderItems(items[i], &items);
    // The tree is listed before the question; a cancel removes nothing.
    if (!noQuestion) {
        const auto answer = MsgBox(QStringLiteral("フォルダごと削除してよろしいですか。"), QMessageBox::Warning,
                                   QStringLiteral("フォルダ削除の確認"), QMessageBox::Ok | QMessageBox::Cancel,
                                   QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return false;
    }
    // Every entry that is not a real folder, links included, is removed first; the first failure
    // stops the deletion.
    for (const QString &item : items) {
        if (!isRealFolder(item) && !QFile::remove(item))
            return false;
    }
    // Walking backwards removes the deepest folders first, since contents are listed after their
    // folder. An entry already gone is skipped, and anything left that is not a folder stops the
    // deletion.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QFileInfo fi(items[i]);
        if (fi.exists() || fi.isSymLink()) {
            if (!isRealFolder(items[i]))
                return false;
            if (!QDir().rmdir(items[i]))
                return false;
        }
    }
    // The top folder goes last, once it is empty.
    return QDir().rmdir(folder);
}

qint16 MakeSchemaIni(const QString &tableArg, const QString &folderArg, const QString &fileArg)
{
    const QString table = tableArg.trimmed();
    const QString folder = folderArg.trimmed();
    const QString fileName = fileArg.trimmed();
    // Shows the warning and returns 1, the result of every failure below.
    auto warn = [](const QString &text) {
        MsgBox(text, QMessageBox::Warning, kSchemaTitle);
        return qint16(1);
    };
    if (table.isEmpty())
        return warn(QStringLiteral("テーブル名が指定されていません。テーブル名を指定してください。"));
    if (folder.isEmpty())
        return warn(QStringLiteral("Schema.iniを作成するデレクトリの指定されていません。"
                                   "Schema.iniを作成するデレクトリを指定してください。"));
    if (!QFileInfo(folder).isDir())
        return warn(QStringLiteral("存在しないデレクトリです。指定されたデレクトリを確認してください。"));

    auto failed = [&warn](int number, const QString &description) {
        return warn(QStringLiteral("Schema.ini作成中にエラーが発生しました。\r%1 %2").arg(number).arg(description));
    };
    QString unsupported;
    const std::optional<QStringList> section = workfolder::schemaSection(table, fileName, &unsupported);
    if (!section)
        return failed(3078, QStringLiteral("テーブル「%1」が見つかりません。").arg(table));
    const QStringList &lines = *section;

    QFile file(QDir(folder).filePath(QStringLiteral("schema.ini")));
    // Append mode keeps an existing schema.ini's sections and adds this one at the end; calling
    // again for the same file adds a second section.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed(file.error(), file.errorString());
    // The lines before an unsupported column stay in the file, as the
    // section was written up to there.
    QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const auto bytes = cp932::encode(text);
    // Empty when a name has no CP932 form; nothing is written then.
    if (!bytes)
        return failed(0, QStringLiteral("列名をシフトJISに変換できません。"));
    if (file.write(*bytes) != bytes->size() || !file.flush())
        return failed(file.error(), file.errorString());
    file.close();
    // Checked only after the lines up to the unsupported column have been written.
    if (!unsupported.isEmpty())
        return warn(QStringLiteral("TextDriverの対応していない型です。%1schema.iniの作成はできません。").arg(unsupported));
    return 0;
}
