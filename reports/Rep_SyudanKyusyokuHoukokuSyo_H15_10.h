#pragma once
// 特定給食施設栄養管理状況報告: the facility's monthly statement for the
// supervising authority, one A4 portrait form per department and diet kind
// that has a 給食費 row of the month: facility block, month figures, the
// nutrient table (targets, standard food composition, supplied) with three
// ratios each, and the food-group table (net use and standard composition
// per person and day). Reads the work tables of the monthly builder.
// The preview is modeless.

#include "report/Report.h"

#include <QHash>
#include <QList>

class Rep_SyudanKyusyokuHoukokuSyo_H15_10 : public report::Layout {
    Q_OBJECT
public:
    // eraMonth: "令和６年４月" (full width); printBumon non-zero prints the
    // department and diet kind names.
    static void MeShow(const QString &eraMonth, qint16 year, qint16 month, qint16 printBumon);
    void setArguments(const QString &eraMonth, qint16 year, qint16 month, qint16 printBumon);

    // The food-group lines of the form: the key of their fields and the
    // groups they add up (合計 is the sum of every line).
    struct FoodLine {
        QString key;
        QString caption;
        QList<int> groups;
    };
    static const QList<FoodLine> &foodLines();
    // The line of a food group, or -1 when it belongs to none.
    static int lineOfGroup(const QVariant &groupId);

protected:
    void initialize() override;
    report::Query query() override;
    bool reportStart() override;
    void fetchData() override;
    report::EmptyData emptyData() const override { return report::EmptyData::HeaderOnlyPage; }

private:
    struct GroupRow {
        QVariant group, net, standard, energy;
    };
    QString m_nenGetu;
    qint16 m_year = 0;
    qint16 m_month = 0;
    qint16 m_printBumon = 0;
    QHash<qint64, QList<GroupRow>> m_groupRows;           // by 管理状況ID
    QHash<QPair<qint32, qint32>, QVariantList> m_sums;    // by 部門ID, 食種ID
};
