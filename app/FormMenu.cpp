/*
 * The main menu builds six coloured groups of MenuButton arrays in a four-column grid, each group
 * headed by a LblTitle plate. Each button's click goes to the handler for its array, with the
 * button's index. Most handlers first clear the shared Report settings and set global modes such
 * as g_KondateMode. Then they either run a registered builder procedure under a busy window and
 * open a report screen, or open a task screen and unload the menu; the task screen opens the menu
 * again when it closes. A procedure, screen or report file that is not registered leads to a
 * placeholder screen instead.
 */
#include "app/FormMenu.h"

#include "app/MenuButton.h"
#include "app/MenuData.h"
#include "app/TableFixups.h"
#include "app/TitlePictures.h"

#include "base/Globals.h"
#include "base/Module2.h"
#include "db/Database.h"
#include "report/PrinterControl.h"
#include "report/ReportFilePrint.h"
#include "ui/BusyWindow.h"
#include "ui/LongWork.h"
#include "ui/Screens.h"
#include "ui/StatusLine.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>

namespace {
// The same name is the menu's object name and the screen that task screens are told to reopen when
// they close.
const QString kMenu = screens::FormMenu;

// Background rectangles of the groups (&HBBGGRR).
constexpr quint32 kBackYotei = 0x808000;
constexpr quint32 kBackJissi = 0x800080;
constexpr quint32 kBackGetuji = 0x008080;
constexpr quint32 kBackZuiji = 0x000080;
constexpr quint32 kBackKurikosi = 0x404040;
constexpr quint32 kBackSystem = 0x800000;

// Menu buttons switch between kButtonBack and kButtonFocus as they gain and lose focus; title
// plates keep kPlateBack.
constexpr quint32 kButtonBack = 0xC0C0C0;
constexpr quint32 kButtonFocus = 0xFFFFC0;
constexpr quint32 kPlateBack = 0xC0FFFF;

// Each group panel gets a QVBoxLayout here, which is why the group code below can cast its
// layout() to QVBoxLayout. The index only names the frame: 更新処理 becomes TitleBack(4) although it
// is built before 随時処理, which is TitleBack(3).
QFrame *titleBack(QWidget *parent, int index, quint32 bgr)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("TitleBack(%1)").arg(index));
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, colorFromBgr(bgr));
    f->setPalette(pal);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    auto *layout = new QVBoxLayout(f);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(6);
    return f;
}
} // namespace

FormMenu::FormMenu()
{
    setObjectName(kMenu);
    setWindowTitle(QStringLiteral("メインメニュー"));
    setWindowIcon(programIcon());
    buildScreen();
    blockInputWhileBusy(this);
    Form_Load();
}

FormMenu::~FormMenu() = default;

std::function<void()> &FormMenu::programEnd()
{
    // A static function object returned by reference, so a caller can replace or clear the end
    // action; by default it ends the event loop with exit code 0.
    static std::function<void()> end = [] { QCoreApplication::exit(0); };
    return end;
}

void FormMenu::Show()
{
    // If a menu screen is already loaded, that screen is raised and no second menu is made.
    if (raiseLoadedScreen(kMenu))
        return;
    auto *menu = new FormMenu;
    // Left through its own buttons: no control box.
    showFixedChildScreen(menu);
}

QString FormMenu::versionLine()
{
    QString version = QCoreApplication::applicationVersion();
    QStringList parts = version.split(QLatin1Char('.'));
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    return QCoreApplication::applicationName() + QStringLiteral("  Ver") + parts.mid(0, 3).join(QLatin1Char('.'))
           + QStringLiteral("  給食献立管理プログラム (Zenbako project)");
}

