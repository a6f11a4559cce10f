#include "support/TestSupport.h"

#include "db/Database.h"
#include "db/Schema.h"

#include <QFileInfo>
#include <QSqlQuery>

using schema::JetType;

namespace {

QStringList split(const char *spaceSeparated)
{
    // Empty parts are dropped, so a doubled space adds no blank name; a name itself cannot contain
    // a space.
    return QString::fromUtf8(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString declaredType(const QString &table, const QString &column)
{
    // Reads the type SQLite recorded for the column on the default db connection. Returns a null
    // QString when the table or column is unknown.
    auto q = db::select(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?"),
                        {table, column});
    return q && q->next() ? q->value(0).toString() : QString();
}

// A throw-away in-memory connection for createSchema itself.
class MemoryDb {
public:
    MemoryDb()
    {
        // A named QSQLITE connection on ":memory:" keeps the schema built here apart from the
        // default connection that TestDatabase uses.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
    }
    ~MemoryDb()
    {
        // Closing and unregistering the connection discards the in-memory database with it.
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    // Passing false fetches the registered handle without opening it again.
    QSqlDatabase db() const { return QSqlDatabase::database(name(), false); }
    static QString name() { return QStringLiteral("tst_schema_memory"); }
};

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // The food data file carries the columns in the table's physical order.
    void foodColumnsInFileOrder()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        // The food columns in physical order. The count check catches a name lost or split in this
        // text.
        const QStringList expected = split(
            "食品ID 食品名 食品よみ Pg 群コード 商店1ID 商店2ID 単総区分 発在区分 実括区分 "
            "使用単位 使用係数 調理単位 調理係数 発注単位 発注係数 廃棄率 熱量 動物性蛋白 "
            "植物性蛋白 脂質 糖質 繊維 ｶﾙｼｳﾑ 鉄 ﾅﾄﾘｳﾑ ｶﾘｳﾑ VA効力 VB1 VB2 VC VD "
            "食品番号 熱量kJ 水分 蛋白質 灰分 マグネシウム リン 亜鉛 銅 マンガン VAレチノール "
            "VAカロテン VE VK Vナイアシン VB6 V葉酸 飽和 一価不飽和 多価不飽和 コレステロール "
            "繊維水溶性 繊維不溶性 食塩相当量 登録年月日 VB12_COPY Vパントテン酸_COPY VB12 "
            "Vパントテン酸");
        QCOMPARE(expected.size(), 61);
        // The created table and the catalogue entry must both give this exact order.
        QCOMPARE(db::columnNames(QStringLiteral("食品")), expected);
        QCOMPARE(schema::table(QStringLiteral("食品"))->columnNames(), expected);
    }

    void orderTableColumnsInOrder()
    {
        TestDatabase t;
        const QStringList expected = split(
            "部門ID 商店ID 食種ID 月日 日付 食品ID 食品単位 食別1発注量 食別2発注量 食別3発注量 "
            "食別4発注量 食別5発注量 順番");
        QCOMPARE(db::columnNames(QStringLiteral("P_発注")), expected);
        // No text column of P_発注 may have its zeroLength flag set.
        for (const schema::Column &c : schema::table(QStringLiteral("P_発注"))->columns)
            if (c.type == JetType::Text)
                QVERIFY2(!c.zeroLength, qPrintable(c.name));
    }

    void everyCatalogueTableIsCreatedInOrder()
    {
        TestDatabase t;
        // There are 38 catalogue tables. The count query leaves out the stamp table, so the
        // database must hold exactly those 38 besides it.
        QCOMPARE(schema::tables().size(), 38);
        // Beside them, the program's own stamp of the print table.
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> ?"),
                            {schema::kPrintTableStamp})
                     .toInt(),
                 38);
        QVERIFY(db::tableExists(schema::kPrintTableStamp));
        for (const schema::Table &tab : schema::tables()) {
            QVERIFY2(db::tableExists(tab.name), qPrintable(tab.name));
            QCOMPARE(db::columnNames(tab.name), tab.columnNames());
            for (const schema::Column &c : tab.columns) {
                // Text columns carry a positive size and every other type a size of 0.
                // catalogueFacts pins some of the actual sizes.
                if (c.type == JetType::Text)
                    QVERIFY2(c.size > 0, qPrintable(tab.name + QLatin1Char('.') + c.name));
                else
                    QCOMPARE(c.size, 0);
            }
        }
    }

