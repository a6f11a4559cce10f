/*
 * Lays out and fills the food-group composition report. initialize builds a page header, a group
 * keyed on PairKey whose header prints the pair caption over two rows of column heads, one detail
 * row per food group, and a footer holding the totals and 基準量 rows. loadData reads the food groups
 * of the pairs with their names and targets, sorts them by pair, class group, group order and
 * code, and appends the pair's four sums to each row for the footer. The column names loadData
 * emits must match the names initialize binds.
 */
#include "standards/Rep_SyokuryoKosei.h"

#include "standards/FoodComposition.h"

#include "db/Database.h"

#include <algorithm>
#include <tuple>

namespace standards {

namespace {
// The width every band is laid out against: the pair caption spans all of it, and the print date
// and page sit 1500 from its right end.
constexpr int kPrintWidth = 10000;
constexpr int kRowHeight = 300;
// Columns: class group, food group, 使用量, 熱量, 蛋白質, 脂肪.
constexpr int kX[] = {0, 2000, 5000, 6250, 7500, 8750};
// Each kX[c] + kW[c] equals kX[c+1] (5000 + 1250 = 6250, and so on), and the last cell ends at
// 8750 + 1250 = 10000 = kPrintWidth, so the six bordered cells tile the row with no gaps.
constexpr int kW[] = {2000, 3000, 1250, 1250, 1250, 1250};
const auto kAll = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;

// Index of the first class group whose classIds holds bunruiId. A class in no group gets
// kClassGroupCount, one past the last, which sorts its rows after every known group and makes
// loadData print the row's own 分類名.
int classGroupOf(int bunruiId)
{
    const auto &groups = composition::classGroups();
    for (int i = 0; i < groups.size(); ++i)
        if (groups[i].classIds.contains(bunruiId))
            return i;
    return composition::kClassGroupCount;
}

// Null, such as a pair with no 基準栄養量 row under the LEFT JOIN, counts as 0 in the sums and targets.
double numberOr0(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}
} // namespace

void Rep_SyokuryoKosei::initialize()
{
    const QString title = QStringLiteral("食品群別食料構成表");
    setCaption(title);
    report::PageSetup s = report::PageSetup::make(QPageSize::A4, QPageLayout::Portrait, kPrintWidth, 566, 737, 1133, 0);
    // The caller switches the paper ("A4縦") around the print.
    s.paperFromPrinterSettings = true;
    pageSetup() = s;

    report::Band &ph = pageHeader(700);
    ph.addLabel(QStringLiteral("LTitle"), {1500, 0, 7000, 450}, title).size(16).bold().center();
    addPrintDateAndPage(ph, kPrintWidth - 1500);

    // Rows with the same PairKey share one header and footer, so loadData must keep each pair's
    // rows adjacent.
    report::Group &pair = addGroup(QStringLiteral("Pair")).keyColumns({QStringLiteral("PairKey")});
    report::Band &h = pair.header();
    // 420 for the caption, then the two rows of heads and units.
    h.setHeight(420 + 2 * kRowHeight);
    h.addTextBox(QStringLiteral("FPair"), {0, 60, kPrintWidth, 330}).bind(QStringLiteral("PairCaption")).size(11).bold();
    const QStringList heads{QStringLiteral("食品分類"), QStringLiteral("食　品　群"), QStringLiteral("使用量"),
                            QStringLiteral("熱　量"), QStringLiteral("蛋白質"), QStringLiteral("脂　肪")};
    const QStringList units{QString(), QString(), QStringLiteral("(g)"), QStringLiteral("(kcal)"),
                            QStringLiteral("(g)"), QStringLiteral("(g)")};
    for (int c = 0; c < 6; ++c) {
        h.addLabel(QStringLiteral("H%1").arg(c), {kX[c], 420, kW[c], kRowHeight}, heads[c]).size(9).center().vcenter().border(kAll);
        h.addLabel(QStringLiteral("U%1").arg(c), {kX[c], 420 + kRowHeight, kW[c], kRowHeight}, units[c]).size(8).center().vcenter().border(kAll);
    }

    detail().setHeight(kRowHeight);
    const QStringList fields{QStringLiteral("ClassName"), QStringLiteral("食品群名"), QStringLiteral("使用量"),
                             QStringLiteral("熱量"), QStringLiteral("蛋白"), QStringLiteral("脂肪")};
    const QStringList formats{QString(), QString(), QStringLiteral("##0"), QStringLiteral("##0"),
                              QStringLiteral("##0.0"), QStringLiteral("##0.0")};
    for (int c = 0; c < 6; ++c) {
        report::Control &box = detail().addTextBox(QStringLiteral("F%1").arg(fields[c]), {kX[c], 0, kW[c], kRowHeight})
                                   .bind(fields[c]).size(9).vcenter().border(kAll);
        // Only the four number columns get a format and right alignment; the two name columns stay
        // text.
        if (c >= 2)
            box.format(formats[c]).mincho().right();
    }

    report::Band &f = pair.footer();
    f.setHeight(2 * kRowHeight + 150);
    // Each pair ends its page after its footer.
    f.setNewPageAfter(true);
    const QStringList rowNames{QStringLiteral("総　量"), QStringLiteral("基準量")};
    const QStringList prefixes{QStringLiteral("Total"), QStringLiteral("Kijun")};
    for (int r = 0; r < 2; ++r) {
        const int y = r * kRowHeight;
        f.addLabel(QStringLiteral("L%1").arg(prefixes[r]), {0, y, kX[2], kRowHeight}, rowNames[r]).size(9).bold().center().vcenter().border(kAll);
        for (int c = 2; c < 6; ++c) {
            // The 基準量 row has no value under 使用量.
            report::Control &box = f.addTextBox(QStringLiteral("F%1%2").arg(prefixes[r], fields[c]), {kX[c], y, kW[c], kRowHeight})
                                       .size(9).mincho().right().vcenter().border(kAll);
            // The box is still added so its border closes the row; it simply has no field.
            if (r == 1 && c == 2)
                continue;
            // Binds names such as Total熱量 or Kijun脂肪, which must appear in loadData's column list.
            box.bind(prefixes[r] + fields[c]).format(formats[c]);
        }
    }
}

// The LEFT JOINs keep groups without a class or a target row; the inner joins drop groups whose
// department, diet kind or food group is missing.
bool Rep_SyokuryoKosei::loadData(report::Recordset &data, DbError *err)
{
    // The groups of every real pair, with the pair's names and targets.
    auto q = db::select(QStringLiteral(
                            "SELECT q.部門ID, q.食種ID, d.部門名, s.食種名, q.分類ID, b.分類名, q.群コード, q.食品群名, "
                            "q.使用量, q.熱量, q.蛋白, q.脂肪, g.順, k.熱量 AS k熱量, k.動物性蛋白, k.植物性蛋白, k.脂質 "
                            "FROM Q_食品群別食料構成 q "
                            "INNER JOIN 部門マスター d ON d.部門ID = q.部門ID "
                            "INNER JOIN 食種 s ON s.部門ID = q.部門ID AND s.種ID = q.食種ID "
                            "INNER JOIN 食品群 g ON g.群コード = q.群コード "
                            "LEFT JOIN 食品分類 b ON b.分類ID = q.分類ID "
                            "LEFT JOIN 基準栄養量 k ON k.部門ID = q.部門ID AND k.食種ID = q.食種ID "
                            "ORDER BY q.部門ID, q.食種ID"),
                        {}, err);
    if (!q)
        return false;
    // values holds the 11 leading output columns (PairKey through the three Kijun targets); the
    // four Total sums are appended per pair later.
    struct Row {
        qint64 bumon, syokusyu;
        int classGroup, order;
        qint64 code;
        QVariantList values;
    };
    QList<Row> rows;
    while (q->next()) {
        Row r;
        r.bumon = q->value(0).toLongLong();
        r.syokusyu = q->value(1).toLongLong();
        r.classGroup = classGroupOf(q->value(4).toInt());
        r.order = q->value(12).toInt();
        r.code = q->value(6).toLongLong();
        const QString className = r.classGroup < composition::kClassGroupCount
            ? composition::classGroups()[r.classGroup].label
            : q->value(5).toString();
        // PairKey such as "3/12" identifies the pair for the report group.
        r.values = {QStringLiteral("%1/%2").arg(r.bumon).arg(r.syokusyu),
                    QStringLiteral("部門 ： 【%1】　　食種 ： 【%2】").arg(q->value(2).toString(), q->value(3).toString()),
                    className, q->value(7), q->value(8), q->value(9), q->value(10), q->value(11),
                    roundToFormat(numberOr0(q->value(13)), QStringLiteral("##0")),
                    roundToFormat(numberOr0(q->value(14)) + numberOr0(q->value(15)), QStringLiteral("##0.0")),
                    roundToFormat(numberOr0(q->value(16)), QStringLiteral("##0.0"))};
        rows << r;
    }
    // std::tie compares field by field; the stable sort keeps query order among rows that tie on
    // all five keys.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        return std::tie(a.bumon, a.syokusyu, a.classGroup, a.order, a.code)
            < std::tie(b.bumon, b.syokusyu, b.classGroup, b.order, b.code);
    });
    // The class name prints once, on the first row of its class group.
    QStringList columns{QStringLiteral("PairKey"), QStringLiteral("PairCaption"), QStringLiteral("ClassName"),
                        QStringLiteral("食品群名"), QStringLiteral("使用量"), QStringLiteral("熱量"),
                        QStringLiteral("蛋白"), QStringLiteral("脂肪"), QStringLiteral("Kijun熱量"),
                        QStringLiteral("Kijun蛋白"), QStringLiteral("Kijun脂肪"), QStringLiteral("Total使用量"),
                        QStringLiteral("Total熱量"), QStringLiteral("Total蛋白"), QStringLiteral("Total脂肪")};
    QList<QVariantList> out;
    for (int i = 0; i < rows.size();) {
        int end = i;
        double sums[4] = {0, 0, 0, 0};
        // Sorting on bumon and syokusyu first makes each pair contiguous, so this scan stops at
        // the first row of the next pair.
        while (end < rows.size() && rows[end].bumon == rows[i].bumon && rows[end].syokusyu == rows[i].syokusyu) {
            for (int k = 0; k < 4; ++k)
                sums[k] += numberOr0(rows[end].values[4 + k]);
            ++end;
        }
        for (int j = i; j < end; ++j) {
            QVariantList v = rows[j].values;
            // The first row of each pair always keeps its class name; e.g. three rows of group 0
            // then one of group 1 print the name on rows 1 and 4 only.
            if (j > i && rows[j - 1].classGroup == rows[j].classGroup && rows[j - 1].values[2] == v[2])
                v[2] = QString();
            // Appended in the order Total使用量, Total熱量, Total蛋白, Total脂肪, matching the last four
            // columns; every row of a pair carries the same totals.
            for (double s : sums)
                v << s;
            out << v;
        }
        i = end;
    }
    // With no rows this still yields an empty recordset with the full column list.
    data = report::Recordset(columns, out);
    return true;
}

} // namespace standards
