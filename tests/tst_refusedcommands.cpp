// A command (登録, 実行, 印刷, 閉じる, Enter in a box, a list's choice, a
// screen's ×) that refuses what a box holds, or a choice left unmade, used
// as a user uses it: the bad text typed into the box, the command clicked or
// reached with Tab and pressed with Enter; the box shown as the program
// shows it and answered; then the correction typed into whatever has the
// focus (a choice: Space on it) and the command used again the same way.
// After the box the refused box (the first of the choices) has the focus
// with its text all selected, so the correction replaces it (never the
// command's button, whose Enter would raise the same box again); the
// refusal's box comes once; the correction is what the command then takes.
//
// Runs on the offscreen platform and again on an X display under a window
// manager (tests/desktop/CMakeLists.txt).

#include "support/KondateControls.h"
#include "support/ShownBoxes.h"
#include "support/TestSupport.h"
#include "support/TypingScreens.h"

#include "app/FormMent1.h"
#include "app/MDIFormTop.h"
#include "app/MainModule.h"
#include "app/Maintenance.h"
#include "base/Globals.h"
#include "exchange/FormKondateInput.h"
#include "exchange/FormKondateOut.h"
#include "exchange/FormSyokuhinWrite.h"
#include "exchange/KondateExport.h"
#include "masters/FormBumon.h"
#include "masters/FormSyokuhinGun.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCopy.h"
#include "printing/FormHachuPrint.h"
#include "printing/FormKondatePrint.h"
#include "printing/FormSyokuhinPrint.h"
#include "schedule/FormKondateAction.h"
#include "schedule/FormSyokuBetuCopy.h"
#include "schedule/MealMoves.h"
#include "standards/FormHyojunSyokuryo.h"
#include "standards/FormSyokuryoKosei.h"
#include "standards/StandardsScreens.h"
#include "ui/FileDialogs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlRecord>
#include <QStyleOptionTitleBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

using typingscreens::dump;
using typingscreens::typeIntoFocus;

// A click into a text box (an editable list's too) after its last
// character, where a user adds to it.
void clickInto(QWidget *box)
{
    // An editable list gets the click on its line editor, where the caret and typing go, and not
    // on the frame around it; any other box takes the click itself. The point is 4 pixels in from
    // the right edge, halfway down, so on a box 120 by 24 the click lands at (116, 12), past the
    // last character of any short text.
    auto *combo = qobject_cast<QComboBox *>(box);
    QWidget *target = combo && combo->lineEdit() ? combo->lineEdit() : box;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(target->width() - 4, target->height() / 2));
    // Waits until the focus has arrived, because the click is delivered through the event loop.
    // For an editable list the focus sits on its line editor, a child, so that counts as the list
    // having it.
    QTRY_VERIFY(box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()));
}

// The box has the focus (a list's editor counts as its list).
bool focused(QWidget *box)
{
    // With no focus widget at all, for example while a message box is taking the keys in another
    // window, the answer is false, so the polling caller keeps waiting.
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

// Its whole text is selected (a list without an editor has nothing to select).
bool allSelected(QWidget *box)
{
    // Starts from the box as a line edit; a radio button or a list widget gives null here and
    // stays null.
    auto *line = qobject_cast<QLineEdit *>(box);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        line = combo->lineEdit();
    // A non-editable list has a null lineEdit(), so, like a radio button or a list widget, it
    // counts as all selected. Empty text counts as well, because typing over it needs no selection
    // to replace it.
    return !line || line->text().isEmpty() || line->selectedText() == line->text();
}

QPushButton *buttonOf(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// A screen of the table on its fixture: its window, the boxes the rows
// type into and what the file holds of what it stores.
class Screen {
public:
    // Owns the fixture for one data row. It is created after the row's TestDatabase and destroyed
    // before it, so its destructors can still undo what they changed.
    virtual ~Screen() = default;
    // Must give a widget that can be shown and activated. Some screens can give one only while
    // within() is running its row.
    virtual QWidget *window() const = 0;
    // Maps the row's box column to the widget that is typed into and that must hold the focus
    // after the refusal. Screens with one box ignore the name.
    virtual QWidget *box(const QString &name) const = 0;
    // Read repeatedly by QTRY_VERIFY2 until it matches the row's stored column. It must therefore
    // be re-computable at any time and free of side effects.
    virtual QString stored() const = 0;
    // A command that is not a button: a list's entry, clicked.
    virtual bool clickCommand(const QString &) { return false; }
    // Runs a row while the screen is up: a dialog the program shows modally
    // runs it from inside.
    virtual void within(const std::function<void()> &row) { row(); }
    // A row's text with the fixture's own paths put in ("{file}", "{folder}").
    virtual QString fill(QString text) const { return text; }
};

// The meals ordered by day, department and meal. The rows expect each meal as "day department kind
// meal total 区", with meals joined by " / ".
const QString kMeals = QStringLiteral("SELECT 月日, 部門ID, 種ID, 食ID, 総数, 区 FROM 給食 ORDER BY 月日, 部門ID, 食ID");

// 献立カードの登録 over the menu editor (卵焼き shown), the page 主食
// chosen: 献立名 or 献立ﾖﾐ.
class CardRegistrationScreen : public Screen {
public:
    CardRegistrationScreen()
    {
        // The fixture has to be in the database before the screen is built, because the screen
        // reads it when it is constructed.
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::CardRegistrationScreen>();
        // Page row 0 is chosen before the window is shown, so the registration writes to that
        // page. Both rows expect the card to end up on Pg 1.
        m_s->pages()->setCurrentRow(0);
    }
    QWidget *window() const override { return m_s->dialog(); }
    QWidget *box(const QString &name) const override { return m_s->box(name); }
    QString stored() const override { return dump(QStringLiteral("SELECT 献立名, 献立よみ, Pg FROM 献立カード ORDER BY 献立ID")); }

private:
    std::unique_ptr<typingscreens::CardRegistrationScreen> m_s;
};

// 食別の複写 over the menu editor: 複写元 (typed, to 2 April), 複写先 (no
// day chosen) or 複写先 of the same meal (1 April).
class OneMealCopyScreen : public Screen {
public:
    explicit OneMealCopyScreen(const QString &box)
    {
        typingscreens::menuOfApril1();
        m_editor = std::make_unique<typingscreens::MenuEditorScreen>();
        m_editor->form()->show();
        // The copy dialog is opened over the editor that was shown first. comboDate(1) is the
        // destination day, and comboDate(0) is the source day.
        m_dialog = FormSyokuBetuCopy::Open();
        QComboBox *day = m_dialog->comboDate(1);
        // Each variant sets the destination so that only the named box is wrong. For 複写元 the
        // destination is already the valid 2 April. For 同じ食事 it is 1 April, the source's own day.
        // For 複写先 it stays unchosen. Each row's correction leads to the same copy onto 2 April.
        if (box == QStringLiteral("複写元"))
            day->setCurrentIndex(day->findText(QStringLiteral("４月２日")));
        else if (box == QStringLiteral("複写先 同じ食事"))
            day->setCurrentIndex(day->findText(QStringLiteral("４月１日")));
    }
    // The dialog is held through a QPointer. If it has already been deleted, data() is null and
    // delete does nothing. The dialog goes before m_editor, which as a member is destroyed after
    // this body.
    ~OneMealCopyScreen() override { delete m_dialog.data(); }
    QWidget *window() const override { return m_dialog.data(); }
    QWidget *box(const QString &name) const override
    {
        // Every name other than 複写元 gives the destination list, so the 複写先 and 複写先 同じ食事 rows share
        // one box.
        return name == QStringLiteral("複写元") ? m_dialog->comboDate(0) : m_dialog->comboDate(1);
    }
    QString stored() const override { return dump(kMeals); }

private:
    std::unique_ptr<typingscreens::MenuEditorScreen> m_editor;
    QPointer<FormSyokuBetuCopy> m_dialog;
};

// 食別の複写 of the menu index: 本館's 朝食 of 1 April onto 3 April, the
// dishes' 食数 changed at once: 総数, the dishes there erased; or
// 入れ替え, nothing chosen for the dishes already on 3 April (みそ汁).
class MealCopyScreen : public Screen {
public:
    // Only the 入れ替え rows need a meal already on 3 April. It gets a dish of its own (みそ汁), so the
    // copy has to be told what to do with it. The 総数 rows copy onto an empty day.
    explicit MealCopyScreen(const QString &box) : m_choice(box == QStringLiteral("入れ替え"))
    {
        typingscreens::menuOfApril1();
        if (m_choice) {
            runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                      "VALUES (2, '2026-04-03', 1, 1, 1, 60, '予定')"));
            runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) "
                                      "VALUES (21, 2, 'みそ汁', 'ﾐｿｼﾙ', 60, 1, 0)"));
        }
    }
    // Null outside within(). The hook sets it only while the dialog is up and running the row,
    // which is the only time the test asks for it.
    QWidget *window() const override { return m_dialog; }
    QWidget *box(const QString &) const override
    {
        // The cast gives both branches of the conditional one type, since one is a radio button
        // and the other a line edit.
        return m_choice ? static_cast<QWidget *>(m_dialog->optionChange(0)) : m_dialog->txtSosu();
    }
    QString stored() const override
    {
        return dump(kMeals) + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT 給食ID, 献立名, 食数 FROM 給食内訳 ORDER BY 給食ID, 順番"));
    }
    void within(const std::function<void()> &row) override
    {
        // Builds one side of the action for 本館's 常食 breakfast on the given day of April 2026. Its
        // 総数 is read from the database by GetSyokusu at the time of the call, so it reflects the
        // fixture.
        auto side = [](int day) {
            mealmove::ActionSide s;
            s.BumonID = 1;
            s.SyokusyuID = 1;
            s.Days = {QDate(2026, 4, day)};
            s.SyokuID = {1};
            s.SyokujiMei = {QStringLiteral("朝食")};
            mealmove::GetSyokusu(s.BumonID, s.SyokusyuID, &s.Sousu);
            return s;
        };
        // The display names for both sides, source first and destination second, as the dialog's
        // labels take them.
        FormKondateAction::Names names;
        names.bumon = {QStringLiteral("本館"), QStringLiteral("本館")};
        names.syokusyu = {QStringLiteral("常食"), QStringLiteral("常食")};
        // The hook captures row and this by reference, so it is valid only while within() is still
        // running. It is cleared right after KondateAction returns, so no later row meets it.
        FormKondateAction::setShowHook([&](FormKondateAction &d) {
            m_dialog = &d;
            // optionCopy(1) is always chosen. The 総数 rows also choose optionChange(0), so their
            // only refusal is the servings count. The 入れ替え rows leave every change option
            // unchosen, and that is what gets refused.
            d.optionCopy(1)->setChecked(true);
            if (!m_choice)
                d.optionChange(0)->setChecked(true);
            d.show();
            // The row runs only once the dialog is the active window, because it types into the
            // focus. QFAIL returns from this hook, so the row is skipped and within() returns with
            // the test failed.
            if (QTest::qWaitForWindowActive(&d))
                row();
            else
                QFAIL("the dialog was never active");
            // Cleared before the dialog goes away, so a later window() call cannot return a
            // dangling pointer.
            m_dialog = nullptr;
        });
        // Source is 1 April and destination is 3 April. The call returns only after the hook has
        // run the row.
        FormKondateAction::KondateAction(2, side(1), side(3), names);
        FormKondateAction::setShowHook({});
    }