    // The only defaults of the schema: a food inserted without its flags is
    // per person, ordered and exact (単総区分, 発在区分, 実括区分); every
    // other column of a new row stays empty.
    void onlyTheFoodFlagsHaveADefault()
    {
        TestDatabase t;
        QStringList defaults;
        // Lists every column default in every table as table.column=default, in catalogue order.
        auto q = db::select(QStringLiteral("SELECT m.name || '.' || c.name || '=' || c.dflt_value FROM sqlite_master m, "
                                           "pragma_table_info(m.name) c WHERE m.type = 'table' "
                                           "AND c.dflt_value IS NOT NULL"));
        while (q && q->next())
            defaults << q->value(0).toString();
        QCOMPARE(defaults, (QStringList{QStringLiteral("食品.単総区分=1"), QStringLiteral("食品.発在区分=1"),
                                        QStringLiteral("食品.実括区分=1")}));
        // Inserts a food with only 食品番号 and 食品名, so every other column takes its default or stays
        // null.
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品番号, 食品名) VALUES (1, '新しい食品')")));
        // quote() renders the three defaults as 1 and absent values as NULL, giving 111NULLNULL.
        QCOMPARE(db::scalar(QStringLiteral("SELECT quote(単総区分) || quote(発在区分) || quote(実括区分) || "
                                           "quote(使用係数) || quote(商店1ID) FROM 食品"))
                     .toString(),
                 QStringLiteral("111NULLNULL"));
    }

    void everyViewRuns()
    {
        TestDatabase t;
        QCOMPARE(schema::viewNames().size(), 5);
        for (const QString &v : schema::viewNames()) {
            QVERIFY2(db::viewExists(v), qPrintable(v));
            DbError err;
            // LIMIT 1 is enough to make SQLite compile and run each view's query; the error text
            // goes into the failure message.
            QVERIFY2(db::select(QStringLiteral("SELECT * FROM ") + db::quoteIdentifier(v) + QStringLiteral(" LIMIT 1"),
                                {}, &err),
                     qPrintable(v + QLatin1Char(' ') + err.text()));
        }
        // The ledger builder names the view after its base table.
        QVERIFY(db::select(QStringLiteral("SELECT * FROM \"栄養出納クエリー\" AS \"給食\" WHERE \"給食\".\"部門ID\" = ?"), {1}));
    }

    // Edits through the saved queries reach their base tables.
    void editsThroughViews()
    {
        TestDatabase t;
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"給食\" (\"ID\", \"月日\", \"部門ID\", \"種ID\", \"食ID\", \"総数\", \"区\") VALUES (1, '2026-04-01', 1, 1, 1, 10, '予定')")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"給食内訳\" (\"献立ID\", \"給食ID\", \"献立名\", \"食数\", \"順番\") VALUES (7, 1, 'ごはん', 10, 1)")));
        // The view renders 月日 2026-04-01 as "4月 1日", padding the day with a space.
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"日付\" FROM \"給食クエリー\"")).toString(), QStringLiteral("4月 1日"));
        // The update goes through the view, and the next check reads it back from 給食内訳.
        QVERIFY(db::exec(QStringLiteral("UPDATE \"給食クエリー\" SET \"献立名\" = ?, \"食数\" = ? WHERE \"献立ID\" = 7"), {QStringLiteral("麦ごはん"), 12}));
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"献立名\" || '/' || \"食数\" FROM \"給食内訳\" WHERE \"献立ID\" = 7")).toString(),
                 QStringLiteral("麦ごはん/12"));

        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"献立内訳クエリー\" (\"献立ID\", \"行\", \"項\", \"食品ID\", \"数量\") VALUES (7, 1, 1, 100, '80')")));
        // A line with a null food and quantity is still accepted into the base table.
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"献立内訳クエリー\" (\"献立ID\", \"行\", \"項\", \"食品ID\", \"数量\") VALUES (7, 2, 1, NULL, NULL)")));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"献立内訳\" WHERE \"献立ID\" = 7")).toInt(), 2);
        // A line whose food is missing still shows, with no 総量.
        QVERIFY(db::scalar(QStringLiteral("SELECT \"総量\" FROM \"献立内訳クエリー\" WHERE \"行\" = 1")).isNull());
        // Deleting through the view removes both lines from 献立内訳.
        QVERIFY(db::exec(QStringLiteral("DELETE FROM \"献立内訳クエリー\" WHERE \"献立ID\" = 7")));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"献立内訳\"")).toInt(), 0);

        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食品群別食料構成\" (\"部門ID\", \"食種ID\", \"分類ID\", \"食品群ID\", \"g当熱量\") VALUES (1, 1, 20, 200, 350)")));
        // 使用量 is set through the view with the row's g当熱量 at 350, and the view then reports 熱量
        // 175.
        QVERIFY(db::exec(QStringLiteral("UPDATE \"Q_食品群別食料構成\" SET \"使用量\" = ? WHERE \"部門ID\" = 1 AND \"食種ID\" = 1 AND \"群コード\" = 200"), {50.0}));
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"熱量\" FROM \"Q_食品群別食料構成\"")).toDouble(), 175.0);
    }

    void seedRows()
    {
        TestDatabase t;
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"Version\" FROM \"A_DB_Info\" WHERE \"ID\" = 1")).toInt(), 5);
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"分類名\" || '/' || \"表示コード\" FROM \"食品分類\" WHERE \"分類ID\" = 20")).toString(),
                 QStringLiteral("栄養補助食品/20"));
        auto g = db::select(QStringLiteral("SELECT \"分類ID\", \"食品群名\", \"順\", \"商店1ID\", \"商店2ID\", \"１日当り標準量\", \"検収\" FROM \"食品群\" WHERE \"群コード\" = 200"));
        QVERIFY(g && g->next());
        QCOMPARE(g->value(0).toInt(), 20);
        QCOMPARE(g->value(1).toString(), QStringLiteral("栄養補助食品"));
        QCOMPARE(g->value(2).toInt(), 90);
        // The seeded group has no shops, and its standard amount and 検収 are zero.
        QVERIFY(g->value(3).isNull());
        QVERIFY(g->value(4).isNull());
        QCOMPARE(g->value(5).toDouble(), 0.0);
        QCOMPARE(g->value(6).toInt(), 0);

        // The seed's plan row follows the day of creation: days 1–10 give 上旬, 11–20 give 中旬, and
        // later days give 下旬.
        const QDate today = QDate::currentDate();
        auto p = db::select(QStringLiteral("SELECT \"現在予定処理年\", \"現在予定処理月\", \"現在予定処理旬\" FROM \"現在予定処理月\" WHERE \"ID\" = 1"));
        QVERIFY(p && p->next());
        QCOMPARE(p->value(0).toInt(), today.year());
        QCOMPARE(p->value(1).toInt(), today.month());
        QCOMPARE(p->value(2).toString(),
                 today.day() <= 10 ? QStringLiteral("上旬") : today.day() <= 20 ? QStringLiteral("中旬") : QStringLiteral("下旬"));
        // The seed writes exactly one plan row.
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"現在予定処理月\"")).toInt(), 1);
    }

    void planPeriodOfTheDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("period");
        QTest::newRow("1st") << QDate(2026, 4, 1) << QStringLiteral("上旬");
        QTest::newRow("10th") << QDate(2026, 4, 10) << QStringLiteral("上旬");
        QTest::newRow("11th") << QDate(2026, 4, 11) << QStringLiteral("中旬");
        QTest::newRow("20th") << QDate(2026, 4, 20) << QStringLiteral("中旬");
        QTest::newRow("21st") << QDate(2026, 4, 21) << QStringLiteral("下旬");
        QTest::newRow("28 Feb") << QDate(2027, 2, 28) << QStringLiteral("下旬");
        QTest::newRow("31st") << QDate(2026, 12, 31) << QStringLiteral("下旬");
    }
    void planPeriodOfTheDay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, period);
        MemoryDb m;
        DbError err;
        // createSchema takes the day explicitly, so each row fixes the expected 旬 without
        // depending on the clock.
        QVERIFY2(schema::createSchema(m.db(), &err, day), qPrintable(err.text()));
        auto p = db::select(QStringLiteral("SELECT \"現在予定処理年\", \"現在予定処理月\", \"現在予定処理旬\" FROM \"現在予定処理月\" WHERE \"ID\" = 1"),
                            {}, nullptr, m.db());
        QVERIFY(p && p->next());
        QCOMPARE(p->value(0).toInt(), day.year());
        QCOMPARE(p->value(1).toInt(), day.month());
        QCOMPARE(p->value(2).toString(), period);
    }

    // Typed keys refuse an empty key instead of filling one in.
    void typedKeysRefuseNull_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("食事名") << QStringLiteral("INSERT INTO \"食事名\" (\"食ID\", \"食事名\") VALUES (NULL, 'x')");
        QTest::newRow("献立ｾﾚｸﾀ") << QStringLiteral("INSERT INTO \"献立ｾﾚｸﾀ\" (\"Pg\", \"ページ名\") VALUES (NULL, 'x')");
        QTest::newRow("ｾﾚｸﾀ品") << QStringLiteral("INSERT INTO \"ｾﾚｸﾀ品\" (\"Pg\", \"ページ名\") VALUES (NULL, 'x')");
        QTest::newRow("食品分類") << QStringLiteral("INSERT INTO \"食品分類\" (\"分類ID\", \"分類名\") VALUES (NULL, 'x')");
        QTest::newRow("食品群") << QStringLiteral("INSERT INTO \"食品群\" (\"群コード\", \"食品群名\") VALUES (NULL, 'x')");
        QTest::newRow("商店マスター") << QStringLiteral("INSERT INTO \"商店マスター\" (\"商店ID\", \"商店名\") VALUES (NULL, 'x')");
        QTest::newRow("単位マスター") << QStringLiteral("INSERT INTO \"単位マスター\" (\"単位ID\", \"単位名\") VALUES (NULL, 'x')");
        QTest::newRow("現在予定処理月") << QStringLiteral("INSERT INTO \"現在予定処理月\" (\"ID\") VALUES (NULL)");
        // A null in one part of a composite key fails as well.
        QTest::newRow("食種 part") << QStringLiteral("INSERT INTO \"食種\" (\"部門ID\", \"種ID\") VALUES (1, NULL)");
        QTest::newRow("食品群別食料構成 part") << QStringLiteral("INSERT INTO \"食品群別食料構成\" (\"部門ID\", \"食種ID\", \"分類ID\", \"食品群ID\") VALUES (1, 1, NULL, 10)");
        // 部門名 is not a key, but it is a required column and also refuses null.
        QTest::newRow("部門名 required") << QStringLiteral("INSERT INTO \"部門マスター\" (\"部門ID\", \"部門名\") VALUES (1, NULL)");
    }
    void typedKeysRefuseNull()
    {
        QFETCH(QString, sql);
        TestDatabase t;
        DbError err;
        // The insert must fail and report its error through err.
        QVERIFY(!db::exec(sql, {}, &err));
        QCOMPARE(err.number, 19); // SQLITE_CONSTRAINT
    }

    void allocatedKeyIsFilledIn()
    {
        TestDatabase t;
        // 給食 takes its key as given.
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"給食\" (\"ID\", \"区\") VALUES (41, '予定')")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"栄養管理状況ヘッダ\" (\"部門ID\") VALUES (1)")));
        // 管理状況ID is allocated when left out, and the first row gets 1.
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"管理状況ID\" FROM \"栄養管理状況ヘッダ\"")).toInt(), 1);
        // Foods without a code may be many; a code is unique.
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食品\" (\"食品番号\") VALUES (1)")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食品\" (\"食品番号\") VALUES (2)")));
        QVERIFY(db::exec(QStringLiteral("UPDATE \"食品\" SET \"食品ID\" = 100 WHERE \"食品番号\" = 1")));
        // A second food given the key 100, which the first food already holds, is refused.
        QVERIFY(!db::exec(QStringLiteral("UPDATE \"食品\" SET \"食品ID\" = 100 WHERE \"食品番号\" = 2")));
    }

    // Facts of the catalogue that the upgrade, the print fix-ups and the food
    // data file rely on, with the declared type a new database shows.
    void catalogueFacts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("declared");
        // Each row is named table.column, and the JetType goes into the int column as its
        // underlying value.
        auto row = [](const char *t, const char *c, JetType type, int size, const char *decl) {
            QTest::addRow("%s.%s", t, c) << QString::fromUtf8(t) << QString::fromUtf8(c) << int(type)
                                          << size << QString::fromLatin1(decl);
        };
        row("食品", "VB12", JetType::Single, 0, "REAL");
        row("食品", "登録年月日", JetType::DateTime, 0, "TEXT");
        row("食品", "Pg", JetType::Byte, 0, "INTEGER");
        row("食品", "単総区分", JetType::YesNo, 0, "INTEGER");
        row("食品", "食品名", JetType::Text, 80, "TEXT");
        row("献立カード", "献立名", JetType::Text, 50, "TEXT");
        row("献立カード", "献立よみ", JetType::Text, 50, "TEXT");
        row("部門マスター", "施設名称", JetType::Text, 60, "TEXT");
        row("食品分類", "分類名", JetType::Text, 20, "TEXT");
        row("商店マスター", "敬称", JetType::Text, 10, "TEXT");
        row("給食内訳", "料理の説明", JetType::Memo, 0, "TEXT");
        row("給食費", "給食費", JetType::Currency, 0, "REAL");
        row("P_発注", "部門ID", JetType::Integer, 0, "INTEGER");
        row("発注", "発注量", JetType::Double, 0, "NUMERIC");
        // The same JetType can declare differently: Integer is INTEGER on P_発注.部門ID but INT on
        // 群コード. Each row therefore pins one column.
        row("食品群", "群コード", JetType::Integer, 0, "INT");
        row("給食", "ID", JetType::Long, 0, "INTEGER");
    }
    void catalogueFacts()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, type);
        QFETCH(int, size);
        QFETCH(QString, declared);
        // The catalogue lookup needs no database; the declared type is read only after
        // TestDatabase opens one.
        const schema::Column *c = schema::column(table, column);
        QVERIFY(c);
        QCOMPARE(int(c->type), type);
        QCOMPARE(c->size, size);
        TestDatabase t;
        QCOMPARE(declaredType(table, column), declared);
    }

    // The upgrade appends missing columns from the catalogue: the result
    // declares what a new database declares.
    void appendedColumnsMatchANewDatabase()
    {
        TestDatabase t;
        // A copy of the food entry is renamed 旧食品 and created with its first 32 columns. The
        // remaining 29 are then appended one at a time with ALTER TABLE ADD COLUMN.
        schema::Table food = *schema::table(QStringLiteral("食品"));
        const QList<schema::Column> all = food.columns;
        food.name = QStringLiteral("旧食品");
        food.columns = all.mid(0, 32);
        QVERIFY(db::exec(schema::createTableSql(food)));
        for (const schema::Column &c : all.mid(32))
            QVERIFY(db::exec(QStringLiteral("ALTER TABLE \"旧食品\" ADD COLUMN ") + schema::columnDefinition(food, c)));
        // Every column must declare the same type as in 食品, and the order of the columns must
        // match too.
        for (const schema::Column &c : all)
            QCOMPARE(declaredType(QStringLiteral("旧食品"), c.name), declaredType(QStringLiteral("食品"), c.name));
        QCOMPARE(db::columnNames(QStringLiteral("旧食品")), db::columnNames(QStringLiteral("食品")));
    }

    void createDatabaseNeverOverwrites()
    {
        QTemporaryDir dir;
        // A file at the target path that is not a database must make createDatabase fail and keep
        // its bytes.
        const QString path = dir.path() + QStringLiteral("/Menudex5.mdb");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        DbError err;
        QVERIFY(!schema::createDatabase(path, &err));
        QVERIFY(err.isError());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
        f.close();

        // An existing database is refused the same way and keeps its rows.
        const QString second = dir.path() + QStringLiteral("/second.mdb");
        // A second, real database gets one row, so a repeated createDatabase on it can be shown to
        // fail without losing that row.
        QVERIFY(schema::createDatabase(second, &err));
        QVERIFY(db::open(second));
        // The insert has no column list, so it relies on 食事名 having exactly two columns.
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, '朝食')")));
        db::close();
        QVERIFY(!schema::createDatabase(second, &err));
        QVERIFY(db::open(second));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 1);
        db::close();
    }

    // A new file has had every step of the upgrade: it records the current
    // schema revision.
    void newDatabaseHasTheCurrentRevision()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Menudex5.mdb");
        DbError err;
        QVERIFY2(schema::createDatabase(path, &err), qPrintable(err.text()));
        // fileRevision reads the revision stored in the file, and for a new file it must equal
        // kRevision.
        QCOMPARE(schema::fileRevision(path, &err), int(schema::kRevision));
    }

    void failedCreationLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Menudex5.mdb");
        // Only an INSERT whose SQL mentions 現在予定処理旬 fails, which is the writing of the plan seed
        // row.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("現在予定処理旬")) && sql.startsWith(QStringLiteral("INSERT")); });
        DbError err;
        const bool made = schema::createDatabase(path, &err);
        db::setFailureInjector({});
        QVERIFY(!made);
        QCOMPARE(err.number, 9999);
        // Neither the database file nor SQLite's -journal file may remain after the failure.
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        // The name is free again for a later attempt.
        QVERIFY2(schema::createDatabase(path, &err), qPrintable(err.text()));
    }
};

// The moc include follows because Q_OBJECT is declared in this .cpp file.
ZENBAKO_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
