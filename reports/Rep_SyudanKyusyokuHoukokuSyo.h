#pragma once
// 集団給食施設栄養管理状況報告, the older edition of the facility report: one
// A4 portrait form per department and diet kind with a 給食費 row of the
// month: facility block, month figures with the meal cost, the nutrient
// targets beside their standard composition, the three standard ratios and
// 24 food-group lines (month usage, net use and standard per person and day).
// No screen opens it: MeShow stays public for callers that have run the
// monthly builder and filled 給食費 for the month.

#include "report/Report.h"

#include <QHash>
#include <QList>

class Rep_SyudanKyusyokuHoukokuSyo : public report::Layout {
    Q_OBJECT
public:
    static void MeShow(const QString &eraMonth, qint16 year, qint16 month);
    void setArguments(const QString &eraMonth, qint16 year, qint16 month);

    // The 24 lines in field order and the food groups each adds up; みそ has
    // none, 合計 is the sum of the matched groups.
    struct FoodLine {
        QString key;
        QList<int> groups;
    };
    static const QList<FoodLine> &foodLines();
    static int lineOfGroup(const QVariant &groupId);

protected:
    void initialize() override;
    report::Query query() override;
    bool reportStart() override;
    void fetchData() override;
    report::EmptyData emptyData() const override { return report::EmptyData::HeaderOnlyPage; }

private:
    struct GroupRow {
        QVariant group, usage, net, standard;
    };
    QString m_nenGetu;
    qint16 m_year = 0;
    qint16 m_month = 0;
    QHash<qint64, QList<GroupRow>> m_groupRows;
};
