#pragma once
// The maintenance screen's work: the access code, the plan period row
// (現在予定処理月) and the clearing of whole groups of tables.

#include <QString>

namespace maintenance {

// The access code is a setting kept only as a salted hash (section
// "FormMent1", keys "AccessCodeSalt" and "AccessCodeHash"); without it the
// program's default code applies. The typed text is compared trimmed.
bool checkAccessCode(const QString &typed);
// Stores a new code (salted hash only).
void setAccessCode(const QString &code);

struct Period {
    QString year;   // texts as the boxes show them ("" for Null)
    QString month;
    QString syun;   // "上旬", "中旬" or "下旬"
    bool exists = false;
};
Period loadPeriod();
// Checks (year > 0, month 1–12, 旬 one of 上旬/中旬/下旬) and writes the row
// with ID 1, adding it when missing. Returns the message for the user, or an
// empty text when the period was stored; *refused names the value the
// message refuses (None for a failed write).
enum class PeriodField { None, Year, Month, Syun };
QString savePeriod(const QString &year, const QString &month, const QString &syun, PeriodField *refused = nullptr);

enum class ClearKind { Kyusyoku, KondateCard, Syokuhin };
// Empties the tables of one group in one transaction, only while no other
// running copy uses the database. Returns an empty text on success or the
// message for the user.
QString clear(ClearKind kind);
// The notice shown after a clear.
QString clearedNotice(ClearKind kind);

} // namespace maintenance
