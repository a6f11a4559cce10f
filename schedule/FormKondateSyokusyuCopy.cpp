/*
 * Lists dish counts per day, diet kind and meal for a department over a date range, and hands that
 * range or a chosen row to the copy-destination dialog. The open form is kept in a file-level
 * pointer so that FormKondateSyokubetuExec::MeShow can find it. m_yoteiMode selects the mode:
 * onCmdYoteiDateClick takes the range from planned meals, the menu editor or the plan period, and
 * onCmdViewClick takes the typed range. Both end in LoadKondate, which reads the counts and joins
 * equal neighbouring cells through mergeCells. onCmdExecClick calls the destination dialog by
 * procedure name and, in planned mode, lists again afterwards.
 */
#include "schedule/FormKondateSyokusyuCopy.h"

#include "base/Format.h"
#include "base/Globals.h"
#include "db/PlanPeriod.h"
#include "menu/EntryCombo.h"
#include "menu/KondateData.h"
#include "menu/KondateEditorLink.h"
#include "menu/KondateSession.h"
#include "schedule/DishCountList.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A reference to a static, so that the constructor can set it and the destructor clear it; it
// holds the most recently built form.
FormKondateSyokusyuCopy *&theInstance()
{
    static FormKondateSyokusyuCopy *form = nullptr;
    return form;
}

const QString kSettingsSection = QStringLiteral("FormKondateSyokusyuCopy");
constexpr int kCellMargins = 12; // a cell's text margins, both sides
const QColor kModeOn = colorFromBgr(0xFFC0C0);
const QColor kModeOff = colorFromBgr(0xE0E0E0);

} // namespace

// Returns an invalid QDate unless all three texts are whole numbers in range, and in-range parts
// that name no day (month 2, day 30) also give an invalid date. Year 2024, month 4, day 5 gives
// 2024-04-05. The destination dialog shares this helper.
QDate rangeDate(const QLabel *year, const QLineEdit *month, const QLineEdit *day)
{
    const std::optional<int> y = kondate::wholeNumber(year->text().trimmed(), 1, 9999);
    const std::optional<int> m = kondate::wholeNumber(month->text().trimmed(), 1, 12);
    const std::optional<int> d = kondate::wholeNumber(day->text().trimmed(), 1, 31);
    if (!y || !m || !d)
        return {};
    return QDate(*y, *m, *d);
}

FormKondateSyokusyuCopy::FormKondateSyokusyuCopy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKondateSyokusyuCopy"));
    setWindowTitle(QStringLiteral("献立数の確認"));
    // Set before the screen and lists are built, so instance() answers from construction onward.
    theInstance() = this;
    buildScreen();

    // Load: past mode until "予定献立日" runs; the lists' own selections do
    // not list.
    m_loadEnd = false;
    m_yoteiMode = false;
    form::restoreWindowPlace(this, kSettingsSection, form::KeptPlace::Position);
    for (QLineEdit *box : {m_textStartMonth, m_textStartDay, m_textEndMonth, m_textEndDay})
        box->clear();
    FillBumonCombo();
    FillSyokusyuCombo();
    FillSyokujiCombo();
    // onCmdYoteiDateClick calls LoadKondate directly, so the first listing happens here even
    // though m_loadEnd is still false.
    onCmdYoteiDateClick();
    // From here on, choosing a department, diet kind or meal lists again.
    m_loadEnd = true;
}

FormKondateSyokusyuCopy::~FormKondateSyokusyuCopy()
{
    // Cleared only while it still points here, so destroying an older form does not forget a newer
    // one.
    if (theInstance() == this)
        theInstance() = nullptr;
}

FormKondateSyokusyuCopy *FormKondateSyokusyuCopy::instance()
{
    return theInstance();
}

bool FormKondateSyokusyuCopy::SyokubetuCopyShow(QWidget *parent)
{
    FormKondateSyokusyuCopy form(parent);
    form.exec();
    // Returns false whatever the dialog's result.
    return false;
}

