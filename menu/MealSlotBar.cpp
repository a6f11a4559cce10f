#include "menu/MealSlotBar.h"

#include "masters/MasterLists.h"
#include "menu/EntryCombo.h"
#include "menu/FocusChain.h"
#include "platform/FormBuilder.h"
#include "platform/PlanPeriod.h"
#include "platform/PlanRowBoxes.h"
#include "platform/WinLib.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>

namespace {
// Colours of the design are &HBBGGRR.
const QColor kDateMarked(0xFF, 0xFF, 0x80);

QString settingsKey(int mode)
{
    return QStringLiteral("LastKondateDate/") + (mode == 1 ? QStringLiteral("Plan") : QStringLiteral("Effect"));
}
} // namespace

MealSlotBar::MealSlotBar(int mode, QWidget *screen) : QWidget(screen), m_screen(screen), m_mode(mode)
{
    // The bar's own corner is the screen's, so the design's places hold.
    setGeometry(0, 0, 330, 226);
    FormBuilder f(this, screen);

    // Plan periods (design captions, replaced at load).
    const QStringList designCaptions{QStringLiteral("XX上旬"), QStringLiteral("XX中旬"), QStringLiteral("XX下旬")};
    for (int i = 0; i < 3; ++i) {
        m_cmdDate[i] = f.button(designCaptions[i], form::pixels(8 + i * 100, 8, 96, 28));
        m_cmdDate[i]->setObjectName(QStringLiteral("CmdDate%1").arg(i));
        connect(m_cmdDate[i], &QPushButton::clicked, this, [this, i] { choosePeriod(i); });
    }

    // Meal slot and head count.
    f.label(QStringLiteral("部　門"), form::pixels(8, 48, 60, 22));
    m_comboBumon = f.combo(form::pixels(70, 46, 250, 24), QStringLiteral("ComboBumon"));
    f.label(QStringLiteral("日　付"), form::pixels(8, 78, 60, 22));
    m_textdate = f.combo(form::pixels(70, 76, 140, 24), QStringLiteral("Textdate"));
    m_textdate->setEditable(true);
    m_textdate->setInsertPolicy(QComboBox::NoInsert);
    m_textdate->setCompleter(nullptr);
    f.label(QStringLiteral("食　種"), form::pixels(8, 108, 60, 22));
    m_comboSyokusyu = f.combo(form::pixels(70, 106, 250, 24), QStringLiteral("ComboSyokusyu"));
    f.label(QStringLiteral("食事名"), form::pixels(8, 138, 60, 22));
    m_comboSyokuBetu = f.combo(form::pixels(70, 136, 250, 24), QStringLiteral("ComboSyokuBetu"));
    f.label(QStringLiteral("総　数"), form::pixels(8, 168, 60, 22));
    m_textSosu = f.box(form::pixels(70, 166, 80, 24), 0, InputMode::Keep, form::FocusColours::None, QStringLiteral("TextSosu"));
    m_textSosu->setMaxLength(4);
    m_textSosu->setAlignment(Qt::AlignRight);
    f.label(QStringLiteral("登録件数"), form::pixels(8, 198, 60, 22));
    m_labelCnt = f.label(QString(), form::pixels(70, 198, 50, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LabelCnt"));
    m_labelCnt->setFrameShape(QFrame::Panel);
    m_labelCnt->setFrameShadow(QFrame::Sunken);
    m_labelCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    connect(m_comboBumon, &QComboBox::currentIndexChanged, this, [this](int i) {
        emit slotEdited();
        if (i >= 0)
            emit bumonClicked();
    });
    connect(m_comboSyokusyu, &QComboBox::currentIndexChanged, this, [this](int i) {
        emit slotEdited();
        if (i >= 0)
            emit syokusyuClicked();
    });
    connect(m_comboSyokuBetu, &QComboBox::currentIndexChanged, this, [this](int i) {
        emit slotEdited();
        if (i >= 0)
            emit syokuBetuClicked();
    });
    connect(m_textdate, &QComboBox::currentIndexChanged, this, [this](int i) {
        emit slotEdited();
        if (i >= 0)
            emit dayClicked();
    });
    // A typed day counts as soon as it names a listed day.
    connect(m_textdate->lineEdit(), &QLineEdit::textChanged, this, &MealSlotBar::slotEdited);
    connect(m_textSosu, &QLineEdit::textChanged, this, &MealSlotBar::headCountEdited);
}

// The head count takes digits only; Enter moves along the slot.
void MealSlotBar::buildFocusChain()
{
    form::setInputMode(m_textSosu, InputMode::Number, m_screen);
    m_chain = new FocusChain(this);
    auto digitsOnly = [](const QKeyEvent *key) {
        const QString t = key->text();
        return !t.isEmpty() && t.at(0).isPrint() && !IsNumericKey(qint16(t.at(0).unicode()));
    };
    auto typeNothing = [](const QKeyEvent *key) {
        // Nothing can be typed into the department box.
        return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Up
               && key->key() != Qt::Key_Down;
    };
    auto dayEnter = [this] { emit dayEntered(); };
    m_chain->enter(m_comboBumon, m_textdate).refuseKeys(m_comboBumon, typeNothing);
    m_chain->enter(m_textdate, dayEnter).enter(m_textdate->lineEdit(), dayEnter);
    m_chain->enter(m_comboSyokusyu, m_comboSyokuBetu).enter(m_comboSyokuBetu, m_textSosu);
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
    m_chain->lostFocus(m_textSosu, [this] {
        FieldFocusOff(m_textSosu);
        emit headCountLeft();
    });
}

// --- load --------------------------------------------------------------

void MealSlotBar::loadPeriods()
{
    if (m_mode == 1)
        SetYoteiPeriod();
    else
        LoadJissiDates();
}

void MealSlotBar::SetYoteiPeriod()
{
    // Without a usable plan row the day list stays empty and the period
    // buttons do nothing: no slot is complete, so nothing is saved.
    planperiod::PlanRow row;
    if (!planperiod::readPlanRowOrTell(
            &row, [](const DbError &err) { showDbError(QStringLiteral("処理月を読めませんでした。"), err); }))
        return;
    m_kondateNen = row.year;
    m_kondateTuki = row.month;
    const auto periods = planperiod::offeredPeriods(row);
    for (int i = 0; i < 3; ++i) {
        m_cmdDate[i]->setText(periods[i].caption);
        m_syunStartDates[i] = periods[i].start;
    }
    m_periodKnown = true;
    fillDays(planperiod::daysOfPeriod(periods[0].start));
}

void MealSlotBar::LoadJissiDates()
{
    fillDays({});
    QDate first;
    DbError err;
    if (!kondate::earliestServedDate(&first, &err)) {
        showDbError(QStringLiteral("実施献立の日付を読めませんでした。"), err);
    } else if (first.isValid()) {
        m_syunStart = first;
        m_kondateNen = first.year();
        fillDays(planperiod::daysOfPeriod(planperiod::periodStart(first)));
        m_periodKnown = true;
    }
    m_cmdDate[0]->setText(QStringLiteral("実施献立日"));
    m_cmdDate[1]->setVisible(false);
    m_cmdDate[2]->setVisible(false);
}

void MealSlotBar::LoadBumon()
{
    QList<PickEntry> list;
    DbError err;
    if (!department::readPickList(&list, &err)) {
        showDbError(QStringLiteral("部門を読めませんでした。"), err);
        return;
    }
    kondate::listEntriesQuietly(m_comboBumon, list);
    emit slotEdited();
    if (!list.isEmpty())
        m_comboBumon->setCurrentIndex(0);
}

void MealSlotBar::LoadSyokusyu()
{
    if (m_comboBumon->currentIndex() < 0)
        return;
    const int before = m_comboSyokusyu->currentIndex();
    QList<PickEntry> list;
    DbError err;
    if (!dietkind::readPickList(m_comboBumon->currentData().toInt(), &list, &err)) {
        showDbError(QStringLiteral("食種を読めませんでした。"), err);
        return;
    }
    kondate::listEntriesQuietly(m_comboSyokusyu, list);
    emit slotEdited();
    if (list.isEmpty())
        return;
    m_comboSyokusyu->setCurrentIndex(before != -1 && before < list.size() ? before : 0);
}

void MealSlotBar::LoadSyokuji()
{
    QList<PickEntry> list;
    DbError err;
    if (!mealname::readPickList(&list, &err)) {
        showDbError(QStringLiteral("食事名を読めませんでした。"), err);
        return;
    }
    kondate::listEntriesQuietly(m_comboSyokuBetu, list);
    emit slotEdited();
    if (!list.isEmpty())
        m_comboSyokuBetu->setCurrentIndex(0);
}

// Kept from the design: chooses the day remembered in the settings. Nothing
// calls it.
void MealSlotBar::RestoreLastDate()
{
    QSettings settings;
    const QDate last = QDate::fromString(settings.value(settingsKey(m_mode), QString()).toString(), QStringLiteral("yyyy/MM/dd"));
    if (m_textdate->count() == 0)
        return;
    setDayIndex(0);
    for (int i = 0; i < m_textdate->count(); ++i) {
        const QDate d = m_textdate->itemData(i).toDate();
        if (last.isValid() && d.month() == last.month() && d.day() == last.day()) {
            setDayIndex(i);
            break;
        }
    }
}

// --- periods and days --------------------------------------------------

void MealSlotBar::MarkDateButton(int index)
{
    for (QPushButton *b : m_cmdDate)
        SetBackColor(b, palette().color(QPalette::Button));
    SetBackColor(m_cmdDate[index], kDateMarked);
}

void MealSlotBar::choosePeriod(int index)
{
    if (!m_periodKnown)
        return;
    MarkDateButton(index);
    emit leaving();
    if (index != 0 || m_mode == 1)
        m_syunStart = m_syunStartDates[index];
    listPeriodDays(m_syunStart);
    setDayIndex(0);
}

const QWidget *MealSlotBar::periodButton(int index) const
{
    return m_cmdDate[index];
}

int MealSlotBar::periodOf(const QDate &date) const
{
    if (m_syunStartDates[0] <= date && date < m_syunStartDates[1])
        return 0;
    if (m_syunStartDates[1] <= date && date < m_syunStartDates[2])
        return 1;
    return 2;
}

void MealSlotBar::listPeriodDays(const QDate &start)
{
    fillDays(planperiod::daysOfPeriod(start));
    SetComboHeight(m_textdate);
}

bool MealSlotBar::listPickedDay(const QDate &date)
{
    m_kondateNen = date.year();
    m_syunStart = planperiod::periodStart(date);
    if (m_mode != 1)
        m_periodKnown = true; // served mode's one button lists from SyunStart
    listPeriodDays(m_syunStart);
    return chooseListedDay(date);
}

void MealSlotBar::fillDays(const QList<QDate> &days)
{
    const QSignalBlocker block(m_textdate);
    m_textdate->clear();
    for (const QDate &d : days)
        m_textdate->addItem(kondate::dayEntryText(d), d);
    m_textdate->setCurrentIndex(-1);
    m_textdate->setEditText(QString());
    emit slotEdited();
}

void MealSlotBar::setDayIndex(int index)
{
    if (m_textdate->currentIndex() == index && index >= 0) {
        m_textdate->setEditText(m_textdate->itemText(index));
        emit slotEdited();
        emit dayClicked();
        return;
    }
    m_textdate->setCurrentIndex(index);
    if (index < 0)
        m_textdate->setEditText(QString());
}

bool MealSlotBar::chooseListedDay(const QDate &date)
{
    for (int i = 0; i < m_textdate->count(); ++i) {
        if (date.isValid() && m_textdate->itemData(i).toDate() == date) {
            setDayIndex(i);
            return true;
        }
    }
    return false;
}

void MealSlotBar::chooseDayOf(const QDate &date)
{
    setDayIndex(-1);
    for (int i = 0; i < m_textdate->count(); ++i) {
        const QDate d = m_textdate->itemData(i).toDate();
        if (d.month() == date.month() && d.day() == date.day()) {
            setDayIndex(i);
            break;
        }
    }
}

void MealSlotBar::clearChoices()
{
    for (QComboBox *c : {m_textdate, m_comboBumon, m_comboSyokusyu, m_comboSyokuBetu}) {
        const QSignalBlocker block(c);
        c->setCurrentIndex(-1);
    }
    m_textdate->setEditText(QString());
    emit slotEdited();
}

void MealSlotBar::chooseBumon(int bumonId)
{
    const int bumon = m_comboBumon->findData(bumonId);
    if (bumon >= 0)
        m_comboBumon->setCurrentIndex(bumon);
}

void MealSlotBar::chooseSyokusyuQuietly(int syuId)
{
    {
        const QSignalBlocker block(m_comboSyokusyu);
        m_comboSyokusyu->setCurrentIndex(m_comboSyokusyu->findData(syuId));
    }
    emit slotEdited();
}

void MealSlotBar::chooseSyokuBetu(int syokuId)
{
    m_comboSyokuBetu->setCurrentIndex(m_comboSyokuBetu->findData(syokuId));
}

bool MealSlotBar::takeTypedDay()
{
    const QString text = m_textdate->currentText().trimmed();
    if (text.isEmpty())
        return false;
    const QDate day = slotDate();
    if (!day.isValid()) {
        MsgCritical(QStringLiteral("日付を入力して下さい．"), QStringLiteral("日付エラー"));
        m_textdate->setFocus();
        return false;
    }
    FieldFocusOff(m_textdate);
    // A typed day chooses its entry of the list.
    for (int i = 0; i < m_textdate->count(); ++i) {
        if (m_textdate->itemData(i).toDate() == day) {
            if (m_textdate->currentIndex() != i) {
                const QSignalBlocker block(m_textdate);
                m_textdate->setCurrentIndex(i);
            }
            m_textdate->setEditText(m_textdate->itemText(i));
            break;
        }
    }
    emit slotEdited();
    return true;
}

void MealSlotBar::rememberDay() const
{
    // The day is remembered with the current calendar year.
    const QDate chosen = m_textdate->currentData().toDate();
    if (!chosen.isValid())
        return;
    const QDate remembered(QDate::currentDate().year(), chosen.month(), chosen.day());
    QSettings settings;
    settings.setValue(settingsKey(m_mode), remembered.isValid() ? remembered.toString(QStringLiteral("yyyy/MM/dd"))
                                                          : chosen.toString(QStringLiteral("yyyy/MM/dd")));
}

// --- what is chosen ----------------------------------------------------

QList<QDate> MealSlotBar::listedDays() const
{
    QList<QDate> days;
    for (int i = 0; i < m_textdate->count(); ++i)
        days << m_textdate->itemData(i).toDate();
    return days;
}

QDate MealSlotBar::slotDate() const
{
    if (m_textdate->count() == 0)
        return {};
    const QString text = m_textdate->currentText().trimmed();
    const int index = m_textdate->currentIndex();
    if (index >= 0 && text == m_textdate->itemText(index))
        return m_textdate->itemData(index).toDate();
    // A typed day counts only when it names one of the listed days.
    const QDate first = m_textdate->itemData(0).toDate();
    const QDate typed = kondate::parseTypedDay(text, first.year());
    const QDate typedNext = kondate::parseTypedDay(text, first.year() + 1);
    for (int i = 0; i < m_textdate->count(); ++i) {
        const QDate d = m_textdate->itemData(i).toDate();
        if ((typed.isValid() && d == typed) || (typedNext.isValid() && d == typedNext))
            return d;
    }
    return {};
}

kondate::Slot MealSlotBar::slot() const
{
    kondate::Slot s;
    s.date = slotDate();
    s.bumonId = m_comboBumon->currentData().toInt();
    s.syuId = m_comboSyokusyu->currentData().toInt();
    s.syokuId = m_comboSyokuBetu->currentData().toInt();
    s.complete = s.date.isValid() && m_comboBumon->currentIndex() >= 0 && m_comboSyokusyu->currentIndex() >= 0
                 && m_comboSyokuBetu->currentIndex() >= 0;
    return s;
}

MealSlotBar::Texts MealSlotBar::texts() const
{
    return {m_textdate->currentText(), m_comboBumon->currentText(), m_comboSyokusyu->currentText(),
            m_comboSyokuBetu->currentText()};
}

bool MealSlotBar::bumonChosen() const
{
    return m_comboBumon->currentIndex() >= 0;
}

bool MealSlotBar::syokusyuChosen() const
{
    return m_comboSyokusyu->currentIndex() >= 0;
}

int MealSlotBar::bumonId() const
{
    return m_comboBumon->currentData().toInt();
}

int MealSlotBar::syuId() const
{
    return m_comboSyokusyu->currentData().toInt();
}

QString MealSlotBar::headCount() const
{
    return m_textSosu->text();
}

void MealSlotBar::setHeadCount(const QString &text)
{
    m_textSosu->setText(text);
}

QString MealSlotBar::dishCount() const
{
    return m_labelCnt->text();
}

void MealSlotBar::setDishCount(int count)
{
    m_labelCnt->setText(QString::number(count));
}

void MealSlotBar::setDishCount(const QString &text)
{
    m_labelCnt->setText(text);
}

void MealSlotBar::focusDays()
{
    m_textdate->setFocus();
}

void MealSlotBar::focusSyokusyu()
{
    m_comboSyokusyu->setFocus();
}

void MealSlotBar::focusHeadCount()
{
    m_textSosu->setFocus();
}

void MealSlotBar::leaveDays()
{
    FieldFocusOff(m_textdate);
}