private:
    const bool m_choice;
    FormKondateAction *m_dialog = nullptr;
};

// 部門の登録 with 本館, after 追加: 部門名.
class DepartmentScreen : public Screen {
public:
    DepartmentScreen()
    {
        // An existing department takes ID 1, so the rows expect the new one as "2 east" next to "1
        // 本館".
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        m_form = std::make_unique<FormBumon>();
        // Puts the form into adding a new department before it is shown, so 部門名 starts empty and
        // 登録 inserts a row instead of updating one.
        m_form->onCmdAddClicked();
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->field(1); }
    QString stored() const override { return dump(QStringLiteral("SELECT 部門ID, 部門名 FROM 部門マスター ORDER BY 部門ID")); }

private:
    std::unique_ptr<FormBumon> m_form;
};

// 食品群の登録, its page 食品群別商店一括変更 on パン (食パン and ロールパン,
// with shops of their own): 新商店設定's 商店１, no new shop chosen. What
// it stores: the foods' shops (食品ID:商店1/商店2).
class FoodGroupShopsScreen : public Screen {
public:
    FoodGroupShopsScreen()
    {
        // Two shops and one group, パン (code 11), whose two foods are set to shop 2, one also with
        // shop 2 as its second shop and the other with none.
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1)"));
        runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名, 商店よみ) VALUES "
                                  "(1, '八百屋', 'ﾔｵﾔ'), (2, '肉屋', 'ﾆｸﾔ')"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 11, 'パン', 1)"));
        runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品番号, 食品名, 群コード, 商店1ID, 商店2ID) VALUES "
                                  "(111, 3, '食パン', 11, 2, 2), (112, 4, 'ロールパン', 11, 2, NULL)"));
        m_form = std::make_unique<FormSyokuhinGun>();
        // Opens the bulk page directly, where comboNSyoten(1) is the new-shop list the command
        // checks.
        m_form->tabs()->setCurrentIndex(FormSyokuhinGun::TabBulk);
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->comboNSyoten(1); }
    // After the correction the row expects "111 1 2 / 112 1 ∅": 商店1 of both foods changes to 1,
    // 商店2 keeps its value, and the NULL shows as ∅.
    QString stored() const override { return dump(QStringLiteral("SELECT 食品ID, 商店1ID, 商店2ID FROM 食品 ORDER BY 食品ID")); }

private:
    std::unique_ptr<FormSyokuhinGun> m_form;
};

// メンテナンス, its code 7531: the code (パスワード), or 月 once the code
// was taken.
class MaintenanceScreen : public Screen {
public:
    explicit MaintenanceScreen(const QString &box)
    {
        // Sets the code the form compares against, so the rows know the right one (7531) and a
        // wrong one (1357).
        maintenance::setAccessCode(QStringLiteral("7531"));
        // Leaves exactly one current period, 2026 April 上旬, so the stored check reads a single
        // known row.
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
        m_form = std::make_unique<FormMent1>();
        // For the 月 row, the code is entered through the form's own Enter handler before showing.
        // The month box is then in play and the row refuses only the month.
        if (box == QStringLiteral("月")) {
            m_form->textPass()->setText(QStringLiteral("7531"));
            m_form->onTextPassEnter();
        }
    }
    ~MaintenanceScreen() override
    {
        // Removes the settings group "FormMent1", so the next row does not start from values kept
        // by this one.
        QSettings settings;
        settings.remove(QStringLiteral("FormMent1"));
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &name) const override
    {
        return name == QStringLiteral("月") ? m_form->textTuki() : m_form->textPass();
    }
    QString stored() const override
    {
        // The prefix lets the パスワード row check that the corrected code unlocks the form, since that
        // row changes nothing in the table.
        return (m_form->isUnlocked() ? QStringLiteral("unlocked ") : QStringLiteral("locked "))
             + dump(QStringLiteral("SELECT 現在予定処理年, 現在予定処理月, 現在予定処理旬 FROM 現在予定処理月"));
    }

private:
    std::unique_ptr<FormMent1> m_form;
};

