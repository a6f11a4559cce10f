#pragma once
// 旬間献立表: the 10-day menu grid on A3 landscape. Per department and diet
// kind (a new sheet for each), per meal, one row per dish position and one
// column per day (11 columns of 1984 twips). A row with a dish name longer
// than 18 bytes of code page 932 is 485 twips high, others 283. An optional
// illustration is drawn at the lower right of every page, 800 twips from the
// paper's right and bottom edges; it is read once when the report starts,
// and one that cannot be read is left out (the user is told).

#include "report/Report.h"

#include <QImage>
#include <QVariantList>

class Rep_SyunkanKondateHyo : public report::Layout {
    Q_OBJECT
public:
    // Keeps the title, a copy of the column titles (element k: the date of
    // day column k + 1, or a blank), the image file (empty: no picture) and
    // the picture size in the screen's units, which become twips × 26.455….
    static void MeShow(const QString &title, const QVariantList &columnTitles, const QString &imageFile,
                       double imageWidth, double imageHeight);

    void setArguments(const QString &title, const QVariantList &columnTitles, const QString &imageFile,
                      double imageWidth, double imageHeight);
    const QString &title() const { return m_title; }
    const QVariantList &columnTitles() const { return m_columnTitles; }
    // The printed size of the picture, in twips.
    qint32 imageWidthTwips() const { return m_imageWidth; }
    qint32 imageHeightTwips() const { return m_imageHeight; }

    static constexpr int kColumnWidth = 1984;
    static constexpr int kShortRow = 283;
    static constexpr int kTallRow = 485;
    static constexpr int kPictureMargin = 800;

protected:
    void initialize() override;
    report::Query query() override;
    bool reportStart() override;
    void fetchData() override;
    void beforePrint(report::Band &band) override;
    void pageStart(report::PageCanvas &page) override;

private:
    QString m_title;
    QVariantList m_columnTitles;
    QString m_imageFile;
    qint32 m_imageWidth = 0;
    qint32 m_imageHeight = 0;
    QImage m_picture;
};
