/*
 * Builds the copy-destination dialog and keeps its date range, department, diet kind and meal in
 * step with the dish-count list it was opened from. The constructor fills the day list and the
 * three plan periods through SetYoteiPeriod, then the combos, and picks the first period when the
 * list has a current row. Choosing a period (optDateClick) refills the day list. Choosing a day
 * (ComboDateClick) writes the month and day boxes and rebuilds m_sakiStart and m_sakiEnd from
 * them. CmdExecClick runs CheckCopySaki, asks for confirmation, builds a dietkindcopy::CopyPlan
 * and copies.
 */
#include "schedule/FormKondateSyokubetuExec.h"

#include "db/PlanPeriod.h"
#include "menu/EntryCombo.h"
#include "menu/KondateData.h"
#include "schedule/DietKindCopy.h"
#include "schedule/FormKondateSyokusyuCopy.h"
#include "ui/FormBuilder.h"
#include "ui/PlanRowBoxes.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The title of every refusal and error box of the check.
const QString kCopyError = QStringLiteral("複写エラー");

QString dayText(const QDate &d)
{
    // Zero-padded month and day: 2024-04-05 becomes 04月05日. This form is used for the period day
    // lists and the confirmation text, while SetYoteiPeriod lists days unpadded as M月d日.
    return d.toString(QStringLiteral("MM月dd日"));
}

} // namespace

FormKondateSyokubetuExec::FormKondateSyokubetuExec(FormKondateSyokusyuCopy *source, const QDate &motoStart,
                                                   const QDate &motoEnd, QWidget *parent)
    : QDialog(parent), m_source(source), m_motoStart(motoStart), m_motoEnd(motoEnd)
{
    setObjectName(QStringLiteral("FormKondateSyokubetuExec"));
    setWindowTitle(QStringLiteral("【食種別複写】－【複写先設定】"));
    buildScreen();

    // Load.
    SetYoteiPeriod();
    // SetYoteiPeriod ran while m_kikanIndex was still 0, so its ComboDateClick skipped the period
    // block; from here on the first period counts as chosen.
    m_kikanIndex = 1;
    LoadBumon();
    LoadSyokusyu();
    LoadSyokuji();
    // With a current row, period 1 is checked and its days are loaded by optDateClick(1). Without
    // one, the radio buttons are cleared and disabled, and the plan-period days that
    // SetYoteiPeriod listed stay.
    if (sourceHasRow()) {
        m_optDate[0]->setChecked(true);
        optDateClick(1);
        for (QRadioButton *o : m_optDate)
            o->setEnabled(true);
    } else {
        for (QRadioButton *o : m_optDate) {
            // An auto-exclusive radio button cannot be unchecked directly, so exclusivity is
            // lifted for the uncheck and then restored.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
            o->setEnabled(false);
        }
    }
}

FormKondateSyokubetuExec::~FormKondateSyokubetuExec() = default;

void FormKondateSyokubetuExec::MeShow(const QDate &motoStart, const QDate &motoEnd)
{
    // Nothing is shown when no list is open; the list is both the data source and the parent.
    FormKondateSyokusyuCopy *source = FormKondateSyokusyuCopy::instance();
    if (!source)
        return;
    FormKondateSyokubetuExec dialog(source, motoStart, motoEnd, source);
    dialog.exec();
}

