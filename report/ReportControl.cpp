/*
 * Maps report file names to factories of the layouts that serve them. ReportControl gathers
 * indexed data files and formulas. setAction(1) finds the factory by the report file name, copies
 * the settings into a ReportRequest, hands it to the new layout and shows its preview, so a file
 * must be registered before it runs.
 */
#include "report/ReportControl.h"
#include "report/ReportRun.h"

#include "ui/WinLib.h"

#include <QHash>
#include <QRegularExpression>

namespace report {

QString ReportRequest::formula(const QString &name) const
{
    // The name runs up to the first blank or "="; the value is quoted with ' or ", or bare, with
    // the blanks around it trimmed: " Title = 'Menu A' " gives Title and Menu A.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([^=\\s]+)\\s*=\\s*(?:'(.*)'|\"(.*)\"|(.*?))\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    for (const QString &f : formulas) {
        const auto m = re.match(f);
        if (!m.hasMatch() || m.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The first formula that names it wins; capturedStart shows which value group took part.
        for (int i = 2; i <= 4; ++i)
            if (m.capturedStart(i) >= 0)
                return m.captured(i);
        return QStringLiteral("");
    }
    // A null string, so an absent formula can be told from an empty value.
    return {};
}

static QHash<QString, ReportFileFactory> &factories()
{
    // A function-local static, so registrations made by other files' static initialisers find the
    // map already built.
    static QHash<QString, ReportFileFactory> map;
    return map;
}

static QString fileKey(const QString &fileName)
{
    QString name = fileName;
    // Strips the folder at either separator, so "C:\App\献立明細表.RPT" gives the key "献立明細表.rpt".
    const int cut = qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    return name.trimmed().toCaseFolded();
}

bool registerReportFileFactory(const QString &fileName, ReportFileFactory factory)
{
    factories().insert(fileKey(fileName), std::move(factory));
    return true;
}

bool isReportFileRegistered(const QString &fileName)
{
    return factories().contains(fileKey(fileName));
}

ReportControl::ReportControl(QObject *parent) : QObject(parent) {}

static void setAt(QStringList &list, int index, const QString &value)
{
    if (index < 0)
        return;
    // Pads with null strings, so setting index 3 on an empty list leaves indexes 0 to 2 empty.
    while (list.size() <= index)
        list << QString();
    list[index] = value;
}

void ReportControl::setDataFiles(int index, const QString &file) { setAt(m_dataFiles, index, file); }
QString ReportControl::dataFiles(int index) const { return m_dataFiles.value(index); }
void ReportControl::setFormulas(int index, const QString &formula) { setAt(m_formulas, index, formula); }
QString ReportControl::formulas(int index) const { return m_formulas.value(index); }

bool ReportControl::setAction(int action)
{
    if (action != 1)
        return true;
    const auto it = factories().constFind(fileKey(ReportFileName));
    if (it == factories().constEnd()) {
        MsgCritical(QStringLiteral("レポートファイル「%1」を開けません．").arg(ReportFileName),
                    QStringLiteral("印刷エラー"));
        return false;
    }
    ReportFileLayout *layout = (*it)();
    ReportRequest request;
    request.reportFileName = ReportFileName;
    request.selectionFormula = SelectionFormula;
    request.dataFiles = m_dataFiles;
    request.formulas = m_formulas;
    request.outerGroupCleared = OuterGroupCleared;
    layout->setRequest(request);
    layout->setWindowTitleOverride(WindowTitle);
    m_last = layout;
    return report::showPreview(*layout);
}

} // namespace report

void SetPreviewWindow(report::ReportControl &report)
{
    report.WindowState = 2;
    report.WindowTitle = QStringLiteral("Menudexプレビュー");
}