// 献立表の印刷 (planned, no meal in the period, no picture kept): 挿絵 or
// Width of the picture, 旬間形式 chosen; or 献立表の選択, no print chosen
// (what it stores: the print chosen).
class MenuPrintScreen : public Screen {
public:
    explicit MenuPrintScreen(const QString &box) : m_choice(box == QStringLiteral("献立表の選択"))
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
        // The boxes as a new installation shows them, whatever a row before kept.
        QSettings().remove(FormKondatePrint::kSettingsSection);
        m_form = std::make_unique<FormKondatePrint>(1);
        // The 挿絵 and Width rows start with the first print (旬間形式, as the choice rows expect)
        // already chosen, so only the picture or the size is refused.
        if (!m_choice)
            m_form->optionSel(0)->setChecked(true);
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &name) const override
    {
        // For the choice rows the refused box is the first print option, which the Space
        // correction checks.
        if (m_choice)
            return m_form->optionSel(0);
        return name == QStringLiteral("挿絵") ? m_form->txtImageFile() : m_form->txtWidth();
    }
    QString stored() const override
    {
        if (m_choice) {
            // Gives the first checked of the four print options, checking the two menu layouts
            // before the two 検食簿 options, or "none". The choice rows expect "旬間形式" after Space.
            for (QRadioButton *print : {m_form->optionSel(0), m_form->optionSel(1), m_form->optionKensyoku(0),
                                        m_form->optionKensyoku(1)})
                if (print->isChecked())
                    return print->text();
            return QStringLiteral("none");
        }
        // The picture name and the width, e.g. "|0" after the bad picture name was selected and
        // erased with Backspace, or "|100" after the width correction.
        return m_form->txtImageFile()->text() + QLatin1Char('|') + m_form->txtWidth()->text();
    }

private:
    const bool m_choice;
    std::unique_ptr<FormKondatePrint> m_form;
};

// 商店別発注印刷 (planned, 部門別印刷 and 商店１へ発注 as it opens), its
// builders standing in: 印刷の選択, no print chosen. What it stores: the
// builders run, with 部門別 and 商店 (each stops there: no sheet).
class OrderPrintScreen : public Screen {
public:
    OrderPrintScreen()
    {
        // Each builder records its name with the two values it was handed, then returns false. The
        // expected "MakePHattyu1 1 0" shows that only the first builder ran after the correction.
        const auto builder = [this](const QString &name) {
            return [this, name](qint16, qint16 &bumonBetu, qint16 &syoten) {
                m_built << QStringLiteral("%1 %2 %3").arg(name).arg(bumonBetu).arg(syoten);
                return false;
            };
        };
        // Installed before the form is built and reset to an empty list in the destructor, so no
        // other test meets these recorders.
        FormHachuPrint::setBuildersForTesting(
            {builder(QStringLiteral("MakePHattyu1")), builder(QStringLiteral("MakePHattyu2")), builder(QStringLiteral("MakeHattyu"))});
        m_form = std::make_unique<FormHachuPrint>(1);
    }
    ~OrderPrintScreen() override { FormHachuPrint::setBuildersForTesting({}); }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->optionSel(0); }
    QString stored() const override { return m_built.join(QStringLiteral(" / ")); }

private:
    QStringList m_built;
    std::unique_ptr<FormHachuPrint> m_form;
};

// 献立の一覧印刷 with the pages 主菜 and 副菜 (no card on them): 献立ページ
// (no page, 全ﾍﾟｰｼﾞ not chosen), 印刷順番 or 印刷選択 (not chosen); the
// choices before the refused one made. What it stores: the choices the
// print took.
class CardListPrintScreen : public Screen {
public:
    explicit CardListPrintScreen(const QString &box)
    {
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜')"));
        m_form = std::make_unique<FormSyokuhinPrint>();
        // Every choice except the refused one is made first, so each row meets exactly one
        // refusal. 全ﾍﾟｰｼﾞ is set with click(), which emits clicked() and so runs whatever the form
        // connects to it, unlike setChecked.
        if (box != QStringLiteral("献立ページ"))
            m_form->optionZen()->click();
        if (box != QStringLiteral("印刷順番"))
            m_form->optionSort(0)->setChecked(true);
        if (box != QStringLiteral("印刷選択"))
            m_form->optionSel(0)->setChecked(true);
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &name) const override
    {
        if (name == QStringLiteral("印刷順番"))
            return m_form->optionSort(0);
        if (name == QStringLiteral("印刷選択"))
            return m_form->optionSel(0);
        // Both 献立ページ rows get the page list. Space on its current entry selects 主菜, which the
        // stored text then shows first.
        return m_form->listSyokuhinPage();
    }
    QString stored() const override
    {
        QStringList chosen;
        // Selected pages first, then the checked options in a fixed order. For example, the 印刷順番
        // row expects "全ﾍﾟｰｼﾞ ｺｰﾄﾞ順 献立カード一覧": all pages, the first sort order and the first
        // selection.
        for (QListWidgetItem *page : m_form->listSyokuhinPage()->selectedItems())
            chosen << page->text();
        for (QRadioButton *option : {m_form->optionZen(), m_form->optionSort(0), m_form->optionSort(1),
                                     m_form->optionSel(0), m_form->optionSel(1)})
            if (option->isChecked())
                chosen << option->text();
        return chosen.join(QLatin1Char(' '));
    }

private:
    std::unique_ptr<FormSyokuhinPrint> m_form;
};

// 献立のファイル入力 (planned) into 別館's 常食 (20), with a file of 本館's
// menu.
class MenuImportScreen : public Screen {
public:
    MenuImportScreen()
    {
        typingscreens::menuOfApril1();
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (2, '別館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (2, 1, '常食', 20)"));
        // Points the program's folder at the temporary one, with the trailing slash the rest of
        // the path building expects. The destructor puts it back with useProgramFolder().
        g_AppPath = m_folder.path() + u'/';
        m_file = m_folder.filePath(QStringLiteral("menu.KDT"));
        QString refusal;
        // The file holds the menu collected for 本館 and is written only if encoding succeeds and
        // the file opens. Otherwise the correction finds no file and the row fails on its boxes.
        const auto bytes = kondateexport::encode(kondateexport::collect({1, 1, 0}), &refusal);
        QFile f(m_file);
        if (bytes && f.open(QIODevice::WriteOnly))
            f.write(*bytes);
        m_form = std::make_unique<FormKondateInput>(1);
        // findData(2) picks 別館. The activation handler is called by hand because setCurrentIndex()
        // does not emit activated(), which Qt sends only for user choices.
        m_form->comboBumon()->setCurrentIndex(m_form->comboBumon()->findData(2));
        m_form->onComboBumonActivated(m_form->comboBumon()->currentIndex());
    }
    ~MenuImportScreen() override { useProgramFolder(); }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->txtTargetFile(); }
    QString stored() const override { return dump(kMeals); }
    // The file the correction names.
    QString fill(QString text) const override { return text.replace(QStringLiteral("{file}"), m_file); }

private:
    QTemporaryDir m_folder;
    QString m_file;
    std::unique_ptr<FormKondateInput> m_form;
};

