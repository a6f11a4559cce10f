/*
 * Runs the 献立一覧 picker with two panes, source (0) and destination (1). Each pane has 部門 and 食種
 * combos, period options, a day grid and a meal grid of column pairs, a hidden key beside a
 * visible name. Combo, option and day changes lead to GridDate_RowColChange, which reloads the
 * pane's meal grid for its current day through mealmove::readDayDishes. The swap and copy buttons
 * gather each pane into a PaneSelection, let checkSelections refuse bad choices, and then hand
 * both sides to FormKondateAction, refreshing after a completed run. Mode 1 offers planned periods
 * and the copy.
 */
#include "schedule/FormKondateItiran.h"

#include "schedule/FormKondateAction.h"

#include "base/JapaneseDate.h"
#include "db/PlanPeriod.h"
#include "masters/MasterLists.h"
#include "menu/EntryCombo.h"
#include "menu/KondateData.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/PlanRowBoxes.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <optional>

namespace {

// The day grids always have this many rows; SetDateGrid drops days beyond it.
constexpr int kDayRows = 11;    // at most 11 days in a period
constexpr int kMinMealPairs = 5; // the design's five column pairs
constexpr int kRowHeight = 20;
constexpr int kCellMargins = 12; // a cell's text margins, both sides

const QColor kSourceOn = colorFromBgr(0x80FF80);
const QColor kDestinationOn = colorFromBgr(0xFF8080);

// Unpadded year/month/day, for example 2026/4/1.
QString dayText(const QDate &d)
{
    return QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// An item with no flags, so blank cells can be neither selected nor edited.
QTableWidgetItem *blankItem()
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::NoItemFlags);
    return item;
}

// The first and last selected row of a grid; nothing when none is selected.
std::optional<std::pair<int, int>> selectedRowSpan(const QTableWidget *grid)
{
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.isEmpty())
        return std::nullopt;
    // Ranges are merged into one overall span; for example, rows 2–3 and 5–5 give 2 to 5.
    int top = ranges.first().topRow(), bottom = ranges.first().bottomRow();
    for (const auto &r : ranges) {
        top = std::min(top, r.topRow());
        bottom = std::max(bottom, r.bottomRow());
    }
    return std::pair{top, bottom};
}

// Grids are read-only, with one contiguous selection and fixed rows of kRowHeight.
void setupGrid(QTableWidget *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
}

} // namespace

namespace {
FormKondateItiran::ShowHook &showHook()
{
    static FormKondateItiran::ShowHook hook;
    return hook;
}
} // namespace

void FormKondateItiran::setShowHook(ShowHook hook)
{
    showHook() = std::move(hook);
}

// Runs one picker, modally or through the hook, for the given mode.
void FormKondateItiran::showModal(int mode)
{
    FormKondateItiran picker(mode);
    if (showHook())
        showHook()(picker);
    else
        picker.exec();
}

