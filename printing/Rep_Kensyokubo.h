#pragma once
// 検食簿: the meal-tasting record, one day per detail band, read from the
// work table 検食簿. Under the day's dish names of breakfast, lunch and
// dinner, ruled rows the taster fills in by hand: taster, time, the seven
// evaluation items (each with its scale text in all three meal columns) and
// remarks. The stamp captions print above empty seal boxes.
//
// Rep_Kensyokubo1 is the compact form, two days on an A4 portrait page;
// Rep_Kensyokubo2 the full form, one day a page, with boxes for the cooks
// and the recorder, the weather, the servings by texture and the day's
// events and messages.

#include "report/Report.h"

#include <QStringList>

class Rep_KensyokuboBase : public report::Layout {
    Q_OBJECT
public:
    // Copies of the screen's texts: stamp captions (3), item titles (7) and
    // item scales (7); missing ones print empty.
    void setArguments(qint16 bumon, qint16 syokusyu, const QStringList &stamps, const QStringList &titles,
                      const QStringList &scales)
    {
        m_bumon = bumon; m_syokusyu = syokusyu; m_stamps = stamps; m_titles = titles; m_scales = scales;
    }

protected:
    void fetchData() override;
    // The fields of both forms, in their order.
    void addFields(bool withSyokusyu);
    // The ruled meal grid shared by both forms from the meal headings down
    // to the item rows. tops: headings, names, taster, time.
    void addMealGrid(report::Band &d, int headTop, int headHeight, int namesTop, int namesHeight,
                     const QString &namesCaption, int tasterTop, int timeTop, int timeHeight);
    // Item rows 0..6 at tops[0..6], ending at end; group captions 主食 and 副食.
    void addItemRows(report::Band &d, const int (&tops)[7], int end);
    // A caption cell and empty cells in the three meal columns.
    void addRow(report::Band &d, const QString &name, int top, int height, const QString &caption,
                int captionLeft = 0, int captionWidth = 992, bool multiLine = false);
    // A box over the strip x 0..283 with the characters stacked in it.
    void addStrip(report::Band &d, const QString &name, int top, int height, const QString &chars);

    bool m_withSyokusyu = false;
    qint16 m_bumon = 0;
    qint16 m_syokusyu = 0;
    QStringList m_stamps, m_titles, m_scales;
};

class Rep_Kensyokubo1 : public Rep_KensyokuboBase {
    Q_OBJECT
public:
    // Keeps copies of the arguments and opens the preview modeless.
    static void MeShow(qint16 syokusyu, const QStringList &stamps, const QStringList &titles,
                       const QStringList &scales);

protected:
    void initialize() override;
    report::Query query() override;
};

class Rep_Kensyokubo2 : public Rep_KensyokuboBase {
    Q_OBJECT
public:
    static void MeShow(qint16 bumon, qint16 syokusyu, const QStringList &stamps, const QStringList &titles,
                       const QStringList &scales);

protected:
    void initialize() override;
    report::Query query() override;
};
