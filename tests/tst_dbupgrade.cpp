#include "support/TestSupport.h"

#include "app/DbUpgrade.h"
#include "base/Globals.h"
#include "base/Logger.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SchemaFunctions.h"
#include "masters/FoodCommands.h"
#include "report/LogViewer.h"
#include "ui/SchemaMessages.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// The columns the column rule appends, in the upgrade's order, with their
// group (3, 5, 6).
struct RuleColumn {
    int group;
    QString table;
    QString column;
};

QList<RuleColumn> ruleColumns()
{
    QList<RuleColumn> out;
    auto add = [&](int g, const char *t, std::initializer_list<const char *> cols) {
        for (const char *c : cols)
            out << RuleColumn{g, QString::fromUtf8(t), QString::fromUtf8(c)};
    };
    add(3, "食品分類", {"表示コード"});
    add(3, "食品", {"食品番号", "熱量kJ", "水分", "蛋白質", "灰分", "マグネシウム", "リン", "亜鉛", "銅",
                    "マンガン", "VAレチノール", "VAカロテン", "VE", "VK", "Vナイアシン", "VB6", "VB12",
                    "V葉酸", "Vパントテン酸", "飽和", "一価不飽和", "多価不飽和", "コレステロール",
                    "繊維水溶性", "繊維不溶性", "食塩相当量", "登録年月日"});
    add(3, "部門マスター", {"施設名称", "施設所在地", "管理者氏名", "県番号"});
    add(3, "商店マスター", {"敬称"});
    add(5, "印刷献立明細", {"水分"});
    add(6, "基準栄養量", {"水分", "ｶﾘｳﾑ"});
    add(6, "栄養管理状況", {"水分", "ｶﾘｳﾑ"});
    add(6, "食品群", {"検収"});
    add(6, "栄養管理状況ヘッダ", {"給食費"});
    add(6, "標準食料構成設定", {"印刷順"});
    add(6, "栄養計算", {"ID", "水分"});
    return out;
}

const QString kTitle = QStringLiteral("５訂対応DB作成");
const QString kFailureText = QStringLiteral(
    "５訂対応データベースの作成に失敗しました。更新記録を表示しますので印刷してください。");

enum Shape {
    Oldest,        // every added column and table gone, seed rows gone
    RetypePending, // current columns, but VB12_COPY/Vパントテン酸_COPY and the marker gone
    Current,       // the marker row (1, 5)
    CurrentNoDefault, // the marker row, 食品 as files made before 単総区分 had its default
    CurrentFlagDefault, // the marker row, 食品 as files made when only 単総区分 had one
    CurrentOtherDefaults, // the marker row, 食品's flags with defaults other than 1, one of them named
    CurrentText5,  // the marker holds the text "5"
    NoMarkerRow,   // A_DB_Info without row 1
    Version4,      // marker row with 4
    MissingFood,   // no 食品 table, no marker
};

bool run(const QString &sql, const QVariantList &params = {})
{
    DbError err;
    if (!db::exec(sql, params, &err)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(err.text()));
        return false;
    }
    return true;
}

QString q(const QString &s)
{
    return db::quoteIdentifier(s);
}

// Rows of data in the tables the upgrade touches, written through the
// columns the shape has.
void fillData(bool withVitamins)
{
    run(QStringLiteral("INSERT INTO \"食品分類\" (\"分類ID\", \"分類名\") VALUES (1, '穀類'), (2, '野菜類')"));
    run(QStringLiteral("INSERT INTO \"食品群\" (\"分類ID\", \"群コード\", \"食品群名\", \"順\", \"商店1ID\") "
                       "VALUES (1, 100, '米', 1, 3), (2, 101, '緑黄色野菜', 2, NULL)"));
    run(QStringLiteral("INSERT INTO \"部門マスター\" (\"部門ID\", \"部門名\", \"役職名\") VALUES (1, '本館', '栄養士')"));
    run(QStringLiteral("INSERT INTO \"商店マスター\" (\"商店ID\", \"商店名\", \"商店よみ\") VALUES (3, '米穀店', 'ﾍﾞｲｺｸﾃﾝ')"));
    const QString food = QStringLiteral("INSERT INTO \"食品\" (\"食品ID\", \"食品名\", \"食品よみ\", \"群コード\", "
                                        "\"熱量\", \"脂質\", \"使用単位\", \"単総区分\", \"発在区分\", \"実括区分\"%1) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2)");
    const QString withV = withVitamins ? QStringLiteral(", \"VB12\", \"Vパントテン酸\"") : QString();
    const QString marks = withVitamins ? QStringLiteral(", ?, ?") : QString();
    const QString sql = food.arg(withV, marks);
    // The flags 単総区分, 発在区分, 実括区分: empty, False or True.
    const QVariant empty(QMetaType(QMetaType::Int));
    QList<QVariantList> foods = {
        {1001, QStringLiteral("精白米"), QStringLiteral("ｾｲﾊｸﾏｲ"), 100, 356, 0.9, QStringLiteral("g"), empty, empty,
         empty},
        {1002, QStringLiteral("ほうれんそう"), QStringLiteral("ﾎｳﾚﾝｿｳ"), 101, 20, 0.4, QStringLiteral("g"), 0, 1, 0},
        {1003, QStringLiteral("牛乳"), QStringLiteral("ｷﾞｭｳﾆｭｳ"), 101, 67, 3.8, QStringLiteral("ml"), 1, 0, 1},
    };
    if (withVitamins) {
        foods[0] << 0 << 0.66;
        foods[1] << QVariant(QMetaType(QMetaType::Double)) << 0.2;
        foods[2] << 0.3 << 0.55;
    }
    for (const QVariantList &f : foods)
        run(sql, f);
    run(QStringLiteral("INSERT INTO \"献立カード\" (\"献立ID\", \"献立名\", \"献立よみ\", \"料理の説明\", \"Pg\") "
                       "VALUES (?, ?, ?, ?, ?)"),
        {1, QStringLiteral("鶏肉と季節野菜のクリーム煮　バターライス添え　シェフの気まぐれサラダ付き"),
         QStringLiteral("ﾄﾘﾆｸﾄｷｾﾂﾔｻｲﾉｸﾘｰﾑﾆ ﾊﾞﾀｰﾗｲｽｿﾞｴ ｼｪﾌﾉｷﾏｸﾞﾚｻﾗﾀﾞﾂｷ"), QStringLiteral("説明"), 1});
    run(QStringLiteral("INSERT INTO \"献立カード\" (\"献立ID\", \"献立名\", \"献立よみ\") VALUES (2, 'ごはん', '')"));
    run(QStringLiteral("INSERT INTO \"献立カード\" (\"献立ID\", \"献立名\", \"献立よみ\") VALUES (3, NULL, NULL)"));
    run(QStringLiteral("INSERT INTO \"基準栄養量\" (\"部門ID\", \"食種ID\", \"熱量\", \"動物性蛋白\") VALUES (1, 1, 1800, 30.5)"));
    run(QStringLiteral("INSERT INTO \"食品群別食料構成\" (\"部門ID\", \"食種ID\", \"分類ID\", \"食品群ID\", \"使用量\", "
                       "\"g当熱量\") VALUES (1, 1, 1, 100, 250, 3.56)"));
    run(QStringLiteral("INSERT INTO \"栄養計算\" (\"献立食品名\", \"熱量\", \"数量\") VALUES ('精白米', 356, '80')"));
    run(QStringLiteral("INSERT INTO \"印刷献立明細\" (\"献立ID\", \"食品ID\", \"熱量\") VALUES (1, 1001, '285')"));
    run(QStringLiteral("INSERT INTO \"栄養管理状況ヘッダ\" (\"管理状況ID\", \"部門ID\", \"食種ID\") VALUES (1, 1, 1)"));
    run(QStringLiteral("INSERT INTO \"栄養管理状況\" (\"管理状況ID\", \"群ID\", \"使用量\") VALUES (1, 100, 12.5)"));
    run(QStringLiteral("INSERT INTO \"標準食料構成設定\" (\"部門ID\", \"栄養ID\", \"男1\") VALUES (1, 1, 0.25)"));
}

