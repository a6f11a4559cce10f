#include "app/DbUpgrade.h"

#include "base/Globals.h"
#include "db/Database.h"
#include "db/DatabaseTransaction.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>
#include <QSet>

namespace {

const QString kTitle = QStringLiteral("５訂対応DB作成");
const QString kFailed = QStringLiteral(
    "５訂対応データベースの作成に失敗しました。更新記録を表示しますので印刷してください。");

// A column and the work column that holds its values while it is rebuilt.
struct CopiedColumn {
    QString column;
    QString work;
};

struct NewColumn {
    const char *table;
    const char *column;
    qint16 type;
    qint16 size;
    bool zeroLength;
};

// The columns appended by the column rule, by group, in order.
const NewColumn kGroup1[] = {
    {"食品分類", "表示コード", 4, 0, false},
    {"食品", "食品番号", 4, 0, false},
    {"食品", "熱量kJ", 4, 0, false},
    {"食品", "水分", 6, 0, false},
    {"食品", "蛋白質", 6, 0, false},
    {"食品", "灰分", 6, 0, false},
    {"食品", "マグネシウム", 4, 0, false},
    {"食品", "リン", 4, 0, false},
    {"食品", "亜鉛", 6, 0, false},
    {"食品", "銅", 6, 0, false},
    {"食品", "マンガン", 6, 0, false},
    {"食品", "VAレチノール", 4, 0, false},
    {"食品", "VAカロテン", 4, 0, false},
    {"食品", "VE", 6, 0, false},
    {"食品", "VK", 4, 0, false},
    {"食品", "Vナイアシン", 6, 0, false},
    {"食品", "VB6", 6, 0, false},
    {"食品", "VB12", 6, 0, false},
    {"食品", "V葉酸", 4, 0, false},
    {"食品", "Vパントテン酸", 6, 0, false},
    {"食品", "飽和", 6, 0, false},
    {"食品", "一価不飽和", 6, 0, false},
    {"食品", "多価不飽和", 6, 0, false},
    {"食品", "コレステロール", 6, 0, false},
    {"食品", "繊維水溶性", 6, 0, false},
    {"食品", "繊維不溶性", 6, 0, false},
    {"食品", "食塩相当量", 6, 0, false},
    {"食品", "登録年月日", 8, 0, false},
    {"部門マスター", "施設名称", 10, 60, true},
    {"部門マスター", "施設所在地", 10, 60, true},
    {"部門マスター", "管理者氏名", 10, 60, true},
    {"部門マスター", "県番号", 3, 0, false},
    {"商店マスター", "敬称", 10, 10, true},
};
const NewColumn kGroup2[] = {
    {"印刷献立明細", "水分", 6, 0, false},
};
const NewColumn kGroup3[] = {
    {"基準栄養量", "水分", 6, 0, false},
    {"基準栄養量", "ｶﾘｳﾑ", 6, 0, false},
    {"栄養管理状況", "水分", 6, 0, false},
    {"栄養管理状況", "ｶﾘｳﾑ", 6, 0, false},
    {"食品群", "検収", 4, 0, false},
    {"栄養管理状況ヘッダ", "給食費", 5, 0, false},
    {"標準食料構成設定", "印刷順", 5, 0, false},
    {"栄養計算", "ID", 4, 0, false},
    {"栄養計算", "水分", 6, 0, false},
};

// The tables whose missing line reads "<table>テーブル    なし".
const QSet<QString> kTableWordTables = {QStringLiteral("食品分類"), QStringLiteral("食品"),
                                        QStringLiteral("部門マスター"),
                                        QStringLiteral("商店マスター")};

} // namespace

// The standard-value and per-gram columns added by statement (Single).
const QStringList kUpgradeStandardColumns = {
    QStringLiteral("標準熱量"), QStringLiteral("標準動物性蛋白"), QStringLiteral("標準植物性蛋白"),
    QStringLiteral("標準脂質"), QStringLiteral("標準糖質"), QStringLiteral("標準繊維"),
    QStringLiteral("標準ｶﾙｼｳﾑ"), QStringLiteral("標準ｶﾘｳﾑ"), QStringLiteral("標準鉄"),
    QStringLiteral("標準ﾅﾄﾘｳﾑ"), QStringLiteral("標準VA効力"), QStringLiteral("標準VB1"),
    QStringLiteral("標準VB2"), QStringLiteral("標準VC"), QStringLiteral("標準VD"),
    QStringLiteral("標準水分")};
