/*
 * A push button whose look comes from a style sheet rebuilt from its back colour whenever that
 * colour or its plate state changes, and which emits its array index on focus in and out so a menu
 * can recolour the focused button. addToArray creates a button and files it in a named list at its
 * index.
 */
#include "app/MenuButton.h"

MenuButton::MenuButton(const QString &arrayName, int index, const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
    , m_index(index)
    , m_back(0xC0, 0xC0, 0xC0)
{
    // The name is the array name with the index in brackets, e.g. array "Menu" and index 3 give
    // "Menu(3)".
    setObjectName(QStringLiteral("%1(%2)").arg(arrayName).arg(index));
    setFocusPolicy(Qt::StrongFocus);
    // Keeps the button from becoming a dialog's default on focus, so Enter does not press it.
    setAutoDefault(false);
    applyStyle();
}

void MenuButton::setBackColor(const QColor &color)
{
    m_back = color;
    applyStyle();
}

void MenuButton::makeTitlePlate()
{
    m_plate = true;
    // A plate takes neither clicks nor focus, so it never emits the focus signals.
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    applyStyle();
}

void MenuButton::applyStyle()
{
    const QString back = m_back.name();
    if (m_plate) {
        setStyleSheet(QStringLiteral(
                          "QPushButton { background-color: %1; color: #000000; font-weight: bold;"
                          " border: 1px solid #404040; border-radius: 2px; padding: 2px; }")
                          .arg(back));
        return;
    }
    setStyleSheet(QStringLiteral(
                      "QPushButton { background-color: %1; color: #000000;"
                      " border-top: 1px solid #ffffff; border-left: 1px solid #ffffff;"
                      " border-bottom: 2px solid #404040; border-right: 2px solid #404040;"
                      " padding: 3px; }"
                      "QPushButton:pressed { border-top: 2px solid #404040; border-left: 2px solid #404040;"
                      " border-bottom: 1px solid #ffffff; border-right: 1px solid #ffffff; }"
                      "QPushButton:disabled { color: #808080; }")
                      .arg(back));
}

void MenuButton::focusInEvent(QFocusEvent *event)
{
    // The base handler runs first so the button has focus before the menu reacts.
    QPushButton::focusInEvent(event);
    emit gotFocus(m_index);
}

void MenuButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    emit lostFocus(m_index);
}

MenuButton *addToArray(MenuButtonArrays &arrays, const QString &arrayName, int index, const QString &caption,
                       QWidget *parent)
{
    auto *b = new MenuButton(arrayName, index, caption, parent);
    QList<MenuButton *> &array = arrays[arrayName];
    // Pads with nulls up to the index: index 3 in an empty list adds four slots, 0–2 stay null.
    while (array.size() <= index)
        array << nullptr;
    array[index] = b;
    return b;
}