MenuButton *FormMenu::addButton(const QString &arrayName, int index, const QString &caption, QWidget *parent)
{
    // addToArray files the button under arrayName at index in m_arrays, which is where buttons()
    // and the handlers look it up.
    auto *b = addToArray(m_arrays, arrayName, index, caption, parent);
    // Title plates get no click handler and no focus colouring; the return leaves them out of
    // everything below.
    if (arrayName == QLatin1String("LblTitle")) {
        b->setBackColor(colorFromBgr(kPlateBack));
        b->makeTitlePlate();
        b->setMinimumHeight(28);
        return b;
    }
    b->setBackColor(colorFromBgr(kButtonBack));
    b->setMinimumHeight(32);
    // The button itself is the context object, so these connections go away when the button is
    // deleted.
    connect(b, &MenuButton::gotFocus, b, [b] { b->setBackColor(colorFromBgr(kButtonFocus)); });
    connect(b, &MenuButton::lostFocus, b, [b] { b->setBackColor(colorFromBgr(kButtonBack)); });
    // The handler is chosen by array name; an array with no entry here gets no click connection.
    // The lambda captures index, so each handler learns which button of its array was pressed.
    void (FormMenu::*handler)(int) = nullptr;
    if (arrayName == QLatin1String("CmdYotei"))
        handler = &FormMenu::onCmdYoteiClicked;
    else if (arrayName == QLatin1String("CmdJissi"))
        handler = &FormMenu::onCmdJissiClicked;
    else if (arrayName == QLatin1String("CmdGetuji"))
        handler = &FormMenu::onCmdGetujiClicked;
    else if (arrayName == QLatin1String("CmdZuiji"))
        handler = &FormMenu::onCmdZuijiClicked;
    else if (arrayName == QLatin1String("CmdKurikosi"))
        handler = &FormMenu::onCmdKurikosiClicked;
    else if (arrayName == QLatin1String("CmdSystem"))
        handler = &FormMenu::onCmdSystemClicked;
    if (handler)
        connect(b, &QPushButton::clicked, this, [this, handler, index] { (this->*handler)(index); });
    return b;
}

QList<MenuButton *> FormMenu::buttons(const QString &arrayName) const
{
    // An unknown array name yields an empty list.
    return m_arrays.value(arrayName);
}

