#pragma once
// 目次一覧表示: the date index of the menu editor. For a department and diet
// kind it lists every day with meals of the editor's mode, one line per day
// with the dish count of each meal of the day in a column per meal name.
// 日付に移動 (or a double-click) chooses the editor's listed day of the same
// date and closes the index; a day the editor does not list is said so and
// the index stays. The editor is disabled while the index is open, and the
// index stays in front of it with the keys (ui/OpenerLock.h).

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>

class KondateEditorLink;
class QComboBox;
class QLabel;
class QListWidget;

class FormMokujiItiran : public QDialog {
    Q_OBJECT
public:
    explicit FormMokujiItiran(KondateEditorLink *editor);
    ~FormMokujiItiran() override;

    // Opens the index modeless over the loaded editor (nothing without one).
    static void Show();

    void RefreshMokuji();
    // 日付に移動: true when the editor moved to the chosen day and the index
    // closed.
    bool onCommandIdoClick();
    void onCommandEndClick();

    QComboBox *comboBumon() const { return m_comboBumon; }
    QComboBox *comboSyokusyu() const { return m_comboSyokusyu; }
    QLabel *labelTitle() const { return m_labelTitle; }
    QListWidget *listKondate() const { return m_listKondate; }
    // The day of each line of ListKondate.
    const QList<QDate> &dates() const { return m_dates; }

private:
    void LoadMokujiBumon();
    void LoadMokujiSyokusyu();
    void LoadMokujiSyokuji();

    // The editor's window (null once it closed) and its link, used only
    // while the window is there.
    QPointer<QWidget> m_editor;
    KondateEditorLink *m_link = nullptr;
    int m_mode;
    QComboBox *m_comboBumon = nullptr;
    QComboBox *m_comboSyokusyu = nullptr;
    QComboBox *m_comboSyokuBetu = nullptr;
    QLabel *m_labelTitle = nullptr;
    QListWidget *m_listKondate = nullptr;
    QList<QDate> m_dates;
};