void FormKondateSyokubetuExec::buildScreen()
{
    SetBackColor(this, QColor(192, 192, 192));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("複写先の条件を設定してください。"), this);
    SetForeColor(label1, QColor(192, 0, 0));
    left->addWidget(label1);
    // The frame's caption in green; the controls inside keep the text colour.
    auto *caption3 = new QLabel(QStringLiteral("複写先の設定"), this);
    SetForeColor(caption3, QColor(0, 128, 0));
    left->addWidget(caption3);
    auto *frame3 = new QGroupBox(this);
    auto *grid = new QGridLayout(frame3);
    m_comboDate = new QComboBox(frame3);
    m_comboDate->setMinimumWidth(form::px(1800));
    grid->addWidget(m_comboDate, 0, 0);
    for (int k = 0; k < 3; ++k) {
        // SetYoteiPeriod overwrites these captions with the offered periods' own.
        m_optDate[k] = new QRadioButton(QStringLiteral("予定献立") + planperiod::fullWidthNumber(k + 1), frame3);
        grid->addWidget(m_optDate[k], 0, k + 1);
    }
    auto *range = new QHBoxLayout;
    m_labelStartYear = new QLabel(frame3);
    m_labelStartYear->setVisible(false);
    m_labelEndYear = new QLabel(frame3);
    m_labelEndYear->setVisible(false);
    // Month and day of the range, shown only; the row places them.
    FormBuilder inFrame3(frame3);
    // These are pointers to the members so the loop can store each box it builds. The order is
    // start month, start day, end month, end day, and the "～" follows the second box.
    QLineEdit **rangeBoxes[] = {&m_textStartMonth, &m_textStartDay, &m_textEndMonth, &m_textEndDay};
    const QString units[] = {QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("日")};
    for (int k = 0; k < 4; ++k) {
        QLineEdit *b = inFrame3.box({}, 0, InputMode::Keep);
        b->setMaxLength(2);
        // Read-only: only ComboDateClick writes these boxes, and rangeDate reads them back into
        // m_sakiStart and m_sakiEnd.
        b->setReadOnly(true);
        b->setFixedWidth(form::px(450));
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetBackColor(b, QApplication::palette().color(QPalette::Button));
        range->addWidget(b);
        range->addWidget(new QLabel(units[k], frame3));
        if (k == 1)
            range->addWidget(new QLabel(QStringLiteral("～"), frame3));
        *rangeBoxes[k] = b;
    }
    range->addStretch(1);
    grid->addLayout(range, 1, 0, 1, 4);
    m_chkSyokusu = new QCheckBox(QStringLiteral("食数の複写も同時に行う"), frame3);
    SetForeColor(m_chkSyokusu, QColor(0, 0, 255));
    // Checked by default; CmdExecClick copies its state into plan.withCounts.
    m_chkSyokusu->setChecked(true);
    grid->addWidget(m_chkSyokusu, 2, 0, 1, 4);
    auto *line = new QFrame(frame3);
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 3, 0, 1, 4);
    auto *lists = new QHBoxLayout;
    auto combo = [frame3, lists](const QString &caption) {
        lists->addWidget(new QLabel(caption, frame3));
        auto *c = new QComboBox(frame3);
        c->setMinimumWidth(form::px(1500));
        lists->addWidget(c);
        return c;
    };
    m_comboBumon = combo(QStringLiteral("部門"));
    m_comboSyokusyu = combo(QStringLiteral("食種"));
    m_comboSyokuji = combo(QStringLiteral("食事"));
    grid->addLayout(lists, 4, 0, 1, 4);
    left->addWidget(frame3);
    layout->addLayout(left);
    auto *buttons = new QVBoxLayout;
    m_cmdExec = new QPushButton(QStringLiteral("複写実行"), this);
    m_cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    for (QPushButton *b : {m_cmdExec, m_cmdCancel}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(form::px(495));
    }
    buttons->addWidget(m_cmdExec);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdCancel);
    layout->addLayout(buttons);

    for (int k = 0; k < 3; ++k)
        connect(m_optDate[k], &QRadioButton::clicked, this, [this, k] { optDateClick(k + 1); });
    // activated fires only on a user choice, not on setCurrentIndex, which is why selectDateEntry
    // calls ComboDateClick itself.
    connect(m_comboDate, &QComboBox::activated, this, [this] { ComboDateClick(); });
    // A new department refills the diet kinds; the meal list does not depend on it.
    connect(m_comboBumon, &QComboBox::activated, this, [this] { LoadSyokusyu(); });
    connect(m_cmdExec, &QPushButton::clicked, this, &FormKondateSyokubetuExec::CmdExecClick);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool FormKondateSyokubetuExec::planned() const
{
    // Read from the list on each call; false when there is no source.
    return m_source && m_source->YoteiMode();
}

bool FormKondateSyokubetuExec::sourceHasRow() const
{
    return m_source && m_source->hasCurrentRow();
}

bool FormKondateSyokubetuExec::allDaysChosen() const
{
    // Index 0 is 全献立日 only in planned mode, where SetYoteiPeriod and optDateClick insert it first;
    // otherwise index 0 is an ordinary day.
    return planned() && m_comboDate->currentIndex() == 0;
}