void FormMenu::buildScreen()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 8);
    outer->setSpacing(10);

    // Title picture and title.
    auto *head = new QHBoxLayout;
    auto *picture2 = new QLabel(this);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setPixmap(menuTitlePicture());
    picture2->setFixedSize(480, 100);
    picture2->setFrameShape(QFrame::Panel);
    picture2->setFrameShadow(QFrame::Sunken);
    auto *label2 = new QLabel(QStringLiteral("Menudex"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    QFont big = label2->font();
    big.setPointSize(28);
    big.setBold(true);
    big.setItalic(true);
    label2->setFont(big);
    label2->setStyleSheet(QStringLiteral("color: #006060;"));
    head->addWidget(picture2);
    head->addSpacing(16);
    head->addWidget(label2);
    head->addStretch();
    outer->addLayout(head);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    outer->addLayout(grid, 1);

    // The plate number is also the LblTitle index, so LblTitle entries follow the plate numbers
    // given here, not the order in which groups are built.
    auto group = [this](int plate, const QString &title, quint32 bgr) {
        QFrame *back = titleBack(this, plate, bgr);
        back->layout()->addWidget(addButton(QStringLiteral("LblTitle"), plate, title, back));
        return back;
    };

    // 予定献立
    QFrame *yotei = group(0, QStringLiteral("予定献立"), kBackYotei);
    auto *yl = static_cast<QVBoxLayout *>(yotei->layout());
    const QString y = QStringLiteral("CmdYotei");
    yl->addWidget(addButton(y, 0, QStringLiteral("献立を立てる"), yotei));
    yl->addWidget(addButton(y, 1, QStringLiteral("献立材料表印刷"), yotei));
    yl->addWidget(addButton(y, 2, QStringLiteral("献立表印刷"), yotei));
    {
        auto *picture1 = new QFrame(yotei);
        picture1->setObjectName(QStringLiteral("Picture1"));
        picture1->setFrameShape(QFrame::Panel);
        picture1->setFrameShadow(QFrame::Sunken);
        picture1->setAutoFillBackground(true);
        QPalette pal = picture1->palette();
        pal.setColor(QPalette::Window, colorFromBgr(0xE0E0E0));
        picture1->setPalette(pal);
        auto *pl = new QVBoxLayout(picture1);
        pl->setContentsMargins(6, 4, 6, 6);
        pl->setSpacing(4);
        auto *label1 = new QLabel(QStringLiteral("調理表印刷"), picture1);
        label1->setObjectName(QStringLiteral("Label1"));
        label1->setAlignment(Qt::AlignCenter);
        pl->addWidget(label1);
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        // 提出用 and 保存用 sit in the nested Picture1 frame but stay in CmdYotei as indexes 3 and 4, so
        // onCmdYoteiClicked numbers them with the others.
        row->addWidget(addButton(y, 3, QStringLiteral("提出用"), picture1));
        row->addWidget(addButton(y, 4, QStringLiteral("保存用"), picture1));
        pl->addLayout(row);
        yl->addWidget(picture1);
    }
    yl->addWidget(addButton(y, 5, QStringLiteral("栄養出納帖印刷"), yotei));
    yl->addWidget(addButton(y, 6, QStringLiteral("献立明細表印刷"), yotei));
    yl->addWidget(addButton(y, 7, QStringLiteral("商店別発注表印刷"), yotei));
    yl->addWidget(addButton(y, 8, QStringLiteral("予定献立登録"), yotei));
    yl->addStretch();
    // Grid positions: 予定 fills column 0 and 実施 column 1, each over rows 0 to 2. 月次 and 更新 sit in
    // row 0 of columns 2 and 3, and 随時 and システム fill rows 1 and 2 of those columns.
    grid->addWidget(yotei, 0, 0, 3, 1);

    // 実施献立
    QFrame *jissi = group(1, QStringLiteral("実施献立"), kBackJissi);
    const QString j = QStringLiteral("CmdJissi");
    const QStringList jissiCaptions = {QStringLiteral("献立を修正する"), QStringLiteral("献立材料表印刷"),
                                       QStringLiteral("献立表印刷"), QStringLiteral("調理表印刷"),
                                       QStringLiteral("栄養出納帖印刷"), QStringLiteral("献立明細表印刷"),
                                       QStringLiteral("実施献立登録")};
    for (int i = 0; i < jissiCaptions.size(); ++i)
        jissi->layout()->addWidget(addButton(j, i, jissiCaptions[i], jissi));
    static_cast<QVBoxLayout *>(jissi->layout())->addStretch();
    grid->addWidget(jissi, 0, 1, 3, 1);

    // 月次処理 and 更新処理
    QFrame *getuji = group(2, QStringLiteral("月次処理"), kBackGetuji);
    const QString g = QStringLiteral("CmdGetuji");
    getuji->layout()->addWidget(addButton(g, 0, QStringLiteral("月次報告書印刷"), getuji));
    getuji->layout()->addWidget(addButton(g, 1, QStringLiteral("月末処理（月計クリア）"), getuji));
    getuji->layout()->addWidget(addButton(g, 2, QStringLiteral("集団給食施設栄養管理状況報告書"), getuji));
    // Indexing m_arrays[g] is valid only after the three addButton calls above; with 1 and 2
    // hidden, 月次報告書印刷 is the only visible 月次 button.
    m_arrays[g][1]->setVisible(false);
    m_arrays[g][2]->setVisible(false);
    grid->addWidget(getuji, 0, 2);

    QFrame *kurikosi = group(4, QStringLiteral("更新処理"), kBackKurikosi);
    kurikosi->layout()->addWidget(addButton(QStringLiteral("CmdKurikosi"), 0, QStringLiteral("給食データ更新"), kurikosi));
    grid->addWidget(kurikosi, 0, 3);

    // 随時処理
    QFrame *zuiji = group(3, QStringLiteral("随時処理"), kBackZuiji);
    const QString z = QStringLiteral("CmdZuiji");
    const QStringList zuijiCaptions = {QStringLiteral("食品の登録"), QStringLiteral("献立カードの登録"),
                                       QStringLiteral("各種の設定"), QStringLiteral("在庫メンテナンス"),
                                       QStringLiteral("バーコード印刷")};
    for (int i = 0; i < zuijiCaptions.size(); ++i)
        zuiji->layout()->addWidget(addButton(z, i, zuijiCaptions[i], zuiji));
    // 在庫メンテナンス (3) has no case in onCmdZuijiClicked; バーコード印刷 (4) is both hidden and disabled.
    m_arrays[z][3]->setVisible(false);
    m_arrays[z][4]->setVisible(false);
    m_arrays[z][4]->setEnabled(false);
    static_cast<QVBoxLayout *>(zuiji->layout())->addStretch();
    grid->addWidget(zuiji, 1, 2, 2, 1);

    // システム終了
    QFrame *system = group(5, QStringLiteral("システム終了"), kBackSystem);
    const QString s = QStringLiteral("CmdSystem");
    system->layout()->addWidget(addButton(s, 0, QStringLiteral("データの控作成"), system));
    system->layout()->addWidget(addButton(s, 1, QStringLiteral("データの復元"), system));
    system->layout()->addWidget(addButton(s, 2, QStringLiteral("システムの終了"), system));
    static_cast<QVBoxLayout *>(system->layout())->addStretch();
    grid->addWidget(system, 1, 3, 2, 1);

    // The four columns share width equally and never shrink below 190 pixels.
    for (int c = 0; c < 4; ++c) {
        grid->setColumnMinimumWidth(c, 190);
        grid->setColumnStretch(c, 1);
    }

    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("LabelVersion"));
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    outer->addWidget(m_version);
}

