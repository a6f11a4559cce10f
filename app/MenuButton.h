#pragma once
// A graphical command button of the menus: it shows its back colour, belongs
// to a control array (its index) and reports focus changes, so the menus can
// colour the focused button as their GotFocus/LostFocus handlers do.

#include <QColor>
#include <QHash>
#include <QList>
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

// A menu's buttons by control array and index; an index without a button is null.
using MenuButtonArrays = QHash<QString, QList<MenuButton *>>;

// Makes a button of a control array and files it in arrays under its index.
MenuButton *addToArray(MenuButtonArrays &arrays, const QString &arrayName, int index, const QString &caption,
                       QWidget *parent);