void FormKondateSyokusyuCopy::buildScreen()
{
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    auto combo = [this, lists](const QString &caption) {
        lists->addWidget(new QLabel(caption, this));
        auto *c = new QComboBox(this);
        c->setMinimumWidth(form::px(1500));
        lists->addWidget(c);
        return c;
    };
    m_comboBumon = combo(QStringLiteral("部門"));
    m_comboSyokusyu = combo(QStringLiteral("食種"));
    m_comboSyokuji = combo(QStringLiteral("食事"));
    m_cmdYoteiDate = new QPushButton(QStringLiteral("予定献立日"), this);
    m_cmdYoteiDate->setToolTip(QStringLiteral("予定献立日の献立を表示します。"));
    lists->addWidget(m_cmdYoteiDate);
    lists->addStretch(1);
    layout->addLayout(lists);

    // The typed range of past mode: never shown, but it stores the range.
    m_rangeRow = new QWidget(this);
    auto *range = new QHBoxLayout(m_rangeRow);
    range->setContentsMargins(0, 0, 0, 0);
    range->addWidget(new QLabel(QStringLiteral("献立日"), m_rangeRow));
    m_labelStartYear = new QLabel(m_rangeRow);
    m_labelStartYear->setVisible(false);
    FormBuilder inRow(m_rangeRow, this);
    QLineEdit **rangeBoxes[] = {&m_textStartMonth, &m_textStartDay, &m_textEndMonth, &m_textEndDay};
    const QString units[] = {QStringLiteral("月"), QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("日")};
    for (int k = 0; k < 4; ++k) {
        QLineEdit *b = inRow.box({}, 0, InputMode::Number);
        b->setMaxLength(2);
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        b->setFixedWidth(form::px(450));
        // eventFilter handles Enter, focus-in selection and the start-day focus-out for these
        // boxes.
        b->installEventFilter(this);
        range->addWidget(b);
        range->addWidget(new QLabel(units[k], m_rangeRow));
        if (k == 1) {
            range->addWidget(new QLabel(QStringLiteral("～"), m_rangeRow));
            m_labelEndYear = new QLabel(m_rangeRow);
            m_labelEndYear->setVisible(false);
        }
        *rangeBoxes[k] = b;
    }
    m_cmdView = new QPushButton(QStringLiteral("献立表示"), m_rangeRow);
    m_cmdView->setToolTip(QStringLiteral("指定日の献立を表示します。"));
    range->addWidget(m_cmdView);
    range->addStretch(1);
    layout->addWidget(m_rangeRow);
    m_rangeRow->setVisible(false);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("GridKondateMokuji"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("日付"), QStringLiteral("食種名"), QStringLiteral("食事名"), QStringLiteral("献立数")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A read-only grid with single row selection, so currentRow names the one row that the
    // destination dialog copies.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[] = {1710, 1350, 1350, 780};
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, form::px(widths[c]));
    // The date column holds a date ("令和08年04月01日") whole on one line at
    // the screen's font, wider than the design's 1710 twips where it must.
    const QFontMetrics fm = m_grid->fontMetrics();
    int digit = 0;
    // Six times the widest digit covers the two-digit era year, month and day, and the era width
    // is the wider of 令和 and 平成. Era 28, digit 8, 年月日 36 and margins 12 give 28 + 48 + 36 + 12 =
    // 124 pixels, used when wider than the design width.
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    const int era = std::max(fm.horizontalAdvance(QStringLiteral("令和")), fm.horizontalAdvance(QStringLiteral("平成")));
    m_grid->setColumnWidth(0, std::max(form::px(1710), era + 6 * digit + fm.horizontalAdvance(QStringLiteral("年月日"))
                                                           + kCellMargins));
    m_grid->setMinimumSize(form::px(5190 + 300), form::px(4800));
    layout->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    m_frame2 = new QFrame(this);
    auto *frame2 = new QHBoxLayout(m_frame2);
    frame2->setContentsMargins(0, 0, 0, 0);
    m_cmdExec = new QPushButton(QStringLiteral("複写先設定"), m_frame2);
    frame2->addWidget(m_cmdExec);
    bottom->addWidget(m_frame2);
    m_frame2->setVisible(false);
    bottom->addStretch(1);
    m_cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    bottom->addWidget(m_cmdClose);
    layout->addLayout(bottom);

    for (QPushButton *b : {m_cmdYoteiDate, m_cmdView, m_cmdExec, m_cmdClose}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(form::px(495));
    }
    for (QPushButton *b : {m_cmdYoteiDate, m_cmdView})
        SetBackColor(b, kModeOff);

    connect(m_comboBumon, &QComboBox::activated, this, [this] { onComboBumonClick(); });
    connect(m_comboSyokusyu, &QComboBox::activated, this, [this] {
        // m_loadEnd keeps the constructor's own list fills from listing.
        if (m_loadEnd)
            LoadKondate();
    });
    connect(m_comboSyokuji, &QComboBox::activated, this, [this] {
        if (m_loadEnd)
            LoadKondate();
    });
    connect(m_cmdYoteiDate, &QPushButton::clicked, this, &FormKondateSyokusyuCopy::onCmdYoteiDateClick);
    connect(m_cmdView, &QPushButton::clicked, this, &FormKondateSyokusyuCopy::onCmdViewClick);
    connect(m_cmdExec, &QPushButton::clicked, this, &FormKondateSyokusyuCopy::onCmdExecClick);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool FormKondateSyokusyuCopy::eventFilter(QObject *watched, QEvent *event)
{
    // The month and day boxes: Enter moves on, and leaving the start day
    // fills empty end boxes with the start.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves from start month to start day, from end month to end day, and from
            // either day to 献立表示. Returning true keeps the dialog from treating it as a
            // default-button press, and Enter elsewhere goes to the base handler.
            if (watched == m_textStartMonth)
                celledit::moveOnTo(m_textStartDay);
            else if (watched == m_textEndMonth)
                celledit::moveOnTo(m_textEndDay);
            else if (watched == m_textStartDay || watched == m_textEndDay)
                celledit::moveOnTo(m_cmdView);
            else
                return QDialog::eventFilter(watched, event);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Any watched line edit selects its text on focus, so typing replaces it.
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->selectAll();
    } else if (event->type() == QEvent::FocusOut && watched == m_textStartDay) {
        // Only when both end boxes are empty, so an end already typed is kept: start 4/5 with an
        // empty end gives end 4/5.
        if (m_textEndMonth->text().isEmpty() && m_textEndDay->text().isEmpty()) {
            m_textEndMonth->setText(m_textStartMonth->text());
            m_textEndDay->setText(m_textStartDay->text());
        }
    }
    // Focus events go on to the base handler after this handling.
    return QDialog::eventFilter(watched, event);
}

