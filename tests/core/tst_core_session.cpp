// A day of the menu editor without a screen: the editing session chooses a
// slot, adds dishes and lines, copies a recipe card, computes the 栄養計算
// totals, changes the head count and deletes, and the cooking-sheet builder
// reads what it wrote. This program links only the core libraries.

#include "support/core/CoreTestSupport.h"

#include "menu/EiyoKeisan.h"
#include "menu/KondateSession.h"
#include "printing/ChoriHyoBuilder.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
const QDate kDay(2026, 4, 11);

kondate::Slot breakfast()
{
    return kondate::Slot{kDay, 1, 1, 1, true};
}

int count(const QString &sql, const QVariantList &params = {})
{
    return db::scalar(sql, params).toInt();
}

QStringList texts(const Notices &notices)
{
    QStringList out;
    for (const Notice &n : notices)
        out << n.title + QLatin1Char('|') + n.text;
    return out;
}

QString idText(std::optional<int> id)
{
    return id ? QString::number(*id) : QStringLiteral("-");
}

// Everything the session holds, as one text: the keys, the fields, the head
// count and dish count, the meal's dishes the steps walk with the current
// row, the lines and the add mode.
QString state(const KondateSession &s)
{
    const kondate::DishInput &d = s.dish();
    QStringList rows;
    for (const kondate::DishRow &r : s.meal().rows())
        rows << r.kondateId.toString();
    QStringList lines;
    for (const utiwake::Line &l : s.lines())
        lines << QString::number(l.syokuhinId) + QLatin1Char(':') + l.suryo.toString();
    return QStringList{idText(s.mealId()), idText(s.kondateId()), d.name, d.yomi, d.syokusuText, d.setumei, d.ryori,
                       d.biko, QString::number(d.noPrint), s.headCount(), QString::number(s.dishCount()),
                       rows.join(u','), QString::number(s.meal().row()), lines.join(u','),
                       QString::number(s.tuikaMode())}
        .join(u'|');
}

// Every stored value of the meals and dishes, with its type.
QStringList stored()
{
    QStringList out;
    for (const char *sql : {"SELECT quote(ID) || quote(月日) || quote(総数) || quote(区) FROM 給食 ORDER BY ID",
                            "SELECT quote(献立ID) || quote(給食ID) || quote(献立名) || quote(献立よみ) || quote(食数) || "
                            "quote(料理の説明) || quote(調理方法) || quote(備考) || quote(順番) || quote(献立印刷) "
                            "FROM 給食内訳 ORDER BY 献立ID"}) {
        auto q = db::select(QString::fromUtf8(sql));
        while (q && q->next())
            out << q->value(0).toString();
    }
    return out;
}
} // namespace

