/*
 * Keeps one dish's or card's ingredient lines and carries out each change to them: placing a food,
 * editing 項 or 数量, deleting, moving. Writes go through MenuStore with an Origin held while they
 * run. Each successful place, delete or move reads the lines again, which emits linesChanged;
 * editCell instead patches the held line. A database failure becomes a notice through failed,
 * which also rereads. Writes made elsewhere reach the set through MenuStore::linesChanged.
 */
#include "menu/IngredientLineSet.h"

#include "menu/MenuStore.h"

IngredientLineSet::IngredientLineSet(utiwake::Table table, QObject *parent) : QObject(parent), m_table(table)
{
    connect(MenuStore::instance(), &MenuStore::linesChanged, this, [this](utiwake::Table table, int key) {
        // Lines another screen wrote are read again; the set's own (and its
        // owner's) writes are followed where they are made.
        if (table != m_table || (key != 0 && m_key != key) || MenuStore::instance()->isOwn(this))
            return;
        const Notices notices = load();
        if (!notices.isEmpty())
            emit noticesRaised(notices);
    });
}

Notices IngredientLineSet::load()
{
    if (!m_key)
        return {};
    QList<utiwake::Line> lines;
    DbError err;
    if (!utiwake::loadLines(m_table, *m_key, &lines, &err))
        return {dbErrorNotice(QStringLiteral("食品の明細を読めませんでした。"), err, QStringLiteral("食品明細の表示"))};
    m_lines = lines;
    emit linesChanged();
    return {};
}

void IngredientLineSet::clear()
{
    m_lines.clear();
    emit cleared();
}

void IngredientLineSet::failed(const QString &operation, const DbError &err, Notices *notices)
{
    *notices << dbErrorNotice(operation + QStringLiteral("できませんでした。"), err, operation);
    *notices << load();
}

bool IngredientLineSet::placeFood(int at, int syokuhinId, Notices *notices)
{
    if (at < 0 || !m_key)
        return false;
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->placeFood(m_table, *m_key, m_lines, at, syokuhinId, &err)) {
        failed(QStringLiteral("食品登録"), err, notices);
        return false;
    }
    *notices << load();
    return true;
}

IngredientLineSet::CellEdit IngredientLineSet::editCell(int row, Cell cell, const QString &text)
{
    CellEdit out;
    if (!rowHasFood(row))
        return out;
    // A copy, because m_lines changes only after the write succeeds.
    const utiwake::Line line = m_lines[row];
    // The cell not being edited keeps the line's value so both can be written together, and a null
    // 項 goes out as 1. For example, typing 数量 on a line whose 項 is null also stores 項 1.
    std::optional<int> kou = line.kou.isNull() ? 1 : line.kou.toInt();
    std::optional<QVariant> suryo = line.suryo;
    if (cell == Cell::Kou) {
        kou = utiwake::acceptKou(text);
        if (!kou) {
            out.notices << Notice{Notice::Icon::Critical, QStringLiteral("項は１以上の整数で入力して下さい．"),
                                  QStringLiteral("項エラー")};
            return out;
        }
    } else {
        suryo = utiwake::acceptSuryo(text);
        if (!suryo) {
            out.notices << Notice{Notice::Icon::Critical,
                                  QStringLiteral("数量は数字、小数または分数（例 1/2）で入力して下さい．"),
                                  QStringLiteral("数量エラー")};
            return out;
        }
    }
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->saveLine(m_table, line, *kou, *suryo, &err)) {
        failed(QStringLiteral("数量の登録"), err, &out.notices);
        return out;
    }
    // Kept in the held line without a reload, so a later edit of the other cell writes these
    // values.
    m_lines[row].kou = *kou;
    m_lines[row].suryo = *suryo;
    out.stored = true;
    // A blank 項 is stored as 1; the cell shows it after the next read.
    if (cell == Cell::Suryo)
        out.shown = suryo->isNull() ? QString() : suryo->toString();
    else
        out.shown = text.trimmed().isEmpty() ? QString() : QString::number(*kou);
    return out;
}

bool IngredientLineSet::deleteLine(int row, Notices *notices)
{
    if (!rowHasFood(row))
        return false;
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->deleteLine(m_table, m_lines[row], &err)) {
        failed(QStringLiteral("食品の削除"), err, notices);
        return false;
    }
    *notices << load();
    return true;
}

bool IngredientLineSet::moveLine(int from, int to, Notices *notices)
{
    if (!rowHasFood(from))
        return false;
    // Clamped to the last line: with 3 lines, to = 3 becomes 2. A move onto its own row is no
    // move.
    to = qBound(0, to, int(m_lines.size()) - 1);
    if (from == to)
        return false;
    // The new order is built on a copy and written as 行 1..n; m_lines changes only through the
    // reload.
    QList<utiwake::Line> ordered = m_lines;
    ordered.move(from, to);
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->renumber(m_table, *m_key, ordered, &err)) {
        failed(QStringLiteral("食品の並べ替え"), err, notices);
        return false;
    }
    *notices << load();
    return true;
}