FormKondateItiran::FormKondateItiran(int mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("FormKondateItiran"));
    setWindowTitle(QStringLiteral("献立一覧"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 700 high: whole, title bar and all, on a laptop at 150 % (720 high).
    setFixedSize(1100, 700);

    for (int i = 0; i < 2; ++i) {
        auto *frame = new QGroupBox(i == 0 ? QStringLiteral("献立一覧（コピー元）") : QStringLiteral("献立一覧（貼り付け先）"),
                                    this);
        // The two panes are stacked 312 pixels apart, source above destination.
        frame->setGeometry(8, 8 + i * 312, 1084, 308);
        buildPane(i, frame);
    }

    FormBuilder f(this);
    const char *guides[3] = {"献立一覧（コピー元）の日付を範囲選択して食種を選びます。",
                             "献立一覧（貼り付け先）の献立日付を選択して食種を選びます。", "処理を実行します。"};
    for (int i = 0; i < 3; ++i)
        f.label(QString::fromUtf8(guides[i]), form::pixels(16, 634 + i * 20, 520, 20));
    m_cmdAll = new QPushButton(QStringLiteral("食事全選択"), this);
    m_cmdAll->setGeometry(580, 640, 116, 40);
    m_cmdChange = new QPushButton(QStringLiteral("食別入替"), this);
    m_cmdChange->setGeometry(704, 640, 116, 40);
    SetBackColor(m_cmdChange, colorFromBgr(0xC0E0FF));
    m_cmdCopy = new QPushButton(QStringLiteral("食別複写"), this);
    m_cmdCopy->setGeometry(828, 640, 116, 40);
    SetBackColor(m_cmdCopy, colorFromBgr(0xC0FFC0));
    m_cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    m_cmdClose->setGeometry(968, 640, 116, 40);

    connect(m_cmdAll, &QPushButton::clicked, this, &FormKondateItiran::onCmdAllClick);
    connect(m_cmdChange, &QPushButton::clicked, this, &FormKondateItiran::onCmdChangeClick);
    connect(m_cmdCopy, &QPushButton::clicked, this, &FormKondateItiran::onCmdCopyClick);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last, once every pane and button exists, because it fills and switches them all.
    Form_Load();
}

void FormKondateItiran::buildPane(int i, QWidget *frame)
{
    FormBuilder f(frame, this);
    f.label(QStringLiteral("部門名"), form::pixels(12, 26, 50, 24));
    m_comboBumon[i] = new QComboBox(frame);
    m_comboBumon[i]->setGeometry(64, 26, 150, 24);
    f.label(QStringLiteral("食種名"), form::pixels(226, 26, 50, 24));
    m_comboSyokusyu[i] = new QComboBox(frame);
    m_comboSyokusyu[i]->setGeometry(278, 26, 150, 24);
    // An index below zero, as when a combo is emptied, does not reload anything.
    connect(m_comboBumon[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
        if (index >= 0)
            onComboBumonClick(i);
    });
    connect(m_comboSyokusyu[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
        if (index >= 0)
            onComboSyokusyuClick(i);
    });

    // Each pane's options form a group of their own (their frame).
    const int options = i == 0 ? 4 : 3;
    // The source pane has a fourth option, 日付指定, that the destination lacks.
    for (int k = 0; k < options; ++k) {
        auto *option = new QRadioButton(k == 3 ? QStringLiteral("日付指定") : QStringLiteral("予定献立%1").arg(k + 1), frame);
        option->setGeometry(446 + k * 112, 26, 108, 24);
        option->setAutoFillBackground(true);
        if (i == 0) {
            m_optDate1[k] = option;
            // toggled fires both when an option is turned off and when one is turned on; only
            // turning one on rebuilds the days.
            connect(option, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    onOptDate1Click();
            });
        } else {
            m_optDate2[k] = option;
            connect(option, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    onOptDate2Click();
            });
        }
    }
    if (i == 0) {
        // Only the source pane has the typed-date boxes, which feed 日付指定.
        QLineEdit **boxes[3] = {&m_textYear, &m_textMonth, &m_textDay};
        const int x[3] = {900, 966, 1018};
        const int w[3] = {44, 28, 28};
        const int chars[3] = {4, 2, 2};
        const char *units[3] = {"年", "月", "日"};
        for (int k = 0; k < 3; ++k) {
            *boxes[k] = f.box(form::pixels(x[k], 26, w[k], 24), 0, InputMode::Number);
            (*boxes[k])->setMaxLength(chars[k]);
            (*boxes[k])->installEventFilter(this);
            m_dateLabels[k] = f.label(QString::fromUtf8(units[k]), form::pixels(x[k] + w[k] + 2, 26, 16, 24));
        }
    }

    auto *days = new QTableWidget(kDayRows, 3, frame);
    m_gridDate[i] = days;
    setupGrid(days);
    days->setSelectionBehavior(QAbstractItemView::SelectRows);
    days->setHorizontalHeaderLabels({QString(), QStringLiteral("献立日付"), QString()});
    // Hidden column 0 carries the day as UserRole data, which the meal reload and the selection
    // read.
    days->setColumnHidden(0, true);
    // The day column holds the longest day ("2026/12/31") whole at the
    // screen's font, wider than the design's 1200 twips where it must.
    const QFontMetrics fm = days->fontMetrics();
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    // The width is the wider of the design width and eight widest digits, two slashes and the
    // margins. With 7-pixel digits and 4-pixel slashes that is 56 + 8 + 12 = 76.
    const int dayWidth = std::max(form::px(1200), 8 * digit + 2 * fm.horizontalAdvance(QLatin1Char('/')) + kCellMargins);
    days->setColumnWidth(1, dayWidth);
    days->setColumnWidth(2, 30);
    // The day grid is sized to fit its two visible columns plus its frame, and the meal grid
    // starts just to its right.
    days->setGeometry(12, 56, dayWidth + 30 + 2 * days->frameWidth(), 246);
    connect(days, &QTableWidget::currentCellChanged, this, [this, i](int row) {
        if (row >= 0)
            GridDate_RowColChange(i);
    });
    // A click in the day list leaves the meals to be chosen afresh.
    days->installEventFilter(this);

    // Starts with five column pairs; SetSyokujiHeader widens it when there are more meals.
    auto *meals = new QTableWidget(kDayRows, 2 * kMinMealPairs, frame);
    m_gridKondate[i] = meals;
    setupGrid(meals);
    const int mealsLeft = days->geometry().right() + 9;
    meals->setGeometry(mealsLeft, 56, 1072 - mealsLeft, 246);
    ClearDateGrid(i);
}

