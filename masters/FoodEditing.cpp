/*
 * Checks and stores in-place edits of the food grid without touching any widget. keyAllowed
 * filters keystrokes. checkEntry or checkCode judge a finished entry and return whether it is
 * refused, the text the cell then shows and any message. writeCell then stores an accepted text in
 * the 食品 table together with the day of the change. The message functions build the Japanese texts
 * these return, adding a database error's text or another food's name where needed. Full-width
 * input is made half-width through quantity::narrow before numbers are read, and the food-code
 * checks query 献立内訳 and 食品 directly.
 */
#include "masters/FoodEditing.h"

#include "base/Format.h"
#include "base/Quantity.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "masters/FoodGridColumns.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace foodedit {

QString msgCodeNotNumeric()
{
    return QStringLiteral("入力された値は数値ではありませんでした。6桁以下の整数を入力してくさい。");
}
QString msgCodeInUse()
{
    return QStringLiteral("食品番号の書き換えはできません。すでに献立で使用されています。");
}
QString msgCodeTaken(const QString &otherName)
{
    return QStringLiteral("食品番号が「") + otherName
        + QStringLiteral("」と重複しています。食品番号は重複して登録することはできません。");
}
// The error text follows a carriage return, so it starts on a line of its own.
QString msgCodeCheckFailed(const DbError &e)
{
    return QStringLiteral("食品番号の重複チェック中にエラーが発生しました。\r") + e.text();
}
QString msgNotNumeric()
{
    return QStringLiteral("入力された値は数値ではありませんでした。0以上100以下の整数を入力してくさい。");
}
QString msgWholeOutOfRange()
{
    return QStringLiteral("入力された値が範囲を超えています。0以上100以下の整数を入力してくさい。");
}
QString msgDecimalOutOfRange()
{
    return QStringLiteral("入力された値が範囲を超えています。0以上100以下の数値を入力してくさい。");
}
QString msgRecordNotFound(qlonglong recordNo)
{
    return QStringLiteral("食品番号 ") + QString::number(recordNo)
        + QStringLiteral(" がデータベースにみつかりませんでした。");
}
QString msgWriteFailed(const DbError &e)
{
    return QStringLiteral("成分表数値登録中にエラーが発生しました。\r") + e.text();
}
QString msgCodeMissingOnRowLeave()
{
    return QStringLiteral("食品番号は省略できません。食品番号を設定するか、削除してください。");
}
QString msgCodeMissingOnGridLeave()
{
    return QStringLiteral("食品番号は省略できません。食品番号を設定してください。");
}

bool keyAllowed(int column, QChar key)
{
    if (column == foodgrid::kColName)
        return true;
    // Full-width digits and point too, as an input method in full-width mode types them.
    const ushort k = quantity::narrow(QString(key)).at(0).unicode();
    return (k >= '0' && k <= '9') || k == '.' || k == 8 || k == 13;
}

bool isNumeric(const QString &text)
{
    // Digits 0-9 only (\d would take every script's digits, which toDouble() does not read).
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$)"));
    return re.match(text.trimmed()).hasMatch();
}

namespace {

// The typed number rounded to a whole number, ties to even; false beyond
// 32 bits.
bool wholeOf(const QString &text, qlonglong *value)
{
    // nearbyint follows the current rounding mode, which by default gives "2.5" as 2 and "3.5" as
    // 4.
    const double d = std::nearbyint(text.trimmed().toDouble());
    if (d < std::numeric_limits<qint32>::min() || d > std::numeric_limits<qint32>::max())
        return false;
    *value = static_cast<qlonglong>(d);
    return true;
}

// Builds a refusal that leaves text in the editor; an empty message refuses without saying why.
EntryCheck refuse(const QString &text, const QString &message)
{
    return EntryCheck{true, text, message};
}

} // namespace