const QStringList kUpgradePerGramColumns = {
    QStringLiteral("g当糖質"), QStringLiteral("g当繊維"), QStringLiteral("g当ｶﾙｼｳﾑ"),
    QStringLiteral("g当ｶﾘｳﾑ"), QStringLiteral("g当鉄"), QStringLiteral("g当ﾅﾄﾘｳﾑ"),
    QStringLiteral("g当VA効力"), QStringLiteral("g当VB1"), QStringLiteral("g当VB2"),
    QStringLiteral("g当VC"), QStringLiteral("g当VD"), QStringLiteral("g当水分")};

namespace {

const QString kOk = QStringLiteral("OK    ");
const QString kNg = QStringLiteral("NG    ");

QString q(const QString &identifier)
{
    return db::quoteIdentifier(identifier);
}

bool isDuplicateColumn(const DbError &err)
{
    return err.description.contains(QLatin1String("duplicate column name"), Qt::CaseInsensitive);
}

// The marker holds the number 5 (a text holding 5 alone counts too).
bool isVersionFive(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    bool ok = false;
    const double d = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                             : v.toDouble(&ok);
    return ok && d == 5.0;
}

// One statement of a step that runs inside a transaction.
bool step(const QString &sql, DbError *err)
{
    return db::exec(sql, {}, err);
}

// Fails with err set when a check query finds rows whose copy differs.
bool copiesMatch(const QString &sql, DbError *err)
{
    const QVariant n = db::scalar(sql, {}, err);
    if (!n.isValid())
        return false;
    if (n.toLongLong() != 0) {
        *err = DbError{3197, QStringLiteral("%1 rows differ from their copy").arg(n.toLongLong())};
        return false;
    }
    return true;
}

// Gives columns a new declared type without losing a value, in one
// transaction: each column is copied into its work column and the copies are
// checked, the columns are dropped and added again as `type`, and the values
// are copied back and checked again. With reuseWork a work column that is
// already there is used as it is. False with err set when a statement failed
// or a copy differs; nothing is changed then.
bool rebuildThroughCopies(const QString &table, const QList<CopiedColumn> &columns, const QString &type,
                          bool reuseWork, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        *err = tx.error();
        return false;
    }
    const QString alter = QStringLiteral("ALTER TABLE ") + q(table);
    for (const CopiedColumn &c : columns) {
        if (!step(alter + QStringLiteral(" ADD COLUMN %1 %2").arg(q(c.work), type), err)
            && !(reuseWork && isDuplicateColumn(*err)))
            return false;
    }
    // "a = b, ..." or "a IS NOT b OR ...", from the column to its work column or back.
    auto pairs = [&](const QString &form, const QString &sep, bool toWork) {
        QStringList parts;
        for (const CopiedColumn &c : columns)
            parts << (toWork ? form.arg(q(c.work), q(c.column)) : form.arg(q(c.column), q(c.work)));
        return parts.join(sep);
    };
    const QString update = QStringLiteral("UPDATE ") + q(table) + QStringLiteral(" SET ");
    const QString differ = QStringLiteral("SELECT count(*) FROM ") + q(table) + QStringLiteral(" WHERE ");
    const QString assign = QStringLiteral("%1 = %2"), isNot = QStringLiteral("%1 IS NOT %2");
    const QString comma = QStringLiteral(", "), orWord = QStringLiteral(" OR ");
    if (!step(update + pairs(assign, comma, true), err)
        || !copiesMatch(differ + pairs(isNot, orWord, true), err))
        return false;
    for (const CopiedColumn &c : columns)
        if (!step(alter + QStringLiteral(" DROP COLUMN ") + q(c.column), err))
            return false;
    for (const CopiedColumn &c : columns)
        if (!step(alter + QStringLiteral(" ADD COLUMN %1 %2").arg(q(c.column), type), err))
            return false;
    if (!step(update + pairs(assign, comma, false), err)
        || !copiesMatch(differ + pairs(isNot, orWord, false), err))
        return false;
    if (!tx.commit()) {
        *err = tx.error();
        return false;
    }
    return true;
}

