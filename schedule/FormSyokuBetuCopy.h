#pragma once
// 食別の複写: copies one meal (a day, department, diet kind and meal of the
// day, with its dishes and ingredient lines) into another slot, replacing
// what that slot holds after a question. A tool of the menu editor: the
// editor is disabled while the dialog is open and enabled again, with the
// focus on its date list, however the dialog closes. The source date is
// picked from the days with meals of the mode's state, or typed as
// yyyy/mm/dd; a picked day is taken in the editor's year. Handlers keep the
// names of their controls (CommandExec_Click becomes onCommandExecClick).

#include <QDialog>
#include <QPointer>

#include <array>

class KondateEditorLink;
class QComboBox;
class QPushButton;

class FormSyokuBetuCopy : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog over the loaded menu editor and shows it; null when
    // there is no editor or when loading ended it (no meal to copy).
    static FormSyokuBetuCopy *Open();

    void onCommandExecClick(); // 実　　行
    void onCommandMenuClick(); // 閉 じ る

    QComboBox *comboDate(int i) const { return m_comboDate[i]; }
    QComboBox *comboBumon(int i) const { return m_comboBumon[i]; }
    QComboBox *comboSyokusyu(int i) const { return m_comboSyokusyu[i]; }
    QComboBox *comboSyokuBetu(int i) const { return m_comboSyokuBetu[i]; }
    QPushButton *commandMenu() const { return m_commandMenu; }
    bool DateKeyIn() const { return m_dateKeyIn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Esc rejects the dialog without a close event: it releases the editor too.
    void done(int result) override;

private:
    explicit FormSyokuBetuCopy(KondateEditorLink *editor);
    bool Form_Load();
    bool LoadDateCombo();
    void LoadBumonCombo();
    void LoadSyokusyuCombo();
    void LoadSyokuBetuCombo();
    void releaseEditor();

    // The editor's window (gone when it closed) and its link, which lives
    // as long as the window does.
    QPointer<QWidget> m_editor;
    KondateEditorLink *m_link;
    int m_mode;
    bool m_dateKeyIn = false;
    std::array<QComboBox *, 2> m_comboDate{};
    std::array<QComboBox *, 2> m_comboBumon{};
    std::array<QComboBox *, 2> m_comboSyokusyu{};
    std::array<QComboBox *, 2> m_comboSyokuBetu{};
    QPushButton *m_commandExec = nullptr;
    QPushButton *m_commandMenu = nullptr;
};