class TestCoreSession : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
        runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
        // Per person (単総区分 True), grams as the use unit.
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 単総区分, 使用単位, 使用係数, 廃棄率, 熱量) "
                                  "VALUES (1, 101, '精白米', 1, 'g', 1, 0, 356), (2, 102, 'にんじん', 1, 'g', 1, 0, 32)"));
        runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, Pg) "
                                  "VALUES (10, '野菜炒め', 'ﾔｻｲｲﾀﾒ', '説明', '炒める', NULL, 1)"));
        runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (10, 1, 1, 102, '30')"));
    }
    void cleanup()
    {
        db::setFailureInjector({});
        m_db.reset();
    }

    void wholeDay()
    {
        KondateSession s(1);
        QSignalSpy ids(&s, &KondateSession::idsChanged);
        QSignalSpy counts(&s, &KondateSession::dishCountShown);
        Notices n;

        // An empty slot: no dish, the diet kind's head count proposed.
        s.slotChoices()->setSlot(breakfast());
        QCOMPARE(s.ShowKyusyoku(&n), 0);
        QCOMPARE(s.headCount(), QStringLiteral("50"));
        QVERIFY(!s.mealId() && !s.kondateId());

        // The first dish: typed, saved, given its keys.
        s.setDishText(kondate::DishField::Name, QStringLiteral("ご飯"));
        s.setDishText(kondate::DishField::Servings, QStringLiteral("50"));
        QVERIFY(s.SaveKyusyoku(&n));
        QVERIFY(s.mealId() && s.kondateId());
        const int rice = *s.kondateId();
        QVERIFY(!ids.isEmpty());
        QCOMPARE(s.dishCount(), 1);
        QCOMPARE(counts.last().at(0).toInt(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 区 = '予定' AND 総数 = 50")), 1);

        // Its line: a food on the input row, then its quantity.
        QVERIFY(s.lineSet()->placeFood(0, 101, &n));
        QCOMPARE(s.lines().size(), 1);
        const IngredientLineSet::CellEdit edit = s.lineSet()->editCell(0, IngredientLineSet::Cell::Suryo,
                                                                       QStringLiteral("８０"));
        QVERIFY(edit.stored);
        QCOMPARE(edit.shown, QStringLiteral("80"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 数量 FROM 献立内訳 WHERE 献立ID = ?"), {rice}).toString(),
                 QStringLiteral("80"));
        // A refused quantity keeps the stored one and says why.
        const IngredientLineSet::CellEdit refused = s.lineSet()->editCell(0, IngredientLineSet::Cell::Suryo,
                                                                          QStringLiteral("1/0"));
        QVERIFY(!refused.stored);
        QCOMPARE(texts(refused.notices),
                 QStringList{QStringLiteral("数量エラー|数量は数字、小数または分数（例 1/2）で入力して下さい．")});
        QCOMPARE(s.lines().first().suryo.toString(), QStringLiteral("80"));

        // 栄養計算: 80 g of rice at 356 kcal per 100 g, 50 servings for 50 heads.
        QVERIFY(s.makeEiyoKeisan(&n));
        QList<eiyo::Row> rows;
        QVERIFY(eiyo::readTable(&rows));
        const eiyo::Totals totals = eiyo::computeTotals(rows, s.headCount(), s.dish().syokusuText);
        QCOMPARE(eiyo::totalText(0, totals.values[0]), QStringLiteral("285"));

        // The second dish from a recipe card, in add mode: texts and lines.
        s.setTuikaMode(1);
        s.clear();
        QVERIFY(!s.kondateId());
        QVERIFY(s.lines().isEmpty());
        s.setDishText(kondate::DishField::Servings, QStringLiteral("50"));
        QVERIFY(s.CopyKondateCard(10, &n));
        QCOMPARE(s.dish().name, QStringLiteral("野菜炒め"));
        QCOMPARE(s.dish().ryori, QStringLiteral("炒める"));
        const int stirFry = *s.kondateId();
        QVERIFY(stirFry != rice);
        QCOMPARE(s.lines().size(), 1);
        QCOMPARE(s.lines().first().name, QStringLiteral("にんじん"));
        QCOMPARE(s.dishCount(), 2);
        s.setTuikaMode(0);
        QVERIFY(n.isEmpty());

        // The steps reach the first dish as stored.
        s.stepDish(kondate::MealCursor::Step::First);
        s.LoadKyusyoku(&n);
        QCOMPARE(*s.kondateId(), rice);
        QCOMPARE(s.dish().name, QStringLiteral("ご飯"));
        QCOMPARE(s.lines().first().syokuhinId, 101);

        // A head count that is no number is refused before anything is written.
        s.setHeadCount(QStringLiteral("x"));
        bool refusedCount = false;
        QVERIFY(!s.SaveKyusyoku(&n, &refusedCount));
        QVERIFY(refusedCount);
        QCOMPARE(texts(n), QStringList{QStringLiteral("総数エラー|総数を入力して下さい．")});
        n.clear();

        // 総数変更: every dish of the slot takes the new head count.
        s.setHeadCount(QStringLiteral("40"));
        const auto question = s.headCountQuestion(QStringLiteral("04月11日"), QStringLiteral("本館"),
                                                  QStringLiteral("常食"), QStringLiteral("朝食"), &n);
        QVERIFY(question && !question->headCountRefused);
        QCOMPARE(question->text, QStringLiteral("〔04月11日〕〔本館〕〔常食〕〔朝食〕の食数を〔40〕に変更します\n\rよろしいですか？"));
        s.changeHeadCount(&n);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 食数 = 40")), 2);
        QCOMPARE(s.dish().syokusuText, QStringLiteral("40"));

        // The cooking sheet: 80 g per person of rice, 80 x 40 = 3,200 g for 40
        // (one decimal, as the sheet prints).
        const printing::BuildOutcome built = buildChoriHyo(1);
        QVERIFY(built.built);
        const QString sheet = QStringLiteral("SELECT %1 FROM 印刷用予定・調理表 WHERE 献立ID = ?");
        QCOMPARE(count(sheet.arg(QStringLiteral("COUNT(*)")), {rice}), 1);
        QCOMPARE(db::scalar(sheet.arg(QStringLiteral("一人分使用量")), {rice}).toString(), QStringLiteral("80.0"));
        QCOMPARE(db::scalar(sheet.arg(QStringLiteral("総使用量")), {rice}).toString(), QStringLiteral("3200.0"));

        // 献立削除 of the card's dish: its lines go with it, the meal stays.
        s.moveToDish(stirFry);
        s.LoadKyusyoku(&n);
        s.deleteShownDish(&n);
        QVERIFY(!s.kondateId());
        QCOMPARE(s.dishCount(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 献立内訳 WHERE 献立ID = ?"), {stirFry}), 0);

        // 食別削除: the slot's meal with its dishes and lines.
        const auto deleting = s.deleteMealsQuestion(QStringLiteral("04月11日"), QStringLiteral("本館"),
                                                    QStringLiteral("常食"), QStringLiteral("朝食"), &n);
        QVERIFY(deleting);
        QCOMPARE(deleting->title, QStringLiteral("予定献立の食別削除"));
        s.deleteMeals(&n);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 献立内訳")), 0);
        QVERIFY(!s.mealId() && !s.kondateId());
        QVERIFY(n.isEmpty());
    }

    // A served session shows only served meals and creates them served.
    void servedMode()
    {
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                                  "(1, '2026-04-11', 1, 1, 1, 30, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (1, 1, '予定の汁', 30, 1)"));
        KondateSession s(2);
        Notices n;
        s.slotChoices()->setSlot(breakfast());
        QCOMPARE(s.ShowKyusyoku(&n), 0);
        s.setDishText(kondate::DishField::Name, QStringLiteral("実施の汁"));
        s.setDishText(kondate::DishField::Servings, QStringLiteral("30"));
        s.setHeadCount(QStringLiteral("30"));
        QVERIFY(s.SaveKyusyoku(&n));
        QVERIFY(n.isEmpty());
        // The slot's meal is found in any state: the dish joins it.
        QCOMPARE(*s.mealId(), 1);
        KondateSession planned(1);
        planned.slotChoices()->setSlot(breakfast());
        QCOMPARE(planned.ShowKyusyoku(&n), 2);
    }

    // A recipe card whose copy fails in add mode leaves the session as it
    // was, the meal's dishes the steps walk included: the dish the rollback
    // took out of the file is not reached by the steps, and the next save
    // writes only what was typed.
    void failedCardCopyChangesNothing_data()
    {
        QTest::addColumn<bool>("mealHasDish");
        QTest::newRow("a meal with a dish") << true;
        QTest::newRow("an empty slot") << false;
    }
    void failedCardCopyChangesNothing()
    {
        QFETCH(bool, mealHasDish);
        KondateSession s(1);
        Notices n;
        s.slotChoices()->setSlot(breakfast());
        s.ShowKyusyoku(&n);
        if (mealHasDish) {
            s.setDishText(kondate::DishField::Name, QStringLiteral("ご飯"));
            s.setDishText(kondate::DishField::Servings, QStringLiteral("50"));
            QVERIFY(s.SaveKyusyoku(&n));
        }
        const QStringList storedBefore = stored();
        s.setTuikaMode(1);
        s.clear();
        s.setDishText(kondate::DishField::Servings, QStringLiteral("50"));
        const QString before = state(s);

        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 献立内訳")); });
        QVERIFY(!s.CopyKondateCard(10, &n));
        db::setFailureInjector({});
        QCOMPARE(n.size(), 1);
        QVERIFY(n.first().text.startsWith(QStringLiteral("献立カードを複写できませんでした。")));
        n.clear();
        QCOMPARE(state(s), before);
        QCOMPARE(stored(), storedBefore);

        // The steps reach the stored dishes only.
        s.setTuikaMode(0);
        s.stepDish(kondate::MealCursor::Step::Last);
        s.LoadKyusyoku(&n);
        QCOMPARE(s.dish().name, mealHasDish ? QStringLiteral("ご飯") : QString());
        QVERIFY(s.SaveKyusyoku(&n));
        QCOMPARE(stored(), storedBefore);
        QVERIFY(n.isEmpty());
    }

    // A dish the menu-file import brought in has no 食数 and no texts:
    // opening it and leaving it (saves on every step) writes nothing, so it
    // keeps them; what the user edits is written.
    void openingWritesNothing()
    {
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                                  "(1, '2026-04-11', 1, 1, 1, 50, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 順番, 献立印刷) VALUES "
                                  "(5, 1, '汁', NULL, 1, NULL), (6, 1, '煮物', 'ﾆﾓﾉ', 2, 1)"));
        const QStringList imported = stored();
        KondateSession s(1);
        Notices n;
        s.slotChoices()->setSlot(breakfast());
        QCOMPARE(s.ShowKyusyoku(&n), 2);
        QCOMPARE(s.dish().syokusuText, QStringLiteral("0"));
        QVERIFY(s.SaveKyusyoku(&n));
        for (auto step : {kondate::MealCursor::Step::Next, kondate::MealCursor::Step::First}) {
            s.stepDish(step);
            s.LoadKyusyoku(&n);
            QVERIFY(s.SaveKyusyoku(&n));
        }
        QCOMPARE(stored(), imported);

        // An edit is written: the servings of the dish, then the head count.
        s.setDishText(kondate::DishField::Servings, QStringLiteral("50"));
        QVERIFY(s.SaveKyusyoku(&n));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 食数 FROM 給食内訳 WHERE 献立ID = 5")).toInt(), 50);
        s.setHeadCount(QStringLiteral("40"));
        QVERIFY(s.SaveKyusyoku(&n));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 総数 FROM 給食 WHERE ID = 1")).toInt(), 40);
        // The other dish was never edited.
        QCOMPARE(stored().last(), imported.last());
        QVERIFY(n.isEmpty());
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestCoreSession)
#include "tst_core_session.moc"
