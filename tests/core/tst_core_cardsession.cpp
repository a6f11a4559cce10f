// The recipe-card editor without a screen: the card session lists a page's
// cards by kana, walks them, adds a card to the page chosen at 追加, refuses
// texts that do not fit, keeps a card whose save failed on screen, and
// deletes a card with its lines. This program links only the core libraries.

#include "support/core/CoreTestSupport.h"

#include "menu/KondateCardSession.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
QStringList texts(const Notices &notices)
{
    QStringList out;
    for (const Notice &n : notices)
        out << n.title + QLatin1Char('|') + n.text;
    return out;
}

// The stored cards as "id:name:page", by id.
QString cards()
{
    return db::scalar(QStringLiteral("SELECT group_concat(c, ' ') FROM (SELECT 献立ID || ':' || 献立名 || ':' || Pg "
                                     "AS c FROM 献立カード ORDER BY 献立ID)"))
        .toString();
}

// What the session shows: the id, the name and the lines' foods.
QString shown(const KondateCardSession &s)
{
    QStringList foods;
    for (const utiwake::Line &l : s.lines())
        foods << QString::number(l.syokuhinId);
    return (s.cardId() ? QString::number(*s.cardId()) : QStringLiteral("-")) + QLatin1Char('|') + s.card().name
           + QLatin1Char('|') + foods.join(u',');
}
} // namespace

class TestCoreCardSession : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主菜'), (2, '副菜')"));
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名) VALUES (1, 101, 'だいこん')"));
        runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, 献立よみ, Pg) VALUES "
                                  "(3, '煮物', 'ﾆﾓﾉ', 1), (7, '和え物', 'ｱｴﾓﾉ', 2), (9, 'カレー', 'ｶﾚｰ', 1)"));
        runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (3, 1, 1, 101, '30')"));
    }
    void cleanup()
    {
        db::setFailureInjector({});
        m_db.reset();
    }

    // A page's cards walked to both ends; a card added while another page
    // is chosen is filed in the page of 追加, and 次 in add mode starts the
    // next new card.
    void browseAndAdd()
    {
        KondateCardSession s;
        QSignalSpy counts(&s, &KondateCardSession::countChanged);
        Notices n;
        s.setPage(1);
        s.chooseKana(10, &n);
        QCOMPARE(counts.last().at(0).toInt(), 2);
        QCOMPARE(shown(s), QStringLiteral("9|カレー|")); // by reading
        QCOMPARE(s.step(-1, &n), KondateCardSession::Step::AtEdge);
        QCOMPARE(s.step(1, &n), KondateCardSession::Step::Moved);
        s.showCard(&n);
        QCOMPARE(shown(s), QStringLiteral("3|煮物|101"));
        QCOMPARE(s.step(1, &n), KondateCardSession::Step::AtEdge);
        s.showCard(&n);
        QCOMPARE(shown(s), QStringLiteral("3|煮物|101"));
        QCOMPARE(texts(n), (QStringList{QStringLiteral("データの移動|データの先頭です"),
                                        QStringLiteral("データの移動|データの最後です")}));
        s.chooseKana(2, &n); // サ: none
        QCOMPARE(shown(s), QStringLiteral("-||"));
        QCOMPARE(counts.last().at(0).toInt(), 0);

        n.clear();
        s.chooseKana(10, &n);
        QVERIFY(s.startAdding(&n));
        QCOMPARE(shown(s), QStringLiteral("10||"));
        s.setPage(2);
        s.setText(KondateCardSession::Name, QStringLiteral("白和え"));
        s.setText(KondateCardSession::Yomi, QStringLiteral("ｼﾗｱｴ"));
        QVERIFY(s.save(&n));
        s.setText(KondateCardSession::Ryori, QStringLiteral("和える"));
        QVERIFY(s.save(&n));
        QCOMPARE(s.step(1, &n), KondateCardSession::Step::Added);
        QCOMPARE(shown(s), QStringLiteral("11||"));
        s.endAdding();
        QVERIFY(n.isEmpty());
        QCOMPARE(cards(), QStringLiteral("3:煮物:1 7:和え物:2 9:カレー:1 10:白和え:1"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 調理方法 FROM 献立カード WHERE 献立ID = 10")).toString(),
                 QStringLiteral("和える"));
    }

    // What is not saved: a card without a name, texts too long for their
    // columns, a failed write; a card cannot be added without a page.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no name") << QString() << false << QString();
        QTest::newRow("name too long") << QString(51, QChar(0x3042)) << false << QStringLiteral("献立登録エラー");
        QTest::newRow("failed write") << QStringLiteral("煮物改") << true << QStringLiteral("データベースエラー");
    }
    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, failing);
        QFETCH(QString, notice);
        KondateCardSession s;
        Notices n;
        s.setPage(1);
        s.chooseKana(10, &n);
        s.setText(KondateCardSession::Name, name);
        if (failing)
            db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE 献立カード")); });
        QCOMPARE(s.save(&n), notice.isEmpty());
        QCOMPARE(n.isEmpty() ? QString() : n.first().title, notice);
        QCOMPARE(cards(), QStringLiteral("3:煮物:1 7:和え物:2 9:カレー:1"));

        KondateCardSession noPage;
        n.clear();
        QVERIFY(!noPage.startAdding(&n));
        QVERIFY(!noPage.adding());
        QCOMPARE(n.first().title, QStringLiteral("設定エラー"));
    }

    // A delete takes the card's lines with it and lists the page again; a
    // failed delete keeps the card shown.
    void deleteShown()
    {
        KondateCardSession s;
        Notices n;
        s.setPage(1);
        s.chooseKana(10, &n);
        s.step(1, &n);
        s.showCard(&n);
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("DELETE FROM 献立カード")); });
        QVERIFY(!s.deleteShown(&n));
        db::setFailureInjector({});
        QCOMPARE(n.size(), 1);
        QCOMPARE(shown(s), QStringLiteral("3|煮物|101"));
        QVERIFY(s.deleteShown(&n));
        QCOMPARE(shown(s), QStringLiteral("-||"));
        QCOMPARE(s.cardCount(), 1);
        QCOMPARE(cards(), QStringLiteral("7:和え物:2 9:カレー:1"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 献立明細")).toInt(), 0);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestCoreCardSession)
#include "tst_core_cardsession.moc"
