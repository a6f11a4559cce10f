/*
 * Builds the 各種の登録 sub-menu. It has three coloured back panels, three title plates, and
 * MenuButtons kept in m_arrays by array name and index. addButton colours each button by its array
 * name and connects its click to that array's handler, which receives the button's index. The
 * handlers turn the index into a screen name through zuijiTarget or eiyoTarget, open that screen
 * with this sub-menu as caller, and then unload the sub-menu. The exit button unloads it and opens
 * the main menu instead. Show raises an instance that is already loaded rather than building a
 * second.
 */
#include "app/FormKakusyu.h"

#include "app/MenuButton.h"
#include "app/TitlePictures.h"

#include "base/Globals.h"
#include "ui/FormBuilder.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QFrame>

namespace {
// This screen name is the object name that raiseLoadedScreen looks for, and it is passed as the
// caller to each screen opened from here.
const QString kSelf = screens::FormKakusyu;

using form::px;

constexpr int kButtonHeight = 495;
constexpr quint32 kFocusBack = 0xFFFFC0;
constexpr quint32 kGrey = 0xC0C0C0;

void addBack(QWidget *parent, int index, int left, int top, int width, int height, quint32 bgr)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QStringLiteral("TitleBack(%1)").arg(index));
    f->setGeometry(px(left), px(top), px(width), px(height));
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, colorFromBgr(bgr));
    f->setPalette(pal);
    // The panel is kept beneath every sibling so the buttons placed over it stay visible.
    f->lower();
}
} // namespace

