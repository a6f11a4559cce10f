#pragma once
// A graphical command button of the menus: it shows its back colour, belongs
// to a control array (its index) and reports focus changes, so the menus can
// colour the focused button as their GotFocus/LostFocus handlers do.

#include <QColor>
#include <QPushButton>

class MenuButton : public QPushButton {
    Q_OBJECT
public:
    MenuButton(const QString &arrayName, int index, const QString &caption, QWidget *parent);

    int index() const { return m_index; }
    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &color);
    // A title plate: disabled, bold, only labels a group.
    void makeTitlePlate();

signals:
    void gotFocus(int index);
    void lostFocus(int index);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyStyle();
    int m_index;
    QColor m_back;
    bool m_plate = false;
};
