#pragma once
// 献立表 (list form): the menus day by day on A4 portrait. Per department and
// diet kind (a new sheet for each, named in the page header), per day a line
// with the date and its weekday, then the dish names in five meal columns,
// the k-th dish of each meal in the k-th row.

#include "report/Report.h"

#include <QStringList>

class Rep_KondateHyoList : public report::Layout {
    Q_OBJECT
public:
    // Keeps the title and a copy of the column titles (the meal names of
    // 食ID 1, 2, ... from element 0) and opens the preview modeless.
    static void MeShow(const QString &title, const QStringList &columnTitles);

    void setArguments(const QString &title, const QStringList &columnTitles)
    {
        m_title = title; m_columnTitles = columnTitles;
        // The printed title spreads its characters with ideographic spaces.
        setSheetName(QString(title).remove(QChar(0x3000)).trimmed());
    }
    const QString &title() const { return m_title; }
    const QStringList &columnTitles() const { return m_columnTitles; }

protected:
    void initialize() override;
    report::Query query() override;
    void fetchData() override;

private:
    QString m_title;
    QStringList m_columnTitles;
};
