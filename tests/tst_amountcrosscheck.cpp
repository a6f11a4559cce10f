#include "support/TestSupport.h"

#include "db/Database.h"
#include "db/DatabaseValues.h"
#include "exchange/FoodDataFile.h"
#include "exchange/KondateExport.h"
#include "masters/FoodCommands.h"
#include "masters/FoodPrint.h"
#include "masters/FormSyokuhin.h"
#include "menu/EiyoKeisan.h"
#include "menu/FoodPickers.h"
#include "menu/IngredientLines.h"
#include "menu/KondateData.h"
#include "printing/BuilderSupport.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/MenuPrintData.h"
#include "printing/OrderBuilders.h"
#include "report/Report.h"
#include "report/ReportRun.h"
#include "reports/GetujiBuilder.h"
#include "reports/Rep_SyudanKyusyokuHoukokuSyo_H15_10.h"
#include "reports/SuitoBuilder.h"
#include "rules/PrintRules.h"

#include <QCheckBox>

#include <algorithm>

// One ingredient line, put through the three places that compute what a
// person of the meal eats from it: the menu editor's quick totals, the menu
// detail sheet and the ten-day ledger. The sheet and the ledger apply the
// grams rule as the prints do; the quick totals with the window's edges
// (kQuickTotals), so they agree with the prints except where a row says so.
//
// Then one line whose food's 単総区分 is empty, False or True, put through
// every sheet, total and screen that reads the flag: each gives one figure
// per reading, and an empty flag reads as False.
//
// Last, one line put through every reader of every Yes/No flag it carries
// (the food's 単総区分, 発在区分 and 実括区分, its dish's 献立印刷), each
// flag in turn empty, 0, 1 and -1: every sheet, total, screen and file gives
// what the flag's check box shows, empty and 0 unticked, any other number
// ticked.

namespace {

const QDate kDay(2024, 4, 1);

// A typed line of one dish of one meal, and the food it uses.
struct Line {
    int heads = 0;          // 給食.総数
    int servings = 0;       // 給食内訳.食数
    QString quantity;       // 献立内訳.数量
    QVariant factor;        // 食品.使用係数
    bool perPerson = true;  // 食品.単総区分
    QVariant kcal, water, vb1;  // per 100 g
};

} // namespace

Q_DECLARE_METATYPE(Line)

namespace {

void store(const Line &l)
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (10, '穀類', 1, 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量, 水分, VB1) "
                              "VALUES (101, '米', 10, ?, ?, ?, ?, ?)"),
               {toDbBool(l.perPerson), l.factor, l.kcal, l.water, l.vb1});
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (1, ?, 1, 1, 1, ?, '予定')"),
               {toDbDate(kDay), l.heads});
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 献立印刷) VALUES (1001, 1, 'ご飯', ?, 0)"),
               {l.servings});
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1001, 1, 1, 101, ?)"),
               {l.quantity});
}

// Energy, water and vitamin B1 per head, each in its print format.
QStringList quickTotals(const Line &l)
{
    bool written = false;
    if (!eiyo::rebuildTable({{1, 101, l.quantity}}, &written) || !written)
        return {QStringLiteral("rebuild failed")};
    QList<eiyo::Row> rows;
    if (!eiyo::readTable(&rows))
        return {QStringLiteral("read failed")};
    const eiyo::Totals t = eiyo::computeTotals(rows, QString::number(l.heads), QString::number(l.servings));
    return {eiyo::totalText(0, t.values[0]), eiyo::totalText(1, t.values[1]), eiyo::totalText(11, t.values[11])};
}

// Grams, energy, water and vitamin B1 of the menu detail's one row.
QStringList menuDetail()
{
    auto q = db::select(QStringLiteral("SELECT 換算摂取量, 熱量, 水分, VB1 FROM 印刷献立明細"));
    if (!q || !q->next())
        return {QStringLiteral("no row")};
    // 水分 is a number column: shown again in its format.
    return {q->value(0).toString(), q->value(1).toString(), formatAmount(q->value(2).toDouble(), QStringLiteral("##0.0")),
            q->value(3).toString()};
}