class Upgrade {
public:
    Upgrade(QString logPath, const UpgradeUser &user) : m_log(std::move(logPath)), m_user(user) {}
    void run();

private:
    void log(const QString &line) { LogWrite(m_log, line); }
    void count()
    {
        ++m_errors;
        ++m_failures;
    }
    void tell(Notice::Icon icon, const QString &text, const QString &title) { m_user.tell({icon, text, title}); }
    void report();
    // The schema functions; a failure is told in the warning box titled with
    // the program's title.
    qint16 shown(qint16 result, const QString &message);
    qint16 tableExists(const QString &table);
    qint16 fieldExists(const QString &table, const QString &column);
    qint16 addField(const QString &table, const QString &column, qint16 type, qint16 size, bool zeroLength);
    bool versionCheck(); // false: the database is current, stop
    void columnRule(const NewColumn *begin, const NewColumn *end);
    void mealCostTable();
    void sqlColumns(const QString &table, const QStringList &columns);
    bool tableAvailable(const QString &table); // for the steps after the column rule
    void retypeVitamins();
    void supplementClass();
    void supplementGroup();
    void widenRecipeCardTexts();
    bool defaults();
    bool indexes();
    bool printTableStamp();
    // Records in the file that the step of that revision is complete, when
    // every step before it is.
    void reached(int revision);

    QString m_log;
    const UpgradeUser &m_user;
    qint16 m_errors = 0;
    int m_failures = 0;  // every failure, counted or only logged
    int m_revision = -1; // the file's schema revision; -1: unknown
    QSet<QString> m_reportedMissing; // tables whose absence was logged and counted
};

void Upgrade::run()
{
    LogInit(m_log);
    LogDateTime(m_log);
    DbError err;
    m_revision = schema::fileRevision(g_DB(), &err);
    if (m_revision < 0) {
        count();
        log(kNg + QStringLiteral("スキーマの版     取得中エラー発生 ") + err.text());
    } else if (m_revision > schema::kRevision) {
        return; // a later version's file: start-up refuses it, and nothing here touches it
    }
    if (!versionCheck()) {
        // A current file still gets the column defaults and indexes of this
        // program's schema.
        reached(schema::kRevisionVersion5);
        if (defaults())
            reached(schema::kRevisionDefaults);
        if (indexes())
            reached(schema::kRevisionIndexes);
        if (printTableStamp())
            reached(schema::kRevisionPrintTableStamp);
        if (m_errors > 0)
            report();
        return;
    }

    columnRule(std::begin(kGroup1), std::end(kGroup1));
    mealCostTable();
    columnRule(std::begin(kGroup2), std::end(kGroup2));
    if (m_errors > 0)
        report();
    columnRule(std::begin(kGroup3), std::end(kGroup3));

    sqlColumns(QStringLiteral("基準栄養量"), kUpgradeStandardColumns);
    sqlColumns(QStringLiteral("食品群別食料構成"), kUpgradePerGramColumns);
    retypeVitamins();
    // The four validation rules of older files do not exist in SQLite files:
    // no CHECK is declared on 食種.種ID, 食品分類.分類ID, 食品群.分類ID or
    // 食品群.群コード, so there is nothing to remove.
    supplementClass();
    supplementGroup();
    widenRecipeCardTexts();
    if (m_failures == 0)
        reached(schema::kRevisionVersion5);
    if (defaults())
        reached(schema::kRevisionDefaults);
    if (indexes())
        reached(schema::kRevisionIndexes);
    if (printTableStamp())
        reached(schema::kRevisionPrintTableStamp);

    if (m_errors > 0)
        report();
}