void FormKondateSyokusyuCopy::done(int result)
{
    // accept, reject and closing all pass through done, so the position is saved however the
    // dialog ends.
    form::storeWindowPlace(this, kSettingsSection, form::KeptPlace::Position);
    QDialog::done(result);
}

// --- lists ---------------------------------------------------------------------

void FormKondateSyokusyuCopy::FillBumonCombo()
{
    kondate::fillBumonCombo(m_comboBumon);
}

void FormKondateSyokusyuCopy::FillSyokusyuCombo()
{
    // Depends on the department combo, so the constructor fills the departments first.
    kondate::fillSyokusyuCombo(m_comboSyokusyu, m_comboBumon);
}

void FormKondateSyokusyuCopy::FillSyokujiCombo()
{
    kondate::fillSyokujiCombo(m_comboSyokuji, QStringLiteral("全食事"));
}

void FormKondateSyokusyuCopy::onComboBumonClick()
{
    // The diet kinds follow the department, so the listing never filters by
    // a diet kind of another department.
    FillSyokusyuCombo();
    if (m_loadEnd)
        LoadKondate();
}

int FormKondateSyokusyuCopy::bumonId() const
{
    // The key of the selected entry, not its list position; the destination dialog compares these
    // keys.
    return kondate::selectedKey(m_comboBumon);
}

int FormKondateSyokusyuCopy::syuId() const
{
    return kondate::selectedKey(m_comboSyokusyu);
}

int FormKondateSyokusyuCopy::syokuId() const
{
    return kondate::selectedKey(m_comboSyokuji);
}

// --- range and listing ---------------------------------------------------------------

QDate FormKondateSyokusyuCopy::startDate() const
{
    return rangeDate(m_labelStartYear, m_textStartMonth, m_textStartDay);
}

QDate FormKondateSyokusyuCopy::endDate() const
{
    return rangeDate(m_labelEndYear, m_textEndMonth, m_textEndDay);
}

void FormKondateSyokusyuCopy::setRange(const QDate &first, const QDate &last)
{
    // An invalid date empties its label and boxes. Months and days are written without padding, as
    // 4 and 5.
    auto put = [](const QDate &d, QLabel *year, QLineEdit *month, QLineEdit *day) {
        year->setText(d.isValid() ? QString::number(d.year()) : QString());
        month->setText(d.isValid() ? QString::number(d.month()) : QString());
        day->setText(d.isValid() ? QString::number(d.day()) : QString());
    };
    put(first, m_labelStartYear, m_textStartMonth, m_textStartDay);
    put(last, m_labelEndYear, m_textEndMonth, m_textEndDay);
}

