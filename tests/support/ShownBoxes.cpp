#include "support/ShownBoxes.h"

#include "ui/InputGate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

ShownBoxes::ShownBoxes()
{
    m_previous = setMessageHook([this](const MessageRequest &r) { return show(r); });
}

ShownBoxes::~ShownBoxes()
{
    setMessageHook(m_previous);
}

int ShownBoxes::count(const QString &text) const
{
    int n = 0;
    for (const QString &s : m_shown)
        if (s.endsWith(QLatin1Char('|') + text))
            ++n;
    return n;
}

QMessageBox::StandardButton ShownBoxes::show(const MessageRequest &r)
{
    m_shown << r.title + QLatin1Char('|') + r.text;
    const std::optional<Answer> given = m_answers.isEmpty() ? std::nullopt : std::optional(m_answers.takeFirst());
    const std::optional<QMessageBox::StandardButton> click =
        given ? std::optional(given->button) : std::nullopt;
    QMessageBox box(r.icon, r.title, r.text, r.buttons, QApplication::activeWindow());
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    QElapsedTimer waited;
    waited.start();
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, &box, [&] {
        QWidget *focus = QApplication::focusWidget();
        // Answered once the box takes keys: the ones that come sooner were
        // typed before it could be read and are dropped.
        if (focus && focus->window() == &box && inputgate::takesInput(&box)) {
            answer.stop();
            QAbstractButton *button = click ? box.button(*click) : nullptr;
            if (button && given->keys) {
                for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != button; ++tabs)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else if (button) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                QTest::keyClick(focus, Qt::Key_Return);
            }
        } else if (waited.elapsed() > 10000) {
            answer.stop();
            m_problems << QStringLiteral("the box 「%1」 never had the focus").arg(r.text);
            box.done(click ? *click : QMessageBox::Ok);
        }
    });
    answer.start();
    // The window the box stands over; a box that follows another at once
    // comes before the activation has been handed back.
    const QPointer<QWidget> before = QApplication::activeWindow() ? QApplication::activeWindow() : m_lastWindow.data();
    m_lastWindow = before;
    m_open = true;
    inputgate::guard(&box);
    const int answered = box.exec();
    m_open = false;
    // Closed, but not by this answer: by a key or click that reached it
    // before it could be read.
    if (answer.isActive())
        m_problems << QStringLiteral("the box 「%1」 was answered before it could be read").arg(r.text);
    // A window manager gives the activation back to the window the box
    // stood over; the offscreen platform leaves no window active.
    if (before && !QApplication::activeWindow())
        before->activateWindow();
    return QMessageBox::StandardButton(answered);
}