void Upgrade::reached(int revision)
{
    if (m_revision != revision - 1)
        return; // had before, or an earlier step is not complete
    DbError err;
    if (schema::setFileRevision(g_DB(), revision, &err)) {
        m_revision = revision;
        return;
    }
    count();
    log(kNg + QStringLiteral("スキーマの版 %1     記録中エラー発生 ").arg(revision) + err.text());
}

void Upgrade::report()
{
    tell(Notice::Icon::Critical, kFailed, kTitle);
    m_user.showLog(m_log);
}

qint16 Upgrade::shown(qint16 result, const QString &message)
{
    if (result == 9)
        tell(Notice::Icon::Warning, message, kProgramTitle);
    return result;
}

qint16 Upgrade::tableExists(const QString &table)
{
    QString message;
    return shown(schemafn::tableExists(table, &message), message);
}

qint16 Upgrade::fieldExists(const QString &table, const QString &column)
{
    QString message;
    return shown(schemafn::fieldExists(table, column, &message), message);
}

qint16 Upgrade::addField(const QString &table, const QString &column, qint16 type, qint16 size, bool zeroLength)
{
    QString message;
    return shown(schemafn::addField(table, column, type, size, zeroLength, &message), message);
}

bool Upgrade::versionCheck()
{
    const qint16 exists = tableExists(QStringLiteral("A_DB_Info"));
    if (exists == 9) {
        count();
        return true;
    }
    if (exists != 1)
        return true;

    DbError err;
    bool failed = false;
    if (auto rs = db::select(QStringLiteral("SELECT * FROM A_DB_Info WHERE ID = 1;"), {}, &err)) {
        if (rs->next()) {
            const int field = rs->record().indexOf(QStringLiteral("Version"));
            if (field < 0) {
                failed = true;
                err = DbError{3265, QStringLiteral("no such column: Version")};
            } else if (isVersionFive(rs->value(field))) {
                return false;
            }
        } else {
            tell(Notice::Icon::Warning,
                 QStringLiteral("データベースのバージョンの取得に失敗しました。"
                                "再度バージョンアップを行いますので結果を確認してください。"),
                 kTitle);
        }
    } else {
        failed = true;
    }

    if (failed) {
        count();
        tell(Notice::Icon::Warning,
             QStringLiteral("データベースのバージョンの取得中にエラーが発生しました。") + QChar(13)
                 + QString::number(err.number) + QChar(13) + err.description,
             kTitle);
        log(kNg + QStringLiteral("バージョン取得 ") + QString::number(err.number) + QLatin1Char(' ')
            + err.description);
    } else {
        log(kOk + QStringLiteral("バージョン取得"));
    }
    return true;
}

void Upgrade::columnRule(const NewColumn *begin, const NewColumn *end)
{
    for (const NewColumn *c = begin; c != end;) {
        const QString table = QString::fromUtf8(c->table);
        const NewColumn *next = c;
        while (next != end && table == QString::fromUtf8(next->table))
            ++next;
        if (tableExists(table) != 1) {
            count();
            m_reportedMissing.insert(table);
            log(kNg + table + (kTableWordTables.contains(table) ? QStringLiteral("テーブル") : QString())
                + QStringLiteral("    なし"));
            c = next;
            continue;
        }
        for (; c != next; ++c) {
            const QString column = QString::fromUtf8(c->column);
            const QString tc = table + QLatin1Char('.') + column;
            switch (fieldExists(table, column)) {
            case 0:
                if (addField(table, column, c->type, c->size, c->zeroLength) == 1) {
                    log(kOk + tc + QStringLiteral("     追加   "));
                } else {
                    ++m_failures;
                    log(kNg + tc); // addField has told the user
                }
                break;
            case 1:
                log(kOk + tc + QStringLiteral("     追加済み   "));
                break;
            default:
                count();
                log(kNg + tc + QStringLiteral("     フィールド確認中エラー発生"));
                break;
            }
        }
    }
}

