/*
 * Describes three small master tables as specs built on first use: each gives a table name, a
 * window title, a caption and its columns. It also fills a page list from the recipe-card pages
 * read from the database.
 */
#include "menu/MenuMasters.h"

#include "ui/WinLib.h"

#include <QListWidget>

namespace menumasters {

namespace {
// The column size defaults to 255, and the specs below pass none.
MasterColumn col(const char *name, const char *caption, MasterColumn::Kind kind, int size = 255)
{
    return MasterColumn{QString::fromUtf8(name), QString::fromUtf8(caption), kind, size};
}
} // namespace

const MasterTableSpec &syokujiSpec()
{
    // A function-local static is built once, on the first call, so the reference returned stays
    // valid for the rest of the run.
    static const MasterTableSpec s{QStringLiteral("食事名"), QStringLiteral("食別の登録"), QStringLiteral("食事名"),
                                   {col("食ID", "ＩＤ", MasterColumn::Int32), col("食事名", "食事名", MasterColumn::Text)},
                                   0};
    return s;
}

const MasterTableSpec &kondatePageSpec()
{
    static const MasterTableSpec s{QStringLiteral("献立ｾﾚｸﾀ"), QStringLiteral("献立ページの登録"),
                                   QStringLiteral("献立ページ"),
                                   {col("Pg", "ID", MasterColumn::Int16), col("ページ名", "献立ページ名", MasterColumn::Text)},
                                   0};
    return s;
}

const MasterTableSpec &syokuhinPageSpec()
{
    static const MasterTableSpec s{QStringLiteral("ｾﾚｸﾀ品"), QStringLiteral("献立ページの登録"),
                                   QStringLiteral("食品ページ"),
                                   {col("Pg", "ID", MasterColumn::Int16), col("ページ名", "食品ページ名", MasterColumn::Text)},
                                   0};
    return s;
}

} // namespace menumasters

void KondatePageListSet(QListWidget *list)
{
    list->clear();
    QList<menumasters::Page> pages;
    DbError err;
    // The list was already cleared, so a read error shows the error and leaves the list empty.
    if (!menumasters::readKondatePages(&pages, &err)) {
        showDbError(QStringLiteral("献立ページを読めませんでした。"), err);
        return;
    }
    for (const auto &p : pages) {
        auto *item = new QListWidgetItem(p.name, list);
        // The page's Pg is kept under Qt::UserRole, so callers read the page key from the item.
        item->setData(Qt::UserRole, p.pg);
    }
    if (!pages.isEmpty())
        list->setCurrentRow(0);
}
