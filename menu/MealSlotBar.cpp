/*
 * Builds the meal-slot bar's controls and keeps them in step with the session's SlotChoices in
 * both directions. What the user picks or types leaves through the controls' signals for
 * SlotChoices (choose, chooseDay, typeDay), and the typed head count goes to the session.
 * SlotChoices::slotChanged comes back into showSlot, which rewrites only what differs from what is
 * shown. m_showing is set while showSlot writes, so the signals those writes raise are not sent
 * back as the user's. buildFocusChain is a separate step that runs after the constructor.
 */
#include "menu/MealSlotBar.h"

#include "menu/EntryCombo.h"
#include "menu/FocusChain.h"
#include "menu/KondateSession.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// Colours of the design are &HBBGGRR.
const QColor kDateMarked(0xFF, 0xFF, 0x80);

// True only when the count, every id and every name match, so showSlot can skip refilling a list
// that already shows these entries.
bool showsEntries(const QComboBox *combo, const QList<PickEntry> &entries)
{
    if (combo->count() != entries.size())
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() != entries[i].id || combo->itemText(i) != entries[i].name.toString())
            return false;
    }
    return true;
}

// The days are compared by item data only, because their texts come from kondate::dayEntryText.
bool showsDays(const QComboBox *combo, const QList<QDate> &days)
{
    if (combo->count() != days.size())
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toDate() != days[i])
            return false;
    }
    return true;
}
} // namespace

MealSlotBar::MealSlotBar(KondateSession *session, QWidget *screen, QWidget *page)
    : QWidget(page), m_session(session), m_slot(session->slotChoices()), m_screen(screen)
{
    // The bar's own corner is the screen's, so the design's places hold.
    setGeometry(0, 0, 330, 226);
    FormBuilder f(this, screen);

    // Plan periods (design captions, replaced at load).
    const QStringList designCaptions{QStringLiteral("XX上旬"), QStringLiteral("XX中旬"), QStringLiteral("XX下旬")};
    // The buttons sit 100 pixels apart: button i is at x = 8 + 100·i, so at 8, 108 and 208.
    for (int i = 0; i < 3; ++i) {
        m_cmdDate[i] = f.button(designCaptions[i], form::pixels(8 + i * 100, 8, 96, 28));
        m_cmdDate[i]->setObjectName(QStringLiteral("CmdDate%1").arg(i));
        connect(m_cmdDate[i], &QPushButton::clicked, this, [this, i] { m_slot->choosePeriod(i); });
    }

    // Meal slot and head count.
    f.label(QStringLiteral("部　門"), form::pixels(8, 48, 60, 22));
    m_comboBumon = f.combo(form::pixels(70, 46, 250, 24), QStringLiteral("ComboBumon"));
    f.label(QStringLiteral("日　付"), form::pixels(8, 78, 60, 22));
    m_textdate = f.combo(form::pixels(70, 76, 140, 24), QStringLiteral("Textdate"));
    // The list is editable, with no insert and no completer, so a typed day never becomes a list
    // entry and is never completed; it reaches SlotChoices through the line edit's textChanged.
    m_textdate->setEditable(true);
    m_textdate->setInsertPolicy(QComboBox::NoInsert);
    m_textdate->setCompleter(nullptr);
    f.label(QStringLiteral("食　種"), form::pixels(8, 108, 60, 22));
    m_comboSyokusyu = f.combo(form::pixels(70, 106, 250, 24), QStringLiteral("ComboSyokusyu"));
    f.label(QStringLiteral("食事名"), form::pixels(8, 138, 60, 22));
    m_comboSyokuBetu = f.combo(form::pixels(70, 136, 250, 24), QStringLiteral("ComboSyokuBetu"));
    f.label(QStringLiteral("総　数"), form::pixels(8, 168, 60, 22));
    m_textSosu = f.box(form::pixels(70, 166, 80, 24), 0, InputMode::Keep, form::FocusColours::None, QStringLiteral("TextSosu"));
    // At most four digits, so the head count shown goes up to 9999.
    m_textSosu->setMaxLength(4);
    m_textSosu->setAlignment(Qt::AlignRight);
    f.label(QStringLiteral("登録件数"), form::pixels(8, 198, 60, 22));
    m_labelCnt = f.label(QString(), form::pixels(70, 198, 50, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LabelCnt"));
    m_labelCnt->setFrameShape(QFrame::Panel);
    m_labelCnt->setFrameShadow(QFrame::Sunken);
    m_labelCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // What the user chooses or types goes to the session, which shows it.
    const std::array<QComboBox *, 3> lists{m_comboBumon, m_comboSyokusyu, m_comboSyokuBetu};
    for (int list = 0; list < 3; ++list) {
        // The loop index is cast to MealSlot::List, so the lists array must keep the order Bumon,
        // Syokusyu, SyokuBetu.
        connect(lists[list], &QComboBox::currentIndexChanged, this, [this, list](int i) {
            if (!m_showing)
                m_slot->choose(MealSlot::List(list), i);
        });
    }
    connect(m_textdate, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_showing)
            m_slot->chooseDay(i);
    });
    // A typed day counts as soon as it names a listed day.
    connect(m_textdate->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_showing)
            m_slot->typeDay(text);
    });
    // The head count bypasses SlotChoices: it goes to the session as typed and comes back through
    // headCountShown.
    connect(m_textSosu, &QLineEdit::textChanged, session, &KondateSession::setHeadCount);
    connect(session, &KondateSession::headCountShown, m_textSosu, &QLineEdit::setText);
    connect(session, &KondateSession::dishCountShown, m_labelCnt,
            [this](int count) { m_labelCnt->setText(QString::number(count)); });
    connect(m_slot, &SlotChoices::slotChanged, this, &MealSlotBar::showSlot);
    // In a mode that is not planned, only the first period button stays visible.
    if (!session->planned()) {
        m_cmdDate[1]->setVisible(false);
        m_cmdDate[2]->setVisible(false);
    }
}

