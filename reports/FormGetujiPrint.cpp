/*
 * Runs the monthly print screen, of which only one is open at a time. Loading first reads the
 * closed months into the month combo; each month chosen rebuilds the cost grid from that month's
 * cost rows, kept in m_rows in grid order. A committed edit of the cost column goes through
 * CostDelegate to commitCostEdit, which checks, saves and shows the value. Print fills in the
 * month's missing cost rows, builds the report data, then opens one of the two reports with the
 * chosen month, department and options.
 */
#include "reports/FormGetujiPrint.h"

#include "menu/EntryCombo.h"
#include "printing/BuilderSupport.h"
#include "printing/SheetProcedures.h"
#include "reports/GetujiBuilder.h"
#include "reports/Rep_EiyoKanriJyokyo.h"
#include "ui/BusyWindow.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/ImeSwitch.h"
#include "ui/LongWork.h"
#include "ui/NoticeBox.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace {

const QString kCaption = QStringLiteral("月次印刷");
const QString kNoData = QStringLiteral("データが見つかりませんでした．");
const QString kNoDataTitle = QStringLiteral("栄養管理エラー");
// The daily cost column, and the only editable one: the delegate, the composed-text refusal and
// the grid's item flags all key on it.
constexpr int kCostColumn = 2;

// Tracks the open screen. The QPointer goes null by itself once the widget is deleted, so Show
// opens a fresh screen after a close.
QPointer<FormGetujiPrint> &loaded()
{
    static QPointer<FormGetujiPrint> screen;
    return screen;
}

// The cost editor: at most 5 characters, digits only; the committed text
// goes through the screen's check and save.
class CostDelegate : public celledit::EditDelegate {
public:
    explicit CostDelegate(FormGetujiPrint *form) : celledit::EditDelegate(form), m_form(form) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        // The length comes from getuji::kCostMaxLength. The validator accepts only digits or an
        // empty text; the value's own rules are left to getuji::checkCostText.
        edit->setMaxLength(getuji::kCostMaxLength);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        QString text = index.data().toString();
        // The shown text may carry thousands separators. Stripping them lets the editor start from
        // plain digits: "1,200" opens as "1200", which the digits-only validator accepts.
        text.remove(QLatin1Char(','));
        static_cast<QLineEdit *>(editor)->setText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // A refusal's box comes once the edit has ended.
        const QString text = static_cast<QLineEdit *>(editor)->text();
        celledit::CellSave save(m_form->listGrid(), index, text);
        // The model argument is not used. The cell text is set by commitCostEdit, both on success
        // and when a save fails. The result only marks the save as refused.
        save.setRefused(!m_form->commitCostEdit(index.row(), text));
    }

private:
    FormGetujiPrint *m_form;
};

} // namespace

void FormGetujiPrint::Show()
{
    // A second request never builds another screen; it brings the loaded one forward.
    if (loadedScreen()) {
        raiseLoadedScreen(QStringLiteral("FormGetujiPrint"));
        return;
    }
    auto *screen = new FormGetujiPrint;
    // Loading runs before the screen is registered or shown. A failure then leaves loaded() empty,
    // so the next Show tries again.
    if (!screen->loadMonths()) {
        // Nothing closed yet: the message has been shown; back to the menu.
        delete screen;
        return;
    }
    loaded() = screen;
    showChildScreen(screen);
    CenterForm(screen);
}

FormGetujiPrint *FormGetujiPrint::loadedScreen()
{
    return loaded().data();
}