// Runs from the constructor after buildScreen, because step 1 writes to m_version, which
// buildScreen creates.
void FormMenu::Form_Load()
{
    // 1. the version line
    m_version->setText(versionLine());
    // 2. CenterForm runs in Show(), once the window has its frame.
    // 3. the status line
    ShowSyoriTuki();
    // 4. the preview window of the report control
    SetPreviewWindow(Report);
    // 5. the print table and print columns
    UpdateTables();
}

void FormMenu::unload()
{
    unloadScreen(this);
}

void FormMenu::ClearReportSettings()
{
    // Called at the start of every 予定 and 実施 click, so a selection formula, data file or formula
    // left by one report never carries over into the next.
    Report.SelectionFormula.clear();
    for (int i = 0; i <= 10; ++i)
        Report.setDataFiles(i, QString());
    for (int i = 0; i <= 20; ++i)
        Report.setFormulas(i, QString());
}

void FormMenu::SetReportDataFiles(qint16 lastIndex)
{
    setDatabaseDataFiles(Report, lastIndex);
}

// Hourglass, busy window, builder; the busy window goes whatever the builder
// returned. True when the builder found data.
bool FormMenu::busySequence(const QString &builder, qint16 mode, const QString &work)
{
    // When the builder is not registered, a placeholder is shown and false tells the caller to
    // skip its report.
    if (!isProcedureRegistered(builder)) {
        showPlaceholderScreen(builder);
        return false;
    }
    // The builder lets window events run: the program's end waits for it.
    const LongWork held(work);
    setMainMousePointer(11);
    // The busy window shown here is taken down right after the builder returns, whether or not it
    // found data; a result that does not convert to true counts as no data.
    KeisanMsgShow();
    const bool found = callProcedure(builder, {QVariant::fromValue<qint16>(mode)}).toBool();
    formAbout::unload();
    return found;
}

void FormMenu::runDetailReport(const QString &title)
{
    const QString file = QStringLiteral("献立明細表.rpt");
    // The title formula and report file name are set before the file check, so they are in place
    // even when the placeholder is shown instead.
    Report.setFormulas(0, QStringLiteral("Title='%1'").arg(title));
    Report.ReportFileName = g_AppPath + file;
    if (!report::isReportFileRegistered(file)) {
        showPlaceholderScreen(file);
        return;
    }
    // The paper is switched to A4横 only for this print run and restored once setAction(1) returns.
    SetPrinterPaper(QStringLiteral("A4横"));
    Report.setAction(1);
    RestorePrinterPaper();
}

// Opens a task screen, which opens the menu again when it closes, and
// unloads the menu.
void FormMenu::openTask(const QString &screen, const QVariantList &args)
{
    // kMenu is passed as the screen to reopen, so the task screen brings the menu back when it
    // closes after the menu unloads here.
    openScreenOrPlaceholder(screen, args, kMenu);
    unload();
}