// 献立カード with names of 40 characters and without the work columns, as
// an older file holds it.
void narrowRecipeCards()
{
    run(QStringLiteral("CREATE TABLE \"献立カード_old\" (\"献立ID\" INTEGER PRIMARY KEY, \"献立名\" TEXT(40), "
                       "\"献立よみ\" TEXT(40), \"料理の説明\" TEXT, \"調理方法\" TEXT, \"備考\" TEXT, \"Pg\" INTEGER)"));
    run(QStringLiteral("DROP TABLE \"献立カード\""));
    run(QStringLiteral("ALTER TABLE \"献立カード_old\" RENAME TO \"献立カード\""));
}

// The indexes of 食品 as their statements.
QStringList foodIndexes()
{
    QStringList out;
    auto r = db::select(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '食品' "
                                       "ORDER BY name"));
    while (r && r->next())
        out << r->value(0).toString();
    return out;
}

// 食品 as the files made before its flags had their defaults declare it:
// the same columns, types and indexes, a default 1 only on the columns
// named, and the clauses given after the columns named there. The table is
// empty.
void foodWithDefaultsOf(const QStringList &defaulted = {}, const QHash<QString, QString> &clauses = {})
{
    QStringList defs;
    {
        auto c = db::select(QStringLiteral("SELECT name, type FROM pragma_table_info('食品') ORDER BY cid"));
        while (c && c->next()) {
            const QString name = c->value(0).toString();
            defs << q(name) + u' ' + c->value(1).toString()
                        + (defaulted.contains(name) ? QStringLiteral(" DEFAULT 1") : QString())
                        + (clauses.contains(name) ? u' ' + clauses.value(name) : QString());
        }
    }
    const QStringList indexes = foodIndexes();
    run(QStringLiteral("DROP TABLE \"食品\""));
    run(QStringLiteral("CREATE TABLE \"食品\" (%1)").arg(defs.join(QStringLiteral(", "))));
    for (const QString &sql : indexes)
        if (!sql.isEmpty())  // an index of a key goes with the table
            run(sql);
}

// The declared defaults of 食品's columns that have one ("単総区分=1").
QStringList foodDefaults()
{
    QStringList out;
    auto r = db::select(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info('食品') "
                                       "WHERE dflt_value IS NOT NULL ORDER BY cid"));
    while (r && r->next())
        out << r->value(0).toString() + u'=' + r->value(1).toString();
    return out;
}

// The defaults of 食品 in a new database: its three flags are True.
const QStringList kFoodDefaults{QStringLiteral("単総区分=1"), QStringLiteral("発在区分=1"),
                                QStringLiteral("実括区分=1")};

bool makeShape(Shape shape)
{
    if (shape == CurrentFlagDefault)
        foodWithDefaultsOf({QStringLiteral("単総区分")});
    else if (shape == CurrentOtherDefaults)
        foodWithDefaultsOf({}, {{QStringLiteral("発在区分"), QStringLiteral("CONSTRAINT \"発注の既定\" DEFAULT (0)")},
                                {QStringLiteral("実括区分"), QStringLiteral("DEFAULT -1")}});
    else if (shape != Current && shape != CurrentText5 && shape != MissingFood)
        foodWithDefaultsOf();
    switch (shape) {
    case Oldest:
        run(QStringLiteral("DROP TABLE \"A_DB_Info\""));
        run(QStringLiteral("DROP TABLE \"給食費\""));
        run(QStringLiteral("DROP INDEX \"食品_食品番号\""));
        for (const RuleColumn &c : ruleColumns())
            if (!run(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(q(c.table), q(c.column))))
                return false;
        for (const QString &c : {QStringLiteral("VB12_COPY"), QStringLiteral("Vパントテン酸_COPY")})
            run(QStringLiteral("ALTER TABLE \"食品\" DROP COLUMN %1").arg(q(c)));
        for (const QString &c : kUpgradeStandardColumns)
            run(QStringLiteral("ALTER TABLE \"基準栄養量\" DROP COLUMN %1").arg(q(c)));
        for (const QString &c : kUpgradePerGramColumns)
            run(QStringLiteral("ALTER TABLE \"食品群別食料構成\" DROP COLUMN %1").arg(q(c)));
        narrowRecipeCards();
        run(QStringLiteral("DELETE FROM \"食品分類\""));
        run(QStringLiteral("DELETE FROM \"食品群\""));
        fillData(false);
        break;
    case RetypePending:
        run(QStringLiteral("DROP TABLE \"A_DB_Info\""));
        run(QStringLiteral("ALTER TABLE \"食品\" DROP COLUMN \"VB12_COPY\""));
        run(QStringLiteral("ALTER TABLE \"食品\" DROP COLUMN \"Vパントテン酸_COPY\""));
        fillData(true);
        break;
    case Current:
    case CurrentNoDefault:
    case CurrentFlagDefault:
        fillData(true);
        break;
    case CurrentOtherDefaults:
        fillData(true);
        break;
    case CurrentText5:
        run(QStringLiteral("UPDATE \"A_DB_Info\" SET \"Version\" = '5'"));
        break;
    case NoMarkerRow:
        run(QStringLiteral("DELETE FROM \"A_DB_Info\""));
        break;
    case Version4:
        run(QStringLiteral("UPDATE \"A_DB_Info\" SET \"Version\" = 4"));
        break;
    case MissingFood:
        run(QStringLiteral("DROP TABLE \"A_DB_Info\""));
        run(QStringLiteral("DROP VIEW \"献立内訳クエリー\""));
        run(QStringLiteral("DROP VIEW \"献立明細クエリー\""));
        run(QStringLiteral("DROP TABLE \"食品\""));
        break;
    }
    return true;
}