// The same of the ledger's first day: the food group's grams, then the
// nutrient rows 熱量 (0), 水分 (1) and VB1 (12).
QStringList ledgerDay()
{
    auto cell = [](int mode, int order) {
        return db::scalar(QStringLiteral("SELECT 日付1 FROM 栄養出納表 WHERE 部門ID = 1 AND 食種ID = 1 AND モード = ? "
                                         "AND 順番 = ?"),
                          {mode, order})
            .toString();
    };
    return {cell(2, 16), cell(1, 0), cell(1, 1), cell(1, 12)};
}

// にんじん 1000 g in みそ汁 for 50 servings of a meal of 50 heads on 1 April
// 2024, planned (the menu detail, the cooking sheet, the orders, the
// ledger) and closed (the monthly and facility reports), and on a recipe
// card; the food is used in g, cooked and ordered in kg, 37 kcal in 100 g.
void storeCarrot(const QVariant &flag)
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名, 一括発注) VALUES (1, '本館', 'はい')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (120, '緑黄色野菜', 1, 12)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 発在区分, 実括区分, 商店1ID, "
                              "使用単位, 使用係数, 調理単位, 調理係数, 発注単位, 発注係数, 廃棄率, 熱量) "
                              "VALUES (101, 'にんじん', 120, ?, 1, 1, 1, 'g', 1, 'kg', 1000, 'kg', 1000, 0, 37)"),
               {flag});
    for (const int meal : {1, 2}) {
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, 1, 1, 1, 50, ?)"),
                   {meal, toDbDate(kDay), meal == 1 ? QStringLiteral("予定") : QStringLiteral("固定")});
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 献立印刷) VALUES (?, ?, 'みそ汁', 50, 0)"),
                   {1000 + meal, meal});
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, 1, 1, 101, '1000')"),
                   {1000 + meal});
    }
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (7, 1, 1, 101, '1000')"));
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = 2024, 現在予定処理月 = 4, 現在予定処理旬 = '上旬'"));
    runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (1, 1, 202404, 250)"));
}

QString cellOf(const QString &sql)
{
    return db::scalar(sql).toString();
}