void Upgrade::mealCostTable()
{
    const QString table = QStringLiteral("給食費");
    if (tableExists(table) != 0)
        return;
    struct Col {
        QString name;
        QString logName;
        qint16 type;
    };
    const Col cols[] = {{QStringLiteral("部門ID"), QStringLiteral("部門ID"), 3},
                        {QStringLiteral("食種ID"), QStringLiteral("食種"), 4},
                        {QStringLiteral("年月"), QStringLiteral("年月"), 4},
                        {QStringLiteral("給食費"), QStringLiteral("給食費"), 5}};
    QStringList defs;
    for (const Col &c : cols) {
        const QString type = schemafn::declaredType(table, c.name, c.type, 0);
        const QString item = QStringLiteral("給食費.") + c.logName + QStringLiteral("フィールド");
        if (type.isEmpty()) {
            ++m_failures;
            log(kNg + item + QStringLiteral("    追加中エラー発生"));
            continue;
        }
        defs << q(c.name) + QLatin1Char(' ') + type;
        log(kOk + item + QStringLiteral("    追加"));
    }
    // No key and no index: the table is made as the older program made it.
    if (!defs.isEmpty()
        && db::exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(q(table), defs.join(QStringLiteral(", ")))))
        log(kOk + QStringLiteral("給食費テーブル    追加"));
    else {
        ++m_failures;
        log(kNg + QStringLiteral("給食費テーブル    追加中エラー発生"));
    }
}

bool Upgrade::tableAvailable(const QString &table)
{
    const qint16 exists = tableExists(table);
    if (exists == 1)
        return true;
    if (!m_reportedMissing.contains(table)) {
        m_reportedMissing.insert(table);
        count();
        log(kNg + table + QStringLiteral("    なし"));
    }
    return false;
}

void Upgrade::sqlColumns(const QString &table, const QStringList &columns)
{
    if (!tableAvailable(table))
        return;
    for (const QString &column : columns) {
        DbError err;
        const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;")
                                .arg(q(table), q(column), schemafn::declaredType(table, column, 6, 0));
        if (db::exec(sql, {}, &err) || isDuplicateColumn(err))
            continue;
        count();
        log(kNg + table + QLatin1Char('.') + column + QStringLiteral("     追加中エラー発生 ") + err.text());
    }
}

void Upgrade::retypeVitamins()
{
    const QString food = QStringLiteral("食品");
    if (tableExists(food) != 1)
        return; // reported by the column rule
    const qint16 a = fieldExists(food, QStringLiteral("VB12_COPY"));
    const qint16 b = fieldExists(food, QStringLiteral("Vパントテン酸_COPY"));
    if (a == 9 || b == 9) {
        count();
        log(kNg + food + QStringLiteral(".") + (a == 9 ? QStringLiteral("VB12_COPY") : QStringLiteral("Vパントテン酸_COPY"))
            + QStringLiteral("     フィールド確認中エラー発生"));
        return;
    }
    if (a + b != 0)
        return; // done before: the copy columns mark it
    DbError err;
    if (!rebuildThroughCopies(food,
                              {{QStringLiteral("VB12"), QStringLiteral("VB12_COPY")},
                               {QStringLiteral("Vパントテン酸"), QStringLiteral("Vパントテン酸_COPY")}},
                              QStringLiteral("REAL"), false, &err)) {
        count();
        log(kNg + QStringLiteral("食品.VB12・Vパントテン酸     型変更中エラー発生 ") + err.text());
    }
}

void Upgrade::supplementClass()
{
    const QString table = QStringLiteral("食品分類");
    if (!tableAvailable(table))
        return;
    DbError err;
    auto rs = db::select(QStringLiteral("SELECT * FROM 食品分類 WHERE 分類ID = 20"), {}, &err);
    if (rs && rs->next())
        return;
    // The widening of 分類名 to 20 characters that goes with the insert is a
    // size of the catalogue: SQLite text columns hold any length.
    if (rs && db::exec(QStringLiteral("INSERT INTO \"食品分類\" (\"分類ID\", \"分類名\", \"表示コード\") "
                                      "VALUES (?, ?, ?)"),
                       {20, QStringLiteral("栄養補助食品"), 20}, &err))
        return;
    count();
    log(kNg + QStringLiteral("食品分類.分類ID=20     追加中エラー発生 ") + err.text());
}

