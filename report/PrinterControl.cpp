/*
 * Keeps the program's printer settings in one static state built on first use: a printer name, the
 * page layout every job uses and a saved copy for one open and restore. The first read asks the
 * installed system printer query and falls back to A4 portrait with no name. SetPrinterPaper opens
 * before it looks the name up, so an unknown name still leaves the printer open.
 * RestorePrinterPaper copies only the saved size and orientation back.
 */
#include "report/PrinterControl.h"

#include <QMarginsF>
#include <QPageSize>

namespace {

struct PaperName {
    const char16_t *halfWidth;
    const char16_t *fullWidth;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
};

// Looked up in this order, half-width form first.
constexpr PaperName kPapers[] = {
    {u"A4縦", u"Ａ４縦", QPageSize::A4, QPageLayout::Portrait},
    {u"A4横", u"Ａ４横", QPageSize::A4, QPageLayout::Landscape},
    {u"A3縦", u"Ａ３縦", QPageSize::A3, QPageLayout::Portrait},
    {u"A3横", u"Ａ３横", QPageSize::A3, QPageLayout::Landscape},
    {u"B4縦", u"Ｂ４縦", QPageSize::JisB4, QPageLayout::Portrait},
    {u"B4横", u"Ｂ４横", QPageSize::JisB4, QPageLayout::Landscape},
};

struct PrinterState {
    bool initialised = false;
    QString printerName;
    QPageLayout settings; // what every print job uses
    bool open = false;    // between an open and the following restore
    QPageLayout saved;    // paper and orientation kept at the last open
};

PrinterState &state()
{
    static PrinterState s;
    // The flag makes the query run once, on the first read of any setting; a query installed after
    // that is never asked.
    if (!s.initialised) {
        s.initialised = true;
        QPageSize paper(QPageSize::A4);
        if (const auto &query = printercontrol::systemPrinterQuery()) {
            if (const auto printer = query()) {
                s.printerName = printer->name;
                if (printer->defaultPaper.isValid())
                    paper = printer->defaultPaper;
            }
        }
        // Margins are zero and the unit is millimetres; the switches below change only size and
        // orientation, so these stay.
        s.settings = QPageLayout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    }
    return s;
}

} // namespace

namespace printercontrol {

SystemPrinterQuery &systemPrinterQuery()
{
    static SystemPrinterQuery q;
    return q;
}

void setSystemPrinterQuery(SystemPrinterQuery query)
{
    systemPrinterQuery() = std::move(query);
}

bool paperForName(const QString &paperName, QPageSize::PageSizeId *size,
                  QPageLayout::Orientation *orientation)
{
    const QString name = paperName.trimmed();
    for (const auto &p : kPapers) {
        // Only exact matches after trimming count: "A4横" and "Ａ４横" both give A4 landscape, while
        // "a4横" finds no entry.
        if (name == QString::fromUtf16(p.halfWidth) || name == QString::fromUtf16(p.fullWidth)) {
            *size = p.size;
            *orientation = p.orientation;
            return true;
        }
    }
    return false;
}

void resetSettings(const QPageLayout &layout, const QString &printerName)
{
    PrinterState &s = state();
    s.printerName = printerName;
    s.settings = layout;
    s.open = false;
    s.saved = QPageLayout();
}

} // namespace printercontrol

bool OpenCurrentPrinter()
{
    PrinterState &s = state();
    // A second open before a restore overwrites the saved layout with the current one, which may
    // already be switched.
    s.saved = s.settings;
    s.open = true;
    return true;
}

bool SetPrinterPaper(const QString &paperName)
{
    OpenCurrentPrinter();
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    if (!printercontrol::paperForName(paperName, &size, &orientation))
        return false;
    PrinterState &s = state();
    s.settings.setPageSize(QPageSize(size));
    s.settings.setOrientation(orientation);
    return true;
}

void RestorePrinterPaper()
{
    PrinterState &s = state();
    if (!s.open)
        return;
    s.settings.setPageSize(s.saved.pageSize());
    s.settings.setOrientation(s.saved.orientation());
    s.open = false;
}

QPageLayout currentPrinterPageLayout()
{
    return state().settings;
}

QString currentPrinterName()
{
    return state().printerName;
}