// The figures of the line on every sheet and total, then the marks of the
// screens, each as "where=figure".
QStringList carrotFigures()
{
    QStringList out;
    bool written = false;
    QList<eiyo::Row> rows;
    if (eiyo::rebuildTable({{1, 101, QStringLiteral("1000")}}, &written) && eiyo::readTable(&rows))
        out << QStringLiteral("栄養計算 熱量=")
                   + eiyo::totalText(0, eiyo::computeTotals(rows, QStringLiteral("50"), QStringLiteral("50")).values[0]);

    if (buildKondateMeisai(1).built)
        out << QStringLiteral("献立明細表 摂取量=") + cellOf(QStringLiteral("SELECT 換算摂取量 FROM 印刷献立明細"))
            << QStringLiteral("献立明細表 熱量=") + cellOf(QStringLiteral("SELECT 熱量 FROM 印刷献立明細"));

    if (suito::buildEiyoSuitoHyo(1, 1, kDay, kDay.addDays(9), 0).result == suito::BuildResult::Built) {
        // モード 2 順番 16: the first food group; モード 1 順番 0: 熱量.
        out << QStringLiteral("栄養出納表 緑黄色野菜=")
                   + cellOf(QStringLiteral("SELECT 日付1 FROM 栄養出納表 WHERE モード = 2 AND 順番 = 16"))
            << QStringLiteral("栄養出納表 熱量=")
                   + cellOf(QStringLiteral("SELECT 日付1 FROM 栄養出納表 WHERE モード = 1 AND 順番 = 0"));
    }

    if (getuji::buildEiyoKanriJyokyo(2024, 4, 0, 1).result == getuji::BuildResult::Built) {
        out << QStringLiteral("月次 純使用=") + cellOf(QStringLiteral("SELECT 純使用 FROM 栄養管理状況 WHERE 群ID = 120"))
            << QStringLiteral("月次 熱量=") + cellOf(QStringLiteral("SELECT 熱量 FROM 栄養管理状況 WHERE 群ID = 120"));
        Rep_SyudanKyusyokuHoukokuSyo_H15_10 facility;
        facility.setArguments(QStringLiteral("令和６年４月"), 2024, 4, 1);
        if (const auto doc = report::run(facility); doc && !doc->pages.isEmpty()) {
            const report::Page &page = doc->pages.first();
            out << QStringLiteral("報告書 緑黄色野菜=") + page.textsOf(QStringLiteral("F緑黄色野菜2")).value(0)
                << QStringLiteral("報告書 熱量=") + page.textsOf(QStringLiteral("F熱量計")).value(0);
        }
    }

    if (buildChoriHyo(1).built)
        out << QStringLiteral("調理表 一人分=") + cellOf(QStringLiteral("SELECT 一人分使用量 FROM 印刷用予定・調理表"))
            << QStringLiteral("調理表 総使用量=") + cellOf(QStringLiteral("SELECT 総使用量 FROM 印刷用予定・調理表"));

    if (buildOrders(OrderKind::PHattyu1, 1, 1, 0).built)
        out << QStringLiteral("業者用発注表=") + cellOf(QStringLiteral("SELECT 食別1発注量 FROM P_発注"));
    if (buildOrders(OrderKind::Hattyu, 1, 1, 0).built)
        out << QStringLiteral("発注表=") + formatAmount(db::scalar(QStringLiteral("SELECT 発注量 FROM 発注")).toDouble(),
                                                         QStringLiteral("##0.0"));

    // The menu editor's and the card editor's 総量, the food picker's mark.
    QList<utiwake::Line> lines, cardLines;
    if (utiwake::loadLines(utiwake::Table::Kondate, 1001, &lines) && utiwake::loadLines(utiwake::Table::Card, 7, &cardLines))
        out << QStringLiteral("献立 総量=%1,%2").arg(lines.value(0).souryo.toString(), cardLines.value(0).souryo.toString());
    out << QStringLiteral("献立内訳クエリー 総量=") + cellOf(QStringLiteral("SELECT 総量 FROM 献立内訳クエリー WHERE 献立ID = 1001"))
        << QStringLiteral("献立明細クエリー 総量=") + cellOf(QStringLiteral("SELECT 総量 FROM 献立明細クエリー"));
    QList<pickers::Food> foods;
    if (pickers::readGroupFoods(120, QString(), &foods))
        out << QStringLiteral("食品一覧 総=") + foods.value(0).mark;
    return out;
}


// 豚肉 60 g a head in 生姜焼き for 20 servings of a meal of 20 heads on 1
// April 2024, planned (the menu detail, the cooking sheet, the orders, the
// ledger, the menu table, the menu file) and closed (the monthly and
// facility reports); the food used in g, cooked and ordered in kg, 200 kcal
// in 100 g. Every flag is ticked (the dish's "献立表印刷しない" not) but the
// one named, which holds the value given.
void storePork(const QString &column, const QVariant &value)
{
    auto flag = [&](const char *c, const QVariant &usual) {
        return column == QString::fromUtf8(c) ? value : usual;
    };
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名, 一括発注) VALUES (1, '本館', 'はい')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    runFixture(QStringLiteral("INSERT INTO 単位マスター (単位ID, 単位名, 係数) VALUES (1, 'g', 1), (2, 'kg', 1000)"));
    runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '肉屋')"));
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (9, '肉類', 9)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (90, '肉類', 1, 9)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品番号, 食品名, 群コード, 単総区分, 発在区分, 実括区分, 商店1ID, "
                              "使用単位, 使用係数, 調理単位, 調理係数, 発注単位, 発注係数, 廃棄率, 熱量) "
                              "VALUES (101, 1, '豚肉', 90, ?, ?, ?, 1, 'g', 1, 'kg', 1000, 'kg', 1000, 0, 200)"),
               {flag("単総区分", 1), flag("発在区分", 1), flag("実括区分", 1)});
    for (const int meal : {1, 2}) {
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, 1, 1, 1, 20, ?)"),
                   {meal, toDbDate(kDay), meal == 1 ? QStringLiteral("予定") : QStringLiteral("固定")});
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番, 献立印刷) "
                                  "VALUES (?, ?, '生姜焼き', 20, 1, ?)"),
                   {1000 + meal, meal, flag("献立印刷", 0)});
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, 1, 1, 101, '60')"),
                   {1000 + meal});
    }
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = 2024, 現在予定処理月 = 4, 現在予定処理旬 = '上旬'"));
    runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (1, 1, 202404, 250)"));
}

