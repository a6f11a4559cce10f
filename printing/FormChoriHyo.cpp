/*
 * Lays out and runs the cooking-sheet print choice screen. The constructor builds two radio
 * choices and three stamp-name boxes, fills the boxes from the settings and checks the first
 * choice. onCommandPrintClicked runs MakeChoriHyo for the screen's mode. When that finds menus, it
 * previews the checked sheet, and the storage record gets the stamp names. closeEvent writes the
 * names back. The destructor queues the main menu's reopening, and the event filter moves the
 * focus on when Enter is pressed in a stamp box.
 */
#include "printing/FormChoriHyo.h"

#include "printing/Rep_ChoriHyo.h"
#include "printing/Rep_SyokuHinHokanKiroku.h"
#include "printing/SheetProcedures.h"
#include "ui/BusyWindow.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/LongWork.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>

#include <exception>

namespace {

// Settings key of the stamp box at a 0-based index: index 0 gives "DISHPRINT/STAMP1", index 2
// gives "DISHPRINT/STAMP3".
QString stampKey(int index)
{
    return QStringLiteral("DISHPRINT/STAMP%1").arg(index + 1);
}

} // namespace

FormChoriHyo::FormChoriHyo(qint16 mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(QString(screens::FormChoriHyo));
    setWindowTitle(QStringLiteral("調理表印刷の選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(form::size(6240, 4560));

    FormBuilder f(this);
    f.label(QStringLiteral("印刷する種類を選択して印刷ボタンをクリックしてください"), {240, 180, 5760, 300},
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label1"));

    auto *frame1 = new QGroupBox(QStringLiteral("印刷の選択"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(form::rect({240, 600, 5760, 1200}));
    m_optionChorihyo = new QRadioButton(QStringLiteral("栄養士控え調理表 "), frame1);
    m_optionChorihyo->setObjectName(QStringLiteral("OptionChorihyo"));
    m_optionChorihyo->setGeometry(form::rect({360, 330, 4800, 330}));
    m_optionKirokubo = new QRadioButton(QStringLiteral("調理後食品保管記録簿"), frame1);
    m_optionKirokubo->setObjectName(QStringLiteral("OptionKirokubo"));
    m_optionKirokubo->setGeometry(form::rect({360, 750, 4800, 330}));

    auto *frame2 = new QGroupBox(QStringLiteral("検印の登録"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(form::rect({240, 1920, 5760, 1500}));
    FormBuilder inFrame(frame2, this);
    // Three boxes side by side, each 1800 units right of the last (x = 360, 2160, 3960); the
    // filter installed on each lets eventFilter see its Enter key.
    for (int i = 0; i < 3; ++i) {
        m_kenin[i] = inFrame.box({360 + i * 1800, 360, 1560, 390}, 8, InputMode::Hiragana, form::FocusColours::None,
                                 QStringLiteral("TextKenin%1").arg(i + 1));
        m_kenin[i]->setAlignment(Qt::AlignCenter);
        m_kenin[i]->installEventFilter(this);
    }
    inFrame.label(QStringLiteral("全角は４文字以内で入力してください"), {360, 930, 5040, 300},
                  Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label2"));

    m_commandPrint = f.button(QStringLiteral("印　　刷"), {2400, 3660, 1680, 495}, QStringLiteral("CommandPrint"));
    m_cmdMenu = f.button(QStringLiteral("メインメニュー"), {4320, 3660, 1680, 495}, QStringLiteral("CmdMenu"));
    for (QPushButton *b : {m_commandPrint, m_cmdMenu})
        b->setAutoDefault(false);
    connect(m_commandPrint, &QPushButton::clicked, this, &FormChoriHyo::onCommandPrintClicked);
    connect(m_cmdMenu, &QPushButton::clicked, this, &FormChoriHyo::onCmdMenuClicked);

    setTabOrder(m_optionChorihyo, m_optionKirokubo);
    setTabOrder(m_optionKirokubo, m_kenin[0]);
    setTabOrder(m_kenin[0], m_kenin[1]);
    setTabOrder(m_kenin[1], m_kenin[2]);
    setTabOrder(m_kenin[2], m_commandPrint);
    setTabOrder(m_commandPrint, m_cmdMenu);

    // The builder lets window events run: the screen takes no input meanwhile.
    blockInputWhileBusy(this);

    // Form_Load
    QSettings settings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
    // A key never written reads as an invalid QVariant, whose text is empty, so a first run shows
    // three empty boxes.
    for (int i = 0; i < 3; ++i)
        m_kenin[i]->setText(settings.value(stampKey(i)).toString());
    // The first choice starts checked on every load; the choice is not stored in the settings.
    m_optionChorihyo->setChecked(true);
}

// The timer is owned by qApp, not by this object, and the lambda captures nothing, so the main
// menu opens after this screen is already gone.
FormChoriHyo::~FormChoriHyo()
{
    // However the screen closes, the main menu comes back.
    QTimer::singleShot(0, qApp, [] { openScreen(screens::FormMenu); });
}

FormChoriHyo *FormChoriHyo::Show(qint16 mode)
{
    // Only a loaded screen that really is a FormChoriHyo is raised and returned; it keeps its own
    // mode and the mode argument is ignored.
    for (QWidget *w : loadedScreens(QString(screens::FormChoriHyo))) {
        if (auto *screen = qobject_cast<FormChoriHyo *>(w)) {
            raiseLoadedScreen(QString(screens::FormChoriHyo));
            return screen;
        }
    }
    auto *screen = new FormChoriHyo(mode);
    showChildScreen(screen);
    CenterForm(screen);
    return screen;
}

bool FormChoriHyo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter in stamp box i move the focus to box i+1, or from the third box to 印刷,
        // and the key is consumed so the box never sees it; every other key and widget goes to the
        // base filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < 3; ++i) {
                if (watched == m_kenin[i]) {
                    // The cast gives both branches of the conditional one pointer type, QLineEdit
                    // and QPushButton being different classes.
                    QWidget *next = i < 2 ? static_cast<QWidget *>(m_kenin[i + 1]) : m_commandPrint;
                    celledit::moveOnTo(next);
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormChoriHyo::onCommandPrintClicked()
{
    // The names are taken at the click, before the build, and only the storage record uses them.
    QStringList names;
    for (QLineEdit *box : m_kenin)
        names << box->text();

    // The build lets window events run: the program's end waits for it.
    const LongWork work(windowTitle());
    setMainMousePointer(11);
    KeisanMsgShow();
    bool found = false;
    // An exception from the build takes down the busy window, resets the pointer and shows
    // e.what() decoded as local 8-bit text; no sheet is shown.
    try {
        qint16 mode = m_mode;
        found = MakeChoriHyo(mode);
    } catch (const std::exception &e) {
        formAbout::unload();
        setMainMousePointer(0);
        MsgCritical(QStringLiteral("調理表の作成中にエラーが発生しました。\r%1").arg(QString::fromLocal8Bit(e.what())),
                    QStringLiteral("予定・調理表エラー"));
        return;
    }
    formAbout::unload();

    // When found is false, nothing is previewed; MakeChoriHyo shows the builder's messages itself.
    if (found) {
        if (m_optionChorihyo->isChecked())
            Rep_ChoriHyo2::MeShow(QStringLiteral("予定・調理表２"));
        else if (m_optionKirokubo->isChecked())
            Rep_SyokuHinHokanKiroku::MeShow(names);
    }
    setMainMousePointer(0);
}

void FormChoriHyo::onCmdMenuClicked()
{
    unloadScreen(this);
}

// All three boxes are written, empty ones included, so clearing a box also clears its stored name.
void FormChoriHyo::saveStamps() const
{
    QSettings settings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
    for (int i = 0; i < 3; ++i)
        settings.setValue(stampKey(i), m_kenin[i]->text());
}

// The close is always accepted after saving; the screen offers no way to refuse it.
void FormChoriHyo::closeEvent(QCloseEvent *event)
{
    saveStamps();
    event->accept();
}