FormGetujiPrint::FormGetujiPrint()
{
    setObjectName(QStringLiteral("FormGetujiPrint"));
    setWindowTitle(kCaption);
    setFixedSize(form::size(7950, 4350));

    m_label2 = new QLabel(QStringLiteral("年月の選択"), this);
    m_label2->setGeometry(form::rect({360, 345, 1215, 300}));
    m_comboNenGetu = new QComboBox(this);
    m_comboNenGetu->setGeometry(form::rect({1560, 285, 1932, 300}));
    m_label1 = new QLabel(QStringLiteral("部門の選択"), this);
    m_label1->setGeometry(form::rect({360, 780, 1215, 255}));
    m_comboBumon = new QComboBox(this);
    m_comboBumon->setGeometry(form::rect({1560, 720, 3975, 300}));

    // The options wider than designed, as their captions need in our font.
    m_frame2 = new QGroupBox(QStringLiteral("印刷の選択"), this);
    m_frame2->setGeometry(form::rect({360, 1200, 3750, 1155}));
    const char *options[2] = {"栄養管理状況報告書印刷", "集団給食施設栄養管理状況報告書"};
    for (int i = 0; i < 2; ++i) {
        m_optionGetuji[i] = new QRadioButton(QString::fromUtf8(options[i]), m_frame2);
        m_optionGetuji[i]->setGeometry(form::rect({330, i == 0 ? 375 : 735, 3330, 300}));
        connect(m_optionGetuji[i], &QRadioButton::clicked, this, [this, i] { onOptionGetujiClicked(i); });
    }
    m_optionGetuji[0]->setChecked(true);

    m_chkAllKeisan = new QCheckBox(QStringLiteral("全ての献立を計算する"), this);
    m_chkAllKeisan->setGeometry(form::rect({4200, 1500, 3165, 300}));
    m_checkBumon = new QCheckBox(QStringLiteral("部門名を印刷する"), this);
    m_checkBumon->setGeometry(form::rect({4200, 1920, 3165, 300}));

    // Five columns: department name, diet kind name and cost are shown. The hidden columns 3 and 4
    // hold the department and kind ids as text.
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setGeometry(form::rect({360, 2520, 5655, 1575}));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("部門名"), QStringLiteral("食種名"), QStringLiteral("１日１人当給食費"),
                                       QString(), QString()});
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(form::px(300));
    m_grid->setColumnWidth(0, form::px(1700));
    m_grid->setColumnWidth(1, form::px(1500));
    m_grid->setColumnWidth(2, form::px(1500));
    m_grid->setColumnHidden(3, true);
    m_grid->setColumnHidden(4, true);
    m_grid->setItemDelegateForColumn(kCostColumn, new CostDelegate(this));
    // The predicate limits the refusal of composed input to the cost column, matching the
    // digits-only editor.
    refuseComposedText(m_grid, [](const QModelIndex &cell) { return cell.column() == kCostColumn; });
    // AnyKeyPressed lets typing on a selected cost cell start an edit at once. The other cells are
    // not editable, so for them the triggers do nothing.
    celledit::setEditTriggers(m_grid, QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    m_cmdPrint = new QPushButton(QStringLiteral("印　　刷"), this);
    m_cmdPrint->setGeometry(form::rect({6300, 2595, 1485, 540}));
    m_cmdPrint->setToolTip(QStringLiteral("月次表を印刷します"));
    connect(m_cmdPrint, &QPushButton::clicked, this, &FormGetujiPrint::onCmdPrintClicked);
    m_commandEnd = new QPushButton(QStringLiteral("閉 じ る"), this);
    m_commandEnd->setGeometry(form::rect({6300, 3540, 1485, 540}));
    m_commandEnd->setToolTip(QStringLiteral("月次印刷画面を閉じます"));
    connect(m_commandEnd, &QPushButton::clicked, this, &FormGetujiPrint::onCommandEndClicked);

    // The build lets window events run: the screen takes no input meanwhile.
    blockInputWhileBusy(this);
}

FormGetujiPrint::~FormGetujiPrint()
{
    // However the screen closes, the main menu comes back.
    QTimer::singleShot(0, qApp, [] { openScreen(screens::FormMenu); });
}

