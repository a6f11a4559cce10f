#pragma once
// Typed, checked reading of the arguments a screen or procedure receives
// through the registry (ui/Screens.h). Each name documents its argument
// list in ui/ScreenNames.h; the receiver reads it so:
//
//     registerScreen(screens::Rep_Syokuhin2, [](const QVariantList &list) {
//         const ScreenArgs args(screens::Rep_Syokuhin2, list);
//         Rep_Syokuhin2::MeShow(args.int16(0), args.int16(1, 0));
//     });
//
// An accessor without a fallback needs the argument; one with a fallback
// returns it when the argument is missing (or an invalid QVariant). A present
// argument of the wrong type, or a number out of the type's range, throws
// ScreenArgumentError naming the screen, the position and both types: a
// caller's mistake fails at once instead of being read as 0.

#include <QList>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

class QWidget;

class ScreenArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ScreenArgs {
public:
    ScreenArgs(const QString &name, const QVariantList &args);

    qsizetype size() const { return m_args.size(); }
    // Present and valid.
    bool has(int i) const;
    bool isInteger(int i) const;
    bool isText(int i) const;
    bool isWidget(int i) const;

    qint16 int16(int i) const;
    qint16 int16(int i, qint16 fallback) const;
    qint32 int32(int i) const;
    qint32 int32(int i, qint32 fallback) const;
    bool boolean(int i) const;
    bool boolean(int i, bool fallback) const;
    QString text(int i) const;
    QString text(int i, const QString &fallback) const;
    // A QWidget * (null allowed when passed as such).
    QWidget *widget(int i) const;
    QWidget *widget(int i, QWidget *fallback) const;
    // A QPoint (a position on the screen).
    QPoint point(int i) const;
    QPoint point(int i, const QPoint &fallback) const;
    // A QList<qint32>, or a list whose every element is an integer.
    QList<qint32> int32List(int i) const;

private:
    [[noreturn]] void fail(int i, const char *expected) const;
    const QVariant &need(int i, const char *expected) const;
    qint64 integer(int i, qint64 min, qint64 max, const char *expected) const;

    QString m_name;
    QVariantList m_args;
};
