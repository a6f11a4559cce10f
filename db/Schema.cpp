#include "db/Schema.h"

#include "base/Nutrition.h"
#include "db/Database.h"
#include "db/DatabaseTransaction.h"
#include "db/PlanPeriod.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <algorithm>
#include <atomic>
#include <utility>

namespace schema {

namespace {

constexpr int kDefaultTextSize = 255;

// Column builders. Text columns allow the empty text unless noZl() says not.
Column yesNo(const char *n) { return {QString::fromUtf8(n), JetType::YesNo, 0, false, false, {}}; }
Column byte8(const char *n) { return {QString::fromUtf8(n), JetType::Byte, 0, false, false, {}}; }
Column int16(const char *n) { return {QString::fromUtf8(n), JetType::Integer, 0, false, false, {}}; }
Column int32(const char *n) { return {QString::fromUtf8(n), JetType::Long, 0, false, false, {}}; }
Column currency(const char *n) { return {QString::fromUtf8(n), JetType::Currency, 0, false, false, {}}; }
Column single(const char *n) { return {QString::fromUtf8(n), JetType::Single, 0, false, false, {}}; }
Column dbl(const char *n) { return {QString::fromUtf8(n), JetType::Double, 0, false, false, {}}; }
Column date(const char *n) { return {QString::fromUtf8(n), JetType::DateTime, 0, false, false, {}}; }
Column text(const char *n, int size = kDefaultTextSize)
{
    return {QString::fromUtf8(n), JetType::Text, size, true, false, {}};
}
Column text255(const char *n) { return text(n); }
Column memo(const char *n) { return {QString::fromUtf8(n), JetType::Memo, 0, true, false, {}}; }
Column noZl(Column c)
{
    c.zeroLength = false;
    return c;
}
Column required(Column c)
{
    c.required = true;
    return c;
}
Column withDefault(Column c, const char *literal)
{
    c.defaultSql = QString::fromUtf8(literal);
    return c;
}

// Columns "<prefix>1" ... "<prefix>last" of one builder.
QList<Column> series(const char *prefix, int last, Column (*make)(const char *))
{
    QList<Column> out;
    for (int i = 1; i <= last; ++i) {
        const QByteArray n = QByteArray(prefix) + QByteArray::number(i);
        out << make(n.constData());
    }
    return out;
}

// The age and sex labels of the standards: 1-20, then 30-80 by tens, men
// before women.
QList<Column> ageSexColumns(Column (*make)(const char *))
{
    QList<Column> out;
    for (const char *sex : {"男", "女"}) {
        for (int age = 1; age <= 20; ++age)
            out << make((QByteArray(sex) + QByteArray::number(age)).constData());
        for (int age = 30; age <= 80; age += 10)
            out << make((QByteArray(sex) + QByteArray::number(age)).constData());
    }
    return out;
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromUtf8(n);
    return out;
}

Table workTable(const char *name, const QList<Column> &columns)
{
    return Table{QString::fromUtf8(name), columns, KeyKind::None, {}};
}

// A table with a single key column; the key column is required.
Table singleKeyTable(const char *name, KeyKind kind, const char *keyColumn, QList<Column> columns)
{
    const QString key = QString::fromUtf8(keyColumn);
    for (Column &c : columns)
        if (c.name == key)
            c.required = true;
    return Table{QString::fromUtf8(name), columns, kind, {key}};
}

Table compositeKeyTable(const char *name, std::initializer_list<const char *> keyColumns,
                        QList<Column> columns)
{
    const QStringList key = names(keyColumns);
    for (Column &c : columns)
        if (key.contains(c.name))
            c.required = true;
    return Table{QString::fromUtf8(name), columns, KeyKind::Composite, key};
}

QList<Table> buildTables()
{
    QList<Table> t;

    // --- start-up and shared services
    t << workTable("A_DB_Info", {int32("ID"), int32("Version")});
    // The print copy of 給食クエリー, in the query's field order.
    t << workTable("印刷用給食",
                   {int32("ID"), int32("献立ID"), date("月日"), text("日付"), int32("部門ID"),
                    int32("種ID"), int32("食ID"), int16("総数"), text("区"), text("献立名"),
                    text("献立よみ"), int16("食数"), memo("料理の説明"), memo("調理方法"),
                    memo("備考"), int16("順番")});

    // --- master data
    t << singleKeyTable("部門マスター", KeyKind::Allocated, "部門ID",
                        {int16("部門ID"), required(text("部門名")), text("役職名"), text("一括発注"),
                         text("施設名称", 60), text("施設所在地", 60), text("管理者氏名", 60),
                         int16("県番号")});
    t << compositeKeyTable("食種", {"部門ID", "種ID"},
                           {int16("部門ID"), int32("種ID"), text("食種名"), int16("食数")});
    t << singleKeyTable("食品分類", KeyKind::Typed, "分類ID",
                        {int32("分類ID"), int32("表示コード"), text("分類名", 20)});
    t << singleKeyTable("食品群", KeyKind::Typed, "群コード",
                        {int32("分類ID"), int16("群コード"), text("食品群名"), int32("順"),
                         int32("商店1ID"), int32("商店2ID"), single("１日当り標準量"),
                         int32("検収")});
    t << singleKeyTable("商店マスター", KeyKind::Typed, "商店ID",
                        {int32("商店ID"), text("商店名"), text("商店よみ"), text("振込銀行名"),
                         text("振込支店名"), text("口座種別"), text("口座番号"), text("振込名義"),
                         text("敬称", 10)});
    t << singleKeyTable("単位マスター", KeyKind::Typed, "単位ID",
                        {int32("単位ID"), text("単位名"), single("係数")});
    // The food data file carries these columns in this order: keep it.
    // 単総区分, 発在区分 and 実括区分 default to True: a food added without
    // them (the food list's "追　　加") takes the quantities of its lines per
    // person, is ordered from its shop and keeps its exact amounts on the
    // cooking and order sheets, the common case.
    t << workTable("食品",
                   {int32("食品ID"), text("食品名", 80), text("食品よみ"), byte8("Pg"),
                    int16("群コード"), int32("商店1ID"), int32("商店2ID"),
                    withDefault(yesNo("単総区分"), "1"), withDefault(yesNo("発在区分"), "1"),
                    withDefault(yesNo("実括区分"), "1"), text("使用単位"), single("使用係数"),
                    text("調理単位"), single("調理係数"), text("発注単位"), single("発注係数"),
                    byte8("廃棄率"), int32("熱量"), single("動物性蛋白"), single("植物性蛋白"),
                    single("脂質"), single("糖質"), single("繊維"), int32("ｶﾙｼｳﾑ"), single("鉄"),
                    int32("ﾅﾄﾘｳﾑ"), int32("ｶﾘｳﾑ"), int32("VA効力"), single("VB1"), single("VB2"),
                    int32("VC"), int32("VD"),
                    int32("食品番号"), int32("熱量kJ"), single("水分"), single("蛋白質"),
                    single("灰分"), int32("マグネシウム"), int32("リン"), single("亜鉛"),
                    single("銅"), single("マンガン"), int32("VAレチノール"), int32("VAカロテン"),
                    single("VE"), int32("VK"), single("Vナイアシン"), single("VB6"),
                    int32("V葉酸"), single("飽和"), single("一価不飽和"), single("多価不飽和"),
                    single("コレステロール"), single("繊維水溶性"), single("繊維不溶性"),
                    single("食塩相当量"), date("登録年月日"), single("VB12_COPY"),
                    single("Vパントテン酸_COPY"), single("VB12"), single("Vパントテン酸")});

    // --- menu editor and menu cards
    t << singleKeyTable("給食", KeyKind::Allocated, "ID",
                        {int32("ID"), date("月日"), int32("部門ID"), int32("種ID"), int32("食ID"),
                         int16("総数"), text("区")});
    t << singleKeyTable("給食内訳", KeyKind::Allocated, "献立ID",
                        {int32("献立ID"), int32("給食ID"), text("献立名"), text("献立よみ"),
                         int16("食数"), memo("料理の説明"), memo("調理方法"), memo("備考"),
                         int16("順番"), yesNo("献立印刷")});
    // A line is identified by 献立ID + 行, but no key is declared: the row
    // move renumbers through equal values.
    t << workTable("献立内訳", {int32("献立ID"), int16("行"), int16("項"), int32("食品ID"), text("数量")});
    t << workTable("献立明細", {int32("献立ID"), int16("行"), int16("項"), int32("食品ID"), text("数量")});
    t << singleKeyTable("献立カード", KeyKind::Allocated, "献立ID",
                        {int32("献立ID"), text("献立名", 50), text("献立よみ", 50), memo("料理の説明"),
                         memo("調理方法"), memo("備考"), int16("Pg"), text("wk献立名", 50),
                         text("wk献立よみ", 50)});
    {
        QList<Column> c{int32("ID"), text("献立食品名"), single("熱量"), single("水分")};
        for (const char *n : {"動物性蛋白", "植物性蛋白", "脂質", "糖質", "繊維", "ｶﾙｼｳﾑ", "鉄",
                              "ﾅﾄﾘｳﾑ", "VA効力", "VB1", "VB2", "VC", "VD"})
            c << single(n);
        c << text("数量") << text("使用単位") << single("使用係数") << single("廃棄率")
          << yesNo("単総区分");
        t << workTable("栄養計算", c);
    }
    t << singleKeyTable("食事名", KeyKind::Typed, "食ID", {int32("食ID"), text("食事名")});
    t << singleKeyTable("献立ｾﾚｸﾀ", KeyKind::Typed, "Pg", {int16("Pg"), text("ページ名")});
    t << singleKeyTable("ｾﾚｸﾀ品", KeyKind::Typed, "Pg", {byte8("Pg"), text("ページ名")});

    // --- meal schedule
    t << singleKeyTable("現在予定処理月", KeyKind::Typed, "ID",
                        {int32("ID"), int16("現在予定処理年"), int16("現在予定処理月"),
                         text("現在予定処理旬")});

    // --- nutrition standards (value columns single precision)
    {
        QList<Column> c{int32("部門ID"), int32("食種ID")};
        for (const char *n : {"熱量", "水分", "動物性蛋白", "植物性蛋白", "脂質", "糖質", "繊維",
                              "ｶﾘｳﾑ", "ｶﾙｼｳﾑ", "鉄", "ﾅﾄﾘｳﾑ", "VA効力", "VB1", "VB2", "VC", "VD",
                              "穀類エネルギー比", "動物性蛋白比", "脂肪エネルギー比", "副食蛋白構成比",
                              "標準熱量", "標準動物性蛋白", "標準植物性蛋白", "標準脂質", "標準糖質",
                              "標準繊維", "標準ｶﾙｼｳﾑ", "標準ｶﾘｳﾑ", "標準鉄", "標準ﾅﾄﾘｳﾑ",
                              "標準VA効力", "標準VB1", "標準VB2", "標準VC", "標準VD", "標準水分"})
            c << single(n);
        t << compositeKeyTable("基準栄養量", {"部門ID", "食種ID"}, c);
    }
    t << compositeKeyTable("群別標準量", {"部門ID", "食種ID", "群ID"},
                           {int32("部門ID"), int32("食種ID"), int32("群ID"), single("標準量")});
    // The requirements per person keep two decimals: double precision.
    t << compositeKeyTable("標準食料構成設定", {"部門ID", "栄養ID"},
                           QList<Column>{int32("部門ID"), int32("栄養ID"), currency("印刷順")}
                               + ageSexColumns(dbl));
    t << compositeKeyTable("荷重平均栄養量", {"部門ID", "食種ID"},
                           QList<Column>{int32("部門ID"), int32("食種ID")} + ageSexColumns(int32));
    {
        QList<Column> c{int32("部門ID"), int32("食種ID"), int32("分類ID"), int32("食品群ID")};
        for (const char *n : {"使用量", "g当熱量", "g当蛋白", "g当脂肪", "g当糖質", "g当繊維",
                              "g当ｶﾙｼｳﾑ", "g当ｶﾘｳﾑ", "g当鉄", "g当ﾅﾄﾘｳﾑ", "g当VA効力", "g当VB1",
                              "g当VB2", "g当VC", "g当VD", "g当水分"})
            c << single(n);
        t << compositeKeyTable("食品群別食料構成", {"部門ID", "食種ID", "分類ID", "食品群ID"}, c);
    }

    // --- daily printing (work tables)
    t << workTable("印刷用予定・調理表", {int32("献立ID"), int32("食品ID"), int16("行"),
                                          text("一人分使用量"), text("総使用量")});
    {
        // The builder writes formatted text into the nutrient columns.
        QList<Column> c{int32("献立ID"), int32("食品ID"), text("日付"), yesNo("単総区分"),
                        text("一人分使用量"), text("換算摂取量"), text("熱量"), single("水分")};
        for (const char *n : {"動物性蛋白", "植物性蛋白", "脂質", "糖質", "繊維", "ｶﾙｼｳﾑ", "鉄",
                              "ﾅﾄﾘｳﾑ", "VA効力", "VB1", "VB2", "VC", "VD"})
            c << text(n);
        t << workTable("印刷献立明細", c);
    }
    // No text column of the order work table allows the empty text.
    t << workTable("P_発注",
                   {int16("部門ID"), int16("商店ID"), int16("食種ID"), date("月日"),
                    noZl(text("日付", 20)), int32("食品ID"), noZl(text("食品単位", 20)),
                    noZl(text("食別1発注量", 10)), noZl(text("食別2発注量", 10)),
                    noZl(text("食別3発注量", 10)), noZl(text("食別4発注量", 10)),
                    noZl(text("食別5発注量", 10)), int32("順番")});
    // 発注量 holds a number, or the quantity text of a line that is none
    // (declared NUMERIC, see sqlType()).
    t << workTable("発注", {int32("順番"), int32("部門ID"), date("月日"), text("日付"), int32("食種ID"),
                            int32("食品ID"), int32("商店ID"), dbl("発注量")});
    t << workTable("旬間献立表", QList<Column>{int32("部門ID"), int32("食種ID"), int32("食ID")}
                                     + series("日付毎献立名", 11, text255)
                                     + QList<Column>{int32("順番")});
    t << workTable("献立表", QList<Column>{date("月日"), text("日付"), int32("部門ID"), int32("食種ID")}
                                 + series("献立名", 5, text255) + QList<Column>{int32("順番")});
    t << workTable("検食簿", {date("月日"), text("日付"), int32("部門ID"), int32("食種ID"), memo("朝食"),
                              memo("昼食"), memo("夕食")});

    // --- ledgers and reports
    // 標準量 keeps either the standard's number as text or a formatted zero.
    t << workTable("栄養出納表",
                   QList<Column>{int16("モード"), int16("部門ID"), byte8("食種ID"), text("日付0"),
                                 int16("順番")}
                       + series("日付", 11, text255)
                       + QList<Column>{text("旬間合計"), text("１人平均"), text("標準量"),
                                       text("過不足率")});
    t << singleKeyTable("栄養管理状況ヘッダ", KeyKind::Allocated, "管理状況ID",
                        {int32("管理状況ID"), int32("部門ID"), byte8("食種ID"), dbl("月間給食日数"),
                         dbl("月間給食延食数"), dbl("月間給食延人員"), dbl("１日平均給食人員"),
                         dbl("１日給食回数"), dbl("穀類ｴﾈﾙｷﾞ比基準"), dbl("穀類ｴﾈﾙｷﾞ実績"),
                         dbl("動物性蛋白比基準"), dbl("動物性蛋白実績"), dbl("脂肪ｴﾈﾙｷﾞ比基準"),
                         dbl("脂肪ｴﾈﾙｷﾞ実績"), currency("給食費")});
    {
        QList<Column> c{int32("管理状況ID"), int32("群ID")};
        for (const char *n : {"使用量", "純使用", "群別標準量", "熱量", "水分", "動物性蛋白",
                              "植物性蛋白", "脂質", "糖質", "繊維", "ｶﾙｼｳﾑ", "鉄", "ﾅﾄﾘｳﾑ", "VA効力",
                              "VB1", "VB2", "VC", "VD", "ｶﾘｳﾑ"})
            c << single(n);
        t << workTable("栄養管理状況", c);
    }
    t << workTable("給食費", {int16("部門ID"), int32("食種ID"), int32("年月"), currency("給食費")});

    // --- menu file import work tables
    // 行 and 項 are 16-bit, as in the menu file.
    t << workTable("Temp_献立内訳", {int32("献立ID"), int16("行"), int16("項"), int32("食品ID"), text("数量")});
    t << workTable("Temp_給食内訳",
                   {int32("献立ID"), int32("給食ID"), text("献立名"), text("献立よみ"), int32("食数"),
                    memo("料理の説明"), memo("調理方法"), memo("備考"), int32("順番"),
                    yesNo("献立印刷")});
    t << workTable("Temp_給食", {int32("ID"), date("月日"), int32("部門ID"), int32("種ID"), int32("食ID"),
                                 int32("総数"), noZl(text("区"))});
    return t;
}

Index index(const char *name, const char *table, std::initializer_list<const char *> columns,
            bool unique, const char *where = "")
{
    return Index{QString::fromUtf8(name), QString::fromUtf8(table), names(columns), unique, QString::fromUtf8(where)};
}

QList<Index> buildIndexes()
{
    return {
        index("食品_食品番号", "食品", {"食品番号"}, true),
        // Many foods have no code yet: a UNIQUE index allows several Nulls.
        index("食品_食品ID", "食品", {"食品ID"}, true),
        index("食品_群コード", "食品", {"群コード"}, false),
        // Not unique: the editor keeps one meal per slot, but copies may add a second.
        index("給食_枠", "給食", {"月日", "部門ID", "種ID", "食ID"}, false),
        // The state with the date: a period of one state is one range of it,
        // so a period query never reads every meal of a state (most meals of
        // a year share one), and the newest day of a state is one seek. The
        // department and diet kind after them are read from the index: a
        // period's statement that picks one department's meals, or lists the
        // diet kinds served, reads no other department's meal row.
        index("給食_区月日部門種", "給食", {"区", "月日", "部門ID", "種ID"}, false),
        // The diet kinds of the closed meals, each kind's days in order: the
        // month's nutrition sheets list every diet kind with a closed meal in
        // the month, in any department, one seek a kind
        // (getuji::closedKindsOfMonth) instead of every closed meal of the
        // month. SQLite uses a partial index only for a statement whose
        // condition implies the index's, a bound value compared as the value
        // it has: the term 種ID IS 種ID, true of every row, stands in no
        // other statement, so this index moves no other statement's plan (a
        // state of 固定 bound by the month's other statements would have
        // drawn them to it, their rows read in another order, and a sort
        // by kind read every closed meal of the kind).
        index("給食_固定種月日", "給食", {"区", "種ID", "月日"}, false, "区 = '固定' AND 種ID IS 種ID"),
        index("給食内訳_給食ID", "給食内訳", {"給食ID", "順番"}, false),
        index("献立内訳_行", "献立内訳", {"献立ID", "行"}, false),
        index("献立内訳_食品ID", "献立内訳", {"食品ID"}, false),
        index("献立明細_行", "献立明細", {"献立ID", "行"}, false),
        index("食品群別食料構成_群", "食品群別食料構成", {"部門ID", "食種ID", "食品群ID"}, true),
        index("給食費_月", "給食費", {"部門ID", "食種ID", "年月"}, true),
        // The cooking sheets read their two work tables department by
        // department, diet kind, day, meal and dish, each dish's lines in
        // order (cookingsheets::perDepartmentSql): the indexes give that
        // order, so no sort of the whole month waits before the first page.
        index("印刷用給食_順", "印刷用給食", {"部門ID", "種ID", "月日", "食ID", "順番", "献立ID"}, false),
        index("印刷用予定・調理表_行", "印刷用予定・調理表", {"献立ID", "行"}, false),
        // The menu file import looks up a meal's dishes and a dish's lines.
        index("Temp_給食内訳_給食ID", "Temp_給食内訳", {"給食ID"}, false),
        index("Temp_献立内訳_献立ID", "Temp_献立内訳", {"献立ID"}, false),
    };
}

// The composition view: each group's planned amount and what it supplies of
// energy, protein and fat (nutrition::perHundredGrams).
QString compositionViewSql()
{
    const QString grams = QStringLiteral("c.\"使用量\"");
    return QStringLiteral(R"SQL(CREATE VIEW "Q_食品群別食料構成" AS
SELECT c."部門ID" AS "部門ID", c."食種ID" AS "食種ID", c."分類ID" AS "分類ID",
       g."群コード" AS "群コード", g."食品群名" AS "食品群名", c."使用量" AS "使用量",
       %1 AS "熱量",
       %2 AS "蛋白",
       %3 AS "脂肪"
FROM "食品群別食料構成" AS c INNER JOIN "食品群" AS g ON g."群コード" = c."食品群ID"
ORDER BY g."順")SQL")
        .arg(nutrition::perHundredGramsSql(grams, QStringLiteral("c.\"g当熱量\"")),
             nutrition::perHundredGramsSql(grams, QStringLiteral("c.\"g当蛋白\"")),
             nutrition::perHundredGramsSql(grams, QStringLiteral("c.\"g当脂肪\"")));
}

// The lines views 献立内訳クエリー and 献立明細クエリー: a dish's or a card's
// lines with their food's name and use unit, and 総量, 1 when the line's
// quantity is the total for all servings (totalQuantitySql), 0 when it is
// per person, Null when the food is missing.
QString linesViewSql(const QString &view, const QString &table)
{
    return QStringLiteral(R"SQL(CREATE VIEW "%1" AS
SELECT "%2"."献立ID" AS "献立ID", "%2"."行" AS "行", "%2"."項" AS "項",
       "%2"."食品ID" AS "食品ID", "食品"."食品名" AS "食品名",
       CASE WHEN "食品"."食品ID" IS NULL THEN NULL
            WHEN %3 THEN 1 ELSE 0 END AS "総量",
       "%2"."数量" AS "数量", "食品"."使用単位" AS "使用単位"
FROM "%2" LEFT JOIN "食品" ON "%2"."食品ID" = "食品"."食品ID")SQL")
        .arg(view, table, totalQuantitySql(QStringLiteral("\"食品\".\"単総区分\"")));
}

// The views built from parts of the schema, in the order of the empty
// entries of kViewStatements.
QStringList builtViews()
{
    return {linesViewSql(QStringLiteral("献立内訳クエリー"), QStringLiteral("献立内訳")),
            linesViewSql(QStringLiteral("献立明細クエリー"), QStringLiteral("献立明細")), compositionViewSql()};
}

// The saved queries and the triggers that make the edits through them reach
// their base tables. One statement per entry; the empty entries are the
// views built above, in the order of builtViews().
const char *const kViewStatements[] = {
    R"SQL(CREATE VIEW "給食クエリー" AS
SELECT "給食"."ID" AS "ID", "給食内訳"."献立ID" AS "献立ID", "給食"."月日" AS "月日",
       CAST(strftime('%m', "給食"."月日") AS INTEGER) || '月 ' ||
       CAST(strftime('%d', "給食"."月日") AS INTEGER) || '日' AS "日付",
       "給食"."部門ID" AS "部門ID", "給食"."種ID" AS "種ID", "給食"."食ID" AS "食ID",
       "給食"."総数" AS "総数", "給食"."区" AS "区", "給食内訳"."献立名" AS "献立名",
       "給食内訳"."献立よみ" AS "献立よみ", "給食内訳"."食数" AS "食数",
       "給食内訳"."料理の説明" AS "料理の説明", "給食内訳"."調理方法" AS "調理方法",
       "給食内訳"."備考" AS "備考", "給食内訳"."順番" AS "順番"
FROM "給食" INNER JOIN "給食内訳" ON "給食"."ID" = "給食内訳"."給食ID")SQL",