// 献立のファイル出力 into a folder of its own, 別館 chosen: its planned meal
// names a diet kind no longer registered, so there is no 食種 to choose
// (部門). 本館 has 常食.
class MenuExportScreen : public Screen {
public:
    MenuExportScreen()
    {
        typingscreens::menuOfApril1();
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (2, '別館')"));
        // 別館's meal uses diet kind 9, which has no 食種 row, so the diet-kind list stays empty and
        // the command refuses. The correction "↑" moves the department to 本館, whose 常食 exists.
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (2, '2026-04-01', 2, 9, 1, 20, '予定')"));
        m_form = std::make_unique<FormKondateOut>();
        // Output goes to the temporary folder, so stored() sees only this row's files.
        m_form->setFolder(m_folder.path());
        QComboBox *department = m_form->comboBumon();
        department->setCurrentIndex(department->findData(2));
        m_form->onComboBumonActivated(department->currentIndex());
    }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->comboBumon(); }
    // The files written, today's date in their names as "yyyymmdd".
    QString stored() const override
    {
        // Hidden files are listed too, so a stray file written by the command would still appear.
        // Today's date is masked so the expected "yyyymmdd_常食.KDT" does not depend on the day the
        // test runs.
        return QDir(m_folder.path())
            .entryList(QDir::Files | QDir::Hidden)
            .join(QLatin1Char(' '))
            .replace(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), QStringLiteral("yyyymmdd"));
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<FormKondateOut> m_form;
};

// 食品データのファイル出力, 追加食品データ出力 chosen (the foods registered
// on 1 March and 10 April), its folder dialog answered with a folder of its
// own: 日付.
class FoodExportScreen : public Screen {
public:
    FoodExportScreen()
    {
        // One food registered before and one after the corrected date 2026/04/01, so the export
        // takes one food. The rows expect "出力データ件数 1".
        runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号, 登録年月日) VALUES "
                                  "(1001, 'こめ', 1, '2026-03-01'), (1002, 'だいこん', 2, '2026-04-10')"));
        // Every folder request gets this row's folder. The previous hook is saved and put back in
        // the destructor.
        m_previousDialogs = setFileDialogHook([this](const FileDialogRequest &) { return m_folder.path(); });
        m_form = std::make_unique<FormSyokuhinWrite>();
        // Chooses the export of added foods, the one that reads 日付.
        m_form->option2()->setChecked(true);
    }
    ~FoodExportScreen() override { setFileDialogHook(m_previousDialogs); }
    QWidget *window() const override { return m_form.get(); }
    QWidget *box(const QString &) const override { return m_form->txtDate(); }
    // The lines of the file written (its header and one line a food).
    QString stored() const override
    {
        QFile file(m_folder.filePath(QStringLiteral("FoodData.dat")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("no file");
        // Counts CRLF pairs, so "2 lines" means the header line and one food line, each ending in
        // \r\n.
        return QStringLiteral("%1 lines").arg(file.readAll().count("\r\n"));
    }
    QString fill(QString text) const override { return text.replace(QStringLiteral("{folder}"), m_folder.path()); }

private:
    QTemporaryDir m_folder;
    FileDialogHook m_previousDialogs;
    std::unique_ptr<FormSyokuhinWrite> m_form;
};

// 食品群別食料構成の算出 on 本館 常食 (standard energy 1800, cereals 40 %),
// showing 穀類: the ratio box of 穀類 (its entry in the class list is the
// command) or of 油脂類.
class CompositionScreen : public Screen {
public:
    CompositionScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1), (5, '油脂類', 5)"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '米', 1), (5, 50, '油', 2)"));
        // A single dish of 精白米 on a planned meal, with standard energy 1800 and cereals 40. This
        // gives the calculation values to work from.
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 群コード, 熱量) VALUES (1, 1, '精白米', 10, 350)"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (1, '2026-04-01', 1, 1, 1, 10, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (給食ID, 献立ID, 順番, 献立名, 食数) VALUES (1, 1, 1, '料理', 1)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 1, '10')"));
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 穀類エネルギー比) VALUES (1, 1, 1800, 40)"));
        m_form = std::make_unique<standards::FormSyokuryoKosei>();
    }
    QWidget *window() const override { return m_form.get(); }
    // Ratio box 0 belongs to 穀類 and box 3 to 油脂類. Any name other than 穀類 gives box 3.
    QWidget *box(const QString &name) const override { return m_form->ratioBox(name == QStringLiteral("穀類") ? 0 : 3); }
    QString stored() const override
    {
        // The target label and the two ratios as stored. For example, after correcting 穀類 to 50
        // the row expects "熱量--->900 | 50 ∅", the fat ratio still NULL.
        return m_form->labelMokuhyo()->text() + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT 穀類エネルギー比, 脂肪エネルギー比 FROM 基準栄養量"));
    }
    bool clickCommand(const QString &name) override
    {
        QListWidget *list = m_form->listBunrui();
        // When no entry has this exact text, false lets use() look for a button with that caption
        // instead.
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        if (items.isEmpty())
            return false;
        // Scrolled into view first, because visualItemRect() of an entry outside the viewport
        // gives no point that a click can reach.
        list->scrollToItem(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        return true;
    }

private:
    std::unique_ptr<standards::FormSyokuryoKosei> m_form;
};

// 標準食料構成設定 on 本館 常食, its page of 標準 values shown: 標準熱量.
class StandardValuesScreen : public Screen {
public:
    StandardValuesScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
        // Held by a QPointer and deleted only if still alive, because the 各種の登録 row expects the
        // form closed and it may delete itself then.
        m_form = new standards::FormHyojunSyokuryo;
        m_form->tabs()->setCurrentIndex(2);
    }
    ~StandardValuesScreen() override { delete m_form.data(); }
    QWidget *window() const override { return m_form.data(); }
    QWidget *box(const QString &) const override { return m_form->textHyojunEiyo(0); }
    QString stored() const override
    {
        // A null or hidden form reads "closed". After the correction the row expects "closed 1 1
        // 1800": the form closed and 1800 saved.
        return (m_form && m_form->isVisible() ? QStringLiteral("open ") : QStringLiteral("closed "))
             + dump(QStringLiteral("SELECT 部門ID, 食種ID, 標準熱量 FROM 基準栄養量"));
    }

private:
    QPointer<standards::FormHyojunSyokuryo> m_form;
};