void FormKondateSyokusyuCopy::SetModeColor(int mode)
{
    // Mode 0 marks planned, 1 the typed range; any other value changes no colour.
    if (mode == 0) {
        SetBackColor(m_cmdYoteiDate, kModeOn);
        SetBackColor(m_cmdView, kModeOff);
    } else if (mode == 1) {
        SetBackColor(m_cmdView, kModeOn);
        SetBackColor(m_cmdYoteiDate, kModeOff);
    }
}

void FormKondateSyokusyuCopy::onCmdYoteiDateClick()
{
    SetModeColor(0);
    // The mode switches before the read, so a failed read leaves planned mode with the previous
    // range and rows.
    m_yoteiMode = true;
    QDate first, last;
    DbError err;
    if (!dishcount::plannedRange(&first, &last, &err)) {
        showDbError(QStringLiteral("予定献立の日付を読めませんでした。"), err);
        return;
    }
    if (!first.isValid() || !last.isValid()) {
        // No planned meal: the days the menu editor lists (each entry holds
        // its own date, so a January day of a December plan is next year's).
        first = last = QDate();
        // The menu editor's days come first, and the plan period is used only when they give no
        // valid range.
        if (KondateEditorLink *editor = KondateEditorLink::loaded()) {
            const QList<QDate> days = editor->session()->slotChoices()->mealSlot().days;
            if (!days.isEmpty()) {
                first = days.first();
                last = days.last();
            }
        }
        if (!first.isValid() || !last.isValid()) {
            // Without an editor's list: the days of the plan period.
            planperiod::PlanRow row;
            // A failed plan read is passed over here; the range then stays empty.
            if (planperiod::readPlanRow(&row) == planperiod::ReadStatus::Ok) {
                const QList<QDate> days = planperiod::daysOfPeriod(row.start());
                if (!days.isEmpty()) {
                    first = days.first();
                    last = days.last();
                }
            }
        }
    }
    setRange(first, last);
    // With no valid range the list is emptied directly instead of through LoadKondate, which would
    // show the date error.
    if (first.isValid() && last.isValid())
        LoadKondate();
    else
        m_grid->setRowCount(0);
}

bool FormKondateSyokusyuCopy::CheckRangeDate()
{
    // Only validity is checked, not the order of the two dates.
    if (!startDate().isValid() || !endDate().isValid()) {
        // The correction goes into the first box of the range, its text
        // selected.
        refuseEntry(m_textStartMonth, {QMessageBox::Critical, QStringLiteral("日付ではないため再度入力してください。"),
                                       QStringLiteral("食種別複写エラー"), QMessageBox::Ok, QMessageBox::Ok});
        return false;
    }
    return true;
}

void FormKondateSyokusyuCopy::LoadKondate()
{
    // Returns before touching the grid, so an invalid range keeps the old rows.
    if (!CheckRangeDate())
        return;
    m_grid->setUpdatesEnabled(false);
    // Spans are cleared before rows are dropped, so old joins do not carry over to the new rows.
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    QList<dishcount::ListedMeal> meals;
    // With no department or diet kind selected, the grid stays empty.
    if (m_comboBumon->currentIndex() >= 0 && m_comboSyokusyu->currentIndex() >= 0) {
        dishcount::ListFilter filter;
        filter.first = startDate();
        filter.last = endDate();
        filter.bumonId = bumonId();
        filter.syuId = syuId();
        // Index 0 is 全食事 and is sent as 0.
        filter.syokuId = m_comboSyokuji->currentIndex() > 0 ? syokuId() : 0;
        filter.planned = m_yoteiMode;
        DbError err;
        if (!dishcount::readDishCounts(filter, &meals, &err))
            showDbError(QStringLiteral("献立を読めませんでした。"), err);
    }
    m_grid->setRowCount(int(meals.size()));
    for (int r = 0; r < meals.size(); ++r) {
        const dishcount::ListedMeal &m = meals.at(r);
        auto *date = new QTableWidgetItem(Format(m.date, QStringLiteral("gggee年mm月dd日")));
        // The QDate is kept as item data because the shown text is an era date; currentRowDate
        // reads it back.
        date->setData(Qt::UserRole, m.date);
        m_grid->setItem(r, 0, date);
        m_grid->setItem(r, 1, new QTableWidgetItem(m.syuName));
        m_grid->setItem(r, 2, new QTableWidgetItem(m.syokuName));
        auto *count = new QTableWidgetItem(QString::number(m.dishes));
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, 3, count);
    }
    mergeCells();
    m_grid->setUpdatesEnabled(true);
}