void FormKondateSyokubetuExec::selectDateEntry(int index)
{
    m_comboDate->setCurrentIndex(index);
    // Updates the range boxes and both destination dates for the new entry; index -1 leaves the
    // boxes as they were.
    ComboDateClick();
}

// --- periods and days ----------------------------------------------------------

void FormKondateSyokubetuExec::SetYoteiPeriod()
{
    planperiod::PlanRow row;
    // On a read failure the error is shown, and the day list, captions and year labels stay as
    // they were built.
    if (!planperiod::readPlanRowOrTell(
            &row, [](const DbError &err) { showDbError(QStringLiteral("処理月を読めませんでした。"), err); }))
        return;
    m_comboDate->clear();
    if (planned())
        m_comboDate->addItem(QStringLiteral("全献立日"));
    m_labelStartYear->setText(QString::number(row.year));
    m_labelEndYear->setText(QString::number(row.year));
    // The first three offered periods are used; m_kikanDate keeps each one's start for
    // optDateClick and ComboDateClick.
    const auto periods = planperiod::offeredPeriods(row);
    for (int k = 0; k < 3; ++k) {
        m_optDate[k]->setText(periods[k].caption);
        m_kikanDate[k] = periods[k].start;
    }
    // The days of the plan period, in the plan year.
    for (const QDate &d : planperiod::daysOfPeriod(row.start()))
        m_comboDate->addItem(d.toString(QStringLiteral("M月d日")), d);
    // -1 clears the selection when the list is empty.
    selectDateEntry(m_comboDate->count() > 0 ? 0 : -1);
}

void FormKondateSyokubetuExec::optDateClick(int k)
{
    if (k < 1 || k > 3)
        return;
    // The position is remembered before the list is cleared, so the same position, such as the
    // fifth day, is chosen again in the new period.
    const int p = m_comboDate->currentIndex();
    m_kikanIndex = k;
    const QDate s = m_kikanDate[k - 1];
    m_labelStartYear->setText(s.isValid() ? QString::number(s.year()) : QString());
    m_comboDate->clear();
    if (planned())
        m_comboDate->addItem(QStringLiteral("全献立日"));
    // Without a current row in the list, only 全献立日 (planned mode) is listed, or nothing at all.
    if (sourceHasRow()) {
        for (const QDate &d : planperiod::daysOfPeriod(s))
            m_comboDate->addItem(dayText(d), d);
        SetComboHeight(m_comboDate);
    }
    selectDateEntry(m_comboDate->count() > 0 ? 0 : -1);
    // The first call runs ComboDateClick for the top entry. This second one moves to the
    // remembered position, or to the last entry when the new list is shorter: p = 31 with 30
    // entries selects index 29.
    selectDateEntry(p >= 0 && p < m_comboDate->count() ? p : m_comboDate->count() - 1);
}

void FormKondateSyokubetuExec::ComboDateClick()
{
    // When the chosen period's button is unchecked, checking it and calling optDateClick reloads
    // the days. That call re-enters this method through selectDateEntry, by then with the button
    // checked, so it recurses only one level.
    if (m_kikanIndex >= 1 && m_kikanIndex <= 3) {
        const QDate s = m_kikanDate[m_kikanIndex - 1];
        m_labelStartYear->setText(s.isValid() ? QString::number(s.year()) : QString());
        QRadioButton *option = m_optDate[m_kikanIndex - 1];
        option->setEnabled(true);
        if (!option->isChecked()) {
            option->setChecked(true);
            optDateClick(m_kikanIndex);
        }
        // A single period gives one year to both ends.
        m_labelEndYear->setText(m_labelStartYear->text());
    }
    const int index = m_comboDate->currentIndex();
    // In planned mode, index 0 copies the list's range text for text; every other entry carries
    // its QDate as item data.
    if (index == 0 && planned()) {
        // 全献立日: the destination is the source's range.
        if (m_source) {
            m_labelStartYear->setText(m_source->labelStartYear()->text());
            m_labelEndYear->setText(m_source->labelEndYear()->text());
            m_textStartMonth->setText(m_source->textStartMonth()->text());
            m_textStartDay->setText(m_source->textStartDay()->text());
            m_textEndMonth->setText(m_source->textEndMonth()->text());
            m_textEndDay->setText(m_source->textEndDay()->text());
        }
    } else if (index >= 0) {
        // Start and end become the same day as two-digit month and day; an entry without a valid
        // date empties the boxes.
        const QDate d = m_comboDate->currentData().toDate();
        const QString month = d.isValid() ? d.toString(QStringLiteral("MM")) : QString();
        const QString day = d.isValid() ? d.toString(QStringLiteral("dd")) : QString();
        m_textStartMonth->setText(month);
        m_textStartDay->setText(day);
        m_textEndMonth->setText(month);
        m_textEndDay->setText(day);
    }
    // Both dates are rebuilt from the labels and boxes, so they are invalid whenever a year or box
    // is empty or out of range.
    m_sakiStart = rangeDate(m_labelStartYear, m_textStartMonth, m_textStartDay);
    m_sakiEnd = rangeDate(m_labelEndYear, m_textEndMonth, m_textEndDay);
}

