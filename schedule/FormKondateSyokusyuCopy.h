#pragma once
// 献立数の確認: the dish-count list, the first screen of the copy by diet
// kind. It lists the meals of one department, diet kind and meal (or every
// meal) over a range of days with their number of dishes: the planned meals
// ("予定献立日", planned mode) or, through the hidden "献立表示", the meals
// of every other state over a typed range (past mode). The hidden
// "複写先設定" hands the range to the destination dialog, which reads this
// screen's choices through the public members below while it is open.
//
// The range lives in the (hidden) year labels and month and day boxes, as
// the destination dialog reads them. The place is kept in the settings
// section "FormKondateSyokusyuCopy" (Top, Left).

#include <QDate>
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class FormKondateSyokusyuCopy : public QDialog {
    Q_OBJECT
public:
    explicit FormKondateSyokusyuCopy(QWidget *parent = nullptr);
    ~FormKondateSyokusyuCopy() override;

    // The open screen (null when none is open).
    static FormKondateSyokusyuCopy *instance();
    // Shows the screen modally; the result is always false (the copy
    // reports nothing back to the opener).
    static bool SyokubetuCopyShow(QWidget *parent = nullptr);

    // Planned mode (true) or past mode.
    bool YoteiMode() const { return m_yoteiMode; }
    void setYoteiMode(bool planned) { m_yoteiMode = planned; }

    // The first and last day of the range (invalid when the year label and
    // the boxes do not form a date).
    QDate startDate() const;
    QDate endDate() const;
    // The chosen keys: 0 when nothing is chosen; the meal is 0 for "全食事".
    int bumonId() const;
    int syuId() const;
    int syokuId() const;
    // The meal date of the grid's current row (invalid without a current row).
    QDate currentRowDate() const;
    bool hasCurrentRow() const;

    // Handlers.
    void LoadKondate();
    void onCmdYoteiDateClick(); // 予定献立日
    void onCmdViewClick();      // 献立表示 (hidden)
    void onCmdExecClick();      // 複写先設定 (hidden)
    void onComboBumonClick();

    QComboBox *comboBumon() const { return m_comboBumon; }
    QComboBox *comboSyokusyu() const { return m_comboSyokusyu; }
    QComboBox *comboSyokuji() const { return m_comboSyokuji; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *labelStartYear() const { return m_labelStartYear; }
    QLabel *labelEndYear() const { return m_labelEndYear; }
    QLineEdit *textStartMonth() const { return m_textStartMonth; }
    QLineEdit *textStartDay() const { return m_textStartDay; }
    QLineEdit *textEndMonth() const { return m_textEndMonth; }
    QLineEdit *textEndDay() const { return m_textEndDay; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildScreen();
    void FillBumonCombo();
    void FillSyokusyuCombo();
    void FillSyokujiCombo();
    void SetModeColor(int mode);
    void setRange(const QDate &first, const QDate &last);
    bool CheckRangeDate();
    void mergeCells();

    bool m_yoteiMode = false;
    bool m_loadEnd = false;

    QComboBox *m_comboBumon = nullptr;
    QComboBox *m_comboSyokusyu = nullptr;
    QComboBox *m_comboSyokuji = nullptr;
    QPushButton *m_cmdYoteiDate = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QFrame *m_frame2 = nullptr;
    QPushButton *m_cmdExec = nullptr;
    QWidget *m_rangeRow = nullptr;
    QLineEdit *m_textStartMonth = nullptr;
    QLineEdit *m_textStartDay = nullptr;
    QLineEdit *m_textEndMonth = nullptr;
    QLineEdit *m_textEndDay = nullptr;
    QPushButton *m_cmdView = nullptr;
    QLabel *m_labelStartYear = nullptr;
    QLabel *m_labelEndYear = nullptr;
};

// Registers the procedure "FormKondateSyokusyuCopy.SyokubetuCopyShow".
void registerKondateSyokusyuCopy();

// The day a year label and month and day boxes show (invalid when they do not
// form a date): the ranges of the two copy screens.
QDate rangeDate(const QLabel *year, const QLineEdit *month, const QLineEdit *day);