bool FormKondateItiran::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering a day grid clears that pane's meal selection.
    if (event->type() == QEvent::FocusIn)
        for (int i = 0; i < 2; ++i)
            if (watched == m_gridDate[i])
                clearMealSelection(i);
    if (event->type() == QEvent::KeyPress
        && (watched == m_textYear || watched == m_textMonth || watched == m_textDay)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter walks year to month to day. On the day box it turns 日付指定 on, or reruns it if it is
        // already on, and moves to the source day grid.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_textYear)
                celledit::moveOnTo(m_textMonth);
            else if (watched == m_textMonth)
                celledit::moveOnTo(m_textDay);
            else {
                // Always rebuild from the typed date, also when 日付指定
                // was already on.
                if (m_optDate1[3]->isChecked())
                    onOptDate1Click();
                else
                    m_optDate1[3]->setChecked(true);
                celledit::moveOnTo(m_gridDate[0]);
            }
            // Enter is consumed so the dialog's default button is not triggered.
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty()) {
            const QChar c = text.front();
            // Printable characters that IsNumericKey rejects are swallowed. Control characters
            // such as Backspace (below 0x20) and 0x7F pass through.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !IsNumericKey(qint16(c.unicode())))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormKondateItiran::Form_Load()
{
    m_textYear->clear();
    m_textMonth->clear();
    m_textDay->clear();
    SetSyokujiHeader();
    SetBumonCombo();

    // Only mode 1 shows the planned-period options and the typed date, and only it enables the
    // copy.
    m_planned = m_mode == 1;
    for (QWidget *w : {static_cast<QWidget *>(m_optDate1[1]), static_cast<QWidget *>(m_optDate1[2]),
                       static_cast<QWidget *>(m_optDate1[3]), static_cast<QWidget *>(m_optDate2[1]),
                       static_cast<QWidget *>(m_optDate2[2]), static_cast<QWidget *>(m_textYear),
                       static_cast<QWidget *>(m_textMonth), static_cast<QWidget *>(m_textDay)})
        w->setVisible(m_planned);
    for (QLabel *l : m_dateLabels)
        l->setVisible(m_planned);
    m_cmdCopy->setEnabled(m_planned);
    if (m_planned)
        SetYoteiKikan();
    else
        SetJissiKikan();

    // Checking the first options fires their toggled handlers, which fill the day grids.
    m_optDate1[0]->setChecked(true);
    m_optDate2[0]->setChecked(true);
    // The current row is reset under a blocker so no meal reload runs before the combos are set.
    for (QTableWidget *g : m_gridDate) {
        const QSignalBlocker block(g);
        g->setCurrentCell(0, 1);
    }
    // setCurrentIndex(0) emits nothing when the index is already 0, so in that case the handler is
    // called directly.
    for (int i = 0; i < 2; ++i)
        if (m_comboBumon[i]->count() > 0) {
            if (m_comboBumon[i]->currentIndex() == 0)
                onComboBumonClick(i);
            else
                m_comboBumon[i]->setCurrentIndex(0);
        }
}

// On a read failure an error is shown and the header is built from an empty list, giving blank
// pairs.
void FormKondateItiran::SetSyokujiHeader()
{
    QList<PickEntry> list;
    DbError err;
    if (!mealname::readPickList(&list, &err))
        ::showDbError(QStringLiteral("食事名を読めませんでした。"), err);
    m_meals.clear();
    for (const PickEntry &e : list)
        m_meals.append({qint16(e.id), e.name.toString()});
    // There are never fewer than five pairs. Three meals leave the last two pairs blank, and seven
    // meals give seven pairs.
    const int pairs = std::max(kMinMealPairs, int(m_meals.size()));
    for (QTableWidget *g : m_gridKondate) {
        g->setColumnCount(2 * pairs);
        for (int k = 0; k < pairs; ++k) {
            const bool meal = k < m_meals.size();
            // The hidden even column's header holds the 食ID as text; GetSyokujiCol and selection
            // parse it back.
            g->setHorizontalHeaderItem(2 * k, new QTableWidgetItem(meal ? QString::number(m_meals[k].first) : QString()));
            g->setHorizontalHeaderItem(2 * k + 1, new QTableWidgetItem(meal ? m_meals[k].second : QString()));
            g->setColumnHidden(2 * k, true);
            g->setColumnWidth(2 * k + 1, form::px(2505));
        }
    }
}

// Returns the pair index k, not the column, or -1. Blank headers fail toInt and are skipped.
int FormKondateItiran::GetSyokujiCol(int index, int syokuId) const
{
    const QTableWidget *g = m_gridKondate[index];
    for (int k = 0; 2 * k < g->columnCount(); ++k) {
        bool ok = false;
        const int id = g->horizontalHeaderItem(2 * k)->text().toInt(&ok);
        if (ok && id == syokuId)
            return k;
    }
    return -1;
}

void FormKondateItiran::SetBumonCombo()
{
    QList<PickEntry> list;
    DbError err;
    if (!department::readPickList(&list, &err))
        ::showDbError(QStringLiteral("部門を読めませんでした。"), err);
    // Both panes get the same 部門 list.
    for (QComboBox *c : m_comboBumon)
        kondate::listEntriesQuietly(c, list);
}

void FormKondateItiran::SetSyokusyuCombo(int index, qint16 bumonId)
{
    QList<PickEntry> list;
    DbError err;
    if (!dietkind::readPickList(bumonId, &list, &err))
        ::showDbError(QStringLiteral("食種を読めませんでした。"), err);
    QComboBox *c = m_comboSyokusyu[index];
    kondate::listEntriesQuietly(c, list);
    // With no 食種 for the 部門, the meal grid is cleared since no meals can be shown.
    if (c->count() > 0)
        c->setCurrentIndex(0);
    else
        ClearKondateGrid(index); // no diet kind: no meals to show
}

void FormKondateItiran::onComboBumonClick(int index)
{
    SetSyokusyuCombo(index, qint16(m_comboBumon[index]->currentData().toInt()));
    clearMealSelection(index);
}

void FormKondateItiran::onComboSyokusyuClick(int index)
{
    // A 食種 change with no 部門 chosen does nothing.
    if (m_comboBumon[index]->currentIndex() < 0)
        return;
    {
        // The day grid goes back to its first row under a blocker, and the reload is then made
        // once explicitly.
        const QSignalBlocker block(m_gridDate[index]);
        m_gridDate[index]->setCurrentCell(0, 1);
    }
    GridDate_RowColChange(index);
    clearMealSelection(index);
}

void FormKondateItiran::SetYoteiKikan()
{
    planperiod::PlanRow row;
    // On a read failure the captions and start dates keep whatever they held.
    if (!planperiod::readPlanRowOrTell(
            &row, [this](const DbError &err) { ::showDbError(QStringLiteral("処理月を読めませんでした。"), err); }))
        return;
    const auto periods = planperiod::offeredPeriods(row);
    // All three offered periods are shown in both panes, and m_startDates keeps their start days
    // for periodDays.
    for (int k = 0; k < 3; ++k) {
        m_optDate1[k]->setText(periods[k].caption);
        m_optDate2[k]->setText(periods[k].caption);
        m_startDates[k] = periods[k].start;
    }
}

void FormKondateItiran::SetJissiKikan()
{
    QDate first;
    DbError err;
    if (!kondate::earliestServedDate(&first, &err))
        ::showDbError(QStringLiteral("実施献立の日付を読めませんでした。"), err);
    // Without a valid earliest served date, option 0 shows no caption and its start date is
    // invalid.
    const QString caption = first.isValid() ? periodTextOfDate(first) : QString();
    m_optDate1[0]->setText(caption);
    m_optDate2[0]->setText(caption);
    m_startDates[0] = first.isValid() ? planperiod::periodStart(first) : QDate();
}

QList<QDate> FormKondateItiran::periodDays(const QDate &start) const
{
    return planperiod::daysOfPeriod(start);
}

void FormKondateItiran::ClearDateGrid(int index)
{
    QTableWidget *g = m_gridDate[index];
    // Blank no-flag items fill every cell under a blocker, so clearing fires no reload.
    const QSignalBlocker block(g);
    g->setRowCount(kDayRows);
    for (int r = 0; r < kDayRows; ++r)
        for (int c = 0; c < 3; ++c)
            g->setItem(r, c, blankItem());
}

void FormKondateItiran::ClearKondateGrid(int index)
{
    QTableWidget *g = m_gridKondate[index];
    // clearContents keeps the header items that carry the 食IDs; setRowCount trims rows that a
    // reload added.
    g->clearContents();
    g->setRowCount(kDayRows);
}

void FormKondateItiran::SetDateGrid(int index, const QList<QDate> &days)
{
    QTableWidget *g = m_gridDate[index];
    const QSignalBlocker block(g);
    g->selectionModel()->clear();
    // The date is written to the hidden and visible columns with UserRole data on both.
    for (int r = 0; r < days.size() && r < kDayRows; ++r) {
        const QDate &d = days[r];
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem(dayText(d));
            item->setData(Qt::UserRole, d);
            g->setItem(r, c, item);
        }
        auto *weekday = new QTableWidgetItem(japaneseWeekdayShort(d));
        weekday->setTextAlignment(Qt::AlignCenter);
        const int dow = d.dayOfWeek(); // 1 Monday .. 7 Sunday
        // Sunday is shown in red, Saturday in blue and other days in black.
        weekday->setForeground(dow == 7 ? QColor(Qt::red) : dow == 6 ? QColor(Qt::blue) : QColor(Qt::black));
        g->setItem(r, 2, weekday);
    }
    // Set under the blocker, so callers reload the meal grid themselves.
    g->setCurrentCell(0, 1);
}

