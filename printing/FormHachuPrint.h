#pragma once
// 商店別発注印刷: the screen from which the kitchen office prints the orders
// of the current plan period, from the menus of the mode it is opened with
// (the main menu's planned group passes 1). The user picks one of five
// prints, the shop column to order from and whether departments print
// apart; 印刷実行 runs the print's builder and opens its preview (or the
// report file 業者用（形式２）).
// The screen stays open for the next print. The main menu is disabled (when
// loaded) while the screen is open and comes back when the screen closes,
// by 閉 じ る or otherwise. While a builder runs the busy window blocks the
// screen's input; it and the pointer are put back however the print ends.
//
// Handlers keep the names of the controls they serve: CmdPrint_Click is
// onCmdPrintClicked, CommandEnd_Click onCommandEndClicked.

#include "report/ReportControl.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The builders the screen runs; tests put their own in.
struct OrderPrintBuilders {
    using Builder = std::function<bool(qint16 mode, qint16 &bumonBetu, qint16 &syoten)>;
    Builder makePHattyu1;
    Builder makePHattyu2;
    Builder makeHattyu;
    static OrderPrintBuilders standard();
};

class FormHachuPrint : public QWidget {
    Q_OBJECT
public:
    explicit FormHachuPrint(qint16 mode, QWidget *parent = nullptr);
    ~FormHachuPrint() override;

    // Opens the screen modeless for the mode (brings a loaded one to the
    // front instead).
    static FormHachuPrint *Show(qint16 mode);
    // Test seam: the builders every screen runs (standard() when reset).
    static void setBuildersForTesting(const OrderPrintBuilders &builders);

    // OptionSel indices as designed: 0 形式１, 1 形式３, 2 栄養士用, 3 形式２.
    QRadioButton *optionSel(int index) const { return m_optionSel[index]; }
    QRadioButton *optionKensyu() const { return m_optionKensyu; }
    QRadioButton *optionSyoten(int index) const { return m_optionSyoten[index]; }
    QCheckBox *optionGroup() const { return m_optionGroup; }
    QGroupBox *frame1() const { return m_frame1; }
    QPushButton *cmdPrint() const { return m_cmdPrint; }
    QPushButton *commandEnd() const { return m_commandEnd; }
    report::ReportControl &reportControl() { return Report; }
    qint16 mode() const { return m_mode; }

    void onCmdPrintClicked();
    void onCommandEndClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void printGyo(qint16 bumonBetu, qint16 syoten);
    void printGyo2(qint16 bumonBetu, qint16 syoten);
    void printOrderSheet(int option, qint16 bumonBetu, qint16 syoten);
    void giveBackMenu();

    qint16 m_mode = 1;
    QGroupBox *m_frame1 = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QGroupBox *m_frame3 = nullptr;
    QRadioButton *m_optionSel[4] = {nullptr, nullptr, nullptr, nullptr};
    QRadioButton *m_optionKensyu = nullptr;
    QCheckBox *m_optionGroup = nullptr;
    QRadioButton *m_optionSyoten[2] = {nullptr, nullptr};
    QPushButton *m_cmdPrint = nullptr;
    QPushButton *m_commandEnd = nullptr;
    report::ReportControl Report;
    QList<QPointer<QWidget>> m_disabledMenus;
    bool m_menuGiven = false;
};
