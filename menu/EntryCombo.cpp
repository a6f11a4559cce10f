/*
 * Fills the department, diet kind and meal combo boxes from their pick lists through one shared
 * helper, and reads back the key of the chosen entry. The diet kinds are read for the department
 * chosen in a second combo at the time of the call. listEntriesQuietly lists a given list with
 * signals blocked, while the fill functions run with signals live.
 */
#include "menu/EntryCombo.h"

#include "ui/WinLib.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <functional>

namespace kondate {

namespace {

// The combo is cleared before the read, so a failed read shows the error box and lists whatever
// the read placed in the list. The leading entry is added only when at least one entry was read,
// and it is keyed 0, the same value selectedKey gives for no choice.
void fill(QComboBox *combo, const std::function<bool(QList<PickEntry> *, DbError *)> &read, const QString &errorText,
          const QString &leading = {})
{
    combo->clear();
    QList<PickEntry> list;
    DbError err;
    if (!read(&list, &err))
        showDbError(errorText, err);
    if (!leading.isEmpty() && !list.isEmpty())
        combo->addItem(leading, 0);
    for (const PickEntry &e : list)
        combo->addItem(e.name.toString(), e.id);
    // Signals are not blocked here, so listeners see the refill. With nothing listed the index is
    // -1 and selectedKey gives 0.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace

void listEntriesQuietly(QComboBox *combo, const QList<PickEntry> &list)
{
    // The blocker keeps clear, the additions and the final index change from reaching listeners.
    // Index -1 afterwards means no entry is chosen.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const PickEntry &e : list)
        combo->addItem(e.name.toString(), e.id);
    combo->setCurrentIndex(-1);
}

int selectedKey(const QComboBox *combo)
{
    // 0 stands both for "none chosen" and for the leading entry that fillSyokujiCombo may add.
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

void fillBumonCombo(QComboBox *combo)
{
    fill(combo, [](QList<PickEntry> *list, DbError *err) { return department::readPickList(list, err); },
         QStringLiteral("部門を読めませんでした。"));
}

void fillSyokusyuCombo(QComboBox *combo, const QComboBox *bumon)
{
    // With no department chosen the diet kinds are cleared instead of read, so the combo is empty
    // and its key is 0.
    if (bumon->currentIndex() < 0) {
        combo->clear();
        return;
    }
    const int bumonId = bumon->currentData().toInt();
    fill(combo, [bumonId](QList<PickEntry> *list, DbError *err) { return dietkind::readPickList(bumonId, list, err); },
         QStringLiteral("食種を読めませんでした。"));
}

void fillSyokujiCombo(QComboBox *combo, const QString &leading)
{
    fill(combo, [](QList<PickEntry> *list, DbError *err) { return mealname::readPickList(list, err); },
         QStringLiteral("食事名を読めませんでした。"), leading);
}

} // namespace kondate
