// The menu editor's slot and command bar without a screen: the session
// reads the periods and lists, takes the user's choices of the slot and
// runs the bar's commands, asking a recording user what a screen would ask.
// This program links only the core libraries.

#include "support/core/CoreTestSupport.h"

#include "menu/KondateSession.h"
#include "ui/ScreenNames.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
// What the session asked of the user, one line each, in order; questions are
// answered from answers (no when they run out).
class RecordingUser : public KondateUser {
public:
    QStringList log;
    QList<bool> answers;

    void tell(const Notices &notices) override
    {
        for (const Notice &n : notices)
            log << QStringLiteral("tell ") + n.title + QLatin1Char('|') + n.text;
    }
    bool ask(const Notice &question) override
    {
        log << QStringLiteral("ask ") + question.title + QLatin1Char('|') + question.text;
        return !answers.isEmpty() && answers.takeFirst();
    }
    void focus(Focus where) override
    {
        static const char *names[] = {"Days", "Syokusyu", "HeadCount", "DishName", "Servings"};
        log << QStringLiteral("focus ") + QLatin1String(names[int(where)]);
    }
    void hidePickers() override { log << QStringLiteral("hide pickers"); }
    void showCardPicker() override { log << QStringLiteral("card picker"); }
    void unmark(KondateCommand::Command command) override { log << QStringLiteral("unmark %1").arg(int(command)); }
    void openScreen(QLatin1StringView name, const QVariantList &args) override
    {
        QStringList a;
        for (const QVariant &v : args)
            a << v.toString();
        log << QStringLiteral("open ") + QString(name) + QLatin1Char(' ') + a.join(u',');
    }
    void runProcedure(QLatin1StringView name) override { log << QStringLiteral("run ") + QString(name); }
    void showEiyoKeisan(const kondate::EiyoHeading &h) override
    {
        log << QStringList{QStringLiteral("eiyo"), h.hiduke, h.syokusyu, h.syokuji, h.syokusu, h.sosu, h.kondateMei}
                   .join(u' ');
    }
    void showCardRegistration() override { log << QStringLiteral("card registration"); }
};

int count(const QString &sql)
{
    return db::scalar(sql).toInt();
}

// The session as the editor loads it: the plan period's days, the lists,
// the first period chosen.
void load(KondateSession &s)
{
    s.slotChoices()->loadPeriods();
    s.slotChoices()->loadBumon();
    s.slotChoices()->loadSyokuji();
    s.slotChoices()->choosePeriod(0);
}
} // namespace