// Every table's columns (name and declared type) and rows, by rowid.
struct TableState {
    QStringList columns;
    QList<QStringList> rows;
};

QString show(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

QList<QStringList> rowsOf(const QString &table, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << q(c);
    QList<QStringList> rows;
    auto r = db::select(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(u','), q(table)));
    if (!r)
        return rows;
    while (r->next()) {
        QStringList row;
        for (int i = 0; i < columns.size(); ++i)
            row << show(r->value(i));
        rows << row;
    }
    return rows;
}

QMap<QString, TableState> snapshot()
{
    QMap<QString, TableState> out;
    auto t = db::select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList tables;
    while (t && t->next())
        tables << t->value(0).toString();
    for (const QString &name : tables) {
        TableState s;
        auto c = db::select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {name});
        QStringList plain;
        while (c && c->next()) {
            s.columns << c->value(0).toString() + QLatin1Char(' ') + c->value(1).toString();
            plain << c->value(0).toString();
        }
        s.rows = rowsOf(name, plain);
        out.insert(name, s);
    }
    return out;
}

QStringList presentLines(const QString &skipTable = {})
{
    QStringList out;
    QString lastTable;
    for (const RuleColumn &c : ruleColumns()) {
        if (c.table == skipTable) {
            if (lastTable != c.table)
                out << QStringLiteral("NG    ") + c.table + QStringLiteral("テーブル    なし");
            lastTable = c.table;
            continue;
        }
        lastTable = c.table;
        out << QStringLiteral("OK    ") + c.table + u'.' + c.column + QStringLiteral("     追加済み   ");
    }
    return out;
}

// The lines of a first run on the oldest shape.
QStringList addedLines()
{
    QStringList out;
    for (const RuleColumn &c : ruleColumns()) {
        if (c.group == 5) // the meal-cost table comes between the first and second group
            out << QStringLiteral("OK    給食費.部門IDフィールド    追加")
                << QStringLiteral("OK    給食費.食種フィールド    追加")
                << QStringLiteral("OK    給食費.年月フィールド    追加")
                << QStringLiteral("OK    給食費.給食費フィールド    追加")
                << QStringLiteral("OK    給食費テーブル    追加");
        out << QStringLiteral("OK    ") + c.table + u'.' + c.column + QStringLiteral("     追加   ");
    }
    return out;
}

// The log's lines after the date-and-time line, which is checked here.
QStringList logBody()
{
    const auto lines = Logger::readLines(upgradeLogPath());
    if (!lines || lines->isEmpty())
        return {QStringLiteral("<no log>")};
    static const QRegularExpression dateTime(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    if (!dateTime.match(lines->first()).hasMatch())
        return {QStringLiteral("<no date line> ") + lines->first()};
    return lines->mid(1);
}

// Runs the upgrade, answering every box and counting viewer openings.
struct UpgradeRun {
    QList<MessageRequest> boxes;
    int viewerOpens = 0;
    QStringList viewedPaths;
};

UpgradeRun runUpgrade(int expectedBoxes)
{
    UpgradeRun result;
    MessageScript script;
    for (int i = 0; i < expectedBoxes; ++i)
        script.answer(QMessageBox::Ok);
    auto old = LogViewer::setViewerHook([&](QWidget *owner, const QString &path) {
        Q_UNUSED(owner)
        ++result.viewerOpens;
        result.viewedPaths << path;
    });
    const qint16 rc = DBUp5();
    LogViewer::setViewerHook(old);
    if (rc != 0)
        qWarning("DBUp5 returned %d", rc);
    result.boxes = script.shown();
    return result;
}

QStringList boxTexts(const QList<MessageRequest> &boxes)
{
    QStringList out;
    for (const MessageRequest &r : boxes)
        out << QStringLiteral("%1|%2|%3").arg(int(r.icon)).arg(r.title, r.text);
    return out;
}

QString boxText(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    return QStringLiteral("%1|%2|%3").arg(int(icon)).arg(title, text);
}

} // namespace

class TestDbUpgrade : public QObject {
    Q_OBJECT
private slots:
    void init() { db::setFailureInjector({}); }
    void cleanup() { db::setFailureInjector({}); }

    void fixtures_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("viewerOpens");
        QTest::addColumn<QStringList>("log");