    R"SQL(CREATE TRIGGER "給食クエリー_更新" INSTEAD OF UPDATE ON "給食クエリー"
BEGIN
  UPDATE "給食内訳" SET "献立名" = NEW."献立名", "献立よみ" = NEW."献立よみ", "食数" = NEW."食数",
         "料理の説明" = NEW."料理の説明", "調理方法" = NEW."調理方法", "備考" = NEW."備考",
         "順番" = NEW."順番"
  WHERE "献立ID" = OLD."献立ID";
END)SQL",

    nullptr, // the view "献立内訳クエリー": linesViewSql()

    R"SQL(CREATE TRIGGER "献立内訳クエリー_削除" INSTEAD OF DELETE ON "献立内訳クエリー"
BEGIN
  DELETE FROM "献立内訳" WHERE "献立ID" IS OLD."献立ID" AND "行" IS OLD."行" AND "項" IS OLD."項"
                         AND "食品ID" IS OLD."食品ID" AND "数量" IS OLD."数量";
END)SQL",

    R"SQL(CREATE TRIGGER "献立内訳クエリー_追加" INSTEAD OF INSERT ON "献立内訳クエリー"
BEGIN
  INSERT INTO "献立内訳" ("献立ID", "行", "項", "食品ID", "数量")
  VALUES (NEW."献立ID", NEW."行", NEW."項", NEW."食品ID", NEW."数量");
