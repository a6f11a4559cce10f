#pragma once
// The one shared "please wait" window (formAbout) and KeisanMsgShow, which
// shows it with the standard message. Long work runs in the event handler on
// the only thread: the caller shows the window, the work writes progress into
// LabelMsg2 and ProgressBar1 and lets window events run after each step, and
// the caller unloads the window (formAbout::unload) when the work is over.
//
// While the window is shown, every widget registered with
// blockInputWhileBusy (the main menu registers itself) is disabled, so that a
// second click cannot re-enter a handler whose builder is still reading the
// print tables; each is enabled again when the window goes, unless something
// else had disabled it before.

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QPixmap;
class QProgressBar;

class formAbout : public QWidget {
    Q_OBJECT
public:
    // The loaded window, loading it (hidden, texts as designed, bar at 0,
    // centred) at the first access.
    static formAbout *instance();
    static bool isLoaded();
    // Unloads the window (no-op when it is not loaded); the next access
    // starts again with the design texts.
    static void unload();

    QLabel *picIcon = nullptr;
    QLabel *LabelMsg = nullptr;
    QLabel *LabelMsg2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr; // range 0 to 100 unless a caller changes it
    QLabel *Label1 = nullptr;             // "0", fixed
    QLabel *Label2 = nullptr;             // "100(%)", fixed

    // Shows the window (inside the main window when there is one) and keeps
    // the registered widgets disabled while it is shown.
    void showBusy();

    // Moves ProgressBar1 to percent. The bar paints itself at once whenever
    // it moves, and a build steps it thousands of times (each group of each
    // diet kind of each department): a move within a frame of the last one
    // painted is left out, the next step's shows instead.
    void setProgress(int percent);

    ~formAbout() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    formAbout();
    void blockRegistered();
    void releaseRegistered();
    bool m_placed = false;
    QElapsedTimer m_barMoved; // since ProgressBar1 last moved; invalid before
};

// Shows the busy window with the standard message "ただいま計算中です．．．"
// and "しばらくお待ちください．", then lets pending window events run once so it
// is painted before the caller's work starts.
void KeisanMsgShow();

// Widgets whose input is blocked while the busy window is shown.
void blockInputWhileBusy(QWidget *widget);

// The hourglass of the busy window, for a window that waits like it.
QPixmap busyPicture();

// While it lives, a shown busy window is out of sight, and it comes back
// when it goes (unless the window was unloaded meanwhile). Every message box
// holds one (ui/WinLib.h): a box never opens over "please wait".
class BusyWindowAside {
public:
    BusyWindowAside();
    ~BusyWindowAside();
    BusyWindowAside(const BusyWindowAside &) = delete;
    BusyWindowAside &operator=(const BusyWindowAside &) = delete;

private:
    bool m_hidden = false;
};
