#include "printing/Rep_KondateMeisai.h"

#include "rules/PrintRules.h"

#include <QStringList>

using report::Band;

namespace {

constexpr int kPrintWidth = 15100;
constexpr int kRow = 250;
constexpr int kHeadTop = 700;
constexpr int kHeadHeight = 480;
constexpr int kNutrientWidth = 540;
constexpr int kMealHead = 330;

// Left edge and width of the columns before the nutrients.
struct Column {
    const char *field;
    const char *caption;
    int x;
    int width;
    bool right;
};
const Column kColumns[] = {
    {"献立名", "献　立　名", 0, 2600, false},
    {"食品名", "食　品　名", 2600, 2200, false},
    {"一人分使用量", "数量", 4800, 750, true},
    {"使用単位", "単位", 5550, 450, false},
    {"換算摂取量", "摂取量\n(g)", 6000, 750, true},
};
constexpr int kNutrientLeft = 6750;

// Captions (two lines where a name is wide) and units of the 15 nutrients,
// in the order of menuDetailNutrients().
const char *const kNutrientCaptions[] = {
    "熱量\n(kcal)", "水分\n(g)", "動物性\n蛋白(g)", "植物性\n蛋白(g)", "脂質\n(g)", "糖質\n(g)", "繊維\n(g)",
    "ｶﾙｼｳﾑ\n(mg)", "鉄\n(mg)", "ﾅﾄﾘｳﾑ\n(mg)", "VA効力\n(μg)", "VB1\n(mg)", "VB2\n(mg)", "VC\n(mg)",
    "VD\n(μg)"};

} // namespace

report::Query Rep_KondateMeisai::query()
{
    QStringList nutrients;
    for (const NutrientField &n : menuDetailNutrients())
        nutrients << QStringLiteral("m.%1 AS %1").arg(db::quoteIdentifier(n.column));
    // The rows of one meal (day, department, diet kind, meal) together under
    // its heading, meal after meal, a meal's rows dish by dish: the builder
    // writes them in that order (buildKondateMeisai), and they are read as
    // written, so that no sort of the whole month comes before the first
    // page. A name missing from its master shows its number.
    return {QStringLiteral("SELECT m.日付 AS 日付, k.献立名 AS 献立名, f.食品名 AS 食品名, "
                           "m.一人分使用量 AS 一人分使用量, "
                           "CASE WHEN m.食品ID IS NULL THEN NULL ELSE f.使用単位 END AS 使用単位, "
                           "m.換算摂取量 AS 換算摂取量, %1, "
                           "k.給食ID AS 給食ID, "
                           "COALESCE(NULLIF(TRIM(b.部門名), ''), '部門' || g.部門ID) AS 部門名, "
                           "COALESCE(NULLIF(TRIM(s.食種名), ''), '食種' || g.種ID) AS 食種名, "
                           "COALESCE(NULLIF(TRIM(n.食事名), ''), '食事' || g.食ID) AS 食事名 "
                           "FROM 印刷献立明細 AS m "
                           "LEFT JOIN 給食内訳 AS k ON k.献立ID = m.献立ID "
                           "LEFT JOIN 給食 AS g ON g.ID = k.給食ID "
                           "LEFT JOIN 部門マスター AS b ON b.部門ID = g.部門ID "
                           "LEFT JOIN 食種 AS s ON s.部門ID = g.部門ID AND s.種ID = g.種ID "
                           "LEFT JOIN 食事名 AS n ON n.食ID = g.食ID "
                           "LEFT JOIN 食品 AS f ON f.食品ID = m.食品ID "
                           "ORDER BY m.rowid")
                .arg(nutrients.join(QStringLiteral(", "))),
            {}};
}

bool Rep_KondateMeisai::reportStart()
{
    // The sheet is named as its title reads ("予定・献立明細表").
    setSheetName(request().formula(QStringLiteral("Title")));
    return true;
}

void Rep_KondateMeisai::fetchData()
{
    setField(QStringLiteral("FldTitle"), request().formula(QStringLiteral("Title")));
}

