#pragma once
// 標準食料構成設定: the target row (基準栄養量) and the group amounts
// (群別標準量) of one department and diet kind at a time, typed by hand.
// There is no save button: the boxes of the current pair are checked and
// stored whenever another pair is chosen and when the screen closes; a box
// that is not a number keeps the pair and stores nothing.

#include "standards/StandardsScreen.h"
#include "standards/TargetTables.h"

#include <QList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace standards {

class FormHyojunSyokuryo : public StandardsScreen {
    Q_OBJECT
public:
    explicit FormHyojunSyokuryo(QWidget *parent = nullptr);

    QComboBox *comboBumon() const { return ComboBumon; }
    QComboBox *comboSyokusyu() const { return ComboSyokusyu; }
    QTabWidget *tabs() const { return SSTab1; }
    QLineEdit *textEiyo(int k) const { return TextEiyo.value(k); }
    QLineEdit *textGun(int k) const { return TextGun.value(k); }
    QLabel *labelGun(int k) const { return LabelGun.value(k); }
    QLineEdit *textHyojunEiyo(int k) const { return TextHyojunEiyo.value(k); }
    QPushButton *cmdKakusyu() const { return CmdKakusyu; }
    QPushButton *cmdMenu() const { return CmdMenu; }
    // The pair whose values the boxes hold; empty while none is chosen.
    std::optional<Pair> currentPair() const { return m_current; }

    // The list handlers (ComboBumon_Click, ComboSyokusyu_Click).
    void onComboBumonClick();
    void onComboSyokusyuClick();

protected:
    bool prepareClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadBumon();
    bool LoadSyokusyu();
    void LoadGunLabel();
    void loadPair(const Pair &pair);
    // Checks every box and stores the current pair in one transaction. On a
    // refusal the message is shown, the bad box gets the focus, and false.
    bool storeCurrent(bool closing, bool *discard = nullptr);
    void selectCurrentPair();
    void setBoxesEnabled(bool on);
    void clearBoxes();
    void focusFirstBox();
    QLineEdit *boxOf(const EditorBox &box) const;
    QString captionOf(const EditorBox &box) const;

    QComboBox *ComboBumon = nullptr;
    QComboBox *ComboSyokusyu = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QList<QLineEdit *> TextEiyo;
    QList<QLineEdit *> TextGun;
    QList<QLabel *> LabelGun;
    QList<QLineEdit *> TextHyojunEiyo;
    QPushButton *CmdKakusyu = nullptr;
    QPushButton *CmdMenu = nullptr;

    QList<FoodGroup> GunList; // the groups shown, at most 36, in 順 order
    std::optional<Pair> m_current;
};

} // namespace standards
