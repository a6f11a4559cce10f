#include "reports/GetujiBuilder.h"

#include "platform/BusyWindow.h"
#include "platform/Database.h"
#include "platform/Format.h"
#include "platform/Globals.h"
#include "platform/WinLib.h"
#include "printing/BuilderSupport.h"
#include "printing/PrintRules.h"

#include <QApplication>
#include <QDate>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <optional>

namespace getuji {

const QList<NutrientColumn> &nutrientColumns()
{
    static const QList<NutrientColumn> list{
        {QStringLiteral("熱量"), QStringLiteral("###0")},   {QStringLiteral("水分"), QStringLiteral("##0.0")},
        {QStringLiteral("動物性蛋白"), QStringLiteral("##0.0")}, {QStringLiteral("植物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("脂質"), QStringLiteral("##0.0")},  {QStringLiteral("糖質"), QStringLiteral("##0.0")},
        {QStringLiteral("繊維"), QStringLiteral("##0.0")},  {QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("鉄"), QStringLiteral("##0.0")},    {QStringLiteral("ﾅﾄﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("VA効力"), QStringLiteral("##0")},  {QStringLiteral("VB1"), QStringLiteral("##0.00")},
        {QStringLiteral("VB2"), QStringLiteral("##0.00")},  {QStringLiteral("VC"), QStringLiteral("##0")},
        {QStringLiteral("VD"), QStringLiteral("##0")},      {QStringLiteral("ｶﾘｳﾑ"), QStringLiteral("##0")},
    };
    return list;
}

double roundTo(double value, const QString &format)
{
    return Format(value, format).toDouble();
}

namespace {

const QString kOneDecimal = QStringLiteral("##0.0");
const QString kWhole = QStringLiteral("##0");
const QString kClosed = QStringLiteral("固定");
constexpr int kNoGroupAmounts = 190;   // a group that never gets 純使用 or 使用量

void showBuildError(const DbError &err)
{
    MsgBox(QStringLiteral("栄養管理状況作成中にエラーが発生しました。\r") + err.text(), QMessageBox::Warning,
           QStringLiteral("栄養管理エラー"));
}

struct Line {
    QVariant souSu, syokuSu, tanSou, suryo, keisu, haiki, mark;
    std::array<QVariant, kNutrients> values;
};

struct GroupRow {
    qint32 group = 0;
    QVariant usage;       // 使用量
    QVariant perPerson;   // 純使用
    QVariant standard;    // 群別標準量
    std::array<double, kNutrients> nutrients{};
};

QString linesSql()
{
    QString cols;
    for (const NutrientColumn &c : nutrientColumns())
        cols += QStringLiteral(", 食品.") + db::quoteIdentifier(c.column);
    return QStringLiteral(
               "SELECT 給食.種ID, 食品.群コード, 給食.総数, 給食内訳.食数, 食品.単総区分, 献立内訳.数量,"
               " 食品.使用係数, 食品.廃棄率, 給食内訳.献立印刷")
        + cols + QStringLiteral(", 給食.月日, 給食内訳.献立名, 食品.食品名")
        + QStringLiteral(
              " FROM 給食"
              " INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID"
              " INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID"
              " INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID"
              " WHERE 給食.月日 >= ? AND 給食.月日 < ? AND 給食.区 = ? AND 給食.部門ID = ?");
}

void showProgress(const QString *label, int done, int total)
{
    if (formAbout::isLoaded()) {
        formAbout *busy = formAbout::instance();
        if (label)
            busy->Label2->setText(*label);
        if (total > 1)
            busy->ProgressBar1->setValue(done * 100 / (total - 1));
    }
    QApplication::processEvents();
}

bool insertHeader(qint32 d, qint32 s, const QVariantList &figures, qint64 *id, DbError *err)
{
    QSqlQuery q(g_DB());
    const QString sql = QStringLiteral(
        "INSERT INTO 栄養管理状況ヘッダ (部門ID, 食種ID, 月間給食日数, 月間給食延食数, 月間給食延人員,"
        " １日平均給食人員, １日給食回数, 穀類ｴﾈﾙｷﾞ実績, 給食費) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (db::injectedFailure(sql, err))
        return false;
    q.prepare(sql);
    q.addBindValue(d);
    q.addBindValue(s);
    for (const QVariant &v : figures)
        q.addBindValue(v);
    if (!q.exec()) {
        *err = db::errorOf(q.lastError());
        return false;
    }
    *id = q.lastInsertId().toLongLong();
    return true;
}

bool insertGroup(qint64 id, const GroupRow &row, DbError *err)
{
    QString cols = QStringLiteral("管理状況ID, 群ID, 使用量, 純使用, 群別標準量");
    QString marks = QStringLiteral("?, ?, ?, ?, ?");
    QVariantList values{id, row.group, row.usage, row.perPerson, row.standard};
    for (int j = 0; j < kNutrients; ++j) {
        cols += QStringLiteral(", ") + db::quoteIdentifier(nutrientColumns().at(j).column);
        marks += QStringLiteral(", ?");
        values << row.nutrients[j];
    }
    return db::exec(QStringLiteral("INSERT INTO 栄養管理状況 (%1) VALUES (%2)").arg(cols, marks), values, err);
}

} // namespace

BuildResult buildEiyoKanriJyokyo(int year, int month, qint16 allMenus, qint32 bumonId,
                                 printing::LineProblems *problems)
{
    DbError err;
    Transaction tx;
    auto fail = [&](const DbError &e) {
        showBuildError(e);
        return BuildResult::Failed;
    };
    if (!tx.isActive())
        return fail(tx.error());
    if (!db::exec(QStringLiteral("DELETE FROM 栄養管理状況ヘッダ"), {}, &err)
        || !db::exec(QStringLiteral("DELETE FROM 栄養管理状況"), {}, &err))
        return fail(err);
    g_Nen = qint16(year);
    g_Tuki = qint16(month);
    if (month == 0)
        return tx.commit() ? BuildResult::Built : fail(tx.error());

    // The month as a date range of its own.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return tx.commit() ? BuildResult::NoData : fail(tx.error());
    const QVariant from = toDbDate(first), to = toDbDate(first.addMonths(1));

    const QVariant any = db::scalar(QStringLiteral("SELECT 1 FROM 給食 WHERE 月日 >= ? AND 月日 < ? AND 区 = ? LIMIT 1"),
                                    {from, to, kClosed}, &err);
    if (err.isError())
        return fail(err);
    if (any.isNull())
        return tx.commit() ? BuildResult::NoData : fail(tx.error());

    // The named department (with its name) if it has closed meals in the
    // month; every diet kind with closed meals in the month, in any department.
    QList<std::pair<qint32, QString>> bumons;
    if (auto q = db::select(QStringLiteral("SELECT DISTINCT 給食.部門ID, 部門マスター.部門名 FROM 給食"
                                           " INNER JOIN 部門マスター ON 給食.部門ID = 部門マスター.部門ID"
                                           " WHERE 給食.月日 >= ? AND 給食.月日 < ? AND 給食.区 = ? AND 給食.部門ID = ?"),
                            {from, to, kClosed, bumonId}, &err)) {
        while (q->next())
            bumons.append({q->value(0).toInt(), q->value(1).toString()});
    } else {
        return fail(err);
    }
    QList<qint32> kinds;
    if (auto q = db::select(QStringLiteral("SELECT DISTINCT 種ID FROM 給食 WHERE 月日 >= ? AND 月日 < ? AND 区 = ? ORDER BY 種ID"),
                            {from, to, kClosed}, &err)) {
        while (q->next())
            kinds << q->value(0).toInt();
    } else {
        return fail(err);
    }
    QList<qint32> groups;
    if (auto q = db::select(QStringLiteral("SELECT 群コード FROM 食品群 ORDER BY 順"), {}, &err)) {
        while (q->next())
            groups << q->value(0).toInt();
    } else {
        return fail(err);
    }

    for (const auto &[d, name] : bumons) {
        // The month's closed lines of the department, by diet kind and group.
        QHash<QPair<qint32, qint32>, QList<Line>> lines;
        auto q = db::select(linesSql(), {from, to, kClosed, d}, &err);
        if (!q)
            return fail(err);
        while (q->next()) {
            Line l{q->value(2), q->value(3), q->value(4), q->value(5), q->value(6), q->value(7), q->value(8), {}};
            for (int j = 0; j < kNutrients; ++j)
                l.values[j] = q->value(9 + j);
            if (problems) {
                const LineAmount amount = lineAmount(l.souSu, l.syokuSu, l.tanSou, l.suryo, l.keisu);
                if (!amount.computed())
                    problems->add(q->value(9 + kNutrients), q->value(10 + kNutrients), q->value(11 + kNutrients),
                                  l.suryo, printing::amountIssueText(amount.issue));
            }
            lines[{q->value(0).toInt(), q->value(1).toInt()}] << l;
        }
        const QString label = QStringLiteral("【 ") + name + QStringLiteral(" 】を集計中です．．．．");
        showProgress(&label, 0, 0);

        for (qint32 s : kinds) {
            const QVariantList ds{from, to, kClosed, d, s};
            const int days = db::scalar(QStringLiteral("SELECT COUNT(DISTINCT 月日) FROM 給食 WHERE 月日 >= ? AND 月日 < ?"
                                                       " AND 区 = ? AND 部門ID = ? AND 種ID = ?"), ds, &err).toInt();
            const double meals = db::scalar(QStringLiteral("SELECT TOTAL(総数) FROM 給食 WHERE 月日 >= ? AND 月日 < ?"
                                                           " AND 区 = ? AND 部門ID = ? AND 種ID = ? AND 食ID <= 3"), ds, &err).toDouble();
            const int perDay = db::scalar(QStringLiteral("SELECT COUNT(DISTINCT 食ID) FROM 給食 WHERE 月日 >= ? AND 月日 < ?"
                                                         " AND 区 = ? AND 部門ID = ? AND 種ID = ? AND 食ID <= 3"), ds, &err).toInt();
            if (err.isError())
                return fail(err);
            // Person-days: meals ÷ meals a day; undefined without a main meal.
            std::optional<double> personDays;
            QVariant persons, average;
            if (perDay != 0) {
                personDays = meals / perDay;
                persons = roundTo(*personDays, kWhole);
                if (days != 0)
                    average = roundTo(meals / days / perDay, kWhole);
            }

            double cerealEnergy = 0;
            QList<GroupRow> rows;
            for (int gi = 0; gi < groups.size(); ++gi) {
                showProgress(nullptr, gi, int(groups.size()));
                const qint32 g = groups.at(gi);
                GroupRow row;
                row.group = g;
                const QList<Line> groupLines = lines.value({s, g});
                if (!groupLines.isEmpty()) {
                    double usage = 0;
                    for (const Line &l : groupLines) {
                        const bool counts = allMenus == 1 || (!l.mark.isNull() && !fromDbBool(l.mark));
                        for (int j = 0; j < kNutrients; ++j) {
                            QVariant suryo = l.suryo;
                            const double amount = GetEiyoRyo(l.values[j], l.souSu, l.syokuSu, l.tanSou, suryo, l.keisu, l.haiki);
                            if (counts)
                                row.nutrients[j] += amount;
                            if (j == 0 && g / 10 == 1)
                                cerealEnergy += amount;   // every closed line of a cereal group
                        }
                        QVariant suryo = l.suryo;
                        usage += GetSessyuRyo(l.souSu, l.syokuSu, l.tanSou, suryo, l.keisu, l.haiki);
                    }
                    if (g != kNoGroupAmounts && days != 0) {
                        const double perPerson = roundTo(usage / days, kOneDecimal);
                        row.perPerson = perPerson;
                        if (personDays)
                            row.usage = roundTo(perPerson * *personDays / 1000.0, kOneDecimal);
                    }
                } else if (g != kNoGroupAmounts) {
                    row.usage = 0.0;
                    row.perPerson = 0.0;
                }
                const QVariant standard = db::scalar(QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 部門ID = ? AND 食種ID = ? AND 群ID = ?"),
                                                     {d, s, g}, &err);
                if (err.isError())
                    return fail(err);
                row.standard = standard;
                for (int j = 0; j < kNutrients; ++j)
                    row.nutrients[j] = roundTo(days != 0 ? row.nutrients[j] / days : row.nutrients[j],
                                               nutrientColumns().at(j).format);
                rows << row;
            }

            const QVariant cost = db::scalar(QStringLiteral("SELECT 給食費 FROM 給食費 WHERE 部門ID = ? AND 食種ID = ? AND 年月 = ?"),
                                             {d, s, monthKey(year, month)}, &err);
            if (err.isError())
                return fail(err);
            const QVariant headerCost = (cost.isNull() || cost.toDouble() == 0) ? QVariant() : cost;
            qint64 id = 0;
            if (!insertHeader(d, s, {days, meals, persons, average, perDay, roundTo(cerealEnergy, kOneDecimal), headerCost}, &id, &err))
                return fail(err);
            for (const GroupRow &row : rows)
                if (!insertGroup(id, row, &err))
                    return fail(err);
        }
    }
    return tx.commit() ? BuildResult::Built : fail(tx.error());
}

bool MakeEiyoKanriJyokyo(int year, int month, qint16 allMenus, qint32 bumonId)
{
    return buildEiyoKanriJyokyo(year, month, allMenus, bumonId) == BuildResult::Built;
}

} // namespace getuji