EntryCheck checkEntry(int column, const QString &typed)
{
    // A blank entry passes here before the rule lookup, so even the fixed, code and hidden columns
    // accept it in this function.
    if (typed.trimmed().isEmpty())
        return EntryCheck{false, typed, {}};
    using foodgrid::EditRule;
    const EditRule rule = foodgrid::columns()[static_cast<size_t>(column)].edit;
    // Numbers are read with full-width digits made half-width; a name stays as typed.
    const QString text = rule == EditRule::Name ? typed : quantity::narrow(typed);
    switch (rule) {
    case EditRule::Never:
    case EditRule::Code: // checked by checkCode
        return refuse(typed, {});
    case EditRule::Name:
        return EntryCheck{false, typed, {}};
    // Column 43 takes nothing but a blank, which already returned above.
    case EditRule::Unused:
        return refuse(typed, {});
    case EditRule::WasteRate:
    case EditRule::Whole: {
        qlonglong v = 0;
        // Example for 廃棄率: "１０１" narrows to "101", rounds to 101 and is refused with the range
        // message, the editor showing "101". For a Whole column only the 32-bit limit applies, and
        // "12.5" becomes 12.
        if (!isNumeric(text) || !wholeOf(text, &v))
            return refuse(text, msgNotNumeric());
        // The shown text is the rounded number, so "007" is shown as "7".
        const QString shown = QString::number(v);
        if (rule == EditRule::WasteRate && (v < 0 || v > 100))
            return refuse(shown, msgWholeOutOfRange());
        return EntryCheck{false, shown, {}};
    }
    case EditRule::Dec1Range:
    case EditRule::Dec1:
    case EditRule::Dec2: {
        if (!isNumeric(text))
            return refuse(text, msgNotNumeric());
        const QString pattern = rule == EditRule::Dec2 ? QStringLiteral("0.00") : QStringLiteral("0.0");
        // The range test below reads this formatted text rather than the typed one, so it judges
        // the value as the cell will show it.
        const QString shown = Format(text.trimmed(), pattern);
        if (rule == EditRule::Dec1Range) {
            const double v = shown.toDouble();
            if (v < 0 || v > 100)
                return refuse(shown, msgDecimalOutOfRange());
        }
        return EntryCheck{false, shown, {}};
    }
    }
    // Reached only for a rule value outside the cases above.
    return refuse(text, {});
}

// Returns false on a query error, with err filled and *used untouched. Otherwise it returns true,
// with *used telling whether at least one 献立内訳 line holds the code; LIMIT 1 stops at the first
// match.
bool codeInUse(qlonglong code, bool *used, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT \"食品ID\" FROM \"献立内訳\" WHERE \"食品ID\" = ? LIMIT 1"),
                        {code}, err);
    if (!q)
        return false;
    *used = q->next();
    return true;
}

EntryCheck checkCode(const QString &typed, const QString &currentCodeText, const QString &recordNoText)
{
    const QString t = quantity::narrow(typed).trimmed();
    // A currentCodeText that is not numeric counts as 0, meaning the food has no code yet.
    qlonglong current = 0;
    if (isNumeric(currentCodeText))
        current = static_cast<qlonglong>(std::llround(currentCodeText.trimmed().toDouble()));
    if (t.isEmpty()) {
        // Taking the code away from a food that menus use would orphan them.
        if (current == 0)
            return EntryCheck{false, typed, {}};
        bool used = false;
        DbError err;
        // A failed query refuses the blank too, as the use of the current code cannot be ruled
        // out.
        if (!codeInUse(current, &used, &err))
            return refuse(typed, msgCodeCheckFailed(err));
        if (used)
            return refuse(typed, msgCodeInUse());
        return EntryCheck{false, typed, {}};
    }
    // A whole number of at most six digits; 12.5 is no code.
    if (!isNumeric(t))
        return refuse(typed, msgCodeNotNumeric());
    const double d = t.toDouble();
    // Example: "１２３" narrows to "123" and is accepted, later formatted with "000000"; "12.5", "-1"
    // and "1000000" are refused.
    if (d != std::floor(d) || d < 0 || d > 999999)
        return refuse(typed, msgCodeNotNumeric());
    const qlonglong code = static_cast<qlonglong>(d);

    EntryCheck out;
    DbError err;
    // A food without a code (current 0) has nothing to keep.
    if (code != current && current != 0) {
        bool used = false;
        if (!codeInUse(current, &used, &err))
            return refuse(typed, msgCodeCheckFailed(err));
        // A refusal here does not return; the uniqueness query below still runs and out.text is
        // set at the end.
        if (used) {
            out.refused = true;
            out.message = msgCodeInUse();
        }
    }
    // The uniqueness check runs also after a refusal, so both messages show.
    const QVariant recordNo = isNumeric(recordNoText)
        ? QVariant(static_cast<qlonglong>(recordNoText.trimmed().toDouble()))
        : QVariant(QMetaType(QMetaType::LongLong));
    auto q = db::select(QStringLiteral("SELECT \"食品番号\", \"食品名\" FROM \"食品\" "
                                       "WHERE \"食品番号\" IS NOT ? AND \"食品ID\" = ? LIMIT 1"),
                        {recordNo, code}, &err);
    // On a query error the editor keeps the typed text, and an earlier usage message is joined to
    // the error message by a newline.
    if (!q) {
        out.refused = true;
        out.text = typed;
        if (!out.message.isEmpty())
            out.message += QStringLiteral("\n");
        out.message += msgCodeCheckFailed(err);
        return out;
    }
    if (q->next()) {
        out.refused = true;
        if (!out.message.isEmpty())
            out.message += QStringLiteral("\n");
        // Column 1 of the query is 食品名, which names the other food in the message.
        out.message += msgCodeTaken(q->value(1).toString());
    }
    // Unless the query failed, the shown text is the code in six-digit form, even when the code is
    // refused.
    out.text = Format(QVariant(code), QStringLiteral("000000"));
    return out;
}

