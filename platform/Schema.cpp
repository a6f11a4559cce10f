/*
 * Builds a new SQLite database for the program. createDatabase refuses a path that already exists.
 * Otherwise it opens a private connection, hands it to createSchema, removes the connection, and
 * deletes the file when anything failed. Inside one transaction, createSchema runs the whole DDL
 * script through sqlite3_exec, then writes the plan-period row computed from today's date. The
 * lookups tables, table and column find catalogue entries by exact name and return nullptr when
 * nothing matches.
 */
#include "platform/Schema.h"

#include "platform/Database.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace schema {

namespace {

// The script runs as one batch, statement by statement, so tables come before the indexes, views
// and triggers that name them, and the seed rows come last. The INSTEAD OF triggers make three
// views writable. An update of 給食クエリー writes only the 給食内訳 columns of the row with that 献立ID. A
// delete through 献立内訳クエリー matches all five columns with IS, so NULL values match too. In the 総量
// column, a missing food gives NULL, a 単総区分 of 0 or NULL gives 1, and any other value gives 0.
const char *kDdl = R"SQL(
CREATE TABLE "A_DB_Info" ("ID" INTEGER, "Version" INTEGER);
CREATE TABLE "印刷用給食" (
  "ID" INTEGER, "献立ID" INTEGER, "月日" TEXT, "日付" TEXT, "部門ID" INTEGER, "種ID" INTEGER,
  "食ID" INTEGER, "総数" INTEGER, "区" TEXT, "献立名" TEXT, "献立よみ" TEXT, "食数" INTEGER,
  "料理の説明" TEXT, "調理方法" TEXT, "備考" TEXT, "順番" INTEGER);
CREATE TABLE "部門マスター" (
  "部門ID" INTEGER PRIMARY KEY, "部門名" TEXT NOT NULL, "役職名" TEXT, "一括発注" TEXT,
  "施設名称" TEXT, "施設所在地" TEXT, "管理者氏名" TEXT, "県番号" INTEGER);
CREATE TABLE "食種" (
  "部門ID" INTEGER NOT NULL, "種ID" INTEGER NOT NULL, "食種名" TEXT, "食数" INTEGER,
  PRIMARY KEY ("部門ID", "種ID"));
CREATE TABLE "食品分類" ("分類ID" INT NOT NULL PRIMARY KEY, "表示コード" INTEGER, "分類名" TEXT);
CREATE TABLE "食品群" (
  "分類ID" INTEGER, "群コード" INT NOT NULL PRIMARY KEY, "食品群名" TEXT, "順" INTEGER,
  "商店1ID" INTEGER, "商店2ID" INTEGER, "１日当り標準量" REAL, "検収" INTEGER);
CREATE TABLE "商店マスター" (
  "商店ID" INT NOT NULL PRIMARY KEY, "商店名" TEXT, "商店よみ" TEXT, "振込銀行名" TEXT,
  "振込支店名" TEXT, "口座種別" TEXT, "口座番号" TEXT, "振込名義" TEXT, "敬称" TEXT);
CREATE TABLE "単位マスター" ("単位ID" INT NOT NULL PRIMARY KEY, "単位名" TEXT, "係数" REAL);
CREATE TABLE "食品" (
  "食品ID" INTEGER, "食品名" TEXT, "食品よみ" TEXT, "Pg" INTEGER, "群コード" INTEGER,
  "商店1ID" INTEGER, "商店2ID" INTEGER, "単総区分" INTEGER, "発在区分" INTEGER, "実括区分" INTEGER,
  "使用単位" TEXT, "使用係数" REAL, "調理単位" TEXT, "調理係数" REAL, "発注単位" TEXT, "発注係数" REAL,
  "廃棄率" INTEGER, "熱量" INTEGER, "動物性蛋白" REAL, "植物性蛋白" REAL, "脂質" REAL, "糖質" REAL,
  "繊維" REAL, "ｶﾙｼｳﾑ" INTEGER, "鉄" REAL, "ﾅﾄﾘｳﾑ" INTEGER, "ｶﾘｳﾑ" INTEGER, "VA効力" INTEGER,
  "VB1" REAL, "VB2" REAL, "VC" INTEGER, "VD" INTEGER,
  "食品番号" INTEGER, "熱量kJ" INTEGER, "水分" REAL, "蛋白質" REAL, "灰分" REAL, "マグネシウム" INTEGER,
  "リン" INTEGER, "亜鉛" REAL, "銅" REAL, "マンガン" REAL, "VAレチノール" INTEGER, "VAカロテン" INTEGER,
  "VE" REAL, "VK" INTEGER, "Vナイアシン" REAL, "VB6" REAL, "V葉酸" INTEGER, "飽和" REAL,
  "一価不飽和" REAL, "多価不飽和" REAL, "コレステロール" REAL, "繊維水溶性" REAL, "繊維不溶性" REAL,
  "食塩相当量" REAL, "登録年月日" TEXT, "VB12_COPY" REAL, "Vパントテン酸_COPY" REAL, "VB12" REAL,
  "Vパントテン酸" REAL);
CREATE UNIQUE INDEX "食品_食品番号" ON "食品" ("食品番号");
CREATE UNIQUE INDEX "食品_食品ID" ON "食品" ("食品ID");
CREATE INDEX "食品_群コード" ON "食品" ("群コード");
CREATE TABLE "給食" (
  "ID" INTEGER PRIMARY KEY, "月日" TEXT, "部門ID" INTEGER, "種ID" INTEGER, "食ID" INTEGER,
  "総数" INTEGER, "区" TEXT);
CREATE INDEX "給食_枠" ON "給食" ("月日", "部門ID", "種ID", "食ID");
CREATE INDEX "給食_区" ON "給食" ("区");
CREATE TABLE "給食内訳" (
  "献立ID" INTEGER PRIMARY KEY, "給食ID" INTEGER, "献立名" TEXT, "献立よみ" TEXT, "食数" INTEGER,
  "料理の説明" TEXT, "調理方法" TEXT, "備考" TEXT, "順番" INTEGER, "献立印刷" INTEGER);
CREATE INDEX "給食内訳_給食ID" ON "給食内訳" ("給食ID", "順番");
CREATE TABLE "献立内訳" ("献立ID" INTEGER, "行" INTEGER, "項" INTEGER, "食品ID" INTEGER, "数量" TEXT);
CREATE INDEX "献立内訳_行" ON "献立内訳" ("献立ID", "行");
CREATE INDEX "献立内訳_食品ID" ON "献立内訳" ("食品ID");
CREATE TABLE "献立明細" ("献立ID" INTEGER, "行" INTEGER, "項" INTEGER, "食品ID" INTEGER, "数量" TEXT);
CREATE INDEX "献立明細_行" ON "献立明細" ("献立ID", "行");
CREATE TABLE "献立カード" (
  "献立ID" INTEGER PRIMARY KEY, "献立名" TEXT, "献立よみ" TEXT, "料理の説明" TEXT, "調理方法" TEXT,
  "備考" TEXT, "Pg" INTEGER, "wk献立名" TEXT, "wk献立よみ" TEXT);
CREATE TABLE "栄養計算" (
  "ID" INTEGER, "献立食品名" TEXT, "熱量" REAL, "水分" REAL, "動物性蛋白" REAL, "植物性蛋白" REAL,
  "脂質" REAL, "糖質" REAL, "繊維" REAL, "ｶﾙｼｳﾑ" REAL, "鉄" REAL, "ﾅﾄﾘｳﾑ" REAL, "VA効力" REAL,
  "VB1" REAL, "VB2" REAL, "VC" REAL, "VD" REAL, "数量" TEXT, "使用単位" TEXT, "使用係数" REAL,
  "廃棄率" REAL, "単総区分" INTEGER);
CREATE TABLE "食事名" ("食ID" INT NOT NULL PRIMARY KEY, "食事名" TEXT);
CREATE TABLE "献立ｾﾚｸﾀ" ("Pg" INT NOT NULL PRIMARY KEY, "ページ名" TEXT);
CREATE TABLE "ｾﾚｸﾀ品" ("Pg" INT NOT NULL PRIMARY KEY, "ページ名" TEXT);
CREATE TABLE "現在予定処理月" (
  "ID" INT NOT NULL PRIMARY KEY, "現在予定処理年" INTEGER, "現在予定処理月" INTEGER, "現在予定処理旬" TEXT);
CREATE TABLE "基準栄養量" (
  "部門ID" INTEGER NOT NULL, "食種ID" INTEGER NOT NULL,
  "熱量" REAL, "水分" REAL, "動物性蛋白" REAL, "植物性蛋白" REAL, "脂質" REAL, "糖質" REAL, "繊維" REAL,
  "ｶﾘｳﾑ" REAL, "ｶﾙｼｳﾑ" REAL, "鉄" REAL, "ﾅﾄﾘｳﾑ" REAL, "VA効力" REAL, "VB1" REAL, "VB2" REAL, "VC" REAL,
  "VD" REAL, "穀類エネルギー比" REAL, "動物性蛋白比" REAL, "脂肪エネルギー比" REAL, "副食蛋白構成比" REAL,
  "標準熱量" REAL, "標準動物性蛋白" REAL, "標準植物性蛋白" REAL, "標準脂質" REAL, "標準糖質" REAL,
  "標準繊維" REAL, "標準ｶﾙｼｳﾑ" REAL, "標準ｶﾘｳﾑ" REAL, "標準鉄" REAL, "標準ﾅﾄﾘｳﾑ" REAL, "標準VA効力" REAL,
  "標準VB1" REAL, "標準VB2" REAL, "標準VC" REAL, "標準VD" REAL, "標準水分" REAL,
  PRIMARY KEY ("部門ID", "食種ID"));
CREATE TABLE "群別標準量" (
  "部門ID" INTEGER NOT NULL, "食種ID" INTEGER NOT NULL, "群ID" INTEGER NOT NULL, "標準量" REAL,
  PRIMARY KEY ("部門ID", "食種ID", "群ID"));
CREATE TABLE "標準食料構成設定" (
  "部門ID" INTEGER NOT NULL, "栄養ID" INTEGER NOT NULL, "印刷順" REAL,
  "男1" REAL, "男2" REAL, "男3" REAL, "男4" REAL, "男5" REAL, "男6" REAL, "男7" REAL, "男8" REAL,
  "男9" REAL, "男10" REAL, "男11" REAL, "男12" REAL, "男13" REAL, "男14" REAL, "男15" REAL, "男16" REAL,
  "男17" REAL, "男18" REAL, "男19" REAL, "男20" REAL, "男30" REAL, "男40" REAL, "男50" REAL, "男60" REAL,
  "男70" REAL, "男80" REAL,
  "女1" REAL, "女2" REAL, "女3" REAL, "女4" REAL, "女5" REAL, "女6" REAL, "女7" REAL, "女8" REAL,
  "女9" REAL, "女10" REAL, "女11" REAL, "女12" REAL, "女13" REAL, "女14" REAL, "女15" REAL, "女16" REAL,
  "女17" REAL, "女18" REAL, "女19" REAL, "女20" REAL, "女30" REAL, "女40" REAL, "女50" REAL, "女60" REAL,
  "女70" REAL, "女80" REAL,
  PRIMARY KEY ("部門ID", "栄養ID"));
CREATE TABLE "荷重平均栄養量" (
  "部門ID" INTEGER NOT NULL, "食種ID" INTEGER NOT NULL,
  "男1" INTEGER, "男2" INTEGER, "男3" INTEGER, "男4" INTEGER, "男5" INTEGER, "男6" INTEGER, "男7" INTEGER,
  "男8" INTEGER, "男9" INTEGER, "男10" INTEGER, "男11" INTEGER, "男12" INTEGER, "男13" INTEGER,
  "男14" INTEGER, "男15" INTEGER, "男16" INTEGER, "男17" INTEGER, "男18" INTEGER, "男19" INTEGER,
  "男20" INTEGER, "男30" INTEGER, "男40" INTEGER, "男50" INTEGER, "男60" INTEGER, "男70" INTEGER,
  "男80" INTEGER,
  "女1" INTEGER, "女2" INTEGER, "女3" INTEGER, "女4" INTEGER, "女5" INTEGER, "女6" INTEGER, "女7" INTEGER,
  "女8" INTEGER, "女9" INTEGER, "女10" INTEGER, "女11" INTEGER, "女12" INTEGER, "女13" INTEGER,
  "女14" INTEGER, "女15" INTEGER, "女16" INTEGER, "女17" INTEGER, "女18" INTEGER, "女19" INTEGER,
  "女20" INTEGER, "女30" INTEGER, "女40" INTEGER, "女50" INTEGER, "女60" INTEGER, "女70" INTEGER,
  "女80" INTEGER,
  PRIMARY KEY ("部門ID", "食種ID"));
CREATE TABLE "食品群別食料構成" (
  "部門ID" INTEGER NOT NULL, "食種ID" INTEGER NOT NULL, "分類ID" INTEGER NOT NULL, "食品群ID" INTEGER NOT NULL,
  "使用量" REAL, "g当熱量" REAL, "g当蛋白" REAL, "g当脂肪" REAL, "g当糖質" REAL, "g当繊維" REAL,
  "g当ｶﾙｼｳﾑ" REAL, "g当ｶﾘｳﾑ" REAL, "g当鉄" REAL, "g当ﾅﾄﾘｳﾑ" REAL, "g当VA効力" REAL, "g当VB1" REAL,
  "g当VB2" REAL, "g当VC" REAL, "g当VD" REAL, "g当水分" REAL,
  PRIMARY KEY ("部門ID", "食種ID", "分類ID", "食品群ID"));
CREATE UNIQUE INDEX "食品群別食料構成_群" ON "食品群別食料構成" ("部門ID", "食種ID", "食品群ID");
CREATE TABLE "印刷用予定・調理表" ("献立ID" INTEGER, "食品ID" INTEGER, "行" INTEGER, "一人分使用量" TEXT, "総使用量" TEXT);
CREATE TABLE "印刷献立明細" (
  "献立ID" INTEGER, "食品ID" INTEGER, "日付" TEXT, "単総区分" INTEGER, "一人分使用量" TEXT, "換算摂取量" TEXT,
  "熱量" TEXT, "水分" REAL, "動物性蛋白" TEXT, "植物性蛋白" TEXT, "脂質" TEXT, "糖質" TEXT, "繊維" TEXT,
  "ｶﾙｼｳﾑ" TEXT, "鉄" TEXT, "ﾅﾄﾘｳﾑ" TEXT, "VA効力" TEXT, "VB1" TEXT, "VB2" TEXT, "VC" TEXT, "VD" TEXT);
CREATE TABLE "P_発注" (
  "部門ID" INTEGER, "商店ID" INTEGER, "食種ID" INTEGER, "月日" TEXT, "日付" TEXT, "食品ID" INTEGER,
  "食品単位" TEXT, "食別1発注量" TEXT, "食別2発注量" TEXT, "食別3発注量" TEXT, "食別4発注量" TEXT,
  "食別5発注量" TEXT, "順番" INTEGER);
CREATE TABLE "発注" (
  "順番" INTEGER, "部門ID" INTEGER, "月日" TEXT, "日付" TEXT, "食種ID" INTEGER, "食品ID" INTEGER,
  "商店ID" INTEGER, "発注量" NUMERIC);
CREATE TABLE "旬間献立表" (
  "部門ID" INTEGER, "食種ID" INTEGER, "食ID" INTEGER,
  "日付毎献立名1" TEXT, "日付毎献立名2" TEXT, "日付毎献立名3" TEXT, "日付毎献立名4" TEXT, "日付毎献立名5" TEXT,
  "日付毎献立名6" TEXT, "日付毎献立名7" TEXT, "日付毎献立名8" TEXT, "日付毎献立名9" TEXT, "日付毎献立名10" TEXT,
  "日付毎献立名11" TEXT, "順番" INTEGER);
CREATE TABLE "献立表" (
  "月日" TEXT, "日付" TEXT, "部門ID" INTEGER, "食種ID" INTEGER, "献立名1" TEXT, "献立名2" TEXT,
  "献立名3" TEXT, "献立名4" TEXT, "献立名5" TEXT, "順番" INTEGER);
CREATE TABLE "検食簿" (
  "月日" TEXT, "日付" TEXT, "部門ID" INTEGER, "食種ID" INTEGER, "朝食" TEXT, "昼食" TEXT, "夕食" TEXT);
CREATE TABLE "栄養出納表" (
  "モード" INTEGER, "部門ID" INTEGER, "食種ID" INTEGER, "日付0" TEXT, "順番" INTEGER,
  "日付1" TEXT, "日付2" TEXT, "日付3" TEXT, "日付4" TEXT, "日付5" TEXT, "日付6" TEXT, "日付7" TEXT,
  "日付8" TEXT, "日付9" TEXT, "日付10" TEXT, "日付11" TEXT, "旬間合計" TEXT, "１人平均" TEXT,
  "標準量" TEXT, "過不足率" TEXT);
CREATE TABLE "栄養管理状況ヘッダ" (
  "管理状況ID" INTEGER PRIMARY KEY, "部門ID" INTEGER, "食種ID" INTEGER, "月間給食日数" REAL,
  "月間給食延食数" REAL, "月間給食延人員" REAL, "１日平均給食人員" REAL, "１日給食回数" REAL,
  "穀類ｴﾈﾙｷﾞ比基準" REAL, "穀類ｴﾈﾙｷﾞ実績" REAL, "動物性蛋白比基準" REAL, "動物性蛋白実績" REAL,
  "脂肪ｴﾈﾙｷﾞ比基準" REAL, "脂肪ｴﾈﾙｷﾞ実績" REAL, "給食費" REAL);
CREATE TABLE "栄養管理状況" (
  "管理状況ID" INTEGER, "群ID" INTEGER, "使用量" REAL, "純使用" REAL, "群別標準量" REAL, "熱量" REAL,
  "水分" REAL, "動物性蛋白" REAL, "植物性蛋白" REAL, "脂質" REAL, "糖質" REAL, "繊維" REAL, "ｶﾙｼｳﾑ" REAL,
  "鉄" REAL, "ﾅﾄﾘｳﾑ" REAL, "VA効力" REAL, "VB1" REAL, "VB2" REAL, "VC" REAL, "VD" REAL, "ｶﾘｳﾑ" REAL);
CREATE TABLE "給食費" ("部門ID" INTEGER, "食種ID" INTEGER, "年月" INTEGER, "給食費" REAL);
CREATE UNIQUE INDEX "給食費_月" ON "給食費" ("部門ID", "食種ID", "年月");
CREATE TABLE "Temp_献立内訳" ("献立ID" INTEGER, "行" INTEGER, "項" INTEGER, "食品ID" INTEGER, "数量" TEXT);
CREATE TABLE "Temp_給食内訳" (
  "献立ID" INTEGER, "給食ID" INTEGER, "献立名" TEXT, "献立よみ" TEXT, "食数" INTEGER, "料理の説明" TEXT,
  "調理方法" TEXT, "備考" TEXT, "順番" INTEGER, "献立印刷" INTEGER);
CREATE TABLE "Temp_給食" (
  "ID" INTEGER, "月日" TEXT, "部門ID" INTEGER, "種ID" INTEGER, "食ID" INTEGER, "総数" INTEGER, "区" TEXT);
CREATE VIEW "給食クエリー" AS
SELECT "給食"."ID" AS "ID", "給食内訳"."献立ID" AS "献立ID", "給食"."月日" AS "月日",
       CAST(strftime('%m', "給食"."月日") AS INTEGER) || '月 ' ||
       CAST(strftime('%d', "給食"."月日") AS INTEGER) || '日' AS "日付",
       "給食"."部門ID" AS "部門ID", "給食"."種ID" AS "種ID", "給食"."食ID" AS "食ID",
       "給食"."総数" AS "総数", "給食"."区" AS "区", "給食内訳"."献立名" AS "献立名",
       "給食内訳"."献立よみ" AS "献立よみ", "給食内訳"."食数" AS "食数",
       "給食内訳"."料理の説明" AS "料理の説明", "給食内訳"."調理方法" AS "調理方法",
       "給食内訳"."備考" AS "備考", "給食内訳"."順番" AS "順番"
FROM "給食" INNER JOIN "給食内訳" ON "給食"."ID" = "給食内訳"."給食ID";
CREATE TRIGGER "給食クエリー_更新" INSTEAD OF UPDATE ON "給食クエリー"
BEGIN
  UPDATE "給食内訳" SET "献立名" = NEW."献立名", "献立よみ" = NEW."献立よみ", "食数" = NEW."食数",
         "料理の説明" = NEW."料理の説明", "調理方法" = NEW."調理方法", "備考" = NEW."備考",
         "順番" = NEW."順番"
  WHERE "献立ID" = OLD."献立ID";
END;
CREATE VIEW "献立内訳クエリー" AS
SELECT "献立内訳"."献立ID" AS "献立ID", "献立内訳"."行" AS "行", "献立内訳"."項" AS "項",
       "献立内訳"."食品ID" AS "食品ID", "食品"."食品名" AS "食品名",
       CASE WHEN "食品"."食品ID" IS NULL THEN NULL
            WHEN COALESCE("食品"."単総区分", 0) = 0 THEN 1 ELSE 0 END AS "総量",
       "献立内訳"."数量" AS "数量", "食品"."使用単位" AS "使用単位"
FROM "献立内訳" LEFT JOIN "食品" ON "献立内訳"."食品ID" = "食品"."食品ID";
CREATE TRIGGER "献立内訳クエリー_削除" INSTEAD OF DELETE ON "献立内訳クエリー"
BEGIN
  DELETE FROM "献立内訳" WHERE "献立ID" IS OLD."献立ID" AND "行" IS OLD."行" AND "項" IS OLD."項"
                         AND "食品ID" IS OLD."食品ID" AND "数量" IS OLD."数量";
END;
CREATE TRIGGER "献立内訳クエリー_追加" INSTEAD OF INSERT ON "献立内訳クエリー"
BEGIN
  INSERT INTO "献立内訳" ("献立ID", "行", "項", "食品ID", "数量")
  VALUES (NEW."献立ID", NEW."行", NEW."項", NEW."食品ID", NEW."数量");
END;
CREATE VIEW "献立明細クエリー" AS
SELECT "献立明細"."献立ID" AS "献立ID", "献立明細"."行" AS "行", "献立明細"."項" AS "項",
       "献立明細"."食品ID" AS "食品ID", "食品"."食品名" AS "食品名",
       CASE WHEN "食品"."食品ID" IS NULL THEN NULL
            WHEN COALESCE("食品"."単総区分", 0) = 0 THEN 1 ELSE 0 END AS "総量",
       "献立明細"."数量" AS "数量", "食品"."使用単位" AS "使用単位"
FROM "献立明細" LEFT JOIN "食品" ON "献立明細"."食品ID" = "食品"."食品ID";
CREATE VIEW "Q_食品群別食料構成" AS
SELECT c."部門ID" AS "部門ID", c."食種ID" AS "食種ID", c."分類ID" AS "分類ID",
       g."群コード" AS "群コード", g."食品群名" AS "食品群名", c."使用量" AS "使用量",
       c."使用量" * c."g当熱量" / 100.0 AS "熱量",
       c."使用量" * c."g当蛋白" / 100.0 AS "蛋白",
       c."使用量" * c."g当脂肪" / 100.0 AS "脂肪"
FROM "食品群別食料構成" AS c INNER JOIN "食品群" AS g ON g."群コード" = c."食品群ID"
ORDER BY g."順";
CREATE TRIGGER "Q_食品群別食料構成_更新" INSTEAD OF UPDATE ON "Q_食品群別食料構成"
BEGIN
  UPDATE "食品群別食料構成" SET "使用量" = NEW."使用量"
  WHERE "部門ID" = OLD."部門ID" AND "食種ID" = OLD."食種ID" AND "分類ID" = OLD."分類ID"
    AND "食品群ID" = OLD."群コード";
END;
CREATE VIEW "栄養出納クエリー" AS
SELECT "給食"."ID" AS "ID", "給食"."月日" AS "月日", "給食"."部門ID" AS "部門ID",
       "給食"."種ID" AS "種ID", "給食"."食ID" AS "食ID", "給食"."区" AS "区"
FROM "給食" INNER JOIN "給食内訳" ON "給食"."ID" = "給食内訳"."給食ID";
INSERT INTO "食品分類" ("分類ID", "分類名", "表示コード") VALUES (20, '栄養補助食品', 20);
INSERT INTO "食品群" ("分類ID", "群コード", "食品群名", "順", "商店1ID", "商店2ID", "１日当り標準量", "検収")
  VALUES (20, 200, '栄養補助食品', 90, NULL, NULL, 0, 0);
INSERT INTO "A_DB_Info" ("ID", "Version") VALUES (1, 5);
)SQL";