// 標準食料構成設定 in the main window, as the program shows it, on 本館 常食
// with the food group 米, its page of group amounts shown: 米. Its command
// is the screen's ×: a click on the close button of its sub-window's title
// bar (the pointer moved there the first time, left there after).
class StandardsInMainWindowScreen : public Screen {
public:
    StandardsInMainWindowScreen()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
        runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1)"));
        runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '米', 1)"));
        // A main window of a fixed size, so the sub-window and its title bar have room and the
        // close button has a stable place.
        m_top = std::make_unique<MDIFormTop>();
        m_top->resize(1366, 768);
        m_top->show();
        // The form is fetched from the loaded screens only if openScreen() succeeded. A null
        // m_form makes clickCommand() decline.
        if (openScreen(screens::FormHyojunSyokuryo))
            m_form = qobject_cast<standards::FormHyojunSyokuryo *>(loadedScreens(screens::FormHyojunSyokuryo).value(0));
        if (m_form)
            m_form->tabs()->setCurrentIndex(1);
    }
    QWidget *window() const override { return m_form.data(); }
    QWidget *box(const QString &) const override { return m_form->textGun(0); }
    QString stored() const override
    {
        return (m_form && m_form->isVisible() ? QStringLiteral("open ") : QStringLiteral("closed "))
             + dump(QStringLiteral("SELECT 部門ID, 食種ID, 群ID, 標準量 FROM 群別標準量 ORDER BY 群ID"));
    }
    bool clickCommand(const QString &name) override
    {
        // The form's parent is its sub-window only inside the main window. Without one, or for any
        // command but ×, the use falls back to a button.
        auto *sub = m_form ? qobject_cast<QMdiSubWindow *>(m_form->parentWidget()) : nullptr;
        if (name != QStringLiteral("×") || !sub)
            return false;
        // The close button where the style draws it in the title bar.
        QStyleOptionTitleBar bar;
        // The option is filled the way the style paints a title bar: full width, the style's
        // title-bar height, every sub-control, and the window's own flags and state. That makes
        // subControlRect() place the close button where it is drawn.
        bar.initFrom(sub);
        bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
        bar.subControls = QStyle::SC_All;
        bar.titleBarFlags = sub->windowFlags();
        bar.titleBarState = sub->windowState();
        const QPoint close =
            sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub).center();
        // The pointer is moved onto the button only the first time. The second × arrives with no
        // move in between, as when a user clicks the same place again.
        if (!m_pointerOnClose)
            QTest::mouseMove(sub, close);
        m_pointerOnClose = true;
        QTest::mouseClick(sub, Qt::LeftButton, {}, close);
        return true;
    }

private:
    std::unique_ptr<MDIFormTop> m_top;
    QPointer<standards::FormHyojunSyokuryo> m_form;
    bool m_pointerOnClose = false;
};

// 献立を立てる on 卵焼き: its 食数 (the command is a click on the
// ingredient lines, which checks the dish first) or the day typed (Enter in
// it takes it).
class MenuEditorScreen : public Screen {
public:
    MenuEditorScreen()
    {
        typingscreens::menuOfApril1();
        m_s = std::make_unique<typingscreens::MenuEditorScreen>();
    }
    QWidget *window() const override { return m_s->form(); }
    QWidget *box(const QString &name) const override
    {
        // 日付 is the day list from KondateControls, and any other name is one of the editor's own
        // boxes, such as 食数.
        return name == QStringLiteral("日付") ? KondateControls(*m_s->form()).textdate() : m_s->box(name);
    }
    QString stored() const override
    {
        // The day shown and the dishes' 食数. For example, the 食数 row expects "04月01日 | 11 卵焼き 30 /
        // 12 牛乳 40", with only the edited dish changed.
        return KondateControls(*m_s->form()).textdate()->currentText() + QStringLiteral(" | ")
             + dump(QStringLiteral("SELECT 献立ID, 献立名, 食数 FROM 給食内訳 ORDER BY 献立ID"));
    }
    bool clickCommand(const QString &name) override
    {
        if (name != QStringLiteral("食品明細"))
            return false;
        IngredientGrid *grid = m_s->grid();
        // Clicks the name cell of grid row 1, which leaves the dish fields. That leaving is what
        // checks 食数.
        const QModelIndex cell = grid->model()->index(1, IngredientGrid::ColName);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        return true;
    }

private:
    std::unique_ptr<typingscreens::MenuEditorScreen> m_s;
};

// Maps the row's screen column to its fixture, passing the box name to the screens that vary with
// it. An unknown name gives null, which fails QVERIFY(s).
std::unique_ptr<Screen> screenFor(const QString &name, const QString &box)
{
    if (name == QStringLiteral("献立を立てる"))
        return std::make_unique<MenuEditorScreen>();
    if (name == QStringLiteral("献立カードの登録"))
        return std::make_unique<CardRegistrationScreen>();
    if (name == QStringLiteral("食別の複写"))
        return std::make_unique<OneMealCopyScreen>(box);
    if (name == QStringLiteral("献立一覧の複写"))
        return std::make_unique<MealCopyScreen>(box);
    if (name == QStringLiteral("部門の登録"))
        return std::make_unique<DepartmentScreen>();
    if (name == QStringLiteral("食品群の登録"))
        return std::make_unique<FoodGroupShopsScreen>();
    if (name == QStringLiteral("メンテナンス"))
        return std::make_unique<MaintenanceScreen>(box);
    if (name == QStringLiteral("献立表の印刷"))
        return std::make_unique<MenuPrintScreen>(box);
    if (name == QStringLiteral("商店別発注印刷"))
        return std::make_unique<OrderPrintScreen>();
    if (name == QStringLiteral("献立の一覧印刷"))
        return std::make_unique<CardListPrintScreen>(box);
    if (name == QStringLiteral("献立のファイル入力"))
        return std::make_unique<MenuImportScreen>();
    if (name == QStringLiteral("献立のファイル出力"))
        return std::make_unique<MenuExportScreen>();
    if (name == QStringLiteral("食品のファイル出力"))
        return std::make_unique<FoodExportScreen>();
    if (name == QStringLiteral("食品群別食料構成の算出"))
        return std::make_unique<CompositionScreen>();
    if (name == QStringLiteral("標準食料構成設定"))
        return std::make_unique<StandardValuesScreen>();
    if (name == QStringLiteral("標準食料構成設定 メイン画面"))
        return std::make_unique<StandardsInMainWindowScreen>();
    return nullptr;
}

} // namespace

// Declared so a list of buttons can be a QTest data column and come back out through QFETCH.
Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

class TestRefusedCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The age and sex list is global state that the standards screens read. It is built once
        // for the whole test case.
        g_AgeSexList = MakeAgeSexList();
        registerStandardsScreens();
        // The screens the standards go back to.
        for (QLatin1StringView screen : {screens::FormKakusyu, screens::FormMenu})
            registerScreen(screen, [](const QVariantList &) {});
    }
    void correctionReplacesTheRefusedText_data();
    void correctionReplacesTheRefusedText();
};

