#include "reports/SuitoBuilder.h"

#include "platform/BusyWindow.h"
#include "platform/Database.h"
#include "platform/Format.h"
#include "platform/WinLib.h"
#include "printing/BuilderSupport.h"
#include "printing/PrintRules.h"

#include <QApplication>
#include <QHash>
#include <QProgressBar>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace suito {

const std::array<NutrientRow, kNutrientRows> &nutrientRows()
{
    // The labels carry ideographic spaces (U+3000) and, where the sheet has
    // them, ordinary ones; the column names are those of 食品 and 基準栄養量.
    static const std::array<NutrientRow, kNutrientRows> rows{{
        {QStringLiteral("熱　量　　Kcal"), QStringLiteral("熱量"), QStringLiteral("###0")},
        {QStringLiteral("水　分　　g"), QStringLiteral("水分"), QStringLiteral("##0.0")},
        {QStringLiteral("動蛋白　　g"), QStringLiteral("動物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("植蛋白　　g"), QStringLiteral("植物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("脂　質　　g"), QStringLiteral("脂質"), QStringLiteral("##0.0")},
        {QStringLiteral("炭水化物　g"), QStringLiteral("糖質"), QStringLiteral("##0.0")},
        {QStringLiteral("ﾅﾄﾘｳﾑ 　　mg"), QStringLiteral("ﾅﾄﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("ｶﾘｳﾑ 　　 mg"), QStringLiteral("ｶﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("ｶﾙｼｳﾑ　　 mg"), QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("　鉄　　　mg"), QStringLiteral("鉄"), QStringLiteral("##0.0")},
        {QStringLiteral("ＶＡ　　　μg"), QStringLiteral("VA効力"), QStringLiteral("##0")},
        {QStringLiteral("ＶＤ　　　μg"), QStringLiteral("VD"), QStringLiteral("##0")},
        {QStringLiteral("ＶＢ１　　mg"), QStringLiteral("VB1"), QStringLiteral("##0.00")},
        {QStringLiteral("ＶＢ２　　mg"), QStringLiteral("VB2"), QStringLiteral("##0.00")},
        {QStringLiteral("ＶＣ　　　mg"), QStringLiteral("VC"), QStringLiteral("##0")},
        {QStringLiteral("繊　維　　g"), QStringLiteral("繊維"), QStringLiteral("##0.0")},
    }};
    return rows;
}

QString standardText(double value)
{
    return singleText(value);
}

QList<QDate> periodDays(const QDate &first, const QDate &last)
{
    QList<QDate> days;
    if (!first.isValid() || !last.isValid())
        return days;
    for (QDate d = first; d <= last && days.size() < kMaxDays; d = d.addDays(1))
        days << d;
    return days;
}

namespace {

const QString kErrorTitle = QStringLiteral("栄養出納表エラー");

void showBuildError(const DbError &err)
{
    MsgBox(QStringLiteral("栄養出納表作成中にエラーが発生しました。\r") + err.text(),
           QMessageBox::Warning, kErrorTitle);
}

// The numbers of a query's first column, in the order it returns them.
std::optional<QList<qint32>> idList(const QString &sql, const QVariantList &params, DbError *err)
{
    auto q = db::select(sql, params, err);
    if (!q)
        return std::nullopt;
    QList<qint32> ids;
    while (q->next())
        ids << q->value(0).toInt();
    return ids;
}

struct FoodGroup {
    qint32 code;
    QString name;
};

// One row of a block as it goes into 栄養出納表.
struct LedgerRow {
    int mode = 1;
    QString label;
    QString format;
    qint32 groupCode = 0;
    QString days[kMaxDays];
    bool dayFilled[kMaxDays] = {};
    QString total;
    QString average;
    QVariant standard;   // text, or Null
    QString rate;
};

// The ingredient lines of one block over the period, of the wanted state:
// meal, dish, line, food and (inner join) the food's group; last the dish's
// and the food's names, to name a line whose amount cannot be computed.
QString blockLinesSql()
{
    QString cols;
    for (const NutrientRow &r : nutrientRows())
        cols += QStringLiteral(", 食品.") + db::quoteIdentifier(r.column);
    return QStringLiteral(
               "SELECT 給食.月日, 給食.総数, 給食内訳.食数, 食品.単総区分, 献立内訳.数量, "
               "食品.使用係数, 食品.廃棄率, 給食内訳.献立印刷, 食品群.群コード")
        + cols + QStringLiteral(", 給食内訳.献立名, 食品.食品名")
        + QStringLiteral(
              " FROM 給食"
              " INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID"
              " INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID"
              " INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID"
              " INNER JOIN 食品群 ON 食品.群コード = 食品群.群コード"
              " WHERE 給食.部門ID = ? AND 給食.種ID = ? AND 給食.区 = ?"
              " AND 給食.月日 BETWEEN ? AND ?");
}

QString standardsSql()
{
    QStringList cols;
    for (const NutrientRow &r : nutrientRows())
        cols << db::quoteIdentifier(r.column);
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
           + QStringLiteral(" FROM 基準栄養量 WHERE 部門ID = ? AND 食種ID = ?");
}

void moveProgress(int done, int total)
{
    if (formAbout::isLoaded() && total > 0) {
        QProgressBar *bar = formAbout::instance()->ProgressBar1;
        const int p = bar->minimum() + (bar->maximum() - bar->minimum()) * done / total;
        if (p <= bar->maximum())
            bar->setValue(p);
    }
    QApplication::processEvents();
}

// Computes one block (department d, diet kind s) into rows; false on a
// database error.
bool buildBlock(qint32 d, qint32 s, const QString &state, const QList<QDate> &days,
                const QList<FoodGroup> &groups, qint16 allDishes, QList<LedgerRow> *rows,
                printing::LineProblems *problems, DbError *err)
{
    const auto &nutrients = nutrientRows();
    const int n = int(days.size());
    rows->clear();
    for (const NutrientRow &r : nutrients) {
        LedgerRow row;
        row.label = r.label;
        row.format = r.format;
        rows->append(row);
    }
    QHash<qint32, int> groupRow;
    for (const FoodGroup &g : groups) {
        LedgerRow row;
        row.mode = 2;
        row.label = g.name;
        row.format = kGroupFormat;
        row.groupCode = g.code;
        groupRow.insert(g.code, int(rows->size()));
        rows->append(row);
    }

    // Day sums, unrounded: one column per day.
    QList<std::array<double, kNutrientRows>> nutrientSum(n);
    for (auto &a : nutrientSum)
        a.fill(0.0);
    QList<QHash<qint32, double>> groupSum(n);
    QList<bool> dayHasLine(n, false);

    auto q = db::select(blockLinesSql(),
                        {d, s, state, toDbDate(days.first()), toDbDate(days.last())}, err);
    if (!q)
        return false;
    while (q->next()) {
        const int i = int(days.first().daysTo(fromDbDate(q->value(0))));
        if (i < 0 || i >= n)
            continue;
        dayHasLine[i] = true;
        // A dish counts when every dish is asked for, or when it is marked as
        // printed in the menu tables (献立印刷 False; an empty mark does not count).
        const QVariant mark = q->value(7);
        const bool counts = allDishes == 1 || (!mark.isNull() && !fromDbBool(mark));
        if (!counts)
            continue;
        const QVariant souSu = q->value(1), syokuSu = q->value(2), tanSou = q->value(3);
        const QVariant keisu = q->value(5), haiki = q->value(6);
        if (problems) {
            const LineAmount amount = lineAmount(souSu, syokuSu, tanSou, q->value(4), keisu);
            if (!amount.computed())
                problems->add(q->value(0), q->value(9 + kNutrientRows), q->value(10 + kNutrientRows), q->value(4),
                              printing::amountIssueText(amount.issue));
        }
        for (int j = 0; j < kNutrientRows; ++j) {
            QVariant suryo = q->value(4);
            nutrientSum[i][j] += GetEiyoRyo(q->value(9 + j), souSu, syokuSu, tanSou, suryo, keisu, haiki);
        }
        QVariant suryo = q->value(4);
        groupSum[i][q->value(8).toInt()] += GetSessyuRyo(souSu, syokuSu, tanSou, suryo, keisu, haiki);
    }

    for (int i = 0; i < n; ++i) {
        if (!dayHasLine[i])
            continue;   // the day's cells stay empty
        for (int j = 0; j < kNutrientRows; ++j) {
            (*rows)[j].days[i] = Format(nutrientSum[i][j], nutrients[j].format);
            (*rows)[j].dayFilled[i] = true;
        }
        for (int r = kNutrientRows; r < rows->size(); ++r) {
            LedgerRow &row = (*rows)[r];
            row.days[i] = Format(groupSum[i].value(row.groupCode, 0.0), kGroupFormat);
            row.dayFilled[i] = true;
        }
    }

    // Standards: the nutrient targets of the department and diet kind, and
    // the standard amount of each food group.
    auto st = db::select(standardsSql(), {d, s}, err);
    if (!st)
        return false;
    if (st->next()) {
        for (int j = 0; j < kNutrientRows; ++j) {
            const QVariant v = st->value(j);
            if (!v.isNull())
                (*rows)[j].standard = standardText(v.toDouble());
        }
    }
    auto gs = db::select(QStringLiteral(
                             "SELECT 群別標準量.群ID, 群別標準量.標準量 FROM 食品群"
                             " INNER JOIN 群別標準量 ON 食品群.群コード = 群別標準量.群ID"
                             " WHERE 群別標準量.部門ID = ? AND 群別標準量.食種ID = ? ORDER BY 食品群.順"),
                         {d, s}, err);
    if (!gs)
        return false;
    while (gs->next()) {
        const int r = groupRow.value(gs->value(0).toInt(), -1);
        if (r >= 0 && !gs->value(1).isNull())
            (*rows)[r].standard = standardText(gs->value(1).toDouble());
    }

    // Totals, average and fulfilment, from the stored (formatted) cells.
    for (LedgerRow &row : *rows) {
        double sum = 0;
        for (int i = 0; i < n; ++i)
            if (row.dayFilled[i])
                sum += row.days[i].toDouble();
        row.total = Format(sum, row.format);
        row.average = Format(sum / n, row.format);
        bool isNumber = false;
        const double standard = row.standard.isNull() ? 0.0 : row.standard.toString().toDouble(&isNumber);
        if (isNumber && standard > 0) {
            row.rate = Format(row.average.toDouble() / standard * 100.0, kGroupFormat);
        } else if (row.mode == 1) {
            row.standard = Format(0.0, row.format);
            row.rate.clear();
        } else {
            row.rate = Format(0.0, kGroupFormat);
        }
    }
    return true;
}

bool insertBlock(qint32 d, qint32 s, const QList<LedgerRow> &rows, DbError *err)
{
    QString cols = QStringLiteral("モード, 部門ID, 食種ID, 日付0, 順番");
    for (int i = 1; i <= kMaxDays; ++i)
        cols += QStringLiteral(", 日付%1").arg(i);
    cols += QStringLiteral(", 旬間合計, １人平均, 標準量, 過不足率");
    QStringList marks;
    for (int i = 0; i < 5 + kMaxDays + 4; ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO 栄養出納表 (%1) VALUES (%2)").arg(cols, marks.join(QLatin1Char(',')));
    for (int r = 0; r < rows.size(); ++r) {
        const LedgerRow &row = rows.at(r);
        QVariantList values{row.mode, d, s, row.label, r};
        for (int i = 0; i < kMaxDays; ++i)
            values << (row.dayFilled[i] ? QVariant(row.days[i]) : QVariant(QMetaType(QMetaType::QString)));
        values << row.total << row.average << row.standard
               << (row.rate.isEmpty() && row.mode == 1 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(row.rate));
        if (!db::exec(sql, values, err))
            return false;
    }
    return true;
}

} // namespace

BuildResult buildEiyoSuitoHyo(qint32 bumonId, qint16 printMode, const QDate &first,
                              const QDate &last, qint16 allDishes, printing::LineProblems *problems)
{
    const QString state = printMode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
    const QList<QDate> days = periodDays(first, last);
    DbError err;

    Transaction tx;
    if (!tx.isActive()) {
        showBuildError(tx.error());
        return BuildResult::Failed;
    }
    if (!db::exec(QStringLiteral("DELETE FROM 栄養出納表"), {}, &err)) {
        showBuildError(err);
        return BuildResult::Failed;
    }

    // Anything to print at all: the named department's meals of that state.
    QVariant found;
    if (!days.isEmpty()) {
        found = db::scalar(QStringLiteral("SELECT 月日 FROM 栄養出納クエリー WHERE 部門ID = ? AND 区 = ?"
                                          " AND 月日 BETWEEN ? AND ? GROUP BY 月日"),
                           {bumonId, state, toDbDate(days.first()), toDbDate(days.last())}, &err);
        if (err.isError()) {
            showBuildError(err);
            return BuildResult::Failed;
        }
    }
    if (found.isNull()) {
        if (!tx.commit()) {
            showBuildError(tx.error());
            return BuildResult::Failed;
        }
        ShowKondateNotFound();
        return BuildResult::NotFound;
    }

    // Every department and every diet kind with meals of that state on any
    // date; each pair with meals of any state in the period gets a block.
    const auto bumons = idList(QStringLiteral("SELECT 部門ID FROM 栄養出納クエリー WHERE 区 = ? GROUP BY 部門ID"), {state}, &err);
    const auto kinds = bumons ? idList(QStringLiteral("SELECT 種ID FROM 栄養出納クエリー WHERE 区 = ? GROUP BY 種ID"), {state}, &err)
                              : std::nullopt;
    QList<FoodGroup> groups;
    if (kinds) {
        if (auto q = db::select(QStringLiteral("SELECT 群コード, 食品群名 FROM 食品群 ORDER BY 順"), {}, &err)) {
            while (q->next())
                groups << FoodGroup{q->value(0).toInt(), q->value(1).toString()};
        }
    }
    if (!bumons || !kinds || err.isError()) {
        showBuildError(err);
        return BuildResult::Failed;
    }

    const int blocks = int(bumons->size() * kinds->size());
    int done = 0;
    QList<LedgerRow> rows;
    for (qint32 d : *bumons) {
        for (qint32 s : *kinds) {
            moveProgress(done++, blocks);
            const QVariant any = db::scalar(QStringLiteral("SELECT 1 FROM 栄養出納クエリー WHERE 部門ID = ? AND 種ID = ?"
                                                           " AND 月日 BETWEEN ? AND ? LIMIT 1"),
                                            {d, s, toDbDate(days.first()), toDbDate(days.last())}, &err);
            if (err.isError()) {
                showBuildError(err);
                return BuildResult::Failed;
            }
            if (any.isNull())
                continue;
            if (!buildBlock(d, s, state, days, groups, allDishes, &rows, problems, &err)
                || !insertBlock(d, s, rows, &err)) {
                showBuildError(err);
                return BuildResult::Failed;
            }
        }
    }
    moveProgress(blocks, blocks);
    if (!tx.commit()) {
        showBuildError(tx.error());
        return BuildResult::Failed;
    }
    return BuildResult::Built;
}

bool MakeEiyoSuitoHyo(qint32 bumonId, qint16 printMode, qint32 unused, const QDate &first,
                      const QDate &last, qint16 allDishes)
{
    Q_UNUSED(unused);
    return buildEiyoSuitoHyo(bumonId, printMode, first, last, allDishes) == BuildResult::Built;
}

} // namespace suito