// Each reader of the pork line as "where=figure", in one order.
QStringList porkFigures()
{
    QStringList out;
    QList<eiyo::Row> rows;
    bool written = false;
    if (eiyo::rebuildTable({{1, 101, QStringLiteral("60")}}, &written) && eiyo::readTable(&rows))
        out << QStringLiteral("栄養計算 熱量=")
                   + eiyo::totalText(0, eiyo::computeTotals(rows, QStringLiteral("20"), QStringLiteral("20")).values[0]);
    if (buildKondateMeisai(1).built)
        out << QStringLiteral("献立明細表 摂取量=") + cellOf(QStringLiteral("SELECT 換算摂取量 FROM 印刷献立明細"))
            << QStringLiteral("献立明細表 熱量=") + cellOf(QStringLiteral("SELECT 熱量 FROM 印刷献立明細"));
    if (suito::buildEiyoSuitoHyo(1, 1, kDay, kDay.addDays(9), 0).result == suito::BuildResult::Built)
        out << QStringLiteral("栄養出納表 肉類=")
                   + cellOf(QStringLiteral("SELECT 日付1 FROM 栄養出納表 WHERE モード = 2 AND 順番 = 16"))
            << QStringLiteral("栄養出納表 熱量=")
                   + cellOf(QStringLiteral("SELECT 日付1 FROM 栄養出納表 WHERE モード = 1 AND 順番 = 0"));
    if (getuji::buildEiyoKanriJyokyo(2024, 4, 0, 1).result == getuji::BuildResult::Built) {
        out << QStringLiteral("月次 純使用=") + cellOf(QStringLiteral("SELECT 純使用 FROM 栄養管理状況 WHERE 群ID = 90"))
            << QStringLiteral("月次 熱量=") + cellOf(QStringLiteral("SELECT 熱量 FROM 栄養管理状況 WHERE 群ID = 90"));
        Rep_SyudanKyusyokuHoukokuSyo_H15_10 facility;
        facility.setArguments(QStringLiteral("令和６年４月"), 2024, 4, 1);
        if (const auto doc = report::run(facility); doc && !doc->pages.isEmpty())
            out << QStringLiteral("報告書 肉類=") + doc->pages.first().textsOf(QStringLiteral("F獣鳥鯨肉類2")).value(0).trimmed()
                << QStringLiteral("報告書 熱量=") + doc->pages.first().textsOf(QStringLiteral("F熱量計")).value(0).trimmed();
    }
    if (buildChoriHyo(1).built)
        out << QStringLiteral("調理表 一人分=") + cellOf(QStringLiteral("SELECT 一人分使用量 FROM 印刷用予定・調理表"))
            << QStringLiteral("調理表 総使用量=") + cellOf(QStringLiteral("SELECT 総使用量 FROM 印刷用予定・調理表"));

    // The three order forms: the amount, or "なし" when the food is not on it.
    const QString none = QStringLiteral("なし");
    out << QStringLiteral("発注 形式１=")
               + (buildOrders(OrderKind::PHattyu1, 1, 1, 0).built ? cellOf(QStringLiteral("SELECT 食別1発注量 FROM P_発注")) : none)
        << QStringLiteral("発注 形式２=")
               + (buildOrders(OrderKind::PHattyu2, 1, 1, 0).built ? cellOf(QStringLiteral("SELECT 食別1発注量 FROM P_発注")) : none)
        << QStringLiteral("発注 形式３=")
               + (buildOrders(OrderKind::Hattyu, 1, 1, 0).built
                      ? formatAmount(db::scalar(QStringLiteral("SELECT 発注量 FROM 発注")).toDouble(), QStringLiteral("##0.0"))
                      : none);

    // The menu editor's 総量 and the food picker's mark.
    QList<utiwake::Line> lines;
    if (utiwake::loadLines(utiwake::Table::Kondate, 1001, &lines))
        out << QStringLiteral("献立 総量=") + lines.value(0).souryo.toString();
    QList<pickers::Food> foods;
    if (pickers::readGroupFoods(90, QString(), &foods))
        out << QStringLiteral("食品一覧 総=") + foods.value(0).mark;

    // The food's three boxes: the detail editor, the food list's print, a
    // copy of the food, the food data file.
    auto ticked = [](const QStringList &names, const QList<bool> &on) {
        QStringList t;
        for (int i = 0; i < names.size(); ++i)
            if (on.value(i))
                t << names.at(i);
        return t.join(u' ');
    };
    const QStringList boxes{QStringLiteral("単独"), QStringLiteral("発注"), QStringLiteral("実量")};
    {
        FormSyokuhin editor(101);
        editor.Form_Load();
        out << QStringLiteral("詳細登録=")
                   + ticked(boxes, {editor.optionTandoku()->isChecked(), editor.optionHachu()->isChecked(),
                                    editor.optionJituryo()->isChecked()});
    }
    const report::Query list = foodprint::registerQuery(90, 0);
    if (const auto data = report::Recordset::open(list.sql, list.params, nullptr)) {
        const QStringList line = foodprint::registerLine(*data, 0);
        out << QStringLiteral("食品一覧表=") + ticked(boxes, {!line.value(11).isEmpty(), !line.value(12).isEmpty(),
                                                             !line.value(13).isEmpty()});
    }
    const foodcmd::CopyResult copy = foodcmd::copyFood(101);
    if (copy.status == foodcmd::CopyResult::Copied) {
        auto q = db::select(QStringLiteral("SELECT 単総区分, 発在区分, 実括区分 FROM 食品 WHERE 食品番号 = ?"), {copy.recordNo});
        if (q && q->next())
            out << QStringLiteral("コピー=")
                       + ticked(boxes, {q->value(0).toInt() == 1, q->value(1).toInt() == 1, q->value(2).toInt() == 1});
        runFixture(QStringLiteral("DELETE FROM 食品 WHERE 食品番号 = ?"), {copy.recordNo});
    }
    {
        auto q = db::select(QStringLiteral("SELECT 単総区分, 発在区分, 実括区分 FROM 食品 WHERE 食品ID = 101"));
        QStringList fields;
        while (q && q->next())
            for (int c = 0; c < 3; ++c)
                fields << fooddatafile::valueText(q->value(c), schema::JetType::YesNo).value_or(QStringLiteral("?"));
        out << QStringLiteral("食品ファイル=") + fields.join(u',');
    }

    // The dish's "献立表印刷しない": the menu editor's box, the menu table
    // for the dishes without and with the mark, the menu file.
    bool noPrint = false;
    if (kondate::readDishNoPrint(1001, &noPrint))
        out << QStringLiteral("献立表印刷しない=") + (noPrint ? QStringLiteral("ticked") : QStringLiteral("unticked"));
    DbError err;
    for (const qint16 choice : {qint16(1), qint16(2)})
        if (menuprint::MakeKondateHyo(1, kDay, kDay.addDays(9), choice, {}, &err) == menuprint::BuildResult::Ok)
            out << QStringLiteral("献立表 選択%1=").arg(choice)
                       + cellOf(QStringLiteral("SELECT count(*) FROM 献立表 WHERE '生姜焼き' IN "
                                               "(献立名1, 献立名2, 献立名3, 献立名4, 献立名5)"));
    const kondateexport::Collection menus = kondateexport::collect({});
    if (menus.outcome == kondateexport::Collection::Ok)
        out << QStringLiteral("献立ファイル=") + QString::number(menus.records.value(0).Utiwake.value(0).KondateInsatu);
    return out;
}