void TestRefusedCommands::correctionReplacesTheRefusedText_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("bad");     // typed into the box ("\b" Backspace)
    QTest::addColumn<QString>("command"); // a button's text, or "Enter" in the box
    // click, or Tab to the button and Enter; "click, box by keys": a click,
    // and the boxes answered from the keyboard, the pointer left on the command
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("refusal"); // the refusal's box
    QTest::addColumn<QString>("correction");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers"); // a click on the button, NoButton: Enter
    QTest::addColumn<QStringList>("boxes"); // every box shown, in order
    QTest::addColumn<QString>("stored");

    // 51 characters is one more than the 50 the refusals name.
    const QString tooLong(51, QLatin1Char('a'));
    const QString nameRefused = QStringLiteral("献立名は50文字以内で入力して下さい．");
    const QString yomiRefused = QStringLiteral("献立ﾖﾐは50文字以内で入力して下さい．");
    const QString registered = QStringLiteral("登録が完了しました．");
    // Each row reads: screen, box, bad text, command, way, refusal, correction, answers, every box
    // shown, and stored. The correction replaces all 51 selected characters, so card 1 becomes
    // "omelet ﾀﾏｺﾞﾔｷ".
    QTest::newRow("献立カードの登録 献立名, click") << "献立カードの登録" << "献立名" << tooLong << "登　　録" << "click"
                                                  << nameRefused << "omelet" << QList<QMessageBox::StandardButton>{}
                                                  << QStringList{nameRefused, registered}
                                                  << QStringLiteral("パン ﾊﾟﾝ 1 / omelet ﾀﾏｺﾞﾔｷ 1");
    QTest::newRow("献立カードの登録 献立ﾖﾐ, Enter") << "献立カードの登録" << "献立ﾖﾐ" << tooLong << "登　　録" << "Enter"
                                                  << yomiRefused << "omu" << QList<QMessageBox::StandardButton>{}
                                                  << QStringList{yomiRefused, registered}
                                                  << QStringLiteral("パン ﾊﾟﾝ 1 / 卵焼き omu 1");

    // The source meal on 1 April and its copy on 2 April, both with 総数 60. All three 食別 rows end
    // here.
    const QString copied = QStringLiteral("2026-04-01 1 1 1 60 予定 / 2026-04-02 1 1 1 60 予定");
    const QStringList copyBoxes{QStringLiteral("複写を実行します．よろしいですか？"), QStringLiteral("食別の複写が完了しました．")};
    const QString badSource = QStringLiteral("複写元の日付が正しくありません．〔yyyy/mm/dd〕の形式で入力してください．");
    QTest::newRow("食別の複写 複写元, click") << "食別の複写" << "複写元" << "\b\b\b\b2026/04/31" << "実　　行" << "click"
                                            << badSource << "2026/04/01" << QList<QMessageBox::StandardButton>{}
                                            << QStringList{badSource} + copyBoxes << copied;
    const QString noDestination = QStringLiteral("複写先を選択してください．");
    // Nothing is typed, so the destination list is not clicked. "↓↓" then moves its choice from
    // the unchosen start to 2 April.
    QTest::newRow("食別の複写 複写先, Enter") << "食別の複写" << "複写先" << "" << "実　　行" << "Enter" << noDestination
                                            << "↓↓" << QList<QMessageBox::StandardButton>{}
                                            << QStringList{noDestination} + copyBoxes << copied;
    const QString sameMeal = QStringLiteral("同じ条件では複写できません．");
    QTest::newRow("食別の複写 複写先 同じ食事, click") << "食別の複写" << "複写先 同じ食事" << "" << "実　　行" << "click"
                                                     << sameMeal << "↓" << QList<QMessageBox::StandardButton>{}
                                                     << QStringList{sameMeal} + copyBoxes << copied;

    // A choice left unmade: the focus on the first of the choices, whose
    // Space makes it (a list: its first entry), and the command takes it.
    const QString noSwapChoice = QStringLiteral("献立の入れ替えの処理を選択して下さい。");
    // The 3 April meal keeps 総数 60. Its みそ汁 is gone, and the copied dishes take 60 in place of the
    // 40 they have on 1 April.
    const QString copiedErased =
        QStringLiteral("2026-04-01 1 1 1 60 予定 / 2026-04-03 1 1 1 60 予定 | 1 卵焼き 40 / 1 牛乳 40 / 2 卵焼き 60 / 2 牛乳 60");
    // A single Space checks the first swap option, and the copy then needs no further box, so only
    // the refusal is listed.
    QTest::newRow("献立一覧の複写 入れ替え, click") << "献立一覧の複写" << "入れ替え" << "" << "複写実行" << "click"
                                                  << noSwapChoice << " " << QList<QMessageBox::StandardButton>{}
                                                  << QStringList{noSwapChoice} << copiedErased;
    QTest::newRow("献立一覧の複写 入れ替え, Enter") << "献立一覧の複写" << "入れ替え" << "" << "複写実行" << "Enter"
                                                  << noSwapChoice << " " << QList<QMessageBox::StandardButton>{}
                                                  << QStringList{noSwapChoice} << copiedErased;

    const QString servings = QStringLiteral("食数に不正な文字が入力されています。");
    // After the correction 30, the meal's 総数 and both copied dishes show 30.
    QTest::newRow("献立一覧の複写 総数, click")
        << "献立一覧の複写" << "総数" << "\b\b0" << "複写実行" << "click" << servings << "30"
        << QList<QMessageBox::StandardButton>{} << QStringList{servings}
        << QStringLiteral("2026-04-01 1 1 1 60 予定 / 2026-04-03 1 1 1 30 予定 | 1 卵焼き 40 / 1 牛乳 40 / 2 卵焼き 30 / 2 牛乳 30");

    const QString noServings = QStringLiteral("食数を入力して下さい．");
    QTest::newRow("献立を立てる 食数, click") << "献立を立てる" << "食数" << "\x01" "1.5" << "食品明細" << "click"
                                            << noServings << "30" << QList<QMessageBox::StandardButton>{}
                                            << QStringList{noServings} << QStringLiteral("04月01日 | 11 卵焼き 30 / 12 牛乳 40");
    const QString noDay = QStringLiteral("日付を入力して下さい．");
    // With the command "Enter", way is never read, so it is left empty.
    QTest::newRow("献立を立てる 日付, Enter") << "献立を立てる" << "日付" << "\x01" "4/31" << "Enter" << "" << noDay
                                            << "4/2" << QList<QMessageBox::StandardButton>{} << QStringList{noDay}
                                            << QStringLiteral("04月02日 | 11 卵焼き 40 / 12 牛乳 40");

    const QString noName = QStringLiteral("部門名称は必ず入力してください。");
    QTest::newRow("部門の登録 部門名, click") << "部門の登録" << "部門名" << "" << "登　録" << "click" << noName << "east"
                                            << QList<QMessageBox::StandardButton>{} << QStringList{noName}
                                            << QStringLiteral("1 本館 / 2 east");
    QTest::newRow("部門の登録 部門名, Enter") << "部門の登録" << "部門名" << "" << "登　録" << "Enter" << noName << "east"
                                            << QList<QMessageBox::StandardButton>{} << QStringList{noName}
                                            << QStringLiteral("1 本館 / 2 east");

    const QString noShop = QStringLiteral("商店を選択してください。");
    QTest::newRow("食品群の登録 商店１, click")
        << "食品群の登録" << "商店１" << "" << "商店変更" << "click" << noShop << "↓" << QList<QMessageBox::StandardButton>{}
        << QStringList{noShop, QStringLiteral("パンの発注商店を置き換えます．\n\rよろしいですか？"),
                       QStringLiteral("食品群による商店の変更が完了しました。")}
        << QStringLiteral("111 1 2 / 112 1 ∅");

    const QString wrongCode = QStringLiteral("パスワードが違います");
    QTest::newRow("メンテナンス パスワード, Enter") << "メンテナンス" << "パスワード" << "1357" << "Enter" << "" << wrongCode
                                                  << "7531" << QList<QMessageBox::StandardButton>{} << QStringList{wrongCode}
                                                  << QStringLiteral("unlocked 2026 4 上旬");
    const QString badMonth = QStringLiteral("処理月は1から12までの数字で入力してください．");
    // "3" goes after the box's text, because clickInto puts the caret at the end. The result is
    // refused, and the selected text is then replaced by 5, which is stored.
    QTest::newRow("メンテナンス 月, click") << "メンテナンス" << "月" << "3" << "閉じる" << "click" << badMonth << "5"
                                          << QList<QMessageBox::StandardButton>{} << QStringList{badMonth}
                                          << QStringLiteral("unlocked 2026 5 上旬");

    const QString noMenu = QStringLiteral("予定献立が見つかりません．");
    const QString noPicture = QStringLiteral("画像ファイルが見つかりません．");
    // "\b" erases the selected picture name. The print then goes on to the empty-period box, and
    // the width stays "0".
    QTest::newRow("献立表の印刷 挿絵, click") << "献立表の印刷" << "挿絵" << "nofile.png" << "印　　刷" << "click" << noPicture
                                            << "\b" << QList<QMessageBox::StandardButton>{}
                                            << QStringList{noPicture, noMenu} << "|0";
    const QString badSize = QStringLiteral("挿絵のWidth・Heightには０から９９９９９までの数値を入力して下さい．");
    // 100000 is one past the 99999 that the refusal names. 100 is taken.
    QTest::newRow("献立表の印刷 Width, Enter") << "献立表の印刷" << "Width" << "\x01" "100000" << "印　　刷" << "Enter" << badSize
                                             << "100" << QList<QMessageBox::StandardButton>{}
                                             << QStringList{badSize, noMenu} << "|100";

    const QString noPrint = QStringLiteral("献立表または検食簿の印刷選択を行って下さい。");
    QTest::newRow("献立表の印刷 献立表の選択, click") << "献立表の印刷" << "献立表の選択" << "" << "印　　刷" << "click"
                                                    << noPrint << " " << QList<QMessageBox::StandardButton>{}
                                                    << QStringList{noPrint, noMenu} << "旬間形式";
    QTest::newRow("献立表の印刷 献立表の選択, Enter") << "献立表の印刷" << "献立表の選択" << "" << "印　　刷" << "Enter"
                                                    << noPrint << " " << QList<QMessageBox::StandardButton>{}
                                                    << QStringList{noPrint, noMenu} << "旬間形式";

    const QString noOrderSheet = QStringLiteral("印刷の選択を行って下さい．");
    QTest::newRow("商店別発注印刷 印刷の選択, click") << "商店別発注印刷" << "印刷の選択" << "" << "印刷実行" << "click"
                                                    << noOrderSheet << " " << QList<QMessageBox::StandardButton>{}
                                                    << QStringList{noOrderSheet} << "MakePHattyu1 1 0";
    QTest::newRow("商店別発注印刷 印刷の選択, Enter") << "商店別発注印刷" << "印刷の選択" << "" << "印刷実行" << "Enter"
                                                    << noOrderSheet << " " << QList<QMessageBox::StandardButton>{}
                                                    << QStringList{noOrderSheet} << "MakePHattyu1 1 0";

    const QString noPage = QStringLiteral("献立ページﾞを指定するか、全ページを指定して下さい．");
    const QString noCards = QStringLiteral("印刷するデータが見つかりません．");
    // Space on the page list's current entry selects 主菜, which the stored text shows before the
    // options.
    QTest::newRow("献立の一覧印刷 献立ページ, click") << "献立の一覧印刷" << "献立ページ" << "" << "印　　刷" << "click" << noPage
                                                    << " " << QList<QMessageBox::StandardButton>{}
                                                    << QStringList{noPage, noCards} << "主菜 ｺｰﾄﾞ順 献立カード一覧";
    QTest::newRow("献立の一覧印刷 献立ページ, Enter") << "献立の一覧印刷" << "献立ページ" << "" << "印　　刷" << "Enter" << noPage
                                                    << " " << QList<QMessageBox::StandardButton>{}
                                                    << QStringList{noPage, noCards} << "主菜 ｺｰﾄﾞ順 献立カード一覧";
    const QString noOrder = QStringLiteral("印刷する順番を指定して下さい．");
    QTest::newRow("献立の一覧印刷 印刷順番, click") << "献立の一覧印刷" << "印刷順番" << "" << "印　　刷" << "click" << noOrder
                                                  << " " << QList<QMessageBox::StandardButton>{}
                                                  << QStringList{noOrder, noCards} << "全ﾍﾟｰｼﾞ ｺｰﾄﾞ順 献立カード一覧";
    const QString noList = QStringLiteral("印刷選択を指定して下さい．");
    QTest::newRow("献立の一覧印刷 印刷選択, Enter") << "献立の一覧印刷" << "印刷選択" << "" << "印　　刷" << "Enter" << noList
                                                  << " " << QList<QMessageBox::StandardButton>{}
                                                  << QStringList{noList, noCards} << "全ﾍﾟｰｼﾞ ｺｰﾄﾞ順 献立カード一覧";

    const QString start = QStringLiteral("【４月上旬分】の献立取り込みを開始します。よろしいですか？");
    const QString noFile = QStringLiteral("指定されたファイルが見つかりませんでした。献立ファイル名を確認してください。");
    // The four answers go, in order, to the first four boxes: Enter on the start question, on the
    // missing file and on the second start question, then Yes on the department question.
    QTest::newRow("献立のファイル入力 ファイル名, click")
        << "献立のファイル入力" << "ファイル名" << "nofile.KDT" << "実行" << "click" << noFile << "\b{file}"
        << QList<QMessageBox::StandardButton>{QMessageBox::NoButton, QMessageBox::NoButton, QMessageBox::NoButton,
                                              QMessageBox::Yes}
        << QStringList{start, noFile, start, QStringLiteral("部門名：別館\r食種名：常食\r        に献立を取り込みます...よろしいですか？"),
                       QStringLiteral("献立の入力を完了しました！")}
        << QStringLiteral("2026-04-01 1 1 1 60 予定 / 2026-04-01 2 1 1 20 予定");

    const QString noDietKind = QStringLiteral("出力する部門と食種を選んでください。");
    const QStringList menuWritten{noDietKind, QStringLiteral("完了しました。")};
    // "↑" on the department list moves from 別館 to 本館, and the file is named after its 常食.
    QTest::newRow("献立のファイル出力 部門, click") << "献立のファイル出力" << "部門" << "" << "実行" << "click" << noDietKind
                                                  << "↑" << QList<QMessageBox::StandardButton>{} << menuWritten
                                                  << QStringLiteral("yyyymmdd_常食.KDT");
    QTest::newRow("献立のファイル出力 部門, Enter") << "献立のファイル出力" << "部門" << "" << "実行" << "Enter" << noDietKind
                                                  << "↑" << QList<QMessageBox::StandardButton>{} << menuWritten
                                                  << QStringLiteral("yyyymmdd_常食.KDT");

    const QString badSince = QStringLiteral("指定登録日の指定が不正です。日付して正しい値を設定してください。");
    const QStringList foodsWritten{
        badSince, QStringLiteral("正常に終了しました！\r食品データを　{folder}/FoodData.dat　に出力しました。\r出力データ件数 1")};
    QTest::newRow("食品のファイル出力 日付, click") << "食品のファイル出力" << "日付" << "\x01" "2026/02/30" << "実　行" << "click"
                                                  << badSince << "2026/04/01" << QList<QMessageBox::StandardButton>{}
                                                  << foodsWritten << "2 lines";
    // Selecting all and erasing leaves an empty date, which gets the same refusal as an impossible
    // one.
    QTest::newRow("食品のファイル出力 日付 空, Enter") << "食品のファイル出力" << "日付" << "\x01\b" << "実　行" << "Enter"
                                                     << badSince << "2026/04/01" << QList<QMessageBox::StandardButton>{}
                                                     << foodsWritten << "2 lines";

    const QString noCereal = QStringLiteral("穀類ｴﾈﾙｷﾞ比を入力してください．");
    // The command is the class list's 穀類 entry, clicked through clickCommand(), not a button.
    QTest::newRow("食品群別食料構成の算出 穀類, click") << "食品群別食料構成の算出" << "穀類" << "\x01" "x" << "穀類" << "click"
                                                      << noCereal << "50" << QList<QMessageBox::StandardButton>{}
                                                      << QStringList{noCereal} << QStringLiteral("熱量--->900 | 50 ∅");
    const QString noFat = QStringLiteral("脂肪ｴﾈﾙｷﾞ比を入力してください．");
    QTest::newRow("食品群別食料構成の算出 油脂類, click") << "食品群別食料構成の算出" << "油脂類" << "" << "油脂類" << "click"
                                                        << noFat << "25" << QList<QMessageBox::StandardButton>{}
                                                        << QStringList{noFat} << QStringLiteral("脂肪--->50.0 | 40 25");

    const QString notANumber = QStringLiteral("「標準食料構成栄養量の熱量」には数値を入力してください．\r入力した値を保存せずに画面を閉じますか？");
    // No answers the question about closing without saving. The form stays open with the bad text
    // selected, and after the correction 1800 is saved and the form closes.
    QTest::newRow("標準食料構成設定 標準熱量, click") << "標準食料構成設定" << "標準熱量" << "x" << "各種の登録" << "click"
                                                   << notANumber << "1800"
                                                   << QList<QMessageBox::StandardButton>{QMessageBox::No}
                                                   << QStringList{notANumber} << QStringLiteral("closed 1 1 1800");
    // The screen's × as the user clicks it, the question answered from the
    // keyboard: the second × is answered too.
    const QString riceNotANumber = QStringLiteral("「米」には数値を入力してください．\r入力した値を保存せずに画面を閉じますか？");
    // "click, box by keys" clicks × and answers the question from the keyboard, with the pointer
    // left on ×.
    QTest::newRow("標準食料構成設定 米, ×") << "標準食料構成設定 メイン画面" << "米" << "abc" << "×" << "click, box by keys"
                                          << riceNotANumber << "120" << QList<QMessageBox::StandardButton>{QMessageBox::No}
                                          << QStringList{riceNotANumber} << QStringLiteral("closed 1 1 10 120 / 1 1 200 0");
}

