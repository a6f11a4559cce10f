#include "menu/DishCommandBar.h"

#include "menu/FocusChain.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QPushButton>

namespace {
// The bar's corner on the screen: the design's places are the screen's.
constexpr int kTop = 228;

struct Design {
    const char *caption;
    int x, y, w;
    const char *name;
    const char *toolTip;
};

// In the order the design creates them (the order Tab visits them).
const Design kDesign[DishCommandBar::CommandCount] = {
    {"|◀", 8, 230, 40, "CmdFirst", "最初のレコードに移動します。"},
    {"◀", 50, 230, 40, "CommandMae", "前のレコードに移動します。"},
    {"▶", 92, 230, 40, "CommandTugi", "次のレコードに移動します。"},
    {"▶|", 134, 230, 40, "CmdEnd", "最後のレコードに移動します。"},
    {"献立追加", 180, 230, 148, "CommandTuika", "献立の登録追加をします．"},
    {"カード表示", 168, 332, 78, "CommandKondateSel", "献立カードを表示します．"},
    {"献立削除", 8, 264, 78, "CommandKondateDel", "表示している献立の削除をします．"},
    {"献立リスト", 88, 264, 78, "CommandKondateList", "登録してある献立が食種・食別毎に表示します"},
    {"献立一覧", 168, 264, 78, "CommandMokuji", "登録してある献立の一覧を表示します"},
    {"食別削除", 248, 264, 80, "CommandSyokubetuDel", "食別毎の削除ができます．"},
    {"食別操作", 8, 298, 78, "CmdSyokubetu", "食別複写および食別入替ができます。"},
    {"献立入力", 88, 298, 78, "CmdInput", ""},
    {"献立出力", 168, 298, 78, "CmdOutPut", ""},
    {"栄養計算", 248, 298, 80, "CommandEiyoKeisan", "簡易栄養計算を表示します．"},
    {"総数変更", 8, 332, 78, "CommandSosuHenko", "登録済みの献立の総数を変更します．"},
    {"食別複写", 88, 332, 78, "CommandSyokubetuCopy", "食別毎の複写ができます．"},
    {"総数一括変更", 168, 332, 100, "CmdSousu", ""},
    {"カード登録", 248, 332, 80, "CommandCardCopy", "表示している献立を献立カードへ複写します．"},
};

const QColor kTuikaOn(0xC0, 0xC0, 0xFF); // &HFFC0C0
} // namespace

DishCommandBar::DishCommandBar(QWidget *screen, QWidget *page) : QWidget(page)
{
    setGeometry(0, kTop, 330, 136);
    FormBuilder f(this, screen);
    for (int i = 0; i < CommandCount; ++i) {
        const Design &d = kDesign[i];
        QPushButton *b = f.button(QString::fromUtf8(d.caption), form::pixels(d.x, d.y - kTop, d.w, 30),
                                  QString::fromLatin1(d.name));
        if (*d.toolTip)
            b->setToolTip(QString::fromUtf8(d.toolTip));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { emit clicked(Command(i)); });
        m_buttons[i] = b;
    }
    // Created hidden, as the form's design has them.
    for (Command c : {SosuHenko, SyokubetuCopy, Sousu})
        m_buttons[c]->setVisible(false);
}

void DishCommandBar::buildFocusChain()
{
    auto *chain = new FocusChain(this);
    for (Command c : {Previous, Next, KondateDel, KondateList, KondateSel, Mokuji, SosuHenko, SyokubetuCopy,
                      SyokubetuDel, EiyoKeisan, CardCopy}) {
        QPushButton *b = m_buttons[c];
        // Coloured whenever it has the focus, also when the focus comes back
        // to it from a box or from a window it opened (献立リスト,
        // 献立カードの登録), which is no entry.
        form::setFocusColours(b, form::FocusColours::Button);
        if (c == Previous || c == Next)
            chain->gotFocus(b, [this] { emit stepFocused(); });
    }
}

void DishCommandBar::enablePlannedOnly(bool on)
{
    for (Command c : {SyokubetuCopy, Input, OutPut})
        m_buttons[c]->setEnabled(on);
}

void DishCommandBar::markAddMode(bool on)
{
    SetBackColor(m_buttons[Tuika], on ? kTuikaOn : palette().color(QPalette::Button));
}

void DishCommandBar::unmark(Command command)
{
    ButtonFocusOff(m_buttons[command]);
}