END)SQL",

    nullptr, // the view "献立明細クエリー": linesViewSql()

    nullptr, // the view "Q_食品群別食料構成": compositionViewSql()

    R"SQL(CREATE TRIGGER "Q_食品群別食料構成_更新" INSTEAD OF UPDATE ON "Q_食品群別食料構成"
BEGIN
  UPDATE "食品群別食料構成" SET "使用量" = NEW."使用量"
  WHERE "部門ID" = OLD."部門ID" AND "食種ID" = OLD."食種ID" AND "分類ID" = OLD."分類ID"
    AND "食品群ID" = OLD."群コード";
END)SQL",

    R"SQL(CREATE VIEW "栄養出納クエリー" AS
SELECT "給食"."ID" AS "ID", "給食"."月日" AS "月日", "給食"."部門ID" AS "部門ID",
       "給食"."種ID" AS "種ID", "給食"."食ID" AS "食ID", "給食"."区" AS "区"
FROM "給食" INNER JOIN "給食内訳" ON "給食"."ID" = "給食内訳"."給食ID")SQL",
};

// The print table's stamp (ensurePrintTableStamp): its table, its one row,
// cleared, and its triggers.
QString stampTableSql()
{
    // ID is the rowid: the triggers' look at the stamp is one seek.
    return QStringLiteral("CREATE TABLE %1 (\"ID\" INTEGER PRIMARY KEY, \"区\" TEXT, \"行数\" INTEGER)")
        .arg(db::quoteIdentifier(kPrintTableStamp));
}