bool FormGetujiPrint::loadMonths()
{
    DbError err;
    const auto months = getuji::closedMonths(&err);
    // A failed read (a database box) and an empty list (the no-data box) both refuse the screen;
    // the caller then deletes it.
    if (!months || months->isEmpty()) {
        if (!months)
            showDbError(QStringLiteral("年月の読み込み中にエラーが発生しました。"), err, kCaption, QMessageBox::Warning);
        else
            MsgCritical(kNoData, kNoDataTitle);
        return false;
    }
    m_months = *months;
    for (const getuji::ClosedMonth &m : m_months)
        m_comboNenGetu->addItem(getuji::eraMonthText(m.year, m.month));
    // The grid is built for the first month before the change signal is connected. Filling the
    // empty combo may already have changed its index, and this order keeps that change from
    // building the grid again.
    m_comboNenGetu->setCurrentIndex(0);
    SetKyusyokuhiGrid();
    connect(m_comboNenGetu, &QComboBox::currentIndexChanged, this, &FormGetujiPrint::onComboNenGetuChanged);
    SetBumonList();
    return true;
}

void FormGetujiPrint::SetBumonList()
{
    // A list that cannot be read says so and stays empty: printing then
    // waits for a department.
    kondate::fillBumonCombo(m_comboBumon);
}

const getuji::ClosedMonth *FormGetujiPrint::selectedMonth() const
{
    const int i = m_comboNenGetu->currentIndex();
    // Null when the combo has no selection (-1) or an index beyond the months read. Every user of
    // the result checks for that.
    return i >= 0 && i < m_months.size() ? &m_months.at(i) : nullptr;
}

