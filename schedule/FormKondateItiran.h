#pragma once
// 献立一覧: the picker of the meals to swap or copy between days,
// departments, diet kinds and meals. Two panes of the same build, the source
// "献立一覧（コピー元）" above and the destination "献立一覧（貼り付け先）"
// below, each with a department, a diet kind, a period, its day list and the
// meals and dishes of the current day; "食別入替" and "食別複写" check both
// selections and hand them to FormKondateAction. The screen itself writes
// nothing. The menu editor's "食別操作" shows it modally.
//
// Planned mode (mode 1, the screen's argument) offers the three plan periods and a typed
// start date in the source pane; served mode the 旬 of the earliest served
// meal and the swap only. The meal grids hold one column pair per row of
// 食事名 (a hidden 食ID column and the name column), at least five pairs.
// Handlers keep the names of their controls (CmdCopy_Click becomes
// onCmdCopyClick).

#include "schedule/MealMoves.h"

#include <QDate>
#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class FormKondateItiran : public QDialog {
    Q_OBJECT
public:
    // mode: 1 planned, 2 served.
    explicit FormKondateItiran(int mode, QWidget *parent = nullptr);

    // Opens the picker modally (the registered screen); a test sets a hook
    // that is run instead of the modal show.
    static void showModal(int mode);
    using ShowHook = std::function<void(FormKondateItiran &)>;
    static void setShowHook(ShowHook hook);

    // The position k of the meal's column pair in the pane's meal grid, -1
    // when no pair holds it; its columns are 2k and 2k+1.
    int GetSyokujiCol(int index, int syokuId) const;

    // What a pane has selected now.
    mealmove::PaneSelection selection(int index) const;

    void onCmdChangeClick(); // 食別入替
    void onCmdCopyClick();   // 食別複写
    void onCmdAllClick();    // 食事全選択
    void onOptDate1Click();
    void onOptDate2Click();

    QComboBox *comboBumon(int i) const { return m_comboBumon[i]; }
    QComboBox *comboSyokusyu(int i) const { return m_comboSyokusyu[i]; }
    QRadioButton *optDate1(int i) const { return m_optDate1[i]; }
    QRadioButton *optDate2(int i) const { return m_optDate2[i]; }
    QLineEdit *textYear() const { return m_textYear; }
    QLineEdit *textMonth() const { return m_textMonth; }
    QLineEdit *textDay() const { return m_textDay; }
    QTableWidget *gridDate(int i) const { return m_gridDate[i]; }
    QTableWidget *gridKondate(int i) const { return m_gridKondate[i]; }
    QPushButton *cmdCopy() const { return m_cmdCopy; }
    // The three start dates of the offered periods.

    // Selects days (rows from first to last) and meals (columns) in a pane,
    // as a drag of the mouse would: the drag ends with the last day current.
    void selectDays(int index, int firstRow, int lastRow);
    void selectMeals(int index, int firstColumn, int lastColumn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPane(int index, QWidget *frame);
    void Form_Load();
    void SetSyokujiHeader();
    void SetBumonCombo();
    void SetSyokusyuCombo(int index, qint16 bumonId);
    void SetYoteiKikan();
    void SetJissiKikan();
    void ClearDateGrid(int index);
    void ClearKondateGrid(int index);
    void SetDateGrid(int index, const QList<QDate> &days);
    void GridDate_RowColChange(int index);
    void clearMealSelection(int index);
    void clearDaySelection(int index);
    void onComboBumonClick(int index);
    void onComboSyokusyuClick(int index);
    QList<QDate> periodDays(const QDate &start) const;
    QDate typedDate() const;
    void refreshAfterChange();
    void runAction(mealmove::Action action);

    bool m_planned = true;
    int m_mode;
    std::array<QDate, 3> m_startDates;
    QList<std::pair<qint16, QString>> m_meals; // 食事名 in 食ID order

    std::array<QComboBox *, 2> m_comboBumon{};
    std::array<QComboBox *, 2> m_comboSyokusyu{};
    std::array<QRadioButton *, 4> m_optDate1{};
    std::array<QRadioButton *, 3> m_optDate2{};
    QLineEdit *m_textYear = nullptr;
    QLineEdit *m_textMonth = nullptr;
    QLineEdit *m_textDay = nullptr;
    std::array<QLabel *, 3> m_dateLabels{};
    std::array<QTableWidget *, 2> m_gridDate{};
    std::array<QTableWidget *, 2> m_gridKondate{};
    QPushButton *m_cmdCopy = nullptr;
    QPushButton *m_cmdChange = nullptr;
    QPushButton *m_cmdAll = nullptr;
    QPushButton *m_cmdClose = nullptr;
};
