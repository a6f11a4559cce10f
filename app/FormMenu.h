#pragma once
// The main menu: six groups of buttons under their title plates, from which
// every task starts. A button that opens a task screen opens it and unloads
// the menu; the screen opens "FormMenu" again when it closes. Buttons that
// print or register leave the menu open.
//
// Handlers: CmdYotei_Click is onCmdYoteiClicked(index), and so on for
// CmdJissi, CmdGetuji, CmdZuiji, CmdKurikosi and CmdSystem.

#include "app/MenuButton.h"
#include "report/ReportControl.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QLabel;

class FormMenu : public QWidget {
    Q_OBJECT
public:
    FormMenu();
    ~FormMenu() override;

    // Opens the main menu inside the main window, or brings the loaded one
    // to the front (the "FormMenu" screen of the registry).
    static void Show();

    // The buttons of one control array ("LblTitle", "CmdYotei", "CmdJissi",
    // "CmdGetuji", "CmdZuiji", "CmdKurikosi", "CmdSystem"), by index; an index
    // that does not exist is null.
    QList<MenuButton *> buttons(const QString &arrayName) const;
    QLabel *versionLabel() const { return m_version; }

    // The report control through which the menu prints the report file
    // "献立明細表.rpt".
    report::ReportControl Report;
    // Empties the selection formula, the data files 0-10 and the formulas 0-20.
    void ClearReportSettings();
    // Data files 0 to lastIndex name the open database.
    void SetReportDataFiles(qint16 lastIndex);

    // The version line: product name, two blanks, "Ver", major.minor.revision
    // and our notice.
    static QString versionLine();

    // How "システムの終了" ends the program after the menu is unloaded (tests
    // replace it). The default leaves the event loop at once; no other
    // window's closing handler runs.
    static std::function<void()> &programEnd();

public slots:
    void onCmdYoteiClicked(int index);
    void onCmdJissiClicked(int index);
    void onCmdGetujiClicked(int index);
    void onCmdZuijiClicked(int index);
    void onCmdKurikosiClicked(int index);
    void onCmdSystemClicked(int index);

private:
    void Form_Load();
    void buildScreen();
    void unload();
    // work: the name of the work the program's end, asked meanwhile, says
    // it waits for, as the menu shows it (the button's caption).
    bool busySequence(const QString &builder, qint16 mode, const QString &work);
    void runDetailReport(const QString &title);
    // Opens a screen of the menu with its arguments (the mode first for a
    // screen that takes it) and closes the menu.
    void openTask(const QString &screen, const QVariantList &args = {});
    void printDetail(qint16 mode, const QString &title, const QString &work);
    void registerMenus(const QString &kind);
    MenuButton *addButton(const QString &arrayName, int index, const QString &caption, QWidget *parent);

    MenuButtonArrays m_arrays;
    QLabel *m_version = nullptr;
};