// base with the figures of changes ("where=figure") in place of its own.
QStringList with(QStringList base, const QStringList &changes)
{
    for (const QString &c : changes) {
        const QString key = c.left(c.indexOf(u'=') + 1);
        for (QString &b : base)
            if (b.startsWith(key))
                b = c;
    }
    return base;
}
} // namespace

class TestAmountCrossCheck : public QObject {
    Q_OBJECT

private slots:
    void sameLinesEverywhere_data();
    void sameLinesEverywhere();
    void oneReadingOfTheFlag_data();
    void oneReadingOfTheFlag();
    void oneReadingOfEveryFlag_data();
    void oneReadingOfEveryFlag();
};

void TestAmountCrossCheck::sameLinesEverywhere_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QStringList>("prints");  // grams, 熱量, 水分, VB1 of the menu detail and the ledger
    QTest::addColumn<QStringList>("quick");   // 熱量, 水分, VB1 of the quick totals where they differ
    QTest::addColumn<bool>("named");          // the prints name the line after the build

    const QVariant none;
    // 50 g for each of 80 servings of a meal of 100 heads: 40 g a head.
    QTest::newRow("per person") << Line{100, 80, "50", 1, true, 356, 14.9, 0.08}
                                << QStringList{"40.0", "142", "6.0", "0.03"} << QStringList{}
                                << false;
    QTest::newRow("for all servings") << Line{100, 80, "4000", 1, false, 356, 14.9, 0.08}
                                      << QStringList{"40.0", "142", "6.0", "0.03"}
                                      << QStringList{} << false;
    QTest::newRow("fraction of a unit") << Line{10, 10, "1/2", 60, true, 100, 50, 1}
                                        << QStringList{"30.0", "30", "15.0", "0.30"}
                                        << QStringList{} << false;
    QTest::newRow("a quarter of the heads") << Line{120, 30, "900", 1, false, 200, 80, 0.1}
                                            << QStringList{"7.5", "15", "6.0", "0.01"}
                                            << QStringList{} << false;
    QTest::newRow("empty nutrient") << Line{10, 10, "100", 1, true, none, 20, none}
                                    << QStringList{"100.0", "0", "20.0", "0.00"} << QStringList{}
                                    << false;
    QTest::newRow("no head count") << Line{0, 10, "100", 1, true, 356, 14.9, 0.08}
                                   << QStringList{"0.0", "0", "0.0", "0.00"} << QStringList{}
                                   << false;
    // Lines without an amount add nothing anywhere; the prints name them.
    QTest::newRow("no use factor") << Line{10, 10, "100", none, true, 356, 14.9, 0.08}
                                   << QStringList{"0.0", "0", "0.0", "0.00"} << QStringList{}
                                   << true;
    QTest::newRow("unreadable quantity") << Line{10, 10, "少々", 1, true, 356, 14.9, 0.08}
                                         << QStringList{"0.0", "0", "0.0", "0.00"}
                                         << QStringList{} << true;
    QTest::newRow("factor 1000, 100 units") << Line{1, 1, "100", 1000, true, 0.1, 0.01, 0.001}
                                            << QStringList{"100000.0", "100", "10.0", "1.00"}
                                            << QStringList{} << false;
    // The one edge where the rules differ: the prints compute no amount for
    // a factor of 1000 with more than 100 units, the quick totals count it.
    QTest::newRow("factor 1000, above 100 units") << Line{1, 1, "150", 1000, true, 0.1, 0.01, 0.001}
                                                  << QStringList{"0.0", "0", "0.0", "0.00"}
                                                  << QStringList{"150", "15.0", "1.50"} << true;
}