// 献立明細表 of the planned (1) or served (2) menus.
void FormMenu::printDetail(qint16 mode, const QString &title, const QString &work)
{
    setMainMousePointer(11);
    // Data files 0 to 5 are set before the build, and the report runs only when the builder found
    // data; the pointer goes back to 0 on every path.
    SetReportDataFiles(5);
    if (busySequence(procs::MakeInsatuKondateMeisai, mode, work))
        runDetailReport(title);
    setMainMousePointer(0);
}

// Registers the menus of a kind ("予定" or "実施") once the user agrees.
void FormMenu::registerMenus(const QString &kind)
{
    // Only a Yes answer goes on; the kind is both the question's prefix and the argument to
    // KondateTouroku.
    if (MsgYesNo(kind + QStringLiteral("献立の登録を行います．\n\rよろしいですか？"),
                 kind + QStringLiteral("献立の登録"))
        != vbYes)
        return;
    bool found = false;
    // found reports whether KondateTouroku exists at all; only a missing procedure shows the
    // placeholder.
    callProcedure(procs::KondateTouroku, {kind}, &found);
    if (!found)
        showPlaceholderScreen(procs::KondateTouroku);
}

void FormMenu::onCmdYoteiClicked(int index)
{
    // The print table 印刷用給食 is made current by the cooking-sheet
    // builder, the one step before every sheet that reads it
    // (printtable::makeCurrent): no button pays for it here.
    const QString operation = m_arrays[QStringLiteral("CmdYotei")].value(index)->text();
    ClearReportSettings();
    // Set before the switch, so every 予定 path, including the screens it opens, sees the planned
    // mode 1.
    g_KondateMode = 1;

    switch (index) {
    case 0:
        openTask(screens::FormKondate, {g_KondateMode});
        break;
    case 1:
        if (busySequence(procs::MakeChoriHyo, 1, operation))
            openScreenOrPlaceholder(screens::Rep_KondateZairyouHyo, {QStringLiteral("予定・献立材料表")});
        setMainMousePointer(0);
        break;
    case 2:
        openTask(screens::FormKondatePrint, {qint16(1)});
        break;
    case 3: {
        bool found = false;
        // The procedure's own result decides the next step: only a true result goes on to build
        // and open Rep_ChoriHyo1.
        const QVariant ok = callProcedure(procs::FormChorihyoTeisyutu_AllBumonShow, {}, &found);
        if (!found) {
            showPlaceholderScreen(QStringLiteral("FormChorihyoTeisyutu"));
            break;
        }
        // The button 提出用 under the heading 調理表印刷.
        if (ok.toBool() && busySequence(procs::MakeChoriHyo, 1, QStringLiteral("調理表印刷（提出用）")))
            openScreenOrPlaceholder(screens::Rep_ChoriHyo1);
        setMainMousePointer(0);
        break;
    }
    case 4:
        // The global mode is set before the screen opens and is also passed to it as its argument.
        g_ChoriHyoMode = 1;
        openTask(screens::FormChoriHyo, {g_ChoriHyoMode});
        break;
    case 5:
        setMainMousePointer(11);
        openScreenOrPlaceholder(screens::FormSuitoPrint, {QVariant::fromValue<qint16>(1)});
        setMainMousePointer(0);
        break;
    case 6:
        printDetail(1, QStringLiteral("予定・献立明細表"), operation);
        break;
    case 7:
        openTask(screens::FormHachuPrint, {qint16(1)});
        break;
    case 8:
        registerMenus(QStringLiteral("予定"));
        break;
    default:
        break;
    }
}