void FormKondateItiran::GridDate_RowColChange(int index)
{
    QTableWidget *days = m_gridDate[index];
    if (days->currentRow() < 0)
        return;
    ClearKondateGrid(index);
    const QTableWidgetItem *dayItem = days->item(days->currentRow(), 0);
    // Blank rows carry no date, so the meal grid stays empty for them.
    const QDate day = dayItem ? dayItem->data(Qt::UserRole).toDate() : QDate();
    if (!day.isValid() || m_comboBumon[index]->currentIndex() < 0 || m_comboSyokusyu[index]->currentIndex() < 0)
        return;
    QList<mealmove::DayDish> dishes;
    DbError err;
    if (!mealmove::readDayDishes(day, qint16(m_comboBumon[index]->currentData().toInt()),
                                 qint16(m_comboSyokusyu[index]->currentData().toInt()), &dishes, &err)) {
        ::showDbError(QStringLiteral("献立を読めませんでした。"), err);
        return;
    }
    QTableWidget *g = m_gridKondate[index];
    // One row counter per column pair; two dishes of the same meal land in rows 0 and 1 of that
    // pair.
    QList<int> counter(g->columnCount() / 2, 0);
    for (const mealmove::DayDish &dish : dishes) {
        const int k = GetSyokujiCol(index, dish.syokuId);
        // Dishes whose 食ID has no column are skipped.
        if (k < 0)
            continue;
        const int r = counter[k]++;
        // A meal with more dishes than rows grows the grid by one row at a time.
        if (r >= g->rowCount())
            g->insertRow(g->rowCount());
        g->setItem(r, 2 * k, new QTableWidgetItem(QString::number(dish.kondateId)));
        g->setItem(r, 2 * k + 1, new QTableWidgetItem(dish.name));
    }
}