QString stampRowSql()
{
    return QStringLiteral("INSERT OR REPLACE INTO %1 (\"ID\", \"区\", \"行数\") VALUES (1, NULL, NULL)")
        .arg(db::quoteIdentifier(kPrintTableStamp));
}

struct StampTrigger {
    QString name;
    QString table;
    QString sql;
};

// One trigger: a write that may change what the print table would be made
// of clears the stamp, once (on a stamp already clear it costs one look).
StampTrigger stampTrigger(const char *table, const char *what, const QString &event)
{
    const QString t = QString::fromUtf8(table);
    const QString name = kPrintTableStamp + QLatin1Char('_') + t + QLatin1Char('_') + QString::fromUtf8(what);
    const QString stamp = db::quoteIdentifier(kPrintTableStamp);
    return {name, t,
            QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 "
                           "WHEN (SELECT \"区\" FROM %4 WHERE \"ID\" = 1) IS NOT NULL "
                           "BEGIN UPDATE %4 SET \"区\" = NULL, \"行数\" = NULL WHERE \"ID\" = 1; END")
                .arg(db::quoteIdentifier(name), event, db::quoteIdentifier(t), stamp)};
}

QList<StampTrigger> stampTriggers()
{
    // The columns the print table copies (db/PrintTable.cpp): 給食内訳's
    // 献立印刷 is no part of it.
    const QString meal = QStringLiteral("UPDATE OF \"ID\", \"月日\", \"部門ID\", \"種ID\", \"食ID\", \"総数\", \"区\"");
    const QString dish = QStringLiteral("UPDATE OF \"献立ID\", \"給食ID\", \"献立名\", \"献立よみ\", \"食数\", "
                                        "\"料理の説明\", \"調理方法\", \"備考\", \"順番\"");
    const QString insert = QStringLiteral("INSERT"), remove = QStringLiteral("DELETE");
    return {
        stampTrigger("給食", "追加", insert),
        stampTrigger("給食", "削除", remove),
        stampTrigger("給食", "更新", meal),
        stampTrigger("給食内訳", "追加", insert),
        stampTrigger("給食内訳", "削除", remove),
        stampTrigger("給食内訳", "更新", dish),
        // The all-department cooking sheet's renumbering, or any other
        // writer: the table no longer holds what a refill gives.
        stampTrigger("印刷用給食", "更新", QStringLiteral("UPDATE")),
        // Rows put in by any writer but the refill, which clears the stamp
        // before it writes (db/PrintTable.cpp): another copy's or an older
        // version's refill of the other state, or any tool. Rows only taken
        // away show in the row count; no trigger on the table's deletes, so
        // that the refill's emptying of it stays one truncation.
        stampTrigger("印刷用給食", "追加", insert),
    };
}

