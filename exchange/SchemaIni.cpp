/*
 * Builds the text of one schema.ini section for a table: fixed header lines, then one numbered
 * line per column. Each column's type word is taken from the schema catalogue's entry for that
 * column.
 */
#include "exchange/SchemaIni.h"

#include "db/Database.h"
#include "db/Schema.h"

namespace workfolder {

QString typeWord(int jetType, int size)
{
    // Text carries its size, so a size of 80 gives "Char Width 80". A type outside the listed
    // cases falls out of the switch to an empty text.
    switch (schema::JetType(jetType)) {
    case schema::JetType::YesNo: return QStringLiteral("Bit");
    case schema::JetType::Byte: return QStringLiteral("Byte");
    case schema::JetType::Integer: return QStringLiteral("Short");
    case schema::JetType::Long: return QStringLiteral("Integer");
    case schema::JetType::Currency: return QStringLiteral("Currency");
    case schema::JetType::Single: return QStringLiteral("Single");
    case schema::JetType::Double: return QStringLiteral("Float");
    case schema::JetType::DateTime: return QStringLiteral("Date");
    case schema::JetType::Text: return QStringLiteral("Char Width %1").arg(size);
    case schema::JetType::Memo: return QStringLiteral("LongChar Attribute 32");
    }
    return {};
}

std::optional<QStringList> schemaSection(const QString &table, const QString &fileName, QString *unsupported)
{
    if (!db::tableExists(table))
        return std::nullopt;
    QStringList lines{u'[' + fileName + u']', QStringLiteral("ColNameHeader=False"),
                      QStringLiteral("Format=CSVDelimited"), QStringLiteral("MaxScanRows=0"),
                      QStringLiteral("CharacterSet=OEM")};
    int n = 0;
    for (const QString &name : db::columnNames(table)) {
        const schema::Column *c = schema::column(table, name);
        // A column the catalogue does not know also gets an empty word, and 0 goes into
        // unsupported. The loop stops there and the lines so far are returned: a third column
        // without a word leaves the header lines plus Col1 and Col2.
        const QString word = c ? typeWord(int(c->type), c->size) : QString();
        if (word.isEmpty()) {
            *unsupported = QString::number(c ? int(c->type) : 0);
            break;
        }
        // N counts from 1 in the physical column order.
        lines << QStringLiteral("Col%1=%2 %3").arg(++n).arg(name, word);
    }
    return lines;
}

} // namespace workfolder
