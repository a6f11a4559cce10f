#pragma once
// Pieces the four file-exchange dialogs share: the hourglass while a file is
// read or written, the progress frame with its 0 / 50 / 100 scale, and the
// right-aligned row of the run button and "キャンセル".

#include <QString>

class QGroupBox;
class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace exchangeui {

// The hourglass pointer for the life of the object.
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The dialog's main layout: the dialog is as large as what it holds, neither
// larger nor smaller, so the desktop gives it no resize border.
QVBoxLayout *dialogLayout(QWidget *dialog);

// "Frame2" holding "ProgressBar1" (0..100, no text) over its scale.
QGroupBox *progressFrame(QWidget *parent, QProgressBar *&bar);

// The run button (caption and object name given) and "CmdCancel"
// ("キャンセル"), neither an auto-default, pushed to the right.
QHBoxLayout *buttonRow(QWidget *parent, const QString &runCaption, const QString &runName,
                       QPushButton *&run, QPushButton *&cancel);

// The folder dialog of the food data export: the chosen folder without
// trailing separator (the root "/" excepted), or an empty text on cancel.
QString GetFolderName(const QString &title, QWidget *owner, const QString &initialFolder = {});

} // namespace exchangeui