void Upgrade::supplementGroup()
{
    const QString table = QStringLiteral("食品群");
    if (!tableAvailable(table))
        return;
    DbError err;
    auto rs = db::select(QStringLiteral("SELECT * FROM 食品群 WHERE 分類ID = 20 AND 群コード = 200"), {},
                         &err);
    if (rs && rs->next())
        return;
    if (rs && db::exec(QStringLiteral("INSERT INTO \"食品群\" (\"分類ID\", \"群コード\", \"食品群名\", "
                                      "\"順\", \"商店1ID\", \"商店2ID\", \"１日当り標準量\", \"検収\") "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {20, 200, QStringLiteral("栄養補助食品"), 90,
                        QVariant(QMetaType(QMetaType::Int)), QVariant(QMetaType(QMetaType::Int)), 0, 0},
                       &err))
        return;
    count();
    log(kNg + QStringLiteral("食品群.群コード=200     追加中エラー発生 ") + err.text());
}

void Upgrade::widenRecipeCardTexts()
{
    const QString table = QStringLiteral("献立カード");
    if (!tableAvailable(table))
        return;
    const int nameSize = schemafn::definedSize(table, QStringLiteral("献立名"));
    const int readingSize = schemafn::definedSize(table, QStringLiteral("献立よみ"));
    if (nameSize < 0 || readingSize < 0) {
        count();
        log(kNg + table + QLatin1Char('.') + (nameSize < 0 ? QStringLiteral("献立名") : QStringLiteral("献立よみ"))
            + QStringLiteral("     フィールド確認中エラー発生"));
        return;
    }
    if (nameSize >= 50 && readingSize >= 50)
        return;
    DbError err;
    // Work columns left by an earlier attempt are used as they are.
    if (!rebuildThroughCopies(table,
                              {{QStringLiteral("献立名"), QStringLiteral("wk献立名")},
                               {QStringLiteral("献立よみ"), QStringLiteral("wk献立よみ")}},
                              schemafn::declaredType(table, QStringLiteral("献立名"), 10, 50), true, &err)) {
        count();
        log(kNg + QStringLiteral("献立カード.献立名・献立よみ     桁数変更中エラー発生 ") + err.text());
    }
}

// The column defaults of the schema (食品.単総区分, 発在区分 and 実括区分 1:
// a food added without the flags is per person, ordered and exact). SQLite
// cannot change a default in place, so a file made before a default existed
// has its table rebuilt once, rows, rowids and indexes kept
// (schema::ensureDefaults). Silent when there was nothing to do or it worked,
// as the indexes are.
bool Upgrade::defaults()
{
    DbError err;
    if (schema::ensureDefaults(g_DB(), &err))
        return true;
    count();
    log(kNg + QStringLiteral("既定値     設定中エラー発生 ") + err.text());
    return false;
}

// Silent when there was nothing to do or it worked: the step is this
// program's own, not one of the version upgrade's.
bool Upgrade::indexes()
{
    DbError err;
    if (schema::ensureIndexes(g_DB(), &err))
        return true;
    count();
    log(kNg + QStringLiteral("インデックス     追加中エラー発生 ") + err.text());
    return false;
}

// The stamp of the print table 印刷用給食 and its triggers
// (schema::ensurePrintTableStamp): silent as the indexes are.
bool Upgrade::printTableStamp()
{
    DbError err;
    if (schema::ensurePrintTableStamp(g_DB(), &err))
        return true;
    count();
    log(kNg + QStringLiteral("印刷用給食の作成記録     追加中エラー発生 ") + err.text());
    return false;
}

} // namespace

QString upgradeLogPath()
{
    QString folder = g_AppPath.isEmpty() ? QCoreApplication::applicationDirPath() : g_AppPath;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QStringLiteral("/DB_Error_Log.txt");
}

void upgradeDatabase(const UpgradeUser &user)
{
    const QString logPath = upgradeLogPath();
    QDir::setCurrent(QFileInfo(logPath).absolutePath());
    Upgrade(logPath, user).run();
}