void TestRefusedCommands::correctionReplacesTheRefusedText()
{
    QFETCH(QString, screen);
    QFETCH(QString, box);
    QFETCH(QString, bad);
    QFETCH(QString, command);
    QFETCH(QString, way);
    QFETCH(QString, refusal);
    QFETCH(QString, correction);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QString, stored);
    // A fresh database for each row, created before the screen so the screen's fixture goes into
    // it and the screen is destroyed first.
    TestDatabase t;
    QVERIFY(t.isValid());
    std::unique_ptr<Screen> s = screenFor(screen, box);
    QVERIFY(s);
    // The watcher exists before anything is shown, so it records every box, including the refusal.
    ShownBoxes shown;
    // The answers are queued in order, one for each box that needs more than Enter. The keyboard
    // variant is used when the way ends in "box by keys".
    for (QMessageBox::StandardButton answer : answers) {
        if (way.endsWith(QStringLiteral("box by keys")))
            shown.answerNextFromKeyboard(answer);
        else
            shown.answerNext(answer);
    }
    // Puts the fixture's paths into the correction and into every expected box before either is
    // used.
    correction = s->fill(correction);
    for (QString &b : boxes)
        b = s->fill(b);

    // Most screens run the row directly. The copy of the menu index runs it from inside its
    // dialog's show hook.
    s->within([&] {
        QWidget *window = s->window();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget *refused = s->box(box);
        QVERIFY(refused);
        // The command: a click on its button or entry, or Tab until its
        // button has the focus and Enter; Enter in the box itself.
        auto use = [&] {
            // Enter goes to whatever has the focus. After clickInto that is the box. With nothing
            // typed into a choice, it is the window's first focus.
            if (command == QStringLiteral("Enter")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                return;
            }
            // Screens with clickable entries or a × handle the command first, and false falls back
            // to a button.
            if (s->clickCommand(command))
                return;
            QPushButton *button = buttonOf(window, command);
            QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(command)));
            if (way.startsWith(QStringLiteral("click"))) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
            // Tabs from wherever the focus is, up to 40 times, which bounds a focus chain that
            // never reaches the button.
            for (int tabs = 0; tabs < 40 && !button->hasFocus(); ++tabs)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(button->hasFocus(), qPrintable(QStringLiteral("Tab never reached %1").arg(command)));
            QTest::keyClick(button, Qt::Key_Return);
        };

        // Line edits are always clicked, even with nothing to type, so the command starts from the
        // box. Choices with nothing to type keep the window's own focus, which must then land on
        // the first choice.
        if (!bad.isEmpty() || qobject_cast<QLineEdit *>(refused)) {
            clickInto(refused);
            typeIntoFocus(bad);
        }
        use();
        // A failed QVERIFY inside use() returns only from that lambda, so the row stops here.
        if (QTest::currentTestFailed())
            return;
        // Exactly one refusal box, and none still open. The boxes shown so far are printed on
        // failure.
        QTRY_VERIFY2(shown.count(refusal) == 1 && !shown.open(), qPrintable(shown.shown().join(QLatin1Char('\n'))));
        QVERIFY2(shown.problems().isEmpty(), qPrintable(shown.problems().join(QLatin1Char('\n'))));
        // The refused box takes the next keys, its text all selected.
        QTRY_VERIFY2(focused(refused), qPrintable(QStringLiteral("the focus is on %1 (active: %2)").arg(
                                             QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                         + QLatin1Char(' ')
                                                                         + QApplication::focusWidget()->metaObject()->className()
                                                                         : QStringLiteral("nothing"),
                                             QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                                          : QStringLiteral("none"))));
        QVERIFY2(allSelected(refused), "the refused text is not all selected");

        // The correction goes to whatever has the focus, which was just checked to be the refused
        // box. The command is then used the same way as the first time.
        typeIntoFocus(correction);
        use();
    });
    // A failed check inside within() ends only that lambda, so the rest is skipped here.
    if (QTest::currentTestFailed())
        return;
    // Polled until the result is stored and no box is left open. Each failed try prints the stored
    // text and the boxes shown.
    QTRY_VERIFY2(s->stored() == stored && !shown.open(),
                 qPrintable(s->stored() + QStringLiteral("\nboxes: ") + shown.shown().join(QStringLiteral(" // "))));
    QStringList texts;
    for (const QString &b : shown.shown())
        texts << b.section(QLatin1Char('|'), 1);
    QCOMPARE(texts, boxes);
}

ZENBAKO_TEST_MAIN(TestRefusedCommands)
#include "tst_refusedcommands.moc"