// --- lists ------------------------------------------------------------------------

void FormKondateSyokubetuExec::LoadBumon()
{
    kondate::fillBumonCombo(m_comboBumon);
}

void FormKondateSyokubetuExec::LoadSyokusyu()
{
    // Refilled whenever the department changes, so the destination never
    // takes a diet kind of another department.
    kondate::fillSyokusyuCombo(m_comboSyokusyu, m_comboBumon);
}

void FormKondateSyokubetuExec::LoadSyokuji()
{
    kondate::fillSyokujiCombo(m_comboSyokuji, QStringLiteral("全食事"));
}

// --- check and copy ------------------------------------------------------------------

bool FormKondateSyokubetuExec::CheckCopySaki()
{
    if (!m_source)
        return false;
    // A negative index means nothing is selected in that combo.
    if (m_comboBumon->currentIndex() < 0 || m_comboSyokusyu->currentIndex() < 0) {
        // The destination is chosen where the focus then is: its department,
        // or its diet kind once the department has one.
        refuseEntry(m_comboBumon->currentIndex() < 0 || m_comboSyokusyu->count() == 0 ? m_comboBumon : m_comboSyokusyu,
                    {QMessageBox::Critical, QStringLiteral("複写先を選択してください．"), kCopyError, QMessageBox::Ok,
                     QMessageBox::Ok});
        return false;
    }
    // Outside planned mode there is no 全献立日, so the entry's month and day are joined to the
    // start-year label, and start and end are that one day. Entry 04月05日 with year 2024 gives
    // 2024-04-05 for both.
    if (!planned()) {
        const QDate entry = m_comboDate->currentData().toDate();
        const std::optional<int> year = kondate::wholeNumber(m_labelStartYear->text().trimmed(), 1, 9999);
        m_sakiStart = entry.isValid() && year ? QDate(*year, entry.month(), entry.day()) : QDate();
        m_sakiEnd = m_sakiStart;
        if (!m_sakiStart.isValid()) {
            MsgCritical(QStringLiteral("献立開始日は日付でないため複写は実行できません。"), kCopyError);
            return false;
        }
    } else {
        // In planned mode the range comes from the read-only boxes, which ComboDateClick filled
        // either from the list's range or from one chosen day.
        m_sakiStart = rangeDate(m_labelStartYear, m_textStartMonth, m_textStartDay);
        if (!m_sakiStart.isValid()) {
            MsgCritical(QStringLiteral("献立開始日は日付でないため複写は実行できません。"), kCopyError);
            return false;
        }
        m_sakiEnd = rangeDate(m_labelEndYear, m_textEndMonth, m_textEndDay);
        if (!m_sakiEnd.isValid()) {
            MsgCritical(QStringLiteral("献立終了日は日付でないため複写は実行できません。"), kCopyError);
            return false;
        }
    }
    // One destination day copies the day of the list's current row.
    if (!allDaysChosen() && !sourceHasRow()) {
        MsgCritical(QStringLiteral("予定献立以外の場合は複写したい日付をクリックしてください。"), kCopyError);
        return false;
    }
    // The destination used only by these checks; CmdExecClick builds its own for the copy.
    const dietkindcopy::MealRange destination{m_sakiStart, m_sakiEnd, kondate::selectedKey(m_comboBumon),
                                              kondate::selectedKey(m_comboSyokusyu), kondate::selectedKey(m_comboSyokuji)};
    DbError err;
    // Only a copy onto the same department and diet kind needs the refusal check.
    if (m_source->bumonId() == destination.bumonId && m_source->syuId() == destination.syuId) {
        bool refused = false;
        if (planned()) {
            // Here hasMealWithDish reports the refusal through its out-parameter, while a false
            // return means a read failure.
            if (!dietkindcopy::hasMealWithDish(destination, &refused, &err)) {
                showDbError(QStringLiteral("複写先の献立を読めませんでした。"), err);
                return false;
            }
        } else {
            // The destination day may be neither the range's first day nor the
            // day being copied: the clearing would take the source with it.
            refused = m_motoStart == m_sakiStart || m_source->currentRowDate() == m_sakiStart;
        }
        if (refused) {
            MsgCritical(QStringLiteral("部門と食種が同一のため複写実行ができません。"), kCopyError);
            return false;
        }
    }
    int existing = 0;
    // Meals already at the destination need a yes before they are replaced; a read failure stops
    // the copy.
    if (!dietkindcopy::countMeals(destination, &existing, &err)) {
        showDbError(QStringLiteral("複写先の献立を読めませんでした。"), err);
        return false;
    }
    if (existing > 0
        && MsgYesNo(QStringLiteral("すでに献立が存在します。複写を行うと献立は置き換わります\r\n複写を実行しますか？"),
                    kCopyError)
               == vbNo)
        return false;
    return true;
}

