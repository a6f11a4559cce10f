#pragma once
// What the screens of the nutrition standards share: one way out (a close
// button, the window's own close box, or the main window closing the
// sub-window all run prepareClose() and then show the screen to go back to,
// none at the program's end),
// value boxes with the focus colour and their whole text selected on entry,
// and the caption labels of the value boxes.

#include "ui/FormBuilder.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace standards {

class StandardsScreen : public QWidget {
    Q_OBJECT
public:
    explicit StandardsScreen(QWidget *parent = nullptr);

    // Leaves the screen towards the named screen (FormKakusyu, FormMenu):
    // prepareClose() first; false keeps the screen open.
    bool leaveTo(const QString &screen);

protected:
    // The checks and saves before the screen closes; false keeps it open.
    virtual bool prepareClose() { return true; }
    void closeEvent(QCloseEvent *event) override;

    // Focus colour on entry (FieldFocusOn; the box selects its whole text
    // itself: celledit::selectAllOnEntry); the screen handles the leave.
    void enterBox(QLineEdit *box);

private:
    QString m_returnTo;
    bool m_leaving = false;
};

// A right-aligned value box with the input method disabled.
QLineEdit *makeValueBox(FormBuilder &f, const QString &objectName, const form::Twips &at);
// A caption label: white text on the given &HBBGGRR colour.
QLabel *makeCaption(FormBuilder &f, const QString &text, const form::Twips &at, quint32 bgr);
// A unit label (bold) or another plain label.
QLabel *makeLabel(FormBuilder &f, const QString &text, const form::Twips &at, bool bold = false);
QColor bgrColor(quint32 bgr);

} // namespace standards