void FormKondateSyokusyuCopy::mergeCells()
{
    // A cell joins the one above when their texts are equal and the cells to
    // its left are joined too: a date shows once, a diet kind once a date.
    const int rows = m_grid->rowCount();
    // Column 0 treats every row as joined on its left, so dates join on equal text alone.
    QList<bool> joinedLeft(rows, true);
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        QList<bool> joined(rows, false);
        int start = 0;
        // r runs one past the last row to close the final run. For dates A, A, B: r = 1 joins, r =
        // 2 spans rows 0 and 1, and r = 3 closes B alone with no span.
        for (int r = 1; r <= rows; ++r) {
            const bool join = r < rows && joinedLeft.at(r)
                           && m_grid->item(r, c)->text() == m_grid->item(r - 1, c)->text();
            if (r < rows)
                joined[r] = join;
            if (!join) {
                if (r - start > 1)
                    m_grid->setSpan(start, c, r - start, 1);
                start = r;
            }
        }
        // A column's joins limit the next column, so a diet kind joins only within one date.
        joinedLeft = joined;
    }
}

bool FormKondateSyokusyuCopy::hasCurrentRow() const
{
    // currentRow is -1 when no row is current.
    return m_grid->currentRow() >= 0 && m_grid->currentRow() < m_grid->rowCount();
}

QDate FormKondateSyokusyuCopy::currentRowDate() const
{
    if (!hasCurrentRow())
        return {};
    // Every row gets a column-0 item in LoadKondate, so spans do not leave this item missing.
    return m_grid->item(m_grid->currentRow(), 0)->data(Qt::UserRole).toDate();
}

void FormKondateSyokusyuCopy::onCmdViewClick()
{
    // The typed days are read in the years of the range the screen shows.
    const QDate first = startDate();
    // A refused day: the box holding it takes the correction, its text
    // selected.
    const auto refuse = [](QLineEdit *box, const QString &text) {
        refuseEntry(box, {QMessageBox::Critical, text, QStringLiteral("日付エラー"), QMessageBox::Ok, QMessageBox::Ok});
    };
    if (!first.isValid()) {
        refuse(m_textStartMonth, QStringLiteral("献立開始日は日付ではないため表示できません。"));
        return;
    }
    const QDate last = endDate();
    if (!last.isValid()) {
        refuse(m_textEndMonth, QStringLiteral("献立終了日は日付ではないため表示できません。"));
        return;
    }
    // Start, end and their order are checked in turn, and a refused range keeps the previous mode
    // and rows.
    if (first > last) {
        refuse(m_textEndMonth, QStringLiteral("献立開始日<=献立終了日で入力してください。"));
        return;
    }
    SetModeColor(1);
    m_yoteiMode = false;
    LoadKondate();
}

void FormKondateSyokusyuCopy::onCmdExecClick()
{
    // An empty list is refused before anything else.
    if (m_grid->rowCount() < 1) {
        MsgCritical(QStringLiteral("献立が存在しないため複写ができません。"), QStringLiteral("複写エラー"));
        return;
    }
    if (!CheckRangeDate())
        return;
    // Planned mode copies the whole range and needs no current row.
    if (!m_yoteiMode && !hasCurrentRow()) {
        // The day is chosen in the list, not with 複写先設定 again.
        refuseEntry(m_grid, {QMessageBox::Critical, QStringLiteral("予定献立以外の場合は複写したい日付をクリックしてください。"),
                             QStringLiteral("複写エラー"), QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    bool found = false;
    // found reports whether the procedure is registered; if it is not, showPlaceholderScreen runs
    // instead.
    callProcedure(procs::FormKondateSyokubetuExec_MeShow, {startDate(), endDate()}, &found);
    if (!found)
        showPlaceholderScreen(procs::FormKondateSyokubetuExec_MeShow);
    // In planned mode the range is recomputed and the rows are listed again once the destination
    // dialog returns; past mode keeps its rows.
    if (m_yoteiMode) {
        onCmdYoteiDateClick();
        LoadKondate();
    }
}

void registerKondateSyokusyuCopy()
{
    registerProcedure(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow, [](const QVariantList &) {
        // The parent is the editor window while the menu editor is loaded, and none otherwise.
        return QVariant(FormKondateSyokusyuCopy::SyokubetuCopyShow(
            KondateEditorLink::loaded() ? KondateEditorLink::loaded()->editorWindow() : nullptr));
    });
}