void FormMenu::onCmdJissiClicked(int index)
{
    const QString operation = m_arrays[QStringLiteral("CmdJissi")].value(index)->text();
    g_KondateMode = 2;
    ClearReportSettings();

    switch (index) {
    case 0: {
        bool found = false;
        DbError err;
        // A false return means the check itself failed, reported with err. found says whether any
        // pending menus exist, and none stops the 実施 editing screen from opening.
        if (!HasHoryuOrJissi(&found, &err)) {
            setMainMousePointer(0);
            showDbError(QStringLiteral("献立の確認中にエラーが発生しました。"), err, operation);
            return;
        }
        if (!found) {
            MsgCritical(QStringLiteral("保留中の献立がないため実行できません．"), QStringLiteral("実施献立エラー"));
            return;
        }
        openTask(screens::FormKondate, {g_KondateMode});
        break;
    }
    case 1:
        setMainMousePointer(11);
        SetReportDataFiles(5);
        // Unlike the 予定 version, data files 0 to 5 are set first, and the printer paper is
        // restored once the report screen has opened.
        if (busySequence(procs::MakeChoriHyo, 2, operation)) {
            openScreenOrPlaceholder(screens::Rep_KondateZairyouHyo, {QStringLiteral("実施・献立材料表")});
            RestorePrinterPaper();
        }
        setMainMousePointer(0);
        break;
    case 2:
        openTask(screens::FormKondatePrint, {qint16(2)});
        break;
    case 3: {
        // The events let run after the build are the build's too.
        const LongWork work(operation);
        g_ChoriHyoMode = 2;
        setMainMousePointer(11);
        SetReportDataFiles(5);
        if (busySequence(procs::MakeChoriHyo, 2, operation)) {
            // Pending events run inside the LongWork scope of this case, before the report screen
            // opens.
            QApplication::processEvents();
            openScreenOrPlaceholder(screens::Rep_ChoriHyo2, {QStringLiteral("実施・調理表")});
            RestorePrinterPaper();
        }
        setMainMousePointer(0);
        break;
    }
    case 4:
        setMainMousePointer(11);
        openScreenOrPlaceholder(screens::FormSuitoPrint, {QVariant::fromValue<qint16>(2)});
        setMainMousePointer(0);
        break;
    case 5:
        printDetail(2, QStringLiteral("実施・献立明細表"), operation);
        break;
    case 6:
        registerMenus(QStringLiteral("実施"));
        break;
    default:
        break;
    }
}

// Every index opens the same screen; only button 0 of this array is visible.
void FormMenu::onCmdGetujiClicked(int)
{
    openTask(screens::FormGetujiPrint);
}

void FormMenu::onCmdZuijiClicked(int index)
{
    switch (index) {
    case 0:
        // The caller code 0 is stored globally and also passed to the food list as its argument.
        g_SyokuhinCaller = 0;
        openTask(screens::FormSyokuhinList11, {g_SyokuhinCaller});
        break;
    case 1:
        openTask(screens::FormKondateCard);
        break;
    case 2:
        // 各種の設定 opens the FormKakusyu sub-menu, which in turn reopens its own screen when its
        // screens close.
        openTask(screens::FormKakusyu);
        break;
    case 4: {
        // The barcode application (the button is never shown): started only
        // when the associated program exists, with an argument list.
        const QString file = QStringLiteral("Quillet.MDB");
        // Any failure gives the same message: no program found for the file, a program that is not
        // executable, or a failed detached start.
        const QString program = GetExePath(file, g_AppPath);
        const bool started = !program.isEmpty() && QFileInfo(program).isExecutable()
                             && QProcess::startDetached(program, barcodeArguments(g_AppPath + file));
        if (!started)
            MsgCritical(QStringLiteral("Microsoft Access97がインストールされていないか、読み込みできません．"),
                        QStringLiteral("バーコードエラー"));
        break;
    }
    default:
        break;
    }
}

void FormMenu::onCmdKurikosiClicked(int index)
{
    bool found = false;
    // The index is forwarded unchanged to the registered procedure; the placeholder shows only
    // when that procedure does not exist.
    callProcedure(procs::CmdKurikosi_Click, {index}, &found);
    if (!found)
        showPlaceholderScreen(procs::CmdKurikosi_Click);
}

void FormMenu::onCmdSystemClicked(int index)
{
    switch (index) {
    case 0:
        // The argument false opens FormBackUp for 控作成 and true for 復元. Unlike openTask, the menu
        // stays loaded here.
        openScreenOrPlaceholder(screens::FormBackUp, {false});
        break;
    case 1:
        openScreenOrPlaceholder(screens::FormBackUp, {true});
        break;
    case 2:
        if (MsgYesNo(QStringLiteral("Menudexを終了します．\rよろしいですか？"), QStringLiteral("システムの終了"))
            == vbYes) {
            // The menu is unloaded before the end action runs. The emptiness check matters because
            // calling an empty std::function throws std::bad_function_call.
            unload();
            if (programEnd())
                programEnd()();
        }
        break;
    default:
        break;
    }
}