void FormKondateItiran::clearMealSelection(int index)
{
    const QSignalBlocker block(m_gridKondate[index]);
    m_gridKondate[index]->selectionModel()->clear();
}

void FormKondateItiran::clearDaySelection(int index)
{
    const QSignalBlocker block(m_gridDate[index]);
    m_gridDate[index]->selectionModel()->clear();
}

QDate FormKondateItiran::typedDate() const
{
    bool y = false, m = false, d = false;
    const int year = m_textYear->text().toInt(&y);
    const int month = m_textMonth->text().toInt(&m);
    const int day = m_textDay->text().toInt(&d);
    // All three fields must parse. A combination QDate rejects, such as month 2 with day 30, still
    // gives an invalid date.
    return y && m && d ? QDate(year, month, day) : QDate();
}

void FormKondateItiran::onOptDate1Click()
{
    ClearKondateGrid(0);
    ClearDateGrid(0);
    for (QRadioButton *o : m_optDate1)
        SetBackColor(o, o->isChecked() ? kSourceOn : palette().color(QPalette::Button));
    QList<QDate> days;
    if (m_optDate1[3]->isChecked()) {
        const QDate start = typedDate();
        if (!start.isValid())
            return;
        // When 部門 or 食種 is not chosen, meal stays false and only the typed day is listed.
        bool meal = false;
        if (m_comboBumon[0]->currentIndex() >= 0 && m_comboSyokusyu[0]->currentIndex() >= 0) {
            DbError err;
            if (!mealmove::hasMealOn(start, qint16(m_comboBumon[0]->currentData().toInt()),
                                     qint16(m_comboSyokusyu[0]->currentData().toInt()), &meal, &err)) {
                ::showDbError(QStringLiteral("献立を読めませんでした。"), err);
                return;
            }
        }
        // Ten days when the date has a meal, within its month.
        days << start;
        // For example, 3/5 with a meal lists 3/5 to 3/14, and 3/25 lists only 3/25 to 3/31.
        for (int k = 1; meal && k < 10 && start.addDays(k).month() == start.month(); ++k)
            days << start.addDays(k);
    } else {
        int on = -1;
        for (int k = 0; k < 3; ++k)
            if (m_optDate1[k]->isChecked())
                on = k;
        if (on < 0)
            return;
        // The last checked of the first three options decides the period.
        days = periodDays(m_startDates[on]);
    }
    SetDateGrid(0, days);
    GridDate_RowColChange(0);
    // After a rebuild no day and no meal is selected, so the user selects them afresh.
    clearDaySelection(0);
    clearMealSelection(0);
}