        const QString failure = boxText(QMessageBox::Critical, kTitle, kFailureText);
        QTest::newRow("oldest shape") << int(Oldest) << QStringList() << 0 << addedLines();
        QTest::newRow("retype pending") << int(RetypePending) << QStringList() << 0
                                        << presentLines();
        QTest::newRow("current (1, 5)") << int(Current) << QStringList() << 0 << QStringList();
        QTest::newRow("current, 単総区分 without default")
            << int(CurrentNoDefault) << QStringList() << 0 << QStringList();
        QTest::newRow("current, only 単総区分 with its default")
            << int(CurrentFlagDefault) << QStringList() << 0 << QStringList();
        QTest::newRow("marker holds the text 5") << int(CurrentText5) << QStringList() << 0 << QStringList();
        QTest::newRow("marker without row 1")
            << int(NoMarkerRow)
            << QStringList{boxText(QMessageBox::Warning, kTitle,
                                   QStringLiteral("データベースのバージョンの取得に失敗しました。再度バージョン"
                                                  "アップを行いますので結果を確認してください。"))}
            << 0 << (QStringList{QStringLiteral("OK    バージョン取得")} + presentLines());
        QTest::newRow("marker version 4") << int(Version4) << QStringList() << 0
                                          << (QStringList{QStringLiteral("OK    バージョン取得")} + presentLines());
        QTest::newRow("missing 食品") << int(MissingFood) << QStringList{failure, failure} << 2
                                      << presentLines(QStringLiteral("食品"));
    }

    // Each shape comes out with every added column and table, every value
    // kept, the seed rows, and a log whose lines are exactly the expected
    // ones; a current database is left alone.
    void fixtures()
    {
        QFETCH(int, shape);
        QFETCH(QStringList, boxes);
        QFETCH(int, viewerOpens);
        QFETCH(QStringList, log);

        TestDatabase t;
        QVERIFY(t.isValid());
        g_AppPath = t.folder();
        // The reference: a new database's tables and columns.
        const QMap<QString, TableState> fresh = snapshot();
        const QStringList freshDefaults = foodDefaults();
        QVERIFY(makeShape(Shape(shape)));
        const QMap<QString, TableState> before = snapshot();
        const QString schemaBefore = schemaText();

        const UpgradeRun r = runUpgrade(boxes.size());
        QCOMPARE(boxTexts(r.boxes), boxes);
        QCOMPARE(r.viewerOpens, viewerOpens);
        for (const QString &p : r.viewedPaths)
            QCOMPARE(p, t.folder() + QStringLiteral("DB_Error_Log.txt"));
        QCOMPARE(logBody(), log);

        const QMap<QString, TableState> after = snapshot();
        if (shape == Current || shape == CurrentText5) {
            QCOMPARE(schemaText(), schemaBefore);
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QCOMPARE(after.value(it.key()).rows, it.value().rows);
            return;
        }

        // Every value of every table is kept, under the same column names.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QStringList names;
            for (const QString &c : it.value().columns)
                names << c.section(u' ', 0, 0);
            const QList<QStringList> rows = rowsOf(it.key(), names);
            // Only the seed rows are new, and only where they were missing.
            const bool seeded = shape == Oldest
                                && (it.key() == QStringLiteral("食品分類") || it.key() == QStringLiteral("食品群"));
            QCOMPARE(rows.size(), it.value().rows.size() + (seeded ? 1 : 0));
            QCOMPARE(rows.mid(0, it.value().rows.size()), it.value().rows);
        }
        // Every table of a new database is there with every column (the
        // upgrade appends, so the order may differ, except for 食品 whose
        // order the food data file relies on).
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
            if (shape == MissingFood && it.key() == QStringLiteral("食品"))
                continue;
            if (it.key() == QStringLiteral("A_DB_Info"))
                continue; // never written by the upgrade
            QVERIFY2(after.contains(it.key()), qPrintable(it.key()));
            QStringList want, have;
            for (const QString &c : it.value().columns)
                want << c.section(u' ', 0, 0);
            for (const QString &c : after.value(it.key()).columns)
                have << c.section(u' ', 0, 0);
            if (it.key() == QStringLiteral("食品")) {
                // Same names, order, declared types and defaults as a new
                // database.
                QCOMPARE(after.value(it.key()).columns, it.value().columns);
                QCOMPARE(foodDefaults(), freshDefaults);
            } else {
                std::sort(want.begin(), want.end());
                std::sort(have.begin(), have.end());
                QCOMPARE(have, want);
            }
        }
        if (shape == Oldest) {
            // The recipe-card texts are widened and stand after the work columns.
            QCOMPARE(db::columnNames(QStringLiteral("献立カード")),
                     (QStringList{QStringLiteral("献立ID"), QStringLiteral("料理の説明"), QStringLiteral("調理方法"),
                                  QStringLiteral("備考"), QStringLiteral("Pg"), QStringLiteral("wk献立名"), QStringLiteral("wk献立よみ"),
                                  QStringLiteral("献立名"), QStringLiteral("献立よみ")}));
            QCOMPARE(schemafn::definedSize(QStringLiteral("献立カード"), QStringLiteral("献立名")), 50);
            QCOMPARE(schemafn::definedSize(QStringLiteral("献立カード"), QStringLiteral("献立よみ")), 50);
            // 給食費 as the upgrade makes it.
            QCOMPARE(after.value(QStringLiteral("給食費")).columns,
                     (QStringList{QStringLiteral("部門ID INTEGER"), QStringLiteral("食種ID INTEGER"),
                                  QStringLiteral("年月 INTEGER"), QStringLiteral("給食費 REAL")}));
        }
        if (shape == RetypePending) {
            QCOMPARE(rowsOf(QStringLiteral("食品"), {QStringLiteral("VB12_COPY"), QStringLiteral("Vパントテン酸_COPY"),
                                                   QStringLiteral("VB12"), QStringLiteral("Vパントテン酸")}),
                     (QList<QStringList>{{"0", "0.66", "0", "0.66"},
                                         {"<null>", "0.2", "<null>", "0.2"},
                                         {"0.3", "0.55", "0.3", "0.55"}}));
        }
        // The seed rows.
        auto seed = [](const QString &sql) {
            QStringList row;
            auto r = db::select(sql);
            if (r && r->next())
                for (int i = 0; i < r->record().count(); ++i)
                    row << show(r->value(i));
            return row;
        };
        QCOMPARE(seed(QStringLiteral("SELECT \"分類ID\", \"分類名\", \"表示コード\" FROM \"食品分類\" "
                                     "WHERE \"分類ID\" = 20")),
                 (QStringList{"20", "栄養補助食品", "20"}));
        QCOMPARE(seed(QStringLiteral("SELECT \"分類ID\", \"群コード\", \"食品群名\", \"順\", \"商店1ID\", "
                                     "\"商店2ID\", \"１日当り標準量\", \"検収\" FROM \"食品群\" WHERE \"群コード\" = 200")),
                 (QStringList{"20", "200", "栄養補助食品", "90", "<null>", "<null>", "0", "0"}));
    }

    // A second start finds everything done: present lines only, and
    // nothing changes.
    void secondStartLogsPresentLinesOnly()
    {
        TestDatabase t;
        g_AppPath = t.folder();
        QVERIFY(makeShape(Oldest));
        runUpgrade(0);
        const QString schemaFirst = schemaText();
        const QMap<QString, TableState> first = snapshot();
        const UpgradeRun r = runUpgrade(0);
        QVERIFY(r.boxes.isEmpty());
        QCOMPARE(r.viewerOpens, 0);
        QCOMPARE(logBody(), presentLines());
        QCOMPARE(schemaText(), schemaFirst);
        const QMap<QString, TableState> second = snapshot();
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            QCOMPARE(second.value(it.key()).rows, it.value().rows);
    }

    void faults_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("injected");
        QTest::addColumn<QString>("ngLine");
        QTest::addColumn<QString>("table");

        const QString retype = QStringLiteral("NG    食品.VB12・Vパントテン酸     型変更中エラー発生 9999 injected failure");
        const QString widen = QStringLiteral("NG    献立カード.献立名・献立よみ     桁数変更中エラー発生 9999 injected failure");
        const QString food = QStringLiteral("食品");
        const QString card = QStringLiteral("献立カード");
        QTest::newRow("retype: first drop") << int(RetypePending) << QStringLiteral("DROP COLUMN \"VB12\"") << retype << food;
        QTest::newRow("retype: second drop") << int(RetypePending) << QStringLiteral("DROP COLUMN \"Vパントテン酸\"") << retype << food;
        QTest::newRow("retype: copy check") << int(RetypePending) << QStringLiteral("IS NOT \"VB12\"") << retype << food;
        QTest::newRow("retype: re-add") << int(RetypePending) << QStringLiteral("ADD COLUMN \"Vパントテン酸\" ") << retype << food;
        QTest::newRow("retype: copy back") << int(RetypePending) << QStringLiteral("SET \"VB12\" = \"VB12_COPY\"") << retype << food;
        QTest::newRow("widen: work column") << int(Oldest) << QStringLiteral("ADD COLUMN \"wk献立よみ\"") << widen << card;
        QTest::newRow("widen: second drop") << int(Oldest) << QStringLiteral("DROP COLUMN \"献立よみ\"") << widen << card;
        QTest::newRow("widen: re-add") << int(Oldest) << QStringLiteral("ADD COLUMN \"献立よみ\" TEXT") << widen << card;
        QTest::newRow("widen: copy back") << int(Oldest) << QStringLiteral("SET \"献立名\" = \"wk献立名\"") << widen << card;
        QTest::newRow("standard column") << int(Oldest) << QStringLiteral("ADD COLUMN \"標準水分\"")
                                         << QStringLiteral("NG    基準栄養量.標準水分     追加中エラー発生 9999 injected failure")
                                         << QString();
        QTest::newRow("supplement class") << int(Oldest) << QStringLiteral("INSERT INTO \"食品分類\"")
                                          << QStringLiteral("NG    食品分類.分類ID=20     追加中エラー発生 9999 injected failure")
                                          << QString();
        QTest::newRow("supplement group") << int(Oldest) << QStringLiteral("INSERT INTO \"食品群\"")
                                          << QStringLiteral("NG    食品群.群コード=200     追加中エラー発生 9999 injected failure")
                                          << QString();
    }

    // A failure in a late step is rolled back as a whole, logged and
    // counted: the table keeps its columns and every value, and the user
    // sees the failure box and the log.
    void faults()
    {
        QFETCH(int, shape);
        QFETCH(QString, injected);
        QFETCH(QString, ngLine);
        QFETCH(QString, table);

        TestDatabase t;
        g_AppPath = t.folder();
        QVERIFY(makeShape(Shape(shape)));
        const QMap<QString, TableState> before = snapshot();
        db::setFailureInjector([injected](const QString &sql) { return sql.contains(injected); });
        const UpgradeRun r = runUpgrade(1);
        db::setFailureInjector({});
        QCOMPARE(boxTexts(r.boxes), QStringList{boxText(QMessageBox::Critical, kTitle, kFailureText)});
        QCOMPARE(r.viewerOpens, 1);
        QStringList expected = shape == Oldest ? addedLines() : presentLines();
        expected << ngLine;
        QCOMPARE(logBody(), expected);
        if (table.isEmpty())
            return;
        const TableState &was = before.value(table);
        const TableState now = snapshot().value(table);
        QStringList wasNames;
        for (const QString &c : was.columns)
            wasNames << c.section(u' ', 0, 0);
        QCOMPARE(now.columns, was.columns);
        QCOMPARE(rowsOf(table, wasNames), was.rows);

        // The next start does the step.
        const UpgradeRun again = runUpgrade(0);
        QVERIFY(again.boxes.isEmpty());
        QCOMPARE(rowsOf(table, wasNames), was.rows);
        QVERIFY(db::columnNames(table).contains(table == QStringLiteral("食品") ? QStringLiteral("VB12_COPY")
                                                                                : QStringLiteral("wk献立名")));
    }

    // The file records in its schema revision each step it has had, in
    // order: a step that failed, and each one after it, is not recorded
    // (also a column the column rule could not add, which is only logged),
    // and the next start records them.
    void revisionFollowsTheSteps_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("injected"); // a statement made to fail
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("revision");     // the file's after the upgrade
        QTest::newRow("oldest file") << int(Oldest) << QString() << 0 << int(schema::kRevision);
        QTest::newRow("current file") << int(CurrentNoDefault) << QString() << 0 << int(schema::kRevision);
        QTest::newRow("a column not added") << int(Oldest) << QStringLiteral("\"食品\" ADD COLUMN \"水分\"") << 1
                                            << int(schema::kRevisionNone);
        QTest::newRow("the retype failed") << int(RetypePending) << QStringLiteral("DROP COLUMN \"VB12\"") << 1
                                           << int(schema::kRevisionNone);
        QTest::newRow("the defaults failed") << int(CurrentNoDefault) << QStringLiteral("DROP TABLE main.\"食品\"")
                                             << 1 << int(schema::kRevisionVersion5);
        QTest::newRow("the indexes failed") << int(Oldest) << QStringLiteral("CREATE INDEX \"給食_区月日部門種\"") << 1
                                            << int(schema::kRevisionDefaults);
        QTest::newRow("the print table's stamp failed")
            << int(Oldest) << QStringLiteral("CREATE TRIGGER \"印刷用給食_作成_") << 1 << int(schema::kRevisionIndexes);
        QTest::newRow("the revision not written") << int(Oldest) << QStringLiteral("PRAGMA user_version =") << 1
                                                  << int(schema::kRevisionNone);
    }
    void revisionFollowsTheSteps()
    {
        QFETCH(int, shape);
        QFETCH(QString, injected);
        QFETCH(int, boxes);
        QFETCH(int, revision);
        TestDatabase t;
        g_AppPath = t.folder();
        QCOMPARE(schema::fileRevision(g_DB()), int(schema::kRevision)); // a new database has had every step
        QVERIFY(makeShape(Shape(shape)));
        QVERIFY(schema::setFileRevision(g_DB(), schema::kRevisionNone)); // as every older file
        QVERIFY(run(QStringLiteral("DROP INDEX \"給食_区月日部門種\""))); // an index for its step to make
        // and no stamp of the print table, as in every older file
        for (const QString &trigger : schema::printTableStampTriggers())
            QVERIFY(run(QStringLiteral("DROP TRIGGER ") + db::quoteIdentifier(trigger)));
        QVERIFY(run(QStringLiteral("DROP TABLE ") + db::quoteIdentifier(schema::kPrintTableStamp)));
        if (!injected.isEmpty())
            db::setFailureInjector([injected](const QString &sql) { return sql.contains(injected); });
        const UpgradeRun r = runUpgrade(boxes);
        db::setFailureInjector({});
        QCOMPARE(r.boxes.size(), boxes);
        QCOMPARE(schema::fileRevision(g_DB()), revision);
        QVERIFY(runUpgrade(0).boxes.isEmpty());
        QCOMPARE(schema::fileRevision(g_DB()), int(schema::kRevision));
    }

    // Columns the catalogue does not know (a later version's, or a tool's),
    // plain with a collation or generated, keep their values and their
    // declarations through every step, among them those that rebuild 食品
    // (the retype, the column defaults) and 献立カード (the widening); a
    // flag's other default, named or not, gives way to the catalogue's.
    void unknownColumnsKept_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("oldest file") << int(Oldest);
        QTest::newRow("retype pending") << int(RetypePending);
        QTest::newRow("defaults missing") << int(CurrentNoDefault);
        QTest::newRow("other defaults") << int(CurrentOtherDefaults);
    }
    void unknownColumnsKept()
    {
        QFETCH(int, shape);
        TestDatabase t;
        g_AppPath = t.folder();
        QVERIFY(makeShape(Shape(shape)));
        QVERIFY(run(QStringLiteral("ALTER TABLE \"食品\" ADD COLUMN \"産地\" TEXT COLLATE NOCASE")));
        QVERIFY(run(QStringLiteral("UPDATE \"食品\" SET \"産地\" = 'Hokkaido ' || \"食品ID\"")));
        QVERIFY(run(QStringLiteral("ALTER TABLE \"食品\" ADD COLUMN \"熱量の倍\" AS (\"熱量\" * 2)")));
        QVERIFY(run(QStringLiteral("ALTER TABLE \"献立カード\" ADD COLUMN \"季節\" TEXT")));
        QVERIFY(run(QStringLiteral("UPDATE \"献立カード\" SET \"季節\" = '春' || \"献立ID\"")));
        const QStringList foodColumns{QStringLiteral("食品ID"), QStringLiteral("産地"), QStringLiteral("熱量の倍")};
        const QStringList cardColumns{QStringLiteral("献立ID"), QStringLiteral("季節")};
        const QList<QStringList> foods = rowsOf(QStringLiteral("食品"), foodColumns);
        const QList<QStringList> cards = rowsOf(QStringLiteral("献立カード"), cardColumns);
        QCOMPARE(foods.size(), 3);
        QCOMPARE(cards.size(), 3);

        const UpgradeRun r = runUpgrade(0);
        QVERIFY2(r.boxes.isEmpty(), qPrintable(logBody().join(u'\n')));
        QCOMPARE(foodDefaults(), kFoodDefaults);
        QCOMPARE(rowsOf(QStringLiteral("食品"), foodColumns), foods);
        QCOMPARE(rowsOf(QStringLiteral("献立カード"), cardColumns), cards);
        // Still generated, still compared without case.
        QCOMPARE(db::scalar(QStringLiteral("SELECT hidden FROM pragma_table_xinfo('食品') WHERE name = '熱量の倍'")).toInt(), 2);
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食品\" WHERE \"産地\" = 'HOKKAIDO 1001'")).toInt(), 1);
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"熱量の倍\" FROM \"食品\" WHERE \"食品ID\" = 1002")).toInt(), 40);
    }

    // A column that cannot be appended: the function's own box and the
    // line "NG    T.C", but no failure box when nothing else failed.
    void addFieldFailureIsLoggedNotCounted()
    {
        TestDatabase t;
        g_AppPath = t.folder();
        QVERIFY(makeShape(Oldest));
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("\"食品\" ADD COLUMN \"水分\"")); });
        const UpgradeRun r = runUpgrade(1);
        db::setFailureInjector({});
        QCOMPARE(boxTexts(r.boxes),
                 QStringList{boxText(QMessageBox::Warning, QStringLiteral("ZenbakoMain"),
                                     QStringLiteral("食品テーブルの 水分フィールドの追加中でエラーが発生しました。\r9999 injected failure"))});
        QCOMPARE(r.viewerOpens, 0);
        QStringList expected = addedLines();
        expected.replace(expected.indexOf(QStringLiteral("OK    食品.水分     追加   ")), QStringLiteral("NG    食品.水分"));
        QCOMPARE(logBody(), expected);
    }

    // A version read that fails is counted: its box, the NG line and the
    // failure box with the log at both reports.
    void versionReadFailure()
    {
        TestDatabase t;
        g_AppPath = t.folder();
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("SELECT * FROM A_DB_Info")); });
        const UpgradeRun r = runUpgrade(3);
        db::setFailureInjector({});
        const QString failure = boxText(QMessageBox::Critical, kTitle, kFailureText);
        QCOMPARE(boxTexts(r.boxes),
                 (QStringList{boxText(QMessageBox::Warning, kTitle,
                                      QStringLiteral("データベースのバージョンの取得中にエラーが発生しました。\r9999\rinjected failure")),
                              failure, failure}));
        QCOMPARE(r.viewerOpens, 2);
        QCOMPARE(logBody(), QStringList{QStringLiteral("NG    バージョン取得 9999 injected failure")} + presentLines());
    }

    // A file made before the meals' state index took the date, or the
    // department and diet kind after it, and before the closed meals' kind
    // index: the old index goes, the current ones come (the partial one with
    // its condition), the meals stay, and the log stays empty; a failure rolls back,
    // is logged and counted, and the next start does it.
    void stateIndexTakesTheDate_data()
    {
        QTest::addColumn<QString>("former");   // the file's state index: its name and columns
        QTest::addColumn<bool>("fails");
        QTest::newRow("the state alone") << "給食_区:区" << false;
        QTest::newRow("the state alone, failure, then the next start") << "給食_区:区" << true;
        QTest::newRow("the state and date") << "給食_区月日:区,月日" << false;
    }

    void stateIndexTakesTheDate()
    {
        QFETCH(QString, former);
        QFETCH(bool, fails);
        TestDatabase t;
        g_AppPath = t.folder();
        const QStringList nameAndColumns = former.split(QLatin1Char(':'));
        run(QStringLiteral("DROP INDEX \"給食_区月日部門種\""));
        run(QStringLiteral("DROP INDEX \"給食_固定種月日\""));
        run(QStringLiteral("CREATE INDEX \"%1\" ON \"給食\" (%2)").arg(nameAndColumns.at(0), nameAndColumns.at(1)));
        run(QStringLiteral("INSERT INTO \"給食\" (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                           "(1, '2026-04-01', 1, 1, 1, 20, '予定'), (2, '2026-04-02', 1, 1, 1, 20, '固定')"));
        auto indexes = [] {
            QStringList out;
            auto q = db::select(QStringLiteral("SELECT i.name || ':' || group_concat(c.name, ',') FROM sqlite_master i, "
                                               "pragma_index_info(i.name) c WHERE i.type = 'index' AND i.tbl_name = '給食' "
                                               "GROUP BY i.name ORDER BY i.name"));
            while (q && q->next())
                out << q->value(0).toString();
            return out;
        };
        const QStringList old{former, QStringLiteral("給食_枠:月日,部門ID,種ID,食ID")};
        const QStringList current{QStringLiteral("給食_区月日部門種:区,月日,部門ID,種ID"),
                                  QStringLiteral("給食_固定種月日:区,種ID,月日"),
                                  QStringLiteral("給食_枠:月日,部門ID,種ID,食ID")};
        QCOMPARE(indexes(), old);
        if (fails) {
            db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("CREATE INDEX")); });
            const UpgradeRun r = runUpgrade(1);
            db::setFailureInjector({});
            QCOMPARE(boxTexts(r.boxes), QStringList{boxText(QMessageBox::Critical, kTitle, kFailureText)});
            QCOMPARE(r.viewerOpens, 1);
            QCOMPARE(logBody(), QStringList{QStringLiteral("NG    インデックス     追加中エラー発生 9999 injected failure")});
            QCOMPARE(indexes(), old);
        }
        const UpgradeRun r = runUpgrade(0);
        QVERIFY(r.boxes.isEmpty());
        QCOMPARE(logBody(), QStringList());
        QCOMPARE(indexes(), current);
        QCOMPARE(db::scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '給食_固定種月日'")).toString(),
                 QStringLiteral("CREATE INDEX \"給食_固定種月日\" ON \"給食\" (\"区\", \"種ID\", \"月日\") WHERE 区 = '固定' AND 種ID IS 種ID"));
        QCOMPARE(rowsOf(QStringLiteral("給食"), {QStringLiteral("ID"), QStringLiteral("区")}),
                 (QList<QStringList>{{"1", "予定"}, {"2", "固定"}}));
    }

    void addedFoodIsPerPerson_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QStringList>("defaultsBefore");
        QTest::newRow("new database") << int(Current) << kFoodDefaults;
        QTest::newRow("current file made before the defaults") << int(CurrentNoDefault) << QStringList();
        QTest::newRow("current file with 単総区分's default only")
            << int(CurrentFlagDefault) << QStringList{QStringLiteral("単総区分=1")};
        QTest::newRow("oldest shape") << int(Oldest) << QStringList();
    }

    // After the start-up, in a new database as in a file made before the
    // flags of 食品 had their defaults (or only 単総区分 its), a food added by
    // the food list is per person, ordered and exact (単独, 発注 and 実量
    // ticked); the stored foods keep their flags (empty, False, True), the
    // indexes and rowids of 食品 stay, the saved queries read it, and a
    // second start changes nothing.
    void addedFoodIsPerPerson()
    {
        QFETCH(int, shape);
        QFETCH(QStringList, defaultsBefore);
        TestDatabase t;
        QVERIFY(t.isValid());
        g_AppPath = t.folder();
        const QStringList freshIndexes = foodIndexes();
        QVERIFY(makeShape(Shape(shape)));
        QCOMPARE(foodDefaults(), defaultsBefore);
        const QStringList indexesBefore = foodIndexes();
        const QList<QStringList> flags{{"1", "1001", "<null>", "<null>", "<null>"},
                                       {"2", "1002", "0", "1", "0"},
                                       {"3", "1003", "1", "0", "1"}};
        const QStringList keyed{QStringLiteral("rowid"), QStringLiteral("食品ID"), QStringLiteral("単総区分"),
                                QStringLiteral("発在区分"), QStringLiteral("実括区分")};
        QCOMPARE(rowsOf(QStringLiteral("食品"), keyed), flags);

        QVERIFY(runUpgrade(0).boxes.isEmpty());
        QCOMPARE(foodDefaults(), kFoodDefaults);
        QCOMPARE(rowsOf(QStringLiteral("食品"), keyed), flags);
        QCOMPARE(foodIndexes(), indexesBefore);
        if (shape != Oldest) // the oldest shape lacks the unique 食品番号 index
            QCOMPARE(foodIndexes(), freshIndexes);

        const foodcmd::AddResult added = foodcmd::addFood(101);
        QVERIFY2(added.ok, qPrintable(added.message));
        QCOMPARE(db::scalar(QStringLiteral("SELECT typeof(単総区分) || ':' || 単総区分 || ' ' || "
                                           "typeof(発在区分) || ':' || 発在区分 || ' ' || "
                                           "typeof(実括区分) || ':' || 実括区分 FROM 食品 WHERE 食品番号 = ?"),
                            {added.recordNo})
                     .toString(),
                 QStringLiteral("integer:1 integer:1 integer:1"));

        run(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 1001, '1'), "
                           "(1, 2, 1, 1002, '1'), (1, 3, 1, 1003, '1')"));
        QStringList totals;
        auto view = db::select(QStringLiteral("SELECT 食品名 || ':' || 総量 FROM 献立内訳クエリー ORDER BY 行"));
        while (view && view->next())
            totals << view->value(0).toString();
        QCOMPARE(totals, (QStringList{"精白米:1", "ほうれんそう:1", "牛乳:0"}));

        const QString schemaOnce = schemaText();
        QVERIFY(runUpgrade(0).boxes.isEmpty());
        QCOMPARE(schemaText(), schemaOnce);
    }

    void defaultStepFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("injected");
        QTest::newRow("dropping the table") << QStringLiteral("DROP TABLE main.\"食品\"");
        QTest::newRow("an index, after the rows are back") << QStringLiteral("CREATE UNIQUE INDEX \"食品_食品ID\"");
    }

    // A failure of the default's rebuild is rolled back as a whole, logged
    // and counted: 食品 keeps its declaration, indexes and every value, and
    // the next start does it.
    void defaultStepFailureChangesNothing()
    {
        QFETCH(QString, injected);
        TestDatabase t;
        g_AppPath = t.folder();
        QVERIFY(makeShape(CurrentNoDefault));
        const QString schemaBefore = schemaText();
        const TableState before = snapshot().value(QStringLiteral("食品"));
        db::setFailureInjector([injected](const QString &sql) { return sql.contains(injected); });
        const UpgradeRun r = runUpgrade(1);
        db::setFailureInjector({});
        QCOMPARE(boxTexts(r.boxes), QStringList{boxText(QMessageBox::Critical, kTitle, kFailureText)});
        QCOMPARE(r.viewerOpens, 1);
        QCOMPARE(logBody(), QStringList{QStringLiteral("NG    既定値     設定中エラー発生 9999 injected failure")});
        QCOMPARE(schemaText(), schemaBefore);
        QCOMPARE(snapshot().value(QStringLiteral("食品")).rows, before.rows);

        QVERIFY(runUpgrade(0).boxes.isEmpty());
        QCOMPARE(logBody(), QStringList());
        QCOMPARE(foodDefaults(), kFoodDefaults);
        QCOMPARE(snapshot().value(QStringLiteral("食品")).rows, before.rows);
    }

    void twoCopiesStartedTogether_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("dropped"); // an index the file lacks
        QTest::newRow("defaults to give") << int(CurrentFlagDefault) << QString();
        QTest::newRow("an index to make") << int(Current) << QStringLiteral("献立内訳_食品ID");
    }

    // Two copies of the program started together on a file that needs a
    // step of their own: while one holds the write lock doing it, the other
    // waits for the lock as its statements do, finds the step done, shows no
    // box and logs nothing; the file comes out as a new one, every row kept.
    void twoCopiesStartedTogether()
    {
        QFETCH(int, shape);
        QFETCH(QString, dropped);
        TestDatabase t;
        QVERIFY(t.isValid());
        g_AppPath = t.folder();
        auto indexes = [] {
            QStringList out;
            auto r = db::select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"));
            while (r && r->next())
                out << r->value(0).toString();
            return out;
        };
        const QStringList freshIndexes = indexes();
        QVERIFY(makeShape(Shape(shape)));
        if (!dropped.isEmpty())
            QVERIFY(run(QStringLiteral("DROP INDEX ") + q(dropped)));
        const QMap<QString, TableState> before = snapshot();
        const QString path = db::filePath(g_DB());

        // The other copy: its own connection, which takes the write lock,
        // does the step and keeps the lock a while before it commits.
        std::promise<void> locked;
        std::atomic<bool> otherDone{false};
        std::thread other([&] {
            const QString name = QStringLiteral("other_copy");
            {
                DbError err;
                bool ok = db::open(path, &err, name);
                QSqlDatabase c = QSqlDatabase::database(name, false);
                ok = ok && QSqlQuery(c).exec(QStringLiteral("BEGIN IMMEDIATE"));
                locked.set_value();
                ok = ok && schema::ensureDefaults(c, &err) && schema::ensureIndexes(c, &err);
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                otherDone = ok && QSqlQuery(c).exec(QStringLiteral("COMMIT"));
            }
            db::close(name);
        });
        locked.get_future().wait();
        const UpgradeRun r = runUpgrade(0);
        other.join();
        QVERIFY(otherDone);
        QCOMPARE(boxTexts(r.boxes), QStringList());
        QCOMPARE(logBody(), QStringList());
        QCOMPARE(foodDefaults(), kFoodDefaults);
        QCOMPARE(indexes(), freshIndexes);
        const QMap<QString, TableState> after = snapshot();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after.value(it.key()).rows, it.value().rows);
    }

    void schemaFunctions()
    {
        TestDatabase t;
        QCOMPARE(TableExists(QStringLiteral("  食品 ")), qint16(1));
        QCOMPARE(TableExists(QStringLiteral("a_db_info")), qint16(0));
        QCOMPARE(TableExists(QStringLiteral("給食クエリー")), qint16(0)); // a view is no table
        QCOMPARE(FieldExists(QStringLiteral(" 食品"), QStringLiteral(" VB12 ")), qint16(1));
        QCOMPARE(FieldExists(QStringLiteral("食品"), QStringLiteral("vb12")), qint16(0));
        QCOMPARE(AddField(QStringLiteral("部門マスター"), QStringLiteral("備考欄"), 10, 30, true), qint16(1));
        QCOMPARE(db::columnNames(QStringLiteral("部門マスター")).last(), QStringLiteral("備考欄"));
        QCOMPARE(schemafn::definedSize(QStringLiteral("部門マスター"), QStringLiteral("備考欄")), 30);
        QCOMPARE(AddField(QStringLiteral("部門マスター"), QStringLiteral("件数"), 4, 0, false), qint16(1));
        QCOMPARE(db::scalar(QStringLiteral("SELECT type FROM pragma_table_info('部門マスター') WHERE name = '件数'")).toString(),
                 QStringLiteral("INTEGER"));

        MessageScript script;
        script.answer(QMessageBox::Ok).answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        QCOMPARE(AddField(QStringLiteral("食品"), QStringLiteral("水分"), 6, 0, false), qint16(9));
        db::setFailureInjector([](const QString &) { return true; });
        QCOMPARE(TableExists(QStringLiteral(" 食品 ")), qint16(9));
        QCOMPARE(FieldExists(QStringLiteral("食品"), QStringLiteral("水分 ")), qint16(9));
        db::setFailureInjector({});
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(),
                 (QStringList{QStringLiteral("食品テーブルの 水分フィールドの追加中でエラーが発生しました。\r1 duplicate column name: 水分"),
                              QStringLiteral("食品テーブルの存在確認関数でエラーが発生しました。\r9999 injected failure"),
                              QStringLiteral("水分フィールドの存在確認関数でエラーが発生しました。\r9999 injected failure")}));
        for (const MessageRequest &m : script.shown()) {
            QCOMPARE(m.icon, QMessageBox::Warning);
            QCOMPARE(m.title, QStringLiteral("ZenbakoMain"));
        }
    }

private:
};

ZENBAKO_TEST_MAIN(TestDbUpgrade)
#include "tst_dbupgrade.moc"