void TestAmountCrossCheck::sameLinesEverywhere()
{
    QFETCH(Line, line);
    QFETCH(QStringList, prints);
    QFETCH(QStringList, quick);
    QFETCH(bool, named);
    TestDatabase database;
    QVERIFY(database.isValid());
    store(line);

    const printing::BuildOutcome sheetBuilt = buildKondateMeisai(1);
    QVERIFY(sheetBuilt.built);
    QCOMPARE(sheetBuilt.notices.size(), named ? 1 : 0);  // the line named after the build
    printing::LineProblems problems;
    QCOMPARE(suito::buildEiyoSuitoHyo(1, 1, kDay, kDay.addDays(9), 0, &problems).result, suito::BuildResult::Built);
    QCOMPARE(problems.isEmpty(), !named);

    const QStringList sheet = menuDetail(), ledger = ledgerDay(), totals = quickTotals(line);
    QCOMPARE(sheet, prints);
    QCOMPARE(ledger, sheet);
    // The quick totals give the prints' figures unless the row says otherwise.
    QCOMPARE(totals, quick.isEmpty() ? sheet.mid(1) : quick);
}

void TestAmountCrossCheck::oneReadingOfTheFlag_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<QStringList>("figures");
    // For all 50 servings: 20 g and 7 kcal a head; 1 kg to cook and order.
    const QStringList total{"栄養計算 熱量=7", "献立明細表 摂取量=20.0", "献立明細表 熱量=7",
                            "栄養出納表 緑黄色野菜=20.0", "栄養出納表 熱量=7", "月次 純使用=20", "月次 熱量=7",
                            "報告書 緑黄色野菜=20.0 ", "報告書 熱量=7 ", "調理表 一人分=", "調理表 総使用量=1.0",
                            "業者用発注表=1.0", "発注表=1.0", "献立 総量=1,1", "献立内訳クエリー 総量=1",
                            "献立明細クエリー 総量=1", "食品一覧 総=*"};
    // Each person: 1000 g and 370 kcal a head; 50 kg to cook and order.
    const QStringList perPerson{"栄養計算 熱量=370", "献立明細表 摂取量=1000.0", "献立明細表 熱量=370",
                                "栄養出納表 緑黄色野菜=1000.0", "栄養出納表 熱量=370", "月次 純使用=1000",
                                "月次 熱量=370", "報告書 緑黄色野菜=1000.0 ", "報告書 熱量=370 ",
                                "調理表 一人分=1000.0", "調理表 総使用量=50.0", "業者用発注表=50.0", "発注表=50.0",
                                "献立 総量=0,0", "献立内訳クエリー 総量=0", "献立明細クエリー 総量=0", "食品一覧 総= "};
    QTest::newRow("empty") << QVariant() << total;
    QTest::newRow("False") << QVariant(0) << total;
    QTest::newRow("True") << QVariant(1) << perPerson;
    QTest::newRow("True stored as -1") << QVariant(-1) << perPerson;
}

