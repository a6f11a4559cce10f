#pragma once
// The sheet builders as the menus and the print screens run them: each
// builds with the busy window's bar as its progress, shows the messages the
// build hands back and keeps what the sheets read from the shared state.
// The builders themselves (ChoriHyoBuilder.h, KondateMeisaiBuilder.h,
// OrderBuilders.h) have no widgets.

#include <QString>
#include <QtGlobal>

// The cooking sheet and the menu detail of a mode (1 planned, else served);
// true when the table was built.
bool MakeChoriHyo(qint16 &mode);
bool MakeInsatuKondateMeisai(qint16 &mode);

// The order tables of a mode's menus (1 planned, else served). True when the
// table was built.
bool MakePHattyu1(qint16 mode, qint16 &bumonBetu, qint16 &syoten);
bool MakePHattyu2(qint16 mode, qint16 &bumonBetu, qint16 &syoten);
bool MakeHattyu(qint16 mode, qint16 &bumonBetu, qint16 &syoten);

namespace printing {
// The busy window's bar as the sheet builders move it (loading the window
// when it is not).
void showOnBusyBar(int percent);
// The busy window as the ledger and the monthly report move it: when it is
// loaded, the bar (percent 0 to 100; -1 leaves it) and the second line of
// text (empty leaves it); then pending window events run.
void showOnBusyWindow(int percent, const QString &text);
}