void setError(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

} // namespace

QStringList printTableStampTriggers()
{
    QStringList out;
    for (const StampTrigger &t : stampTriggers())
        out << t.name;
    return out;
}

const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name == n)
            return &c;
    return nullptr;
}

QStringList Table::columnNames() const
{
    QStringList out;
    for (const Column &c : columns)
        out << c.name;
    return out;
}

const QList<Table> &tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

const Table *table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

const Column *column(const QString &t, const QString &c)
{
    const Table *tab = table(t);
    return tab ? tab->column(c) : nullptr;
}

const QList<Index> &indexes()
{
    static const QList<Index> all = buildIndexes();
    return all;
}

QStringList retiredIndexes()
{
    // 給食_区 (区 alone) made the planner read every meal of a state for a
    // period of it; 給食_区月日 replaced it, and 給食_区月日部門種 (the same
    // with the department and diet kind) replaces that.
    return {QStringLiteral("給食_区"), QStringLiteral("給食_区月日")};
}

QString isTrueSql(const QString &flagColumn)
{
    // A text trimmed as fromDbBool trims it; it is a number when SQLite
    // takes the whole of it for one (the comparison with its NUMERIC cast
    // turns a well-formed number text into that number, and leaves any
    // other text a text, which equals no number).
    const QString t = QStringLiteral("trim(%1, ' ' || char(9, 10, 11, 12, 13))").arg(flagColumn);
    return QStringLiteral("(CASE typeof(%1) WHEN 'integer' THEN %1 <> 0 WHEN 'real' THEN %1 <> 0 "
                          "WHEN 'text' THEN (lower(%2) = 'true' OR (CAST(%2 AS NUMERIC) = %2 AND CAST(%2 AS NUMERIC) <> 0)) "
                          "ELSE 0 END)")
        .arg(flagColumn, t);
}

QString totalQuantitySql(const QString &flagColumn)
{
    return QStringLiteral("(NOT %1)").arg(isTrueSql(flagColumn));
}

QStringList viewNames()
{
    return {QStringLiteral("給食クエリー"), QStringLiteral("献立内訳クエリー"),
            QStringLiteral("献立明細クエリー"), QStringLiteral("Q_食品群別食料構成"),
            QStringLiteral("栄養出納クエリー")};
}