// Every reader of the flag goes through the one rule (isTotalQuantity, and
// schema::totalQuantitySql in SQL); the stored flag stays as it was.
void TestAmountCrossCheck::oneReadingOfTheFlag()
{
    QFETCH(QVariant, flag);
    QFETCH(QStringList, figures);
    TestDatabase database;
    QVERIFY(database.isValid());
    storeCarrot(flag);
    MessageScript script;
    const QStringList got = carrotFigures();
    VERIFY_MESSAGES(script);
    QStringList wrong;
    for (int i = 0; i < std::max(got.size(), figures.size()); ++i)
        if (got.value(i) != figures.value(i))
            wrong << QStringLiteral("「%1」, expected 「%2」").arg(got.value(i), figures.value(i));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    const QVariant stored = db::scalar(QStringLiteral("SELECT 単総区分 FROM 食品 WHERE 食品ID = 101"));
    QCOMPARE(stored.isNull(), flag.isNull());
    QCOMPARE(stored.toInt(), flag.toInt());
}

void TestAmountCrossCheck::oneReadingOfEveryFlag_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("figures");

    // Everything ticked: 60 g and 120 kcal a head; 1.2 kg to cook and to
    // order, kept to the tenth; the dish in the menu tables.
    const QStringList ticked{
        "栄養計算 熱量=120", "献立明細表 摂取量=60.0", "献立明細表 熱量=120", "栄養出納表 肉類=60.0",
        "栄養出納表 熱量=120", "月次 純使用=60", "月次 熱量=120", "報告書 肉類=60.0", "報告書 熱量=120",
        "調理表 一人分=60.0", "調理表 総使用量=1.2", "発注 形式１=1.2", "発注 形式２=1.2", "発注 形式３=1.2",
        "献立 総量=0", "食品一覧 総= ", "詳細登録=単独 発注 実量", "食品一覧表=単独 発注 実量",
        "コピー=単独 発注 実量", "食品ファイル=True,True,True", "献立表印刷しない=unticked", "献立表 選択1=1",
        "献立表 選択2=0", "献立ファイル=0"};
    // Each flag unticked: what changes.
    struct Unticked {
        const char *column;
        QStringList changes;
    };
    const Unticked unticked[] = {
        // 60 g for all 20 servings: 3 g and 6 kcal a head, 0.06 kg to the
        // tenth on the sheets.
        {"単総区分",
         {"栄養計算 熱量=6", "献立明細表 摂取量=3.0", "献立明細表 熱量=6", "栄養出納表 肉類=3.0",
          "栄養出納表 熱量=6", "月次 純使用=3", "月次 熱量=6", "報告書 肉類=3.0", "報告書 熱量=6", "調理表 一人分=",
          "調理表 総使用量=0.1", "発注 形式１=0.1", "発注 形式２=0.1", "発注 形式３=0.1", "献立 総量=1",
          "食品一覧 総=*", "詳細登録=発注 実量", "食品一覧表=発注 実量", "コピー=発注 実量",
          "食品ファイル=False,True,True"}},
        // On no order form.
        {"発在区分",
         {"発注 形式１=なし", "発注 形式２=なし", "発注 形式３=なし", "詳細登録=単独 実量", "食品一覧表=単独 実量",
          "コピー=単独 実量", "食品ファイル=True,False,True"}},
        // 1.2 kg rounded for buying: 2 kg on the cooking sheet and the orders.
        {"実括区分",
         {"調理表 総使用量=2.0", "発注 形式１=2.0", "発注 形式２=2.0", "発注 形式３=2.0", "詳細登録=単独 発注",
          "食品一覧表=単独 発注", "コピー=単独 発注", "食品ファイル=True,True,False"}},
        // (献立印刷 unticked is the usual.)
        {"献立印刷", {}},
    };
    // Each flag ticked: what changes.
    const QStringList dishLeftOut{"栄養出納表 肉類=0.0", "栄養出納表 熱量=0", "月次 熱量=0", "報告書 熱量=0",
                                  "献立表印刷しない=ticked", "献立表 選択1=0", "献立表 選択2=1", "献立ファイル=-1"};
    for (const Unticked &u : unticked) {
        const QString column = QString::fromUtf8(u.column);
        const bool dish = column == QStringLiteral("献立印刷");
        const QStringList off = with(ticked, u.changes), on = dish ? with(ticked, dishLeftOut) : ticked;
        // An empty flag stays empty in the food data file.
        QStringList emptyOff = off;
        if (!dish)
            for (QString &f : emptyOff)
                if (f.startsWith(QStringLiteral("食品ファイル=")))
                    f.replace(QStringLiteral("False"), QString());
        QTest::addRow("%s empty", u.column) << column << QVariant(QMetaType(QMetaType::Int)) << emptyOff;
        QTest::addRow("%s 0", u.column) << column << QVariant(0) << off;
        QTest::addRow("%s 1", u.column) << column << QVariant(1) << on;
        QTest::addRow("%s -1", u.column) << column << QVariant(-1) << on;
    }
}

// Every reader of a flag reads it as its check box shows it: empty and 0
// unticked, 1 and -1 ticked; the stored flag stays as it was.
void TestAmountCrossCheck::oneReadingOfEveryFlag()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QStringList, figures);
    TestDatabase database;
    QVERIFY(database.isValid());
    storePork(column, stored);
    MessageScript script;
    const QStringList got = porkFigures();
    VERIFY_MESSAGES(script);
    QStringList wrong;
    for (int i = 0; i < std::max(got.size(), figures.size()); ++i)
        if (got.value(i) != figures.value(i))
            wrong << QStringLiteral("「%1」, expected 「%2」").arg(got.value(i), figures.value(i));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    const QString table = column == QStringLiteral("献立印刷") ? QStringLiteral("給食内訳 WHERE 献立ID = 1001")
                                                              : QStringLiteral("食品 WHERE 食品ID = 101");
    const QVariant kept = db::scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
    QCOMPARE(kept.isNull(), stored.isNull());
    QCOMPARE(kept.toInt(), stored.toInt());
}

ZENBAKO_TEST_MAIN(TestAmountCrossCheck)
#include "tst_amountcrosscheck.moc"
