/*
 * Holds the food grid's column table and turns stored 食品 values into cell text. makeColumns lists
 * the 45 columns in grid order, each with its header texts, 食品 field, width, value kind, cell
 * format, highlight flag, edit rule and editor length. columns() builds that table once and hands
 * out the same instance, which GridFieldName, cellText and the other files read.
 * highlightedColumns keeps a separate, fixed painting order of the highlighted columns. cellText
 * picks the text form of a value from its column's format and value kind.
 */
#include "masters/FoodGridColumns.h"

#include "base/Format.h"
#include "db/Database.h"
#include "db/DatabaseValues.h"

namespace foodgrid {

namespace {

using VK = ValueKind;
using CF = CellFormat;
using ER = EditRule;

// Converts the UTF-8 literals of one table row into a Column. The argument order follows the
// Column fields, with the width in twips and a length of 0 for no editor limit.
Column col(const char *h0, const char *h1, const char *h2, const char *field, int width, VK kind,
           CF format, bool highlighted, ER edit, int length)
{
    Column c;
    c.header = {QString::fromUtf8(h0), QString::fromUtf8(h1), QString::fromUtf8(h2)};
    c.field = QString::fromUtf8(field);
    c.widthTwips = width;
    c.kind = kind;
    c.format = format;
    c.highlighted = highlighted;
    c.edit = edit;
    c.editorLength = length;
    return c;
}

std::array<Column, kColumnCount> makeColumns()
{
    const bool H = true;
    const bool n = false;
    // Order matters: a position in this list is the grid column number that every index into
    // columns() uses. Width 0 gives columns 0 and 43 no visible width. Column 2 is captioned 食品番号
    // but holds the field 食品ID, while column 0 holds 食品番号 itself.
    return {{
        col("食品番号", "食品番号", "食品番号", "食品番号", 0, VK::Integer, CF::Text, n, ER::Never, 0),
        col(" ", " ", " ", "", 280, VK::None, CF::None, n, ER::Never, 0),
        col("食品番号", "食品番号", "食品番号", "食品ID", 840, VK::Integer, CF::Code6, n, ER::Code, 6),
        col("食　品　名", "食　品　名", "食　品　名", "食品名", 3560, VK::Text, CF::Text, n, ER::Name, 80),
        col("廃棄率", "廃棄率", "（％）", "廃棄率", 750, VK::Integer, CF::Text, H, ER::WasteRate, 2),
        col("ｴﾈﾙｷﾞｰ", "ｋｃａｌ", "ｋｃａｌ", "熱量", 750, VK::Integer, CF::Text, H, ER::Whole, 5),
        col("ｴﾈﾙｷﾞｰ", "ｋＪ", "ｋＪ", "熱量kJ", 750, VK::Integer, CF::Text, n, ER::Whole, 5),
        col("水分", "水分", "（ｇ）", "水分", 750, VK::Single, CF::Dec1, H, ER::Dec1Range, 4),
        col("蛋白質", "動物性", "（ｇ）", "動物性蛋白", 750, VK::Single, CF::Dec1, H, ER::Dec1Range, 4),
        col("蛋白質", "植物性", "（ｇ）", "植物性蛋白", 750, VK::Single, CF::Dec1, H, ER::Dec1Range, 4),
        col("脂質", "脂質", "（ｇ）", "脂質", 750, VK::Single, CF::Dec1, H, ER::Dec1Range, 4),
        col("炭水化物", "炭水化物", "（ｇ）", "糖質", 860, VK::Single, CF::Dec1, H, ER::Dec1Range, 4),
        col("灰分", "灰分", "（ｇ）", "灰分", 750, VK::Single, CF::Dec1, n, ER::Dec1Range, 4),
        col("無　　機　　質", "ﾅﾄﾘｳﾑ", "(mg)", "ﾅﾄﾘｳﾑ", 750, VK::Integer, CF::Text, H, ER::Whole, 5),
        col("無　　機　　質", "ｶﾘｳﾑ", "(mg)", "ｶﾘｳﾑ", 750, VK::Integer, CF::Text, H, ER::Whole, 5),
        col("無　　機　　質", "ｶﾙｼｳﾑ", "(mg)", "ｶﾙｼｳﾑ", 750, VK::Integer, CF::Text, H, ER::Whole, 5),
        col("無　　機　　質", "ﾏｸﾞﾈｼｳﾑ", "(mg)", "マグネシウム", 850, VK::Integer, CF::Text, n, ER::Whole, 5),
        col("無　　機　　質", "ﾘﾝ", "(mg)", "リン", 750, VK::Integer, CF::Text, n, ER::Whole, 5),
        col("無　　機　　質", "鉄", "(mg)", "鉄", 750, VK::Single, CF::Dec1, H, ER::Dec1, 4),
        col("無　　機　　質", "亜鉛", "(mg)", "亜鉛", 750, VK::Single, CF::Dec1, n, ER::Dec1, 4),
        col("無　　機　　質", "銅", "(mg)", "銅", 750, VK::Single, CF::Dec2, n, ER::Dec2, 5),
        col("ﾋﾞﾀﾐﾝA", "ﾚﾁﾉｰﾙ", "（μｇ）", "VAレチノール", 750, VK::Integer, CF::Text, n, ER::Whole, 5),
        col("ﾋﾞﾀﾐﾝA", "ｶﾛﾃﾝ", "（μｇ）", "VAカロテン", 750, VK::Integer, CF::Text, n, ER::Whole, 5),
        col("ﾋﾞﾀﾐﾝA", "ﾚﾁﾉｰﾙ当量", "（μｇ）", "VA効力", 1095, VK::Integer, CF::Text, H, ER::Whole, 5),
        col("ﾋﾞﾀﾐﾝD", "ﾋﾞﾀﾐﾝD", "（μｇ）", "VD", 750, VK::Integer, CF::Text, H, ER::Whole, 5),
        col("ﾋﾞﾀﾐﾝE", "ﾋﾞﾀﾐﾝE", "（ｍｇ）", "VE", 750, VK::Single, CF::Dec1, n, ER::Dec1, 4),
        col("ﾋﾞﾀﾐﾝK", "ﾋﾞﾀﾐﾝK", "（μｇ）", "VK", 750, VK::Integer, CF::Text, n, ER::Whole, 5),
        col("ﾋﾞﾀﾐﾝB1", "ﾋﾞﾀﾐﾝB1", "（ｍｇ）", "VB1", 750, VK::Single, CF::Dec2, H, ER::Dec2, 5),
        col("ﾋﾞﾀﾐﾝB2", "ﾋﾞﾀﾐﾝB2", "（ｍｇ）", "VB2", 750, VK::Single, CF::Dec2, H, ER::Dec2, 5),
        col("ﾅｲｱｼﾝ", "ﾅｲｱｼﾝ", "（ｍｇ）", "Vナイアシン", 750, VK::Single, CF::Text, n, ER::Dec1, 4),
        col("ﾋﾞﾀﾐﾝB6", "ﾋﾞﾀﾐﾝB6", "（ｍｇ）", "VB6", 750, VK::Single, CF::Dec2, n, ER::Dec2, 5),
        col("ﾋﾞﾀﾐﾝB12", "ﾋﾞﾀﾐﾝB12", "（μｇ）", "VB12", 860, VK::Single, CF::Dec1, n, ER::Dec1, 4),
        col("葉酸", "葉酸", "（μｇ）", "V葉酸", 750, VK::Integer, CF::Text, n, ER::Whole, 5),
        col("ﾊﾟﾝﾄﾃﾝ酸", "ﾊﾟﾝﾄﾃﾝ酸", "（ｍｇ）", "Vパントテン酸", 850, VK::Single, CF::Dec2, n, ER::Dec2, 5),
        col("ﾋﾞﾀﾐﾝC", "ﾋﾞﾀﾐﾝC", "（ｍｇ）", "VC", 750, VK::Integer, CF::Text, H, ER::Whole, 5),
        col("脂　　肪　　酸", "飽和", "（ｇ）", "飽和", 750, VK::Single, CF::Dec2, n, ER::Dec2, 5),
        col("脂　　肪　　酸", "一価不飽和", "（ｇ）", "一価不飽和", 1125, VK::Single, CF::Dec2, n, ER::Dec2, 5),
        col("脂　　肪　　酸", "多価不飽和", "（ｇ）", "多価不飽和", 1125, VK::Single, CF::Dec2, n, ER::Dec2, 5),
        col("ｺﾚｽﾃﾛｰﾙ", "ｺﾚｽﾃﾛｰﾙ", "（ｍｇ）", "コレステロール", 850, VK::Single, CF::Text, n, ER::Whole, 5),
        col("食　　物　　繊　　維", "水溶性", "（ｇ）", "繊維水溶性", 750, VK::Single, CF::Dec1, n, ER::Dec1Range, 4),
        col("食　　物　　繊　　維", "不溶性", "（ｇ）", "繊維不溶性", 750, VK::Single, CF::Dec1, n, ER::Dec1Range, 4),
        col("食　　物　　繊　　維", "総量", "（ｇ）", "繊維", 750, VK::Single, CF::Dec1, n, ER::Dec1Range, 4),
        col("食塩相当量", "食塩相当量", "（ｇ）", "食塩相当量", 1170, VK::Single, CF::Dec1, n, ER::Dec1Range, 4),
        col("", "", "", "重量変化率", 0, VK::None, CF::None, n, ER::Unused, 0),
        col("登録年月日", "登録年月日", "登録年月日", "登録年月日", 1170, VK::Date, CF::Date, n, ER::Never, 0),
    }};
}

} // namespace

const std::array<Column, kColumnCount> &columns()
{
    // A function-local static is built on the first call, once even with concurrent callers, and
    // lives until the program ends.
    static const std::array<Column, kColumnCount> c = makeColumns();
    return c;
}

QStringList GridFieldName()
{
    QStringList names;
    names.reserve(kColumnCount);
    // Entry i is the field of grid column i, so empty and non-食品 fields keep their places.
    for (const Column &c : columns())
        names << c.field;
    return names;
}

const QList<int> &highlightedColumns()
{
    // These are the same sixteen columns whose highlighted flag is set in the table, but not in
    // ascending order: 11 comes before 10, and 24 comes last. A change to a column's highlighted
    // flag needs this list changed to match.
    static const QList<int> order{4, 5, 7, 8, 9, 11, 10, 13, 14, 15, 18, 23, 27, 28, 34, 24};
    return order;
}

QColor legendColour()
{
    // &HC0FFC0: red 192, green 255, blue 192.
    return QColor(192, 255, 192);
}

QString cellText(int column, const QVariant &value)
{
    // Returns an empty text for a column number outside 0..44, a column with format None (1 and
    // 43), and a Null or invalid value.
    if (column < 0 || column >= kColumnCount)
        return {};
    const Column &c = columns()[column];
    if (c.format == CellFormat::None || value.isNull() || !value.isValid())
        return {};
    switch (c.format) {
    case CellFormat::None:
        return {};
    case CellFormat::Text:
        // The Text-format Single columns (ナイアシン, コレステロール) go through singleText.
        if (c.kind == ValueKind::Single)
            return singleText(value.toDouble());
        if (c.kind == ValueKind::Integer) {
            bool ok = false;
            const qlonglong v = value.toLongLong(&ok);
            const double d = value.toDouble();
            // An Integer column shows the whole number only when it equals the double exactly. A
            // stored 12.5 fails that test whatever toLongLong makes of it, and so goes through
            // singleText.
            if (ok && static_cast<double>(v) == d)
                return QString::number(v);
            return singleText(d);
        }
        // Text kind, such as 食品名, is shown as stored.
        return value.toString();
    case CellFormat::Code6:
        // The value as a whole number in six-digit form.
        return Format(QVariant(value.toLongLong()), QStringLiteral("000000"));
    case CellFormat::Dec1:
        return Format(QVariant(static_cast<float>(value.toDouble())), QStringLiteral("0.0"));
    case CellFormat::Dec2:
        return Format(QVariant(static_cast<float>(value.toDouble())), QStringLiteral("0.00"));
    case CellFormat::Date: {
        const QDate d = fromDbDate(value);
        // A value that fromDbDate cannot read is shown as its raw text rather than left blank.
        if (!d.isValid())
            return value.toString();
        return Format(QVariant(d), QStringLiteral("yyyy/mm/dd"));
    }
    }
    return {};
}

} // namespace foodgrid