// Status stays Unchanged for column 44, a column number out of range, an unedited text or a column
// with no stored value. It is NoRecord when the row has no numeric record number; these cases
// touch no database.
WriteResult writeCell(int column, const QString &text, const QString &beforeText,
                      const QString &recordNoText, const QDate &today)
{
    WriteResult out;
    out.shownText = text;
    if (column == foodgrid::kColDate || column < 0 || column >= foodgrid::kColumnCount)
        return out;
    if (text == beforeText)
        return out;
    if (!isNumeric(recordNoText)) {
        out.status = WriteResult::NoRecord;
        return out;
    }
    const qlonglong recordNo = static_cast<qlonglong>(recordNoText.trimmed().toDouble());
    const foodgrid::Column &c = foodgrid::columns()[static_cast<size_t>(column)];
    if (c.kind == foodgrid::ValueKind::None) {
        out.status = WriteResult::Unchanged;
        return out;
    }
    // The value in the field's type; a blank entry stores Null.
    const QString t = text.trimmed();
    if (t.isEmpty())
        out.shownText.clear();
    QVariant value;
    switch (c.kind) {
    case foodgrid::ValueKind::Text:
        value = t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
        out.shownText = t;
        break;
    case foodgrid::ValueKind::Integer:
        value = t.isEmpty() ? QVariant(QMetaType(QMetaType::LongLong))
                            : QVariant(static_cast<qlonglong>(std::llround(t.toDouble())));
        break;
    case foodgrid::ValueKind::Single:
        value = t.isEmpty() ? QVariant(QMetaType(QMetaType::Double))
                            : QVariant(static_cast<double>(static_cast<float>(t.toDouble())));
        break;
    // Date is the only kind left, and column 44 returned above.
    default:
        return out;
    }
    DbError err;
    // The existence check and the update run inside one transaction; a transaction that could not
    // start is reported like a query error.
    Transaction tx;
    const QVariant found = db::scalar(QStringLiteral("SELECT count(*) FROM \"食品\" WHERE \"食品番号\" = ?"),
                                      {recordNo}, &err);
    if (err.isError() || !tx.isActive()) {
        out.status = WriteResult::Failed;
        out.message = msgWriteFailed(err.isError() ? err : tx.error());
        return out;
    }
    // With no row for this record number nothing is written, and the message names the number.
    if (found.toLongLong() == 0) {
        out.status = WriteResult::NotFound;
        out.message = msgRecordNotFound(recordNo);
        return out;
    }
    // The field name comes from the column table and is quoted as an identifier; only the values
    // are bound as parameters.
    const QString sql = QStringLiteral("UPDATE \"食品\" SET %1 = ?, \"登録年月日\" = ? WHERE \"食品番号\" = ?")
                            .arg(db::quoteIdentifier(c.field));
    // A failed update or commit reports the update's error if there is one, else the
    // transaction's.
    if (!db::exec(sql, {value, toDbDate(today), recordNo}, &err) || !tx.commit()) {
        out.status = WriteResult::Failed;
        out.message = msgWriteFailed(err.isError() ? err : tx.error());
        return out;
    }
    out.status = WriteResult::Written;
    // Only a successful write sets dateText, formatted from the same date that was stored.
    out.dateText = Format(QVariant(today), QStringLiteral("yyyy/mm/dd"));
    return out;
}

} // namespace foodedit