QString sqlType(const QString &tableName, const Column &c)
{
    // A quantity that is a number or, for a line that is no number, its text.
    if (tableName == QStringLiteral("発注") && c.name == QStringLiteral("発注量"))
        return QStringLiteral("NUMERIC");
    switch (c.type) {
    case JetType::YesNo:
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
        return QStringLiteral("INTEGER");
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
        return QStringLiteral("REAL");
    case JetType::DateTime:
    case JetType::Text:
    case JetType::Memo:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

QString columnDefinition(const Table &t, const Column &c)
{
    QString def = db::quoteIdentifier(c.name) + QLatin1Char(' ');
    const bool isSingleKey = (t.keyKind == KeyKind::Allocated || t.keyKind == KeyKind::Typed)
        && t.key.size() == 1 && t.key.first() == c.name;
    if (isSingleKey && t.keyKind == KeyKind::Allocated)
        return def + QStringLiteral("INTEGER PRIMARY KEY");
    // "INT", not "INTEGER": the key is no rowid alias, so Null is refused
    // instead of being filled in.
    if (isSingleKey)
        return def + QStringLiteral("INT NOT NULL PRIMARY KEY");
    def += sqlType(t.name, c);
    if (c.required)
        def += QStringLiteral(" NOT NULL");
    if (!c.defaultSql.isEmpty())
        def += QStringLiteral(" DEFAULT ") + c.defaultSql;
    return def;
}

QString createTableSql(const Table &t)
{
    QStringList parts;
    for (const Column &c : t.columns)
        parts << columnDefinition(t, c);
    if (t.keyKind == KeyKind::Composite) {
        QStringList key;
        for (const QString &k : t.key)
            key << db::quoteIdentifier(k);
        parts << QStringLiteral("PRIMARY KEY (") + key.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("CREATE TABLE ") + db::quoteIdentifier(t.name) + QStringLiteral(" (")
        + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString createIndexSql(const Index &ix)
{
    QStringList cols;
    for (const QString &c : ix.columns)
        cols << db::quoteIdentifier(c);
    return QStringLiteral("CREATE ") + (ix.unique ? QStringLiteral("UNIQUE ") : QString())
        + QStringLiteral("INDEX ") + db::quoteIdentifier(ix.name) + QStringLiteral(" ON ")
        + db::quoteIdentifier(ix.table) + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
        + QLatin1Char(')') + (ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where);
}

bool createSchema(QSqlDatabase db, DbError *err, const QDate &today)
{
    Transaction tx(db);
    if (!tx.isActive()) {
        setError(err, tx.error());
        return false;
    }
    QStringList statements;
    for (const Table &t : tables())
        statements << createTableSql(t);
    for (const Index &ix : indexes())
        statements << createIndexSql(ix);
    const QStringList built = builtViews();
    int nextBuilt = 0;
    for (const char *s : kViewStatements)
        statements << (s ? QString::fromUtf8(s) : built.at(nextBuilt++));
    statements << stampTableSql() << stampRowSql();
    for (const StampTrigger &trigger : stampTriggers())
        statements << trigger.sql;
    for (const QString &sql : statements)
        if (!db::exec(sql, {}, err, db))
            return false;

    // Seed rows: the version marker (so the upgrade finds nothing to do), the
    // supplement class and group that the upgrade would otherwise add, and the
    // plan period of the day the database is made.
    struct Seed {
        const char *sql;
        QVariantList values;
    };
    const Seed seeds[] = {
        {R"SQL(INSERT INTO "食品分類" ("分類ID", "分類名", "表示コード") VALUES (?, ?, ?))SQL",
         {20, QStringLiteral("栄養補助食品"), 20}},
        {R"SQL(INSERT INTO "食品群" ("分類ID", "群コード", "食品群名", "順", "商店1ID", "商店2ID", "１日当り標準量", "検収") VALUES (?, ?, ?, ?, ?, ?, ?, ?))SQL",
         {20, 200, QStringLiteral("栄養補助食品"), 90, QVariant(), QVariant(), 0.0, 0}},
        {R"SQL(INSERT INTO "A_DB_Info" ("ID", "Version") VALUES (?, ?))SQL", {1, 5}},
        {R"SQL(INSERT INTO "現在予定処理月" ("ID", "現在予定処理年", "現在予定処理月", "現在予定処理旬") VALUES (?, ?, ?, ?))SQL",
         {1, today.year(), today.month(), planperiod::junText(planperiod::junOfDay(today.day()))}},
    };
    for (const Seed &s : seeds)
        if (!db::exec(QString::fromUtf8(s.sql), s.values, err, db))
            return false;
    // A new file has had every step of the upgrade.
    if (!setFileRevision(db, kRevision, err))
        return false;

    if (!tx.commit()) {
        setError(err, tx.error());
        return false;
    }
    return true;
}

namespace {

// Brings the file to the schema's by the statements `pending` finds
// missing: nothing to do when there are none; else, as another copy of the
// program may be doing the same, under the write lock, looked for again and
// run in one transaction, `last` after them when any are left.
bool runMissing(QSqlDatabase db, bool (*pending)(QSqlDatabase, QStringList *, DbError *), const QString &last,
                DbError *err)
{
    QStringList statements;
    if (!pending(db, &statements, err))
        return false;
    if (statements.isEmpty())
        return true;
    Transaction tx(db, Transaction::Lock::Write);
    if (!tx.isActive()) {
        setError(err, tx.error());
        return false;
    }
    if (!pending(db, &statements, err))
        return false;
    if (!statements.isEmpty() && !last.isEmpty())
        statements << last;
    for (const QString &sql : statements)
        if (!db::exec(sql, {}, err, db))
            return false;
    if (!tx.commit()) {
        setError(err, tx.error());
        return false;
    }
    return true;
}

// The statements that bring the file's indexes to the schema's.
bool pendingIndexStatements(QSqlDatabase db, QStringList *statements, DbError *err)
{
    QStringList present;
    {
        auto q = db::select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"), {}, err, db);
        if (!q)
            return false;
        while (q->next())
            present << q->value(0).toString();
    }
    statements->clear();
    for (const QString &name : retiredIndexes())
        if (present.contains(name))
            *statements << QStringLiteral("DROP INDEX ") + db::quoteIdentifier(name);
    for (const Index &ix : indexes()) {
        // A unique index is a rule the stored rows may break: the upgrade's.
        if (ix.unique || present.contains(ix.name) || !db::tableExists(ix.table, db))
            continue;
        const QStringList columns = db::columnNames(ix.table, db);
        if (std::all_of(ix.columns.cbegin(), ix.columns.cend(),
                        [&](const QString &c) { return columns.contains(c); }))
            *statements << createIndexSql(ix);
    }
    return true;
}

} // namespace

bool ensureIndexes(QSqlDatabase db, DbError *err)
{
    return runMissing(db, pendingIndexStatements, {}, err);
}

namespace {

// The statements that bring the print table's stamp to the schema's.
bool pendingStampStatements(QSqlDatabase db, QStringList *statements, DbError *err)
{
    QStringList present;
    {
        auto q = db::select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"), {}, err, db);
        if (!q)
            return false;
        while (q->next())
            present << q->value(0).toString();
    }
    statements->clear();
    if (!db::tableExists(kPrintTableStamp, db))
        *statements << stampTableSql();
    for (const StampTrigger &t : stampTriggers())
        if (!present.contains(t.name) && db::tableExists(t.table, db))
            *statements << t.sql;
    return true;
}

} // namespace

bool ensurePrintTableStamp(QSqlDatabase db, DbError *err)
{
    return runMissing(db, pendingStampStatements, stampRowSql(), err);
}

namespace {

// One column of a table as the file declares it (pragma_table_info).
struct FileColumn {
    QString name;
    QString type;
    bool notNull = false;
    QVariant defaultSql;  // Null: none
    bool key = false;     // part of the primary key
};

bool fileColumns(QSqlDatabase db, const QString &table, QList<FileColumn> *out, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) "
                                       "ORDER BY cid"),
                        {table}, err, db);
    if (!q)
        return false;
    while (q->next())
        *out << FileColumn{q->value(0).toString(), q->value(1).toString(), q->value(2).toInt() != 0,
                           q->value(3), q->value(4).toInt() > 0};
    return true;
}

// A token of an SQL statement: a word (keyword, bare name, number,
// operator), a quoted name, a string, or one of "(", ")" and ",".
struct SqlToken {
    qsizetype begin = 0;
    qsizetype end = 0;
    char kind = 'w'; // 'w' word, 'q' quoted name, 's' string, '(' ')' ','
};

// The tokens of a statement as SQLite reads them; blanks and comments are
// left out.
QList<SqlToken> sqlTokens(const QString &sql)
{
    QList<SqlToken> out;
    const qsizetype n = sql.size();
    const auto startsComment = [&](qsizetype i) {
        return i + 1 < n
               && ((sql.at(i) == u'-' && sql.at(i + 1) == u'-') || (sql.at(i) == u'/' && sql.at(i + 1) == u'*'));
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (startsComment(i)) {
            if (c == u'-') {
                while (i < n && sql.at(i) != u'\n')
                    ++i;
            } else {
                const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
                i = e < 0 ? n : e + 2;
            }
        } else if (c == u'(' || c == u')' || c == u',') {
            out << SqlToken{i, i + 1, char(c.unicode())};
            ++i;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) != close)
                    continue;
                if (close != u']' && j + 1 < n && sql.at(j + 1) == close) {
                    ++j; // a doubled quote stands for itself
                    continue;
                }
                break;
            }
            out << SqlToken{i, qMin(j + 1, n), c == u'\'' ? 's' : 'q'};
            i = j + 1;
        } else {
            qsizetype j = i + 1;
            while (j < n && !sql.at(j).isSpace() && !QStringView(u"(),'\"`[").contains(sql.at(j)) && !startsComment(j))
                ++j;
            out << SqlToken{i, j, 'w'};
            i = j;
        }
    }
    return out;
}

