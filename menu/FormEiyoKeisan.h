#pragma once
// 簡易栄養計算: the ingredient lines of the shown dish (card) with their
// foods' values, from the work table 栄養計算, and the 15 totals per person.
// The window disables its opener while it is open, takes the focus back
// when another window of the program becomes active (ui/OpenerLock.h: the
// control that opened it has the focus again as it closes), recomputes the
// totals at every activation and is left only through "閉 じ る". Lines that add
// nothing although they have a quantity (an unreadable quantity, a food
// without 使用係数) are marked in the grid, and one note under the totals
// names the foods without 使用係数.

#include "menu/EiyoKeisan.h"
#include "menu/KondateUser.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QTableWidget;

class FormEiyoKeisan : public QDialog {
    Q_OBJECT
public:
    explicit FormEiyoKeisan(QWidget *opener);
    ~FormEiyoKeisan() override;

    // The dish's heading as the editor's session gives it.
    struct Header : kondate::EiyoHeading {
        bool showSlot = true; // false: a card, only its name is shown
    };
    // Fills the header; the totals read its two head counts.
    void setHeader(const Header &header);

    // Opened from the recipe-card editor: shown without waiting over the
    // disabled editor, as one serving for one person (both head counts 1
    // before the first computation), only the card's name in the header.
    static FormEiyoKeisan *showForCard(QWidget *cardEditor, const QString &cardName);

    // Shows the window modally; a test sets a hook that is run instead.
    using ShowHook = std::function<void(FormEiyoKeisan &)>;
    static void setShowHook(ShowHook hook);
    void showModal();

    // Recomputes the totals from the lines and the header's head counts.
    void EiyoCalc();

    QString totalText(int nutrient) const;
    QTableWidget *grid() const { return m_grid; }
    // The one note under the totals that names the foods without 使用係数
    // (hidden when every line has its factor).
    QLabel *noFactorNote() const { return m_noFactorNote; }
    void onCommandEndClick();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void SetEiyoGrid();
    void loadLines();

    bool m_closing = false; // left through 閉 じ る
    QList<eiyo::Row> m_rows;
    eiyo::Totals m_totals;
    QTableWidget *m_grid = nullptr;
    std::array<QLabel *, 5> m_headerCaptions{};
    std::array<QLabel *, 5> m_headerValues{}; // 日付, 食種, 食事名, 食数, 総数
    QLabel *m_kondateMei = nullptr;
    std::array<QLabel *, eiyo::kNutrients> m_labelEiyo{};
    QLabel *m_noFactorNote = nullptr;
};
