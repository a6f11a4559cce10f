/*
 * Reads a menu file and appends its meals for one offered period, or one day of it, to a chosen
 * department and diet kind. The constructor fills the departments, then the diet kinds of the
 * first department, then the three period buttons and their day list through SetInputPeriod.
 * onCmdExec1Clicked checks the choices, asks for confirmation, gets the dates from range() and
 * hands over to runImport. runImport loads the file into the work tables, checks foods and meals,
 * then appends. While an import runs, m_running blocks a second run, closing and Cancel.
 */
#include "exchange/FormKondateInput.h"

#include "exchange/ExchangeWidgets.h"
#include "exchange/KondateImport.h"

#include "masters/DepartmentData.h"

#include "base/Globals.h"
#include "base/Logger.h"
#include "db/PlanPeriod.h"
#include "report/LogViewer.h"
#include "ui/FileDialogs.h"
#include "ui/FormBuilder.h"
#include "ui/PlanRowBoxes.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Caption of this screen's warning and error boxes; the completion box and two questions use
// kProgramTitle instead.
const QString kTitle = QStringLiteral("献立のファイル入力");
// Always entry 0 of the day list and it has no item data, so range() reads position 0 as the whole
// period.
const QString kAllDays = QStringLiteral("全日付");

// A box with the exclamation icon; with a refused box, that box then takes
// the correction (refuseEntry).
void exclamation(const QString &text, QWidget *refused = nullptr)
{
    if (refused)
        refuseEntry(refused, {QMessageBox::Warning, text, kTitle});
    else
        MsgBox(text, QMessageBox::Warning, kTitle);
}

} // namespace