// The name a token stands for: a quoted name without its quotes.
QString tokenName(const QString &sql, const SqlToken &t)
{
    const QString text = sql.mid(t.begin, t.end - t.begin);
    if (t.kind != 'q' || text.size() < 2)
        return text;
    QString inner = text.mid(1, text.size() - 2);
    if (text.front() != u'[')
        inner.replace(QString(2, text.front()), QString(text.front()));
    return inner;
}

bool isWord(const QString &sql, const SqlToken &t, QLatin1StringView word)
{
    return t.kind == 'w' && QStringView(sql).sliced(t.begin, t.end - t.begin).compare(word, Qt::CaseInsensitive) == 0;
}

const Column *catalogueColumn(const Table &t, const QString &name)
{
    // SQLite takes column names regardless of ASCII case.
    for (const Column &c : t.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The file's own CREATE TABLE statement with the catalogue's default written
// into the definition of each column that lacks it (an other default of the
// column taken out, with its constraint name): every other word of it stays,
// so the table keeps every column the file has, known to the catalogue or
// not, generated ones too, with their types, constraints and collations.
// Empty when the statement does not read as expected.
QString withCatalogueDefaults(const QString &sql, const Table &t)
{
    const QList<SqlToken> tokens = sqlTokens(sql);
    qsizetype open = 0;
    while (open < tokens.size() && tokens.at(open).kind != '(')
        ++open;
    if (open == tokens.size())
        return {};
    struct Edit {
        qsizetype at;
        qsizetype remove;
        QString insert;
    };
    QList<Edit> edits;
    // The items of the column list: from after "(" or "," to before "," or ")".
    qsizetype first = open + 1;
    int depth = 1;
    bool closed = false;
    for (qsizetype k = open + 1; k < tokens.size() && !closed; ++k) {
        const char kind = tokens.at(k).kind;
        if (kind == '(')
            ++depth;
        else if (kind == ')')
            --depth;
        if (!(depth == 0 || (depth == 1 && kind == ',')))
            continue;
        closed = depth == 0;
        const qsizetype last = k - 1;
        const qsizetype itemFirst = std::exchange(first, k + 1);
        if (last < itemFirst)
            return {}; // an empty item
        const SqlToken &head = tokens.at(itemFirst);
        bool tableConstraint = false;
        for (const auto word : {QLatin1StringView("CONSTRAINT"), QLatin1StringView("PRIMARY"),
                                QLatin1StringView("UNIQUE"), QLatin1StringView("CHECK"), QLatin1StringView("FOREIGN")})
            tableConstraint = tableConstraint || isWord(sql, head, word);
        if (tableConstraint)
            continue;
        const Column *wanted = catalogueColumn(t, tokenName(sql, head));
        if (!wanted || wanted->defaultSql.isEmpty())
            continue;
        // An other default of the column goes: DEFAULT and its value (a
        // signed literal or an expression in brackets).
        int inner = 0;
        for (qsizetype d = itemFirst + 1; d <= last; ++d) {
            const char dk = tokens.at(d).kind;
            inner += dk == '(' ? 1 : dk == ')' ? -1 : 0;
            if (inner != 0 || !isWord(sql, tokens.at(d), QLatin1StringView("DEFAULT")))
                continue;
            qsizetype from = d;
            if (d - 2 > itemFirst && isWord(sql, tokens.at(d - 2), QLatin1StringView("CONSTRAINT")))
                from = d - 2;
            qsizetype to = d + 1;
            if (to <= last && (isWord(sql, tokens.at(to), QLatin1StringView("+"))
                               || isWord(sql, tokens.at(to), QLatin1StringView("-"))))
                ++to;
            if (to > last)
                return {};
            if (tokens.at(to).kind == '(') {
                for (int level = 0; to <= last; ++to) {
                    level += tokens.at(to).kind == '(' ? 1 : tokens.at(to).kind == ')' ? -1 : 0;
                    if (level == 0)
                        break;
                }
                if (to > last)
                    return {};
            }
            edits << Edit{tokens.at(from).begin, tokens.at(to).end - tokens.at(from).begin, QString()};
            break;
        }
        edits << Edit{tokens.at(last).end, 0, QStringLiteral(" DEFAULT ") + wanted->defaultSql};
    }
    if (!closed)
        return {};
    QString out = sql;
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at > b.at; });
    for (const Edit &e : edits)
        out.replace(e.at, e.remove, e.insert);
    return out;
}

// Whether a column of the file lacks the default the catalogue gives it.
bool defaultsDiffer(const Table &t, const QList<FileColumn> &columns)
{
    for (const FileColumn &c : columns) {
        const Column *wanted = catalogueColumn(t, c.name);
        if (wanted && !wanted->defaultSql.isEmpty() && c.defaultSql.toString() != wanted->defaultSql)
            return true;
    }
    return false;
}