// Splits a day of the month into thirds: up to 10 gives 上旬, 11 to 20 gives 中旬, and anything above
// gives 下旬. For example, day 15 gives 中旬 and day 31 gives 下旬. Nothing checks the lower bound, so 0
// or a negative day also gives 上旬.
QString periodOfDay(int day)
{
    if (day <= 10)
        return QStringLiteral("上旬");
    if (day <= 20)
        return QStringLiteral("中旬");
    return QStringLiteral("下旬");
}

} // namespace

// The search is linear and case-sensitive. With duplicate names the first column wins. The pointer
// points into this Table's columns list, so it stays valid only while that list is unchanged.
const Column *Table::column(const QString &n) const
{
    for (const Column &c : columns)
        if (c.name == n)
            return &c;
    return nullptr;
}

const QList<Table> &tables()
{
    static const QList<Table> all;
    return all;
}

// Same linear, first-match search over the static catalogue. That catalogue lives for the whole
// program, so the returned pointer does not dangle.
const Table *table(const QString &name)
{
    for (const Table &t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

// Returns nullptr both when the table is unknown and when the table lacks the column; the caller
// cannot tell these apart.
const Column *column(const QString &t, const QString &c)
{
    const Table *tab = table(t);
    return tab ? tab->column(c) : nullptr;
}

// These are the views that kDdl creates, listed in script order. Their triggers are not listed.
QStringList viewNames()
{
    return {QStringLiteral("給食クエリー"), QStringLiteral("献立内訳クエリー"),
            QStringLiteral("献立明細クエリー"), QStringLiteral("Q_食品群別食料構成"),
            QStringLiteral("栄養出納クエリー")};
}

QString createTableSql(const Table &)
{
    return {};
}

QString sqlType(const QString &, const Column &)
{
    return {};
}

// The database must be open and empty. The script uses plain CREATE TABLE, so any table that
// already exists makes the batch fail and the function return false.
bool createSchema(QSqlDatabase db, DbError *err)
{
    // The script and the seed insert sit inside one transaction, so they commit together, and the
    // early returns below never reach the commit.
    Transaction tx(db);
    if (!tx.isActive()) {
        if (err)
            *err = tx.error();
        return false;
    }
    // With the QSQLITE driver, the handle QVariant stores a sqlite3 pointer, and constData points
    // at that stored pointer. sqlite3_exec is needed here because QSqlQuery runs only one
    // statement per call.
    QVariant handle = db.driver()->handle();
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    char *msg = nullptr;
    // sqlite3_exec stops at the first failing statement. It places its message in a buffer it
    // allocates, which must be released with sqlite3_free.
    if (sqlite3_exec(h, kDdl, nullptr, nullptr, &msg) != SQLITE_OK) {
        if (err)
            *err = DbError{sqlite3_errcode(h), QString::fromUtf8(msg)};
        // The message has already been copied into the DbError above, so the buffer can be freed
        // here; sqlite3_free accepts a null pointer.
        sqlite3_free(msg);
        return false;
    }
    // The plan period starts at today. A 25th of the month stores today's year, month and 下旬 in
    // the row with ID 1.
    const QDate today = QDate::currentDate();
    // The values bind in placeholder order: year, month, then the period text from periodOfDay.
    if (!db::exec(QStringLiteral("INSERT INTO \"現在予定処理月\" (\"ID\", \"現在予定処理年\", "
                                 "\"現在予定処理月\", \"現在予定処理旬\") VALUES (1, ?, ?, ?)"),
                  {today.year(), today.month(), periodOfDay(today.day())}, err, db))
        return false;
    // A failed commit returns false with the transaction's error, so createDatabase deletes the
    // file.
    if (!tx.commit()) {
        if (err)
            *err = tx.error();
        return false;
    }
    return true;
}

bool createDatabase(const QString &path, DbError *err)
{
    // The check comes before any open, so an existing file is never opened or removed below. The
    // error code here is 1.
    if (QFileInfo::exists(path)) {
        if (err)
            *err = DbError{1, QStringLiteral("the file already exists: ") + path};
        return false;
    }
    // A named connection leaves the program's default connection untouched. The inner block
    // ensures every QSqlDatabase copy is gone before removeDatabase runs; Qt warns when the
    // connection is still in use at that point.
    const QString connection = QStringLiteral("zenbako_create");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // On an open failure, ok stays false, so any file left behind by the attempt is removed
        // below.
        if (!db.open()) {
            if (err)
                *err = db::errorOf(db.lastError());
        } else {
            ok = createSchema(db, err);
            // Closing before the block ends releases the file, so the remove below can delete it
            // on failure.
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    // This line is reached only for a path that did not exist when the call began.
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace schema