void FormKondateSyokubetuExec::CmdExecClick()
{
    if (!CheckCopySaki())
        return;
    // Decided once, so that the confirmation text and the plan agree.
    const bool allDays = allDaysChosen();
    // All days names both ranges, for example 04月01日～04月07日 onto 05月01日～05月07日. A single day names
    // the list's current-row day and m_sakiStart.
    const QString text = allDays ? QStringLiteral("複写元：") + dayText(m_motoStart) + QStringLiteral("～")
                                       + dayText(m_motoEnd) + QStringLiteral("の献立を\r\n複写先：")
                                       + dayText(m_sakiStart) + QStringLiteral("～") + dayText(m_sakiEnd)
                                       + QStringLiteral("に複写します。よろしいですか？")
                                 : QStringLiteral("複写元：") + dayText(m_source->currentRowDate())
                                       + QStringLiteral("の献立を\r\n複写先：") + dayText(m_sakiStart)
                                       + QStringLiteral("に複写します。よろしいですか？");
    if (MsgYesNo(text, QStringLiteral("複写の確認")) == vbNo)
        return;

    dietkindcopy::CopyPlan plan;
    const QDate sourceDay = m_source->currentRowDate();
    // For a single day the source collapses to the current row's date and the destination to
    // m_sakiStart. On both sides a meal index of 0 (全食事) is sent as key 0.
    plan.source = {allDays ? m_motoStart : sourceDay, allDays ? m_motoEnd : sourceDay, m_source->bumonId(),
                   m_source->syuId(), m_source->comboSyokuji()->currentIndex() > 0 ? m_source->syokuId() : 0};
    plan.destination = {m_sakiStart, allDays ? m_sakiEnd : m_sakiStart, kondate::selectedKey(m_comboBumon),
                        kondate::selectedKey(m_comboSyokusyu), m_comboSyokuji->currentIndex() > 0 ? kondate::selectedKey(m_comboSyokuji) : 0};
    plan.oneDay = !allDays;
    plan.withCounts = m_chkSyokusu->isChecked();
    int copied = 0;
    DbError err;
    // On failure the dialog stays open, so the destination can be changed and the copy tried
    // again.
    if (!dietkindcopy::copyMeals(plan, &copied, &err)) {
        showDbError(QStringLiteral("複写中にエラーが発生しました。複写先は元のままです。"), err);
        return;
    }
    MsgCritical(QStringLiteral("複写は正常に完了しました。"), QStringLiteral("食別複写"));
    // Closing returns from exec in MeShow, and so from the list's onCmdExecClick call.
    accept();
}

void registerKondateSyokubetuExec()
{
    // args.value gives an invalid QVariant past the end, so missing arguments become invalid
    // dates; the procedure returns an empty QVariant.
    registerProcedure(procs::FormKondateSyokubetuExec_MeShow, [](const QVariantList &args) {
        const QDate first = args.value(0).toDate();
        const QDate last = args.value(1).toDate();
        FormKondateSyokubetuExec::MeShow(first, last);
        return QVariant();
    });
}