void FormKondateItiran::onOptDate2Click()
{
    ClearKondateGrid(1);
    ClearDateGrid(1);
    int on = -1;
    for (int k = 0; k < 3; ++k) {
        // The destination has no typed date; its checked option is marked with kDestinationOn.
        SetBackColor(m_optDate2[k], m_optDate2[k]->isChecked() ? kDestinationOn : palette().color(QPalette::Button));
        if (m_optDate2[k]->isChecked())
            on = k;
    }
    if (on < 0)
        return;
    SetDateGrid(1, periodDays(m_startDates[on]));
    GridDate_RowColChange(1);
}

void FormKondateItiran::onCmdAllClick()
{
    for (QTableWidget *g : m_gridKondate) {
        g->selectionModel()->clear();
        // Every cell of both meal grids is selected, hidden key columns and empty rows included.
        g->setRangeSelected(QTableWidgetSelectionRange(0, 0, g->rowCount() - 1, g->columnCount() - 1), true);
    }
}

void FormKondateItiran::selectDays(int index, int firstRow, int lastRow)
{
    QTableWidget *g = m_gridDate[index];
    g->selectionModel()->clear();
    // The current cell moves to the last row without changing the selection. Its signal is not
    // blocked, so the meal grid reloads for that day before the rows are selected.
    g->setCurrentCell(lastRow, 1, QItemSelectionModel::NoUpdate);
    g->setRangeSelected(QTableWidgetSelectionRange(firstRow, 0, lastRow, 2), true);
}

void FormKondateItiran::selectMeals(int index, int firstColumn, int lastColumn)
{
    QTableWidget *g = m_gridKondate[index];
    g->selectionModel()->clear();
    // Only row 0 is selected, over the given columns.
    g->setRangeSelected(QTableWidgetSelectionRange(0, firstColumn, 0, lastColumn), true);
}