// mode is kept only for onCmdDateClicked, which offers the closed-meal calendar when it is not 1.
FormKondateInput::FormKondateInput(qint16 mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("FormKondateInput"));
    setWindowTitle(kTitle);
    setModal(true);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("入力献立ファイル名"), this));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtTargetFile"));
    m_file->setMinimumWidth(360);
    m_search = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("参照"), this);
    m_search->setObjectName(QStringLiteral("comSearch"));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_search);

    auto *target = new QGroupBox(QStringLiteral("取込先"), this);
    target->setObjectName(QStringLiteral("Frame3"));
    auto *grid = new QGridLayout(target);
    m_bumon = new QComboBox(target);
    m_bumon->setObjectName(QStringLiteral("ComboBumon"));
    m_syokusyu = new QComboBox(target);
    m_syokusyu->setObjectName(QStringLiteral("ComboSyokusyu"));
    for (QComboBox *c : {m_bumon, m_syokusyu})
        c->setMinimumWidth(240);
    grid->addWidget(new QLabel(QStringLiteral("部門名"), target), 0, 0);
    grid->addWidget(m_bumon, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("食種名"), target), 1, 0);
    grid->addWidget(m_syokusyu, 1, 1);

    auto *periodRow = new QHBoxLayout;
    // One handler serves all three buttons because each lambda passes its own index. They are not
    // auto-default, so focusing one does not make Enter press it.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("CmdDate_%1").arg(i));
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        connect(b, &QPushButton::clicked, this, [this, i] { onCmdDateClicked(i); });
        m_periodButtons[i] = b;
        periodRow->addWidget(b);
    }
    periodRow->addStretch(1);

    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(QStringLiteral("取込日付"), this));
    m_days = new QComboBox(this);
    m_days->setObjectName(QStringLiteral("Textdate"));
    m_days->setMinimumWidth(140);
    dayRow->addWidget(m_days);
    dayRow->addStretch(1);

    QHBoxLayout *buttons =
        exchangeui::buttonRow(this, QStringLiteral("実行"), QStringLiteral("CmdExec1"), m_exec, m_cancel);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);

    QVBoxLayout *main = exchangeui::dialogLayout(this);
    main->addLayout(fileRow);
    main->addWidget(target);
    main->addLayout(periodRow);
    main->addLayout(dayRow);
    main->addLayout(buttons);
    main->addWidget(status);

    connect(m_bumon, qOverload<int>(&QComboBox::activated), this, &FormKondateInput::onComboBumonActivated);
    connect(m_search, &QPushButton::clicked, this, &FormKondateInput::onComSearchClicked);
    connect(m_exec, &QPushButton::clicked, this, &FormKondateInput::onCmdExec1Clicked);
    connect(m_cancel, &QPushButton::clicked, this, &FormKondateInput::reject);

    // Form_Load: the departments with a name, then the period offer.
    m_file->clear();
    // Set only when the read succeeded and returned at least one department. Otherwise
    // SetInputPeriod never runs, m_hasPeriod stays false, and the period buttons and Execute stay
    // disabled.
    bool loaded = false;
    QList<PickEntry> departments;
    DbError err;
    if (department::readPickList(&departments, &err)) {
        for (const PickEntry &d : departments) {
            // Departments with a Null name are skipped, so the box can be empty even when the list
            // is not; hence the count check before fillDietKinds.
            if (!d.name.isNull())
                m_bumon->addItem(d.name.toString(), d.id);
        }
        if (departments.isEmpty()) {
            exclamation(QStringLiteral("部門が設定されていません。部門を設定してください。"));
        } else {
            loaded = true;
            if (m_bumon->count() > 0) {
                m_bumon->setCurrentIndex(0);
                fillDietKinds();
            }
        }
    } else {
        showDbError(QStringLiteral("部門の追加中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
    }
    m_kikanIndex = 0;
    if (loaded)
        SetInputPeriod();
    for (QPushButton *b : m_periodButtons)
        b->setEnabled(m_hasPeriod);
    m_exec->setEnabled(m_hasPeriod);

    adjustSize();
    CenterForm(this);
}

void FormKondateInput::Show(qint16 mode)
{
    // exec() blocks until the dialog closes, so the form can live on the stack.
    FormKondateInput form(mode, QApplication::activeWindow());
    form.exec();
}

void FormKondateInput::fillDietKinds()
{
    m_syokusyu->clear();
    QList<PickEntry> kinds;
    DbError err;
    // The department id is the entry's item data; with no department entry, currentData() is
    // invalid and gives 0.
    if (!dietkind::readPickList(m_bumon->currentData().toInt(), &kinds, &err)) {
        showDbError(QStringLiteral("食種の読み込み中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
        return;
    }
    // Unlike departments, diet kinds with a Null name are still added, with empty text.
    for (const PickEntry &k : kinds)
        m_syokusyu->addItem(k.name.toString(), k.id);
    if (m_syokusyu->count() > 0)
        m_syokusyu->setCurrentIndex(0);
}

void FormKondateInput::onComboBumonActivated(int)
{
    fillDietKinds();
}

void FormKondateInput::SetInputPeriod()
{
    planperiod::PlanRow row;
    // On a read failure the lambda shows the error and m_hasPeriod stays false, which keeps the
    // period buttons and Execute disabled.
    if (!planperiod::readPlanRowOrTell(
            &row, [](const DbError &err) {
                showDbError(QStringLiteral("処理月の読み込み中にエラーが発生しました。"), err, kTitle,
                            QMessageBox::Warning);
            }))
        return;
    const auto periods = planperiod::offeredPeriods(row);
    for (int i = 0; i < 3; ++i) {
        m_periodButtons[i]->setText(periods[i].caption);
        m_kikanStart[i] = periods[i].start;
    }
    m_hasPeriod = true;
    // The days of the current period, in the plan year (not the calendar
    // year of today).
    fillDays(m_kikanStart[0], QStringLiteral("M月d日"));
}

void FormKondateInput::fillDays(const QDate &start, const QString &format)
{
    // Entry p (from 1) holds start plus p−1 days, with the date as its data; range() depends on
    // this order.
    m_days->clear();
    m_days->addItem(kAllDays);
    for (const QDate &d : planperiod::daysOfPeriod(start))
        m_days->addItem(d.toString(format), d);
    m_days->setCurrentIndex(0);
}

void FormKondateInput::onCmdDateClicked(int index)
{
    // Ignored for an index outside 0..2, before a period was read, or during an import.
    if (index < 0 || index > 2 || !m_hasPeriod || m_running)
        return;
    // In served mode the first button also offers the calendar of closed
    // meals beside it.
    if (index == 0 && m_mode != 1) {
        QPushButton *b = m_periodButtons[0];
        // The calendar is placed form::px(100) beyond the button's right edge.
        const QPoint at = b->mapToGlobal(QPoint(b->width() + form::px(100), 0));
        openScreenOrPlaceholder(screens::FormKondateCalender, {at});
    }
    // Only the chosen button gets the yellow background; the others have their style cleared.
    for (int i = 0; i < 3; ++i)
        m_periodButtons[i]->setStyleSheet(i == index ? QStringLiteral("QPushButton { background-color: #ffff00; }")
                                                     : QString());
    m_kikanIndex = index;
    // After a click the days show a two-digit month and day (04月01日), while the load shows them
    // without padding (4月1日).
    fillDays(m_kikanStart[index], QStringLiteral("MM月dd日"));
}

void FormKondateInput::onComSearchClicked()
{
    // The dialog starts in the folder of the typed name when that folder exists, and otherwise in
    // the home folder.
    QString folder = QFileInfo(m_file->text().trimmed()).absolutePath();
    if (m_file->text().trimmed().isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString chosen = getOpenFileName(this, QStringLiteral("献立ファイルを開く"), folder,
                                     QStringLiteral("献立ファイル(*.KDT *.kdt);;すべてのファイル(*)"))
                         .trimmed();
    if (chosen.isEmpty())
        return;
    // The default extension: a typed name without one means the ".KDT" file.
    if (QFileInfo(chosen).suffix().isEmpty() && !QFileInfo::exists(chosen)
        && QFileInfo::exists(chosen + QStringLiteral(".KDT")))
        chosen += QStringLiteral(".KDT");
    m_file->setText(QDir::toNativeSeparators(chosen));
}

bool FormKondateInput::range(QDate *from, QDate *to)
{
    // Example: a ten-day period lists 11 entries (全日付 plus ten days). Position 3 gives from = to =
    // start + 2 days; position 0 gives start to start + 9 days.
    const QDate start = m_kikanStart[m_kikanIndex];
    const int position = m_days->currentIndex();
    if (position >= 1) {
        if (!m_days->itemData(position).toDate().isValid()) {
            exclamation(QStringLiteral("取込日付の値が不正です。取込日付を確認してください。"), m_days);
            return false;
        }
        *from = *to = start.addDays(position - 1);
        return true;
    }
    *from = start;
    *to = start.addDays(qMax(0, m_days->count() - 2));
    return true;
}

void FormKondateInput::onCmdExec1Clicked()
{
    // The handler is public and can be called directly, so it checks the button's enabled state as
    // well as the click path.
    if (m_running || !m_exec->isEnabled())
        return;
    if (m_bumon->currentIndex() < 0 || m_syokusyu->currentIndex() < 0) {
        // The department box takes the correction when no department is chosen or there are no
        // diet kinds; otherwise the diet kind box does.
        exclamation(QStringLiteral("取込先の部門と食種を選んでください。"),
                    m_bumon->currentIndex() < 0 || m_syokusyu->count() == 0 ? m_bumon : m_syokusyu);
        return;
    }
    // The start question comes before the file checks and names the chosen period button's
    // caption.
    if (MsgYesNo(QStringLiteral("【%1分】の献立取り込みを開始します。よろしいですか？")
                     .arg(m_periodButtons[m_kikanIndex]->text()))
        != vbYes)
        return;
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        exclamation(QStringLiteral("献立ファイル名を指定してください。"), m_file);
        return;
    }
    if (!QFileInfo(path).isFile()) {
        exclamation(QStringLiteral("指定されたファイルが見つかりませんでした。献立ファイル名を確認してください。"), m_file);
        return;
    }
    QDate from, to;
    if (!range(&from, &to))
        return;

    // Nothing on the screen can start a second run or close it meanwhile.
    m_running = true;
    // Disabling the dialog disables all its controls. closeEvent and reject refuse while m_running
    // is set.
    setEnabled(false);
    const bool done = runImport(path, from, to);
    m_running = false;
    setEnabled(true);
    // On failure the dialog stays open; runImport has already shown its message.
    if (!done)
        return;
    MsgBox(QStringLiteral("献立の入力を完了しました！"), QMessageBox::NoIcon, kProgramTitle);
    accept();
}

bool FormKondateInput::runImport(const QString &path, const QDate &from, const QDate &to)
{
    using namespace kondateimport;
    // The whole file is read and checked into the work tables, or they stay
    // as they were.
    FileLoad file;
    {
        // The wait cursor is scoped so it is restored before any message box appears.
        exchangeui::WaitCursor wait;
        file = loadFile(path);
    }
    switch (file.outcome) {
    case FileLoad::Ok:
        break;
    case FileLoad::CannotOpen:
    case FileLoad::Malformed:
    case FileLoad::BadDate:
    case FileLoad::TooLong:
        exclamation(file.message);
        return false;
    // A failure emptying the work tables is shown with its number and description, under
    // kProgramTitle.
    case FileLoad::EmptyFailed:
        MsgBox(QStringLiteral("顧客の削除中にエラーが発生しました。\rError number: %1\r%2")
                   .arg(file.error.number)
                   .arg(file.error.description),
               QMessageBox::NoIcon, kProgramTitle);
        return false;
    case FileLoad::WriteFailed:
        showDbError(QStringLiteral("献立ファイルの読込み中にエラーが発生しました。"), file.error, kTitle, QMessageBox::Warning);
        return false;
    }

    // NoLines, NoFoods and DbFailed stop here; Ok and Missing both go on to write the log.
    const FoodCheck foods = checkFoods();
    switch (foods.outcome) {
    case FoodCheck::NoLines:
        exclamation(QStringLiteral("献立内訳情報が一件もありませんでした。取込を中止します。"));
        return false;
    case FoodCheck::NoFoods:
        exclamation(QStringLiteral("食品が未登録です。食品の登録後、もう一度献立ファイルの入力を行ってください。"));
        return false;
    case FoodCheck::DbFailed:
        showDbError(QStringLiteral("食品の確認中にエラーが発生しました。"), foods.error, kTitle, QMessageBox::Warning);
        return false;
    case FoodCheck::Ok:
    case FoodCheck::Missing:
        break;
    }
    const QString log = foodLogPath();
    // The log is written for Ok as well as Missing, before the branch; it is opened only for
    // Missing.
    writeFoodLog(log, foods.missing);
    if (foods.outcome == FoodCheck::Missing) {
        exclamation(QStringLiteral("必要な食品が登録されていませんでした。次のファイルを表示します。\r") + log
                    + QStringLiteral("\r印刷して食品の登録後､もう一度献立ファイルの入力を行ってください 。"));
        LogOpen(this, log);
        return false;
    }

    // The append.
    const qint32 bumonId = m_bumon->currentData().toInt();
    const qint32 syuId = m_syokusyu->currentData().toInt();
    DbError err;
    // No value means a database error; an empty list means the work tables hold no meal between
    // from and to.
    const auto meals = mealsInRange(from, to, &err);
    if (!meals) {
        showDbError(QStringLiteral("給食データの読込み中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
        return false;
    }
    if (meals->isEmpty()) {
        exclamation(QStringLiteral("取り込みを行う給食データが見つかりませんでした。"));
        return false;
    }
    // A non-negative value is the index in *meals of a meal whose meal id is not registered; a
    // negative value means every meal is registered.
    const auto unknown = unknownMealOfDay(*meals, &err);
    if (!unknown) {
        showDbError(QStringLiteral("食事名の確認中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
        return false;
    }
    if (*unknown >= 0) {
        const FileMeal &m = meals->at(*unknown);
        exclamation(QStringLiteral("%1 の献立の食事（食ID %2）は食事名に登録されていません。取込を中止します。")
                        .arg(m.date.toString(QStringLiteral("yyyy/MM/dd")))
                        .arg(m.syokuId));
        return false;
    }
    // True when the department and diet kind already have planned dishes in the range. The
    // question defaults to No, so only an explicit Yes appends beside them.
    const auto registered = hasPlannedDishes(bumonId, syuId, from, to, &err);
    if (!registered) {
        showDbError(QStringLiteral("登録済み献立の確認中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
        return false;
    }
    if (*registered
        && MsgBox(QStringLiteral("すでに献立の登録があります。 『はい』をクリックすると追加登録を行います。"),
                  QMessageBox::Critical, kTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    // A second confirmation naming the target, also defaulting to No.
    if (MsgBox(QStringLiteral("部門名：") + m_bumon->currentText() + QStringLiteral("\r食種名：")
                   + m_syokusyu->currentText() + QStringLiteral("\r        に献立を取り込みます...よろしいですか？"),
               QMessageBox::Information, kProgramTitle, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;

    AppendResult appended;
    {
        exchangeui::WaitCursor wait;
        // A failure here is shown but does not stop the append.
        const qint32 sousu = GetSyokusu(bumonId, syuId, &err);
        if (err.isError()) // the head count is then 0
            showDbError(QStringLiteral("食数取得中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
        // The menu store tells the open screens of the meals written once
        // the import's transaction commits.
        appended = appendMeals(bumonId, syuId, sousu, *meals);
    }
    // The append error is shown and false keeps the dialog open.
    if (!appended.ok) {
        showDbError(QStringLiteral("献立の追加中にエラーが発生しました。"), appended.error, kTitle, QMessageBox::Warning);
        return false;
    }
    return true;
}

void FormKondateInput::closeEvent(QCloseEvent *event)
{
    // A close is ignored while an import runs; reject, which Esc and Cancel reach, does the same.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FormKondateInput::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}
