// Every change of a meal or a dish goes through the menu store, and the open
// menu editor shows it at once: a dish renamed in the menu index, a dish
// edited and the meal's dishes put in another order in the dish list, a
// meal copied into the editor's slot, a menu file imported into it and the
// shown dish registered as a recipe card. No screen asks the editor to show
// anything.

#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "base/Globals.h"
#include "exchange/FormKondateInput.h"
#include "exchange/KondateExport.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCopy.h"
#include "menu/FormKondateList.h"
#include "menu/MenuStore.h"
#include "schedule/FormKondateMokuji.h"
#include "schedule/FormSyokuBetuCopy.h"
#include "schedule/KondateMokujiModel.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {
// 本館 and 別館, each with 常食; the editor opens on 04月01日 本館 常食 朝食,
// whose meal holds ごはん and 汁. 別館 has a meal on 4/1 and on 4/3.
void fixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50), (2, 1, '常食', 40)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名) VALUES (1, 101, 'こめ')"));
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜')"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                              "(1, '2026-04-01', 1, 1, 1, 40, '予定'), (2, '2026-04-03', 2, 1, 1, 30, '予定'), "
                              "(3, '2026-04-01', 2, 1, 1, 30, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番) VALUES "
                              "(11, 1, 'ごはん', 'ｺﾞﾊﾝ', 40, 1), (12, 1, '汁', 'ｼﾙ', 40, 2), "
                              "(21, 2, 'パン', 'ﾊﾟﾝ', 30, 1), (31, 3, '牛乳', 'ｷﾞｭｳﾆｭｳ', 30, 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(11, 1, 1, 101, '80'), (21, 1, 1, 101, '60'), (31, 1, 1, 101, '10')"));
}

void pick(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

QPushButton *button(const QWidget &form, const char *name)
{
    return form.findChild<QPushButton *>(QString::fromLatin1(name));
}

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
} // namespace

class TestMenuStore : public QObject {
    Q_OBJECT

private slots:
    void init() { g_AppPath = m_appDir.path() + u'/'; }
    void cleanupTestCase() { useProgramFolder(); }

    void theEditorShowsEveryChange();

private:
    QTemporaryDir m_appDir;
};

void TestMenuStore::theEditorShowsEveryChange()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondate editor(1);
    const KondateControls shown(editor);
    QCOMPARE(shown.textKondate()->text(), QStringLiteral("ごはん"));
    QCOMPARE(shown.labelCnt()->text(), QStringLiteral("2"));

    // The menu index renames the shown dish and changes the meal's head count.
    {
        FormKondateMokuji index(1);
        const QModelIndex dish = index.model()->findRow(QStringLiteral("2026-04-01,1,1,1,1,11,1"));
        QVERIFY(index.commitEdit(dish.siblingAtColumn(KondateMokujiModel::NameColumn), QStringLiteral("白飯")));
        QCOMPARE(shown.textKondate()->text(), QStringLiteral("白飯"));
        const QModelIndex meal = index.model()->findRow(QStringLiteral("2026-04-01,1,1,1,1"));
        QVERIFY(index.commitEdit(meal.siblingAtColumn(KondateMokujiModel::CountColumn), QStringLiteral("45")));
        QCOMPARE(shown.textSosu()->text(), QStringLiteral("45"));
    }

    // The dish list: the shown dish's servings while the list is open, then
    // 汁 first; the editor keeps 白飯 shown and steps in the new order.
    {
        FormKondateList list(&editor);
        QVERIFY(list.cellEdited(0, 2, QStringLiteral("35")));
        QCOMPARE(shown.textSyokuSu()->text(), QStringLiteral("35"));
        QVERIFY(list.cellEdited(1, 3, QStringLiteral("1")));
        QCOMPARE(shown.textKondate()->text(), QStringLiteral("白飯"));
    }
    QVERIFY(editor.isEnabled());
    button(editor, "CmdFirst")->click();
    QCOMPARE(shown.textKondate()->text(), QStringLiteral("汁"));

    // The meal of 別館's 4/3 copied into the editor's slot replaces its meal.
    {
        FormSyokuBetuCopy *copy = FormSyokuBetuCopy::Open();
        QVERIFY(copy);
        pick(copy->comboDate(0), QStringLiteral("４月３日"));
        pick(copy->comboBumon(0), QStringLiteral("別館"));
        pick(copy->comboSyokusyu(0), QStringLiteral("常食"));
        pick(copy->comboSyokuBetu(0), QStringLiteral("朝食"));
        pick(copy->comboDate(1), QStringLiteral("４月１日"));
        pick(copy->comboBumon(1), QStringLiteral("本館"));
        MessageScript boxes;
        boxes.answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        copy->onCommandExecClick();
        VERIFY_MESSAGES(boxes);
        QCOMPARE(boxes.texts().last(), QStringLiteral("食別の複写が完了しました．"));
        QCOMPARE(shown.textKondate()->text(), QStringLiteral("パン"));
        QCOMPARE(shown.labelCnt()->text(), QStringLiteral("1"));
        copy->close();
    }

    // 別館's menu file imported into 本館 常食: its 4/1 breakfast joins the
    // editor's meal.
    {
        const auto collection = kondateexport::collect({2, 1, 0});
        QString refusal;
        const auto bytes = kondateexport::encode(collection, &refusal);
        QVERIFY2(bytes, qPrintable(refusal));
        const QString path = m_appDir.path() + QStringLiteral("/bekkan.KDT");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
        file.close();
        FormKondateInput import(1);
        pick(import.comboBumon(), QStringLiteral("本館"));
        import.onComboBumonActivated(import.comboBumon()->currentIndex());
        pick(import.comboSyokusyu(), QStringLiteral("常食"));
        import.txtTargetFile()->setText(path);
        MessageScript boxes;
        boxes.answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        import.onCmdExec1Clicked();
        VERIFY_MESSAGES(boxes);
        QCOMPARE(boxes.texts().last(), QStringLiteral("献立の入力を完了しました！"));
        QCOMPARE(shown.labelCnt()->text(), QStringLiteral("2"));
        QCOMPARE(shown.textKondate()->text(), QStringLiteral("パン"));
    }

    // The shown dish registered as a recipe card: the editor's card list
    // of the page holds it.
    {
        QCOMPARE(texts(shown.listKondate()), QStringList());
        QPointer<FormKondateCopy> dialog = FormKondateCopy::Show(&editor);
        dialog->listKondatePage()->setCurrentRow(0);
        MessageScript boxes;
        boxes.answer(QMessageBox::Ok);
        dialog->onCommandExecClick();
        VERIFY_MESSAGES(boxes);
        QCOMPARE(texts(shown.listKondate()), QStringList{QStringLiteral("パン")});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(editor.isEnabled());
}

ZENBAKO_TEST_MAIN(TestMenuStore)
#include "tst_menustore.moc"