void Rep_KondateMeisai::initialize()
{
    setCaption(QStringLiteral("献立明細表"));
    pageSetup() = report::PageSetup::make(QPageSize::A4, QPageLayout::Landscape, kPrintWidth, 566, 737, 1133, 0);
    pageSetup().paperFromPrinterSettings = true;
    addField(QStringLiteral("FldTitle"));

    Band &ph = pageHeader(kHeadTop + kHeadHeight + 40);
    ph.addTextBox(QStringLiteral("FTitle"), {3550, 80, 8000, 450})
        .bind(QStringLiteral("FldTitle")).size(16).bold().center();
    addPrintDateAndPage(ph, kPrintWidth - 1500, 120);
    for (const Column &c : kColumns) {
        auto &label = ph.addLabel(QStringLiteral("L%1").arg(QString::fromUtf8(c.field)),
                                  {c.x, kHeadTop, c.width, kHeadHeight}, QString::fromUtf8(c.caption));
        label.size(7.5).center().vcenter().multiLine();
    }
    const QList<NutrientField> &nutrients = menuDetailNutrients();
    for (int i = 0; i < nutrients.size(); ++i)
        ph.addLabel(QStringLiteral("L%1").arg(nutrients.at(i).column),
                    {kNutrientLeft + i * kNutrientWidth, kHeadTop, kNutrientWidth, kHeadHeight},
                    QString::fromUtf8(kNutrientCaptions[i]))
            .size(7).center().vcenter().multiLine();
    ph.addLine(QStringLiteral("LHeadTop"), {0, kHeadTop - 20}, {kPrintWidth, kHeadTop - 20}, 2);
    ph.addLine(QStringLiteral("LHeadBottom"), {0, kHeadTop + kHeadHeight + 20},
               {kPrintWidth, kHeadTop + kHeadHeight + 20}, 1);

    // One meal: its day, department, diet kind and meal over its rows, again
    // at the top of a page it continues on.
    report::Group &meal = addGroup(QStringLiteral("食事"));
    meal.keyColumns({QStringLiteral("給食ID")}).repeatHeader();
    Band &mh = meal.header();
    mh.setHeight(kMealHead);
    mh.addShape(QStringLiteral("SMealHead"), {0, 30, kPrintWidth, kMealHead - 60}, 0).fill(QColor(232, 232, 232));
    const struct {
        const char *name;
        const char *field;
        int x, width;
    } heading[] = {{"F日付", "日付", 40, 1400},
                   {"F部門名", "部門名", 1500, 2200},
                   {"F食種名", "食種名", 3800, 2600},
                   {"F食事名", "食事名", 6500, 1800}};
    for (const auto &h : heading)
        mh.addTextBox(QString::fromUtf8(h.name), {h.x, 30, h.width, kMealHead - 60})
            .bind(QString::fromUtf8(h.field)).size(9).bold().vcenter();
    meal.footer().setHeight(0);

    Band &d = detail();
    d.setHeight(kRow);
    for (const Column &c : kColumns) {
        auto &box = d.addTextBox(QStringLiteral("F%1").arg(QString::fromUtf8(c.field)),
                                 {c.x + 40, 0, c.width - 80, kRow})
                        .bind(QString::fromUtf8(c.field)).size(8).vcenter();
        if (c.right)
            box.right().mincho();
    }
    for (int i = 0; i < nutrients.size(); ++i) {
        auto &box = d.addTextBox(QStringLiteral("F%1").arg(nutrients.at(i).column),
                                 {kNutrientLeft + i * kNutrientWidth + 20, 0, kNutrientWidth - 60, kRow})
                        .bind(nutrients.at(i).column).size(8).right().vcenter().mincho();
        // 水分 is kept as a number; the others are the builder's texts.
        if (nutrients.at(i).column == QStringLiteral("水分"))
            box.format(nutrients.at(i).format);
    }
    d.addLine(QStringLiteral("LDetail"), {0, kRow}, {kPrintWidth, kRow}, 1).color(QColor(160, 160, 160));
}