mealmove::PaneSelection FormKondateItiran::selection(int index) const
{
    mealmove::PaneSelection s;
    s.hasBumon = m_comboBumon[index]->currentIndex() >= 0;
    s.hasSyokusyu = m_comboSyokusyu[index]->currentIndex() >= 0;
    s.bumonId = qint16(m_comboBumon[index]->currentData().toInt());
    s.syuId = qint16(m_comboSyokusyu[index]->currentData().toInt());

    if (const auto span = selectedRowSpan(m_gridDate[index])) {
        const auto [top, bottom] = *span;
        s.daySelected = true;
        // dayRows counts every selected row, while days stops at the first blank row, so the two
        // can differ.
        s.dayRows = bottom - top + 1;
        for (int r = top; r <= bottom; ++r) {
            const QTableWidgetItem *item = m_gridDate[index]->item(r, 0);
            const QDate d = item ? item->data(Qt::UserRole).toDate() : QDate();
            if (!d.isValid())
                break;
            s.days << d;
        }
    }

    const QTableWidget *g = m_gridKondate[index];
    const QList<QTableWidgetSelectionRange> mealRanges = g->selectedRanges();
    if (!mealRanges.isEmpty()) {
        s.mealSelected = true;
        int c1 = mealRanges.first().leftColumn(), c2 = mealRanges.first().rightColumn();
        for (const auto &r : mealRanges) {
            c1 = std::min(c1, r.leftColumn());
            c2 = std::max(c2, r.rightColumn());
        }
        // A hidden key column counts as its meal's name column.
        if (c1 % 2 == 0)
            ++c1;
        if (c2 % 2 == 0)
            ++c2;
        for (int c = c1; c <= c2 && c < g->columnCount(); c += 2) {
            bool ok = false;
            const int id = g->horizontalHeaderItem(c - 1)->text().toInt(&ok);
            // Reading stops at the first blank pair, whose header holds no 食ID.
            if (!ok)
                break;
            s.syokuIds << qint16(id);
            s.syokujiMei << g->horizontalHeaderItem(c)->text();
        }
    }
    return s;
}

void FormKondateItiran::onCmdChangeClick()
{
    // A swap is refused while 日付指定 is on.
    if (m_optDate1[3]->isChecked()) {
        MsgBox(QStringLiteral("献立入替は日付指定では実行できません。"), QMessageBox::NoIcon, QStringLiteral("献立入替エラー"));
        return;
    }
    runAction(mealmove::Action::Swap);
}

void FormKondateItiran::onCmdCopyClick()
{
    runAction(mealmove::Action::Copy);
}

void FormKondateItiran::runAction(mealmove::Action action)
{
    const mealmove::PaneSelection panes[2] = {selection(0), selection(1)};
    const QString refusal = mealmove::checkSelections(action, panes[0], panes[1]);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, QMessageBox::NoIcon);
        return;
    }
    mealmove::ActionSide sides[2];
    FormKondateAction::Names names;
    for (int i = 0; i < 2; ++i) {
        sides[i].BumonID = panes[i].bumonId;
        sides[i].SyokusyuID = panes[i].syuId;
        // A swap passes only the first selected day of each pane; a copy passes all of them.
        sides[i].Days = action == mealmove::Action::Swap ? panes[i].days.mid(0, 1) : panes[i].days;
        sides[i].SyokuID = panes[i].syokuIds;
        sides[i].SyokujiMei = panes[i].syokujiMei;
        names.bumon[i] = m_comboBumon[i]->currentText();
        names.syokusyu[i] = m_comboSyokusyu[i]->currentText();
    }
    // int(action) becomes the dialog's mode, in which 1 means swap. The panes are refreshed only
    // when the dialog reports a completed operation.
    if (FormKondateAction::KondateAction(int(action), sides[0], sides[1], names, this) != 0)
        refreshAfterChange();
}

// After a completed swap or copy each pane shows the first day of its
// selection (a drag leaves the last one current), so the changed meals are
// in view; the days stay selected, the meals are chosen afresh.
void FormKondateItiran::refreshAfterChange()
{
    for (int i = 0; i < 2; ++i) {
        QTableWidget *days = m_gridDate[i];
        if (const auto span = selectedRowSpan(days)) {
            const QSignalBlocker block(days);
            // NoUpdate keeps the day selection. The blocker stops a reload here because the next
            // line makes one.
            days->setCurrentCell(span->first, 1, QItemSelectionModel::NoUpdate);
        }
        GridDate_RowColChange(i);
        clearMealSelection(i);
    }
}