void FormGetujiPrint::SetKyusyokuhiGrid()
{
    // The grid and m_rows are emptied before anything is read. Every early return below then
    // leaves both empty, and printing refuses an empty m_rows.
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    m_rows.clear();
    const getuji::ClosedMonth *month = selectedMonth();
    if (!month)
        return;
    DbError err;
    const auto rows = getuji::monthCostRows(month->year, month->month, &err);
    if (!rows) {
        showDbError(QStringLiteral("給食費の読み込み中にエラーが発生しました。"), err, kCaption, QMessageBox::Warning);
        return;
    }
    if (rows->isEmpty()) {
        MsgCritical(kNoData, kNoDataTitle);
        return;
    }
    m_rows = *rows;
    m_grid->setRowCount(int(m_rows.size()));
    int spanStart = 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const getuji::CostRow &row = m_rows.at(r);
        const QStringList cells{row.bumonName, row.kindName, getuji::storedCostText(row.cost),
                                QString::number(row.bumonId), QString::number(row.kindId)};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Clearing only the editable flag keeps the other cells selectable.
            if (c != kCostColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setTextAlignment(c == kCostColumn ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
        // One cell for neighbouring rows of one department.
        if (r > 0 && row.bumonName != m_rows.at(spanStart).bumonName) {
            if (r - spanStart > 1)
                m_grid->setSpan(spanStart, 0, r - spanStart, 1);
            spanStart = r;
        }
    }
    // Closes the last run, which the loop never reaches because no later name differs.
    if (m_rows.size() - spanStart > 1)
        m_grid->setSpan(spanStart, 0, int(m_rows.size()) - spanStart, 1);
}

void FormGetujiPrint::onComboNenGetuChanged()
{
    SetKyusyokuhiGrid();
}

void FormGetujiPrint::onOptionGetujiClicked(int index)
{
    Q_UNUSED(index);
    // The clicked index is not used; the state is read from the second option. The department-name
    // checkbox applies only to the second report, which is the only one its value is passed to.
    m_checkBumon->setEnabled(m_optionGetuji[1]->isChecked());
}

bool FormGetujiPrint::commitCostEdit(int row, const QString &text)
{
    const getuji::ClosedMonth *month = selectedMonth();
    // A row index is m_rows' index only because the grid is filled from m_rows in order and is
    // never sorted.
    if (row < 0 || row >= m_rows.size() || !month)
        return false;   // a row without keys is not edited
    const getuji::CostEntry entry = getuji::checkCostText(text);
    if (!entry.accepted) {
        MsgBox(QStringLiteral("入力された値が不正です。金額を入力してください。"), QMessageBox::Warning, kCaption);
        return false;
    }
    getuji::CostRow &r = m_rows[row];
    DbError err;
    if (!getuji::saveCost(r.bumonId, r.kindId, getuji::monthKey(month->year, month->month), entry.value, &err)) {
        showDbError(QStringLiteral("給食費の保存中にエラーが発生しました。"), err, kCaption, QMessageBox::Warning);
        // On a failed save the cell shows the last stored cost from m_rows again, so the grid
        // never shows a value that was not saved.
        m_grid->item(row, kCostColumn)->setText(getuji::storedCostText(r.cost));
        return false;
    }
    // m_rows is updated only after the save succeeds, so it keeps matching the database.
    r.cost = entry.value;
    m_grid->item(row, kCostColumn)->setText(entry.display);
    return true;
}

void FormGetujiPrint::onCmdPrintClicked()
{
    const getuji::ClosedMonth *month = selectedMonth();
    // Three checks run before anything is written: a month, a department and at least one cost
    // row. No combo index means the department list was empty or could not be read.
    if (!month)
        return;
    if (m_comboBumon->currentIndex() < 0) {
        MsgBox(QStringLiteral("部門が登録されていないため印刷できません。"), QMessageBox::Warning, kCaption);
        return;
    }
    if (m_rows.isEmpty()) {
        MsgBox(QStringLiteral("この年月に給食費を入力する食種がないため印刷できません。"), QMessageBox::Warning, kCaption);
        return;
    }
    const qint32 key = getuji::monthKey(month->year, month->month);
    DbError err;
    // Writes, under this month's key, cost rows for any of m_rows the table lacks. A failure stops
    // printing before the build.
    if (!getuji::addMissingCosts(m_rows, key, &err)) {
        showDbError(QStringLiteral("給食費の登録中にエラーが発生しました。"), err, kCaption, QMessageBox::Warning);
        return;
    }
    const qint16 year = qint16(month->year), mon = qint16(month->month);
    const qint16 allMenus = m_chkAllKeisan->isChecked() ? 1 : 0;
    const qint32 bumon = m_comboBumon->currentData().toInt();

    // The build lets window events run: the program's end waits for it.
    const LongWork work(kCaption);
    // No return follows from here on, so the pointer is reset at the end on every path.
    setMainMousePointer(11);
    KeisanMsgShow();
    printing::LineProblems problems;
    const getuji::BuildOutcome outcome =
        getuji::buildEiyoKanriJyokyo(year, mon, allMenus, bumon, &problems, printing::showOnBusyWindow);
    // The build's own notices come first, whatever its result.
    showNotices(outcome.notices);
    formAbout::unload();
    const getuji::BuildResult built = outcome.result;
    if (built == getuji::BuildResult::Built) {
        // Line problems collected during the build are shown only after a successful build.
        showNotices(problems.notices(kCaption, printing::kIntakeTotalsLead));
        if (m_optionGetuji[0]->isChecked())
            Rep_EiyoKanriJyokyo::MeShow(year, mon, allMenus);
        else
            openScreenOrPlaceholder(screens::Rep_SyudanKyusyokuHoukokuSyo_H15_10,
                                    {getuji::eraMonthText(year, mon), year, mon,
                                     QVariant::fromValue<qint16>(m_checkBumon->isChecked() ? 1 : 0)});
    } else if (built == getuji::BuildResult::NoData) {
        // Any result other than Built or NoData shows only the build's notices.
        MsgCritical(kNoData, kNoDataTitle);
    }
    setMainMousePointer(0);
}

void FormGetujiPrint::onCommandEndClicked()
{
    unloadScreen(this);
}
