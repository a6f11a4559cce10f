#pragma once
// The report control of the screens that print report files (".rpt"): the
// callers set its selection formula, data files, formulas and report file
// name, then start it with Action = 1. Each report file is served by a layout
// of ours on the report engine, registered under the file's name; the
// control hands the settings to that layout, which understands the few
// formulas its callers pass (a title). There is no formula language.
//
//   // beside the layout (one line, e.g. in the layout's .cpp):
//   static const bool registered = report::registerReportFile<Rep_KondateMeisai>(
//       QStringLiteral("献立明細表.rpt"));
//
//   class Rep_KondateMeisai : public report::ReportFileLayout { ... uses
//       request().formula("Title") in reportStart() or fetchData() ... };

#include "report/Report.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace report {

// What the caller set on the control, as the layout receives it.
struct ReportRequest {
    QString reportFileName;      // as set by the caller (folder included)
    QString selectionFormula;
    QStringList dataFiles;       // by index; unset ones are empty
    QStringList formulas;        // by index; unset ones are empty
    // The caller cleared the report file's outer group: the file prints
    // without grouping by its first key (ReportControl::OuterGroupCleared).
    bool outerGroupCleared = false;
    // The value of a formula "Name='value'" (or "Name=\"value\"", or a bare
    // value) among the formulas; a null string when none names it.
    QString formula(const QString &name) const;
};

// Base of the layouts that serve a report file.
class ReportFileLayout : public Layout {
public:
    const ReportRequest &request() const { return m_request; }
    virtual void setRequest(const ReportRequest &request) { m_request = request; }

private:
    ReportRequest m_request;
};

using ReportFileFactory = std::function<ReportFileLayout *()>;
// Registers the layout that serves a report file name (the name without
// folder, compared without regard to case). Returns true.
bool registerReportFileFactory(const QString &fileName, ReportFileFactory factory);
template <class T> bool registerReportFile(const QString &fileName)
{
    return registerReportFileFactory(fileName, [] { return loaded<T>(); });
}
bool isReportFileRegistered(const QString &fileName);

class ReportControl : public QObject {
    Q_OBJECT
public:
    explicit ReportControl(QObject *parent = nullptr);

    QString SelectionFormula;
    QString ReportFileName;
    // Preview window: 2 = maximised; its title (SetPreviewWindow sets both).
    // Every preview opens maximised in any case (report/ReportPreview.h).
    int WindowState = 0;
    QString WindowTitle;
    // The report file's outer group condition cleared: its layout prints
    // without grouping by its first key (a sheet of the order file then
    // does not group by department). Kept until the caller sets it again.
    bool OuterGroupCleared = false;

    void setDataFiles(int index, const QString &file);
    QString dataFiles(int index) const;
    void setFormulas(int index, const QString &formula);
    QString formulas(int index) const;

    // Action 1 runs the report file's layout into its preview window.
    // Returns false (after a message) when the report could not be shown.
    bool setAction(int action);
    // The layout that served the last run (nullptr once it is unloaded).
    Layout *lastLayout() const { return m_last; }

private:
    QStringList m_dataFiles;
    QStringList m_formulas;
    QPointer<Layout> m_last;
};

} // namespace report

// Sets the preview window of the report control to open maximised with the
// title "Menudexプレビュー".
void SetPreviewWindow(report::ReportControl &report);