// The head count takes digits only; Enter moves along the slot.
void MealSlotBar::buildFocusChain()
{
    form::setInputMode(m_textSosu, InputMode::Number, m_screen);
    m_chain = new FocusChain(this);
    // True for a key with printable text that IsNumericKey rejects; keys with no text, such as the
    // arrows, give false.
    auto digitsOnly = [](const QKeyEvent *key) {
        const QString t = key->text();
        return !t.isEmpty() && t.at(0).isPrint() && !IsNumericKey(qint16(t.at(0).unicode()));
    };
    // True for every key except Tab, Backtab, Up and Down, so these four are the only keys that
    // still work in the department list.
    auto typeNothing = [](const QKeyEvent *key) {
        // Nothing can be typed into the department box.
        return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Up
               && key->key() != Qt::Key_Down;
    };
    // The field colour goes off only when SlotChoices takes the typed day; a refused day leaves
    // the field as it is.
    auto dayEnter = [this] {
        if (m_slot->takeTypedDay())
            leaveDays();
    };
    m_chain->enter(m_comboBumon, m_textdate).refuseKeys(m_comboBumon, typeNothing);
    // The handler is given to both the combo and its line edit, because the focus can sit on
    // either.
    m_chain->enter(m_textdate, dayEnter).enter(m_textdate->lineEdit(), dayEnter);
    m_chain->enter(m_comboSyokusyu, m_comboSyokuBetu).enter(m_comboSyokuBetu, m_textSosu);
    // Enter on the head count does nothing: the chain ends there.
    m_chain->enter(m_textSosu, [] {}).refuseKeys(m_textSosu, digitsOnly);
    // The editable day list gets its focus through its line edit too: one
    // entry into the control says entered() once.
    for (QWidget *w : {static_cast<QWidget *>(m_comboBumon), static_cast<QWidget *>(m_textdate),
                       static_cast<QWidget *>(m_comboSyokusyu), static_cast<QWidget *>(m_comboSyokuBetu)})
        m_chain->gotFocus(w, [this] { emit entered(); });
    m_chain->gotFocus(m_textSosu, [this] {
        FieldFocusOn(m_textSosu);
        emit headCountEntered();
    });
    m_chain->lostFocus(m_textSosu, [this] { FieldFocusOff(m_textSosu); });
}

// --- the session's slot, shown ---------------------------------------------

void MealSlotBar::showSlot()
{
    const MealSlot &m = m_slot->mealSlot();
    // From here on, every index or text change the controls signal is one this method made.
    m_showing = true;
    for (int i = 0; i < 3; ++i) {
        if (!m.periodCaptions[i].isEmpty())
            m_cmdDate[i]->setText(m.periodCaptions[i]);
    }
    // A new mark is drawn only for a chosen period that differs from the last one drawn; -1 leaves
    // the old mark standing.
    if (m.markedPeriod != m_markedPeriod && m.markedPeriod >= 0) {
        m_markedPeriod = m.markedPeriod;
        MarkDateButton(m_markedPeriod);
    }
    const std::array<QComboBox *, 3> lists{m_comboBumon, m_comboSyokusyu, m_comboSyokuBetu};
    for (int list = 0; list < 3; ++list) {
        QComboBox *c = lists[list];
        if (!showsEntries(c, m.entries[list]))
            kondate::listEntriesQuietly(c, m.entries[list]);
        // This emits currentIndexChanged, which is dropped because m_showing is set.
        if (c->currentIndex() != m.chosen[list])
            c->setCurrentIndex(m.chosen[list]);
    }
    // The day list is refilled under a signal blocker and left with no entry and no text; the
    // chosen day and the text are then set from the slot below.
    if (!showsDays(m_textdate, m.days)) {
        const QSignalBlocker block(m_textdate);
        m_textdate->clear();
        for (const QDate &d : m.days)
            m_textdate->addItem(kondate::dayEntryText(d), d);
        m_textdate->setCurrentIndex(-1);
        m_textdate->setEditText(QString());
    }
    if (m.daysFitted)
        SetComboHeight(m_textdate);
    // The index goes first and the text after, so a typed text that names no entry replaces the
    // entry's text.
    if (m_textdate->currentIndex() != m.dayIndex)
        m_textdate->setCurrentIndex(m.dayIndex);
    if (m_textdate->currentText() != m.dayText)
        m_textdate->setEditText(m.dayText);
    m_showing = false;
}

void MealSlotBar::MarkDateButton(int index)
{
    // Every button goes back to the palette's button colour and only the chosen one gets
    // kDateMarked; index must be 0 to 2.
    for (QPushButton *b : m_cmdDate)
        SetBackColor(b, palette().color(QPalette::Button));
    SetBackColor(m_cmdDate[index], kDateMarked);
}

const QWidget *MealSlotBar::periodButton(int index) const
{
    return m_cmdDate[index];
}

void MealSlotBar::focusDays()
{
    focusRefusedEntry(m_textdate);
}

void MealSlotBar::focusSyokusyu()
{
    celledit::moveOnTo(m_comboSyokusyu);
}

void MealSlotBar::focusHeadCount()
{
    focusRefusedEntry(m_textSosu);
}

void MealSlotBar::leaveDays()
{
    FieldFocusOff(m_textdate);
}