class TestCoreCommands : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES "
                                  "(1, 1, '常食', 50), (1, 2, '軟食', 20), (2, 1, '常食', 30)"));
        runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '中旬')"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                                  "(1, '2026-04-11', 1, 1, 1, 40, '予定'), (2, '2026-04-24', 2, 1, 2, 12, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                                  "(1, 1, '一', 40, 1), (2, 1, '二', 40, 2), (3, 2, '他', 12, 1), (4, 2, '他二', 12, 2)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (2, 1, 1, 101, '20')"));
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 単総区分, 使用単位, 使用係数, 廃棄率, 熱量) "
                                  "VALUES (1, 101, '精白米', 1, 'g', 1, 0, 356)"));
    }
    void cleanup() { m_db.reset(); }

    // The slot belongs to the session: read from the masters and the plan
    // row, changed by the user's choices and by a move, each change said.
    void slotFromTheMasters()
    {
        KondateSession s(1);
        RecordingUser user;
        s.setUser(&user);
        QSignalSpy changed(s.slotChoices(), &SlotChoices::slotChanged);
        load(s);
        const MealSlot &m = s.slotChoices()->mealSlot();
        QCOMPARE(m.periodCaptions[0], QStringLiteral("４月中旬"));
        QCOMPARE(m.markedPeriod, 0);
        QCOMPARE(m.days.size(), 10);
        QCOMPARE(s.slot(), (kondate::Slot{QDate(2026, 4, 11), 1, 1, 1, true}));
        QCOMPARE(s.dish().name, QStringLiteral("一"));
        QVERIFY(!changed.isEmpty());
        QVERIFY(user.log.isEmpty());

        // The second department lists its own diet kinds; the place is kept
        // when the list has it.
        s.slotChoices()->choose(MealSlot::Syokusyu, 1);
        QCOMPARE(s.headCount(), QStringLiteral("20"));
        s.slotChoices()->choose(MealSlot::Bumon, 1);
        QCOMPARE(m.entries[MealSlot::Syokusyu].size(), 1);
        QCOMPARE(m.chosen[MealSlot::Syokusyu], 0);
        QCOMPARE(s.headCount(), QStringLiteral("30"));

        // A typed day counts once it names a listed day; Enter shows it.
        s.slotChoices()->choose(MealSlot::Bumon, 0);
        s.slotChoices()->typeDay(QStringLiteral("4/12"));
        QCOMPARE(s.slot().date, QDate(2026, 4, 12));
        QVERIFY(s.slotChoices()->takeTypedDay());
        QCOMPARE(m.dayText, QStringLiteral("04月12日"));
        QCOMPARE(user.log, QStringList{QStringLiteral("focus Syokusyu")});
        s.slotChoices()->typeDay(QStringLiteral("3/1"));
        QVERIFY(!s.slot().complete);
        QVERIFY(!s.slotChoices()->takeTypedDay());
        QCOMPARE(user.log.mid(1), (QStringList{QStringLiteral("tell 日付エラー|日付を入力して下さい．"),
                                              QStringLiteral("focus Days")}));

        // A move: the period, day, department, diet kind and meal of the
        // dish, and its texts for the questions.
        QVERIFY(s.MoveKyusyoku(QDate(2026, 4, 24), 2, 1, 2, 4));
        QCOMPARE(m.markedPeriod, 1);
        QCOMPARE(s.slot(), (kondate::Slot{QDate(2026, 4, 24), 2, 1, 2, true}));
        QCOMPARE(*s.kondateId(), 4);
        const SlotChoices::Texts t = s.slotChoices()->texts();
        QCOMPARE(QStringList({t.day, t.bumon, t.syokusyu, t.syokuji}),
                 (QStringList{"04月24日", "別館", "常食", "昼食"}));
        QVERIFY(s.slotChoices()->SlotClickOn());
    }

    // Each command on the second dish of the first day's breakfast: what it
    // asks and opens, in order, and what it leaves stored.
    void commands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("tuika"); // add mode on first
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("stored"); // dishes of meal 1 and their 食数 after
        using C = KondateCommand;
        const QString both = QStringLiteral("1:40,2:40");
        QTest::newRow("献立削除 yes") << int(C::KondateDel) << false << QList<bool>{true}
                                    << QStringList{"hide pickers", "ask 給食の削除|〔二〕を削除してもよろしいですか？",
                                                   "unmark 6"}
                                    << "1:40";
        QTest::newRow("献立削除 no") << int(C::KondateDel) << false << QList<bool>{false}
                                   << QStringList{"hide pickers", "ask 給食の削除|〔二〕を削除してもよろしいですか？",
                                                  "unmark 6"}
                                   << both;
        QTest::newRow("献立削除 in add mode") << int(C::KondateDel) << true << QList<bool>{}
                                          << QStringList{"tell 操作エラー|追加モードを解除してください．", "unmark 6"}
                                          << both;
        QTest::newRow("総数変更 yes") << int(C::SosuHenko) << false << QList<bool>{true}
                                    << QStringList{"ask 食数の変更|〔04月11日〕〔本館〕〔常食〕〔朝食〕の食数を〔45〕に"
                                                   "変更します\n\rよろしいですか？",
                                                   "unmark 14"}
                                    << "1:45,2:45";
        QTest::newRow("食別削除 yes") << int(C::SyokubetuDel) << false << QList<bool>{true}
                                    << QStringList{"ask 予定献立の食別削除|〔04月11日〕〔本館〕〔常食〕〔朝食〕を削除します"
                                                   "\n\rよろしいですか？",
                                                   "unmark 9"}
                                    << "";
        QTest::newRow("献立一覧 in add mode") << int(C::Mokuji) << true << QList<bool>{}
                                          << QStringList{"open FormKondateMokuji 1"} << both;
        QTest::newRow("献立リスト") << int(C::KondateList) << false << QList<bool>{}
                                  << QStringList{"open FormKondateList "} << both;
        QTest::newRow("食別操作") << int(C::Syokubetu) << false << QList<bool>{}
                                << QStringList{"open FormKondateItiran 1"} << both;
        QTest::newRow("食別複写") << int(C::SyokubetuCopy) << false << QList<bool>{}
                                << QStringList{"run FormKondateSyokusyuCopy.SyokubetuCopyShow"} << both;
        QTest::newRow("栄養計算") << int(C::EiyoKeisan) << false << QList<bool>{}
                                << QStringList{"eiyo 04月11日 常食 朝食 40 40 二"} << both;
        QTest::newRow("カード登録") << int(C::CardCopy) << false << QList<bool>{}
                                  << QStringList{"unmark 17", "card registration"} << both;
        QTest::newRow("カード登録 without lines") << int(C::CardCopy) << true << QList<bool>{}
                                             << QStringList{"tell ｶｰﾄﾞ複写エラー|献立名と食品名を入力して下さい．"}
                                             << both;
        QTest::newRow("カード表示") << int(C::KondateSel) << false << QList<bool>{} << QStringList{"card picker"}
                                  << both;
        QTest::newRow("次へ") << int(C::Next) << false << QList<bool>{} << QStringList{} << both;
    }
    void commands()
    {
        QFETCH(int, command);
        QFETCH(bool, tuika);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, log);
        QFETCH(QString, stored);
        KondateSession s(1);
        RecordingUser user;
        s.setUser(&user);
        load(s);
        s.run(KondateCommand::Next);
        QCOMPARE(s.dish().name, QStringLiteral("二"));
        if (tuika)
            s.run(KondateCommand::Tuika);
        if (command == KondateCommand::SosuHenko)
            s.setHeadCount(QStringLiteral("45"));
        user.answers = answers;
        user.log.clear();
        s.run(KondateCommand::Command(command));
        QCOMPARE(user.log, log);
        QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(献立ID || ':' || 食数, ',') FROM 給食内訳 "
                                           "WHERE 給食ID = 1"))
                     .toString(),
                 stored);
        if (command == KondateCommand::Next)
            QCOMPARE(s.dish().name, QStringLiteral("二")); // the last dish stays
        if (command == KondateCommand::Mokuji)
            QCOMPARE(s.tuikaMode(), 0);
    }

    // Without a user nothing is shown and every question is answered no.
    void withoutUser()
    {
        KondateSession s(1);
        load(s);
        s.run(KondateCommand::KondateDel);
        s.run(KondateCommand::SyokubetuDel);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 給食ID = 1")), 2);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestCoreCommands)
#include "tst_core_commands.moc"
