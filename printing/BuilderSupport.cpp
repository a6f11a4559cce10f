/*
 * Shared helpers of the print builders: SQL for a state's ingredient lines and dish count, fixed
 * titles and notices, a percent reporter, and collection of problem lines. runLineBuilder ties
 * them together. It opens a write transaction and calls the builder, which fills LineLists and
 * reports through the callback. It then turns the outcome into notices.
 */
#include "printing/BuilderSupport.h"

#include "base/JapaneseDate.h"
#include "db/DatabaseTransaction.h"

#include <QSettings>

namespace printing {

QString menuState(qint16 mode)
{
    // Any mode other than 1, including 0, selects 実施.
    return mode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
}

QString stateLinesSql(const QString &columns, LineOrder order)
{
    // With LineOrder::Meal the meal columns sit between 月日 and 献立ID, keeping a meal's rows
    // together; the left joins keep a dish without lines as one row of nulls.
    const QString meal = order == LineOrder::Meal ? QStringLiteral("給食.部門ID, 給食.種ID, 給食.食ID, 給食.ID, ")
                                                  : QString();
    return QStringLiteral("SELECT ") + columns
           + QStringLiteral(" FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
                            "LEFT JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID "
                            "LEFT JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID "
                            "WHERE 給食.区 = ? ORDER BY 給食.月日, ")
           + meal + QStringLiteral("給食内訳.献立ID, 献立内訳.行");
}

QVariant countDishes(const QString &state, DbError *err)
{
    // Counts 給食内訳 rows, one per dish of each meal of the state.
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
                                     "WHERE 給食.区 = ?"),
                      {state}, err);
}

QString cookingErrorTitle(qint16 mode)
{
    return mode == 1 ? QStringLiteral("予定・調理表エラー") : QStringLiteral("実施・調理表エラー");
}

Notice kondateNotFound(qint16 mode)
{
    return {Notice::Icon::Critical,
            mode == 1 ? QStringLiteral("予定献立が見つかりません．") : QStringLiteral("実施献立が見つかりません．"),
            cookingErrorTitle(mode)};
}

int allBumonSetting()
{
    QSettings settings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
    // A missing key reads as 0.
    return settings.value(QStringLiteral("ChoriHyo/AllBumon"), 0).toInt();
}

Progress::Progress(int total, ProgressCallback report) : m_total(total), m_report(std::move(report)) {}

void Progress::step(int done)
{
    if (m_total <= 0)
        return;
    // qint64 keeps done × 100 from overflowing int; with total 3, done 1, 2 and 3 report 33, 66
    // and 100.
    const int percent = int(qint64(done) * 100 / m_total);
    // m_last starts at -1, so the first 0 is reported; a done above total or below zero is
    // dropped.
    if (percent == m_last || percent < 0 || percent > 100)
        return;
    m_last = percent;
    if (m_report)
        m_report(percent);
}

QString asTypedText(AmountIssue issue, const QString &sheetFactor)
{
    // For example, sheetFactor "発注係数" gives "発注係数が登録されていません".
    if (issue == AmountIssue::NoSheetFactor)
        return sheetFactor + QStringLiteral("が登録されていません");
    return amountIssueText(issue);
}

Notice buildErrorNotice(const QString &task, const DbError &err, const QString &title)
{
    return {Notice::Icon::Critical, task + QStringLiteral("中にエラーが発生しました。\r") + err.text(), title};
}

namespace {

// The name a master gives a number, or the number after its kind's word
// when the master has no name for it.
QString nameOf(const std::optional<QString> &stored, const QVariant &number, const QString &word)
{
    const QString name = stored.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    // A diet kind missing for number 3 gives "食種3"; a null number leaves the bare word.
    return number.isNull() ? word : word + number.toString();
}

} // namespace

void LineProblems::add(const MealOfLine &meal, const QVariant &dish, const QVariant &food, const QVariant &typed,
                       const QString &why)
{
    if (!m_names) {
        // Names only label the list: a master that cannot be read leaves
        // the numbers in their place.
        m_names.emplace();
        // m_names is set before read, so a failed read is not retried on later lines.
        m_names->read();
    }
    const QDate d = dateOfValue(meal.date);
    // An invalid date leaves the day field empty rather than dropping the line.
    const QString day = d.isValid() ? QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()) : QString();
    const qint64 bumon = meal.bumonId.toLongLong();
    // The diet kind is looked up with its department's number as well as its own.
    const QString where = nameOf(m_names->department(bumon), meal.bumonId, QStringLiteral("部門")) + QStringLiteral("・")
                          + nameOf(m_names->dietKind(bumon, meal.syuId.toLongLong()), meal.syuId, QStringLiteral("食種"));
    const QString mealName = nameOf(m_names->meal(meal.syokuId.toLongLong()), meal.syokuId, QStringLiteral("食事"));
    m_lines << QStringLiteral("%1　%2　%3　%4　%5　「%6」：%7")
                   .arg(day, where, mealName, dish.toString(),
                        food.isNull() ? QStringLiteral("（食品なし）") : food.toString(), typed.toString(), why);
}

Notices LineProblems::notices(const QString &title, const QString &lead) const
{
    if (m_lines.isEmpty())
        return {};
    constexpr int kShown = 20;
    QStringList text{lead};
    text << m_lines.mid(0, kShown);
    if (m_lines.size() > kShown)
        text << QStringLiteral("ほか %1 件").arg(m_lines.size() - kShown);
    return {Notice{Notice::Icon::Warning, text.join(QLatin1Char('\r')), title}};
}

BuildOutcome runLineBuilder(qint16 mode, LineBuilder build, const QString &task, const QString &errorTitle,
                            const QString &problemTitle, const QString &problemHeading,
                            const QString &asTypedHeading, const ProgressCallback &progress)
{
    bool found = false;
    LineLists lists;
    DbError err;
    {
        // The write lock from the start: a builder reads what it then
        // rewrites (the cooking sheets' print table and its stamp).
        Transaction tx(g_DB(), Transaction::Lock::Write);
        // Short-circuiting keeps an inactive transaction from running the builder and a failed
        // build from committing.
        if (!tx.isActive() || !build(mode, &found, &lists, progress, &err) || !tx.commit()) {
            // The builder's own error wins; tx.error() is used only when the builder set none.
            if (!err.isError())
                err = tx.error();
            tx.rollback();
            return {false, {buildErrorNotice(task, err, errorTitle)}};
        }
    }
    // found is checked only after the commit, so a build with no menu still returns built false.
    if (!found)
        return {false, {kondateNotFound(mode)}};
    // The noAmount warning comes first, then asTyped; an empty list adds nothing.
    return {true, lists.noAmount.notices(problemTitle, problemHeading)
                      + lists.asTyped.notices(problemTitle, asTypedHeading)};
}

} // namespace printing