FormKakusyu::FormKakusyu()
{
    setObjectName(kSelf);
    setWindowTitle(QStringLiteral("各種の登録"));
    setWindowIcon(programIcon());
    setFixedSize(px(11310), px(7560));

    // The panel indexes 0, 2, 1 run left to right, so the object name follows the index, not the
    // position. The third panel is shorter than the other two.
    addBack(this, 0, 360, 600, 3135, 6615, 0x000080);
    addBack(this, 2, 3960, 600, 3135, 6615, 0x008080);
    addBack(this, 1, 7560, 600, 3135, 5655, 0x404040);

    addButton(QStringLiteral("LblTitle"), 0, QStringLiteral("随時処理"), 960, 360, 1740, 396);
    addButton(QStringLiteral("LblTitle"), 1, QStringLiteral("栄養基準量算出"), 4560, 360, 1740, 396);
    addButton(QStringLiteral("LblTitle"), 2, QStringLiteral("メンテナンス"), 8280, 360, 1740, 396);

    const QString z = QStringLiteral("CmdZuiji");
    const QStringList zuiji = {QStringLiteral("食品分類の登録"), QStringLiteral("食種・食数の登録"),
                               QStringLiteral("食別の登録"),     QStringLiteral("食品群の登録"),
                               QStringLiteral("献立ﾍﾟｰｼﾞの登録"), QStringLiteral("発注先の登録"),
                               QStringLiteral("部門の登録")};
    // Each row is 840 lower than the one before. For example, i = 3 gives a top of 1080 + 2520 =
    // 3600.
    for (int i = 0; i < zuiji.size(); ++i)
        addButton(z, i, zuiji[i], 840, 1080 + 840 * i, 2124, kButtonHeight);

    const QString e = QStringLiteral("CmdEiyo");
    // Only indexes 0, 1, 2 and 6 are used, and eiyoTarget maps exactly these four. Index 6 sits at
    // 4440, one row below index 2's 2760 + 840 = 3600, so one row is left empty.
    addButton(e, 0, QStringLiteral("標準食料構成栄養量設定"), 4320, 1080, 2370, kButtonHeight);
    addButton(e, 1, QStringLiteral("荷重平均栄養所要量算出"), 4320, 1920, 2370, kButtonHeight);
    addButton(e, 2, QStringLiteral("食品群別食料構成算出"), 4320, 2760, 2370, kButtonHeight);
    addButton(e, 6, QStringLiteral("標準食料構成の手動設定"), 4320, 4440, 2370, kButtonHeight);

    addButton(QStringLiteral("CmdMent"), 0, QStringLiteral("初期設定"), 8160, 1080, 2124, kButtonHeight);
    addButton(QStringLiteral("CmdEnd"), 0, QStringLiteral("メインメニュー"), 9120, 6720, 1530, kButtonHeight);

    // Tab order: 随時処理 top to bottom without 献立ﾍﾟｰｼﾞ, the 栄養基準量算出
    // buttons, the exit, then 献立ﾍﾟｰｼﾞ and 初期設定.
    const QList<QWidget *> order = {
        m_arrays[z][0], m_arrays[z][1], m_arrays[z][2], m_arrays[z][3], m_arrays[z][5], m_arrays[z][6],
        m_arrays[e][0], m_arrays[e][1], m_arrays[e][2], m_arrays[e][6],
        m_arrays[QStringLiteral("CmdEnd")][0], m_arrays[z][4], m_arrays[QStringLiteral("CmdMent")][0]};
    // Each button is chained after its neighbour in the list, so the focus follows the listed
    // order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

MenuButton *FormKakusyu::addButton(const QString &arrayName, int index, const QString &caption, int left,
                                   int top, int width, int height)
{
    auto *b = addToArray(m_arrays, arrayName, index, caption, this);
    b->setGeometry(px(left), px(top), px(width), px(height));

    // Title plates are returned early, so they get no focus colours and no click handler.
    if (arrayName == QLatin1String("LblTitle")) {
        b->setBackColor(colorFromBgr(0xC0FFFF));
        b->makeTitlePlate();
        return b;
    }
    if (arrayName == QLatin1String("CmdZuiji"))
        b->setBackColor(colorFromBgr(kGrey));
    else if (arrayName == QLatin1String("CmdEnd"))
        b->setBackColor(colorFromBgr(0xC0FFC0));
    else
        b->setBackColor(QApplication::palette().color(QPalette::Button));

    // CmdMent is the only clickable array that has no focus colouring.
    if (arrayName != QLatin1String("CmdMent")) {
        connect(b, &MenuButton::gotFocus, b, [b] { b->setBackColor(colorFromBgr(kFocusBack)); });
        connect(b, &MenuButton::lostFocus, b, [b] { b->setBackColor(colorFromBgr(kGrey)); });
    }
    // The index is captured by value, so each button reports its own position in its array.
    if (arrayName == QLatin1String("CmdZuiji"))
        connect(b, &QPushButton::clicked, this, [this, index] { onCmdZuijiClicked(index); });
    else if (arrayName == QLatin1String("CmdEiyo"))
        connect(b, &QPushButton::clicked, this, [this, index] { onCmdEiyoClicked(index); });
    else if (arrayName == QLatin1String("CmdMent"))
        connect(b, &QPushButton::clicked, this, [this, index] { onCmdMentClicked(index); });
    else if (arrayName == QLatin1String("CmdEnd"))
        connect(b, &QPushButton::clicked, this, [this] { onCmdEndClicked(); });
    return b;
}

QList<MenuButton *> FormKakusyu::buttons(const QString &arrayName) const
{
    // An unknown array name yields an empty list.
    return m_arrays.value(arrayName);
}

void FormKakusyu::Show()
{
    // An instance that is already loaded is brought forward instead of building another.
    if (raiseLoadedScreen(kSelf))
        return;
    auto *form = new FormKakusyu;
    // Left through its own buttons: no control box.
    showFixedChildScreen(form);
}

QString FormKakusyu::zuijiTarget(int index)
{
    static const QStringList targets = {screens::FormSyokuhinBunrui, screens::FormSyokusyu,
                                        screens::FormSyokuBetu,      screens::FormSyokuhinGun,
                                        screens::FormPage,           screens::FormSyoten,
                                        screens::FormBumon};
    // Any index outside 0–6 yields an empty name.
    return targets.value(index);
}

QString FormKakusyu::eiyoTarget(int index)
{
    switch (index) {
    case 0:
        return screens::FormHyojunSettei;
    case 1:
        return screens::FormKajuHeikin;
    case 2:
        return screens::FormSyokuryoKosei;
    case 6:
        return screens::FormHyojunSyokuryo;
    default:
        return {};
    }
}

void FormKakusyu::openAndUnload(const QString &screen, const QVariantList &args)
{
    // An empty screen name opens nothing but still unloads this sub-menu, so an unmapped button
    // simply closes it.
    if (!screen.isEmpty())
        openScreenOrPlaceholder(screen, args, kSelf);
    unloadScreen(this);
}

void FormKakusyu::onCmdZuijiClicked(int index)
{
    // Index 5 is the 発注先の登録 button, whose target is FormSyoten. The global g_SyotenCaller is set
    // to 1 before it is passed on.
    if (index == 5) {
        // The shop screen goes back to this sub-menu: the caller is its
        // argument.
        g_SyotenCaller = 1;
        openAndUnload(zuijiTarget(index), {g_SyotenCaller});
        return;
    }
    openAndUnload(zuijiTarget(index));
}

void FormKakusyu::onCmdEiyoClicked(int index)
{
    openAndUnload(eiyoTarget(index));
}

void FormKakusyu::onCmdMentClicked(int index)
{
    // Any index other than 0 yields an empty name, which only unloads this sub-menu.
    openAndUnload(index == 0 ? screens::FormMent1 : QString());
}

void FormKakusyu::onCmdEndClicked()
{
    unloadScreen(this);
    openScreen(screens::FormMenu);
}