// The rebuild of ensureDefaults(), inside its transaction.
bool rebuildWithDefaults(QSqlDatabase db, const Table &t, const QList<FileColumn> &columns, DbError *err)
{
    // Only a table without a key is rebuilt (食品 is one): a key would have
    // to be declared again as the file declares it.
    if (std::any_of(columns.cbegin(), columns.cend(), [](const FileColumn &c) { return c.key; })) {
        setError(err, DbError{3197, QStringLiteral("%1 has a key: its defaults are not rebuilt").arg(t.name)});
        return false;
    }
    // Indexes and triggers go with the table: keep their statements.
    QStringList remade;
    {
        auto q = db::select(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                           "AND tbl_name = ? AND sql IS NOT NULL ORDER BY type, name"),
                            {t.name}, err, db);
        if (!q)
            return false;
        while (q->next())
            remade << q->value(0).toString();
    }
    // The table made again: its own statement, with the defaults.
    const QString stored = db::scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' "
                                                     "AND name = ?"),
                                      {t.name}, err, db)
                               .toString();
    const QString rebuilt = withCatalogueDefaults(stored, t);
    if (rebuilt.isEmpty()) {
        if (!err || !err->isError())
            setError(err, DbError{3197, QStringLiteral("the statement of %1 is not read as a table's: %2")
                                            .arg(t.name, stored)});
        return false;
    }
    const QString table = QStringLiteral("main.") + db::quoteIdentifier(t.name);
    const QString work = QStringLiteral("temp.") + db::quoteIdentifier(t.name + QStringLiteral("_既定値"));
    QStringList names;
    for (const FileColumn &c : columns)
        names << db::quoteIdentifier(c.name);
    const QString list = names.join(QStringLiteral(", "));
    QStringList differ;
    for (const QString &n : names)
        differ << QStringLiteral("n.%1 IS NOT w.%1").arg(n);
    // The work table declares no types, so its values stay exactly as stored.
    const QStringList statements{
        QStringLiteral("DROP TABLE IF EXISTS ") + work,
        QStringLiteral("CREATE TABLE %1 (\"rowid_\", %2)").arg(work, list),
        QStringLiteral("INSERT INTO %1 SELECT rowid, %2 FROM %3").arg(work, list, table),
        QStringLiteral("DROP TABLE ") + table,
        rebuilt,
    };
    for (const QString &sql : statements)
        if (!db::exec(sql, {}, err, db))
            return false;
    // The same columns in the same order, now with their defaults.
    QList<FileColumn> now;
    if (!fileColumns(db, t.name, &now, err))
        return false;
    bool same = now.size() == columns.size() && !defaultsDiffer(t, now);
    for (qsizetype i = 0; same && i < now.size(); ++i)
        same = now.at(i).name == columns.at(i).name && now.at(i).type == columns.at(i).type
               && now.at(i).notNull == columns.at(i).notNull;
    if (!same) {
        setError(err, DbError{3197, QStringLiteral("%1 made again differs from the file's: %2").arg(t.name, rebuilt)});
        return false;
    }
    if (!db::exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT \"rowid_\", %2 FROM %3 ORDER BY \"rowid_\"")
                      .arg(table, list, work),
                  {}, err, db))
        return false;
    const QVariant lost = db::scalar(QStringLiteral("SELECT count(*) FROM %1 AS w LEFT JOIN %2 AS n "
                                                    "ON n.rowid = w.\"rowid_\" WHERE n.rowid IS NULL OR %3")
                                         .arg(work, table, differ.join(QStringLiteral(" OR "))),
                                     {}, err, db);
    if (!lost.isValid())
        return false;
    if (lost.toLongLong() != 0) {
        setError(err, DbError{3197, QStringLiteral("%1 rows of %2 differ from their copy")
                                        .arg(lost.toLongLong())
                                        .arg(t.name)});
        return false;
    }
    for (const QString &sql : remade)
        if (!db::exec(sql, {}, err, db))
            return false;
    return db::exec(QStringLiteral("DROP TABLE ") + work, {}, err, db);
}

} // namespace

int fileRevision(QSqlDatabase db, DbError *err)
{
    const QVariant v = db::scalar(QStringLiteral("PRAGMA user_version"), {}, err, db);
    return v.isValid() ? v.toInt() : -1;
}

int fileRevision(const QString &file, DbError *err)
{
    static std::atomic<int> counter{0};
    const QString connection = QStringLiteral("zenbako_revision_%1").arg(++counter);
    int revision = -1;
    if (db::open(file, err, connection))
        revision = fileRevision(QSqlDatabase::database(connection, false), err);
    db::close(connection);
    return revision;
}

bool setFileRevision(QSqlDatabase db, int revision, DbError *err)
{
    // A pragma takes no bound value; the number is the program's own.
    return db::exec(QStringLiteral("PRAGMA user_version = %1").arg(revision), {}, err, db);
}

bool ensureDefaults(QSqlDatabase db, DbError *err)
{
    for (const Table &t : tables()) {
        if (std::none_of(t.columns.cbegin(), t.columns.cend(),
                         [](const Column &c) { return !c.defaultSql.isEmpty(); }))
            continue;
        if (!db::tableExists(t.name, db))
            continue;
        QList<FileColumn> columns;
        if (!fileColumns(db, t.name, &columns, err))
            return false;
        if (!defaultsDiffer(t, columns))
            continue;
        // Another copy of the program may be rebuilding the same file: wait
        // for the write lock, then look again, as that copy may have done it.
        Transaction tx(db, Transaction::Lock::Write);
        if (!tx.isActive()) {
            setError(err, tx.error());
            return false;
        }
        columns.clear();
        if (!fileColumns(db, t.name, &columns, err))
            return false;
        if (defaultsDiffer(t, columns) && !rebuildWithDefaults(db, t, columns, err))
            return false;
        if (!tx.commit()) {
            setError(err, tx.error());
            return false;
        }
    }
    return true;
}

bool createDatabase(const QString &path, DbError *err)
{
    // Claim the file name first: an existing file is never opened, let alone
    // changed, and nothing can slip in between the check and the open.
    {
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            setError(err, DbError{1, QFileInfo::exists(path)
                                         ? QStringLiteral("the file already exists: ") + path
                                         : QStringLiteral("cannot make the file: ") + path});
            return false;
        }
    }
    const QString connection = QStringLiteral("zenbako_create");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            setError(err, db::errorOf(db.lastError()));
        } else {
            db::configureConnection(db);
            ok = createSchema(db, err);
            db::clearStatementCache(connection);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    }
    return ok;
}

} // namespace schema
