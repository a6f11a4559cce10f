#pragma once
// The registration sub-menu "各種の登録": master data, nutrition standards and
// maintenance. It unloads itself once it has opened a screen; every screen
// opened from it opens "FormKakusyu" again when it closes.
//
// Handlers: CmdZuiji_Click is onCmdZuijiClicked(index), likewise CmdEiyo,
// CmdMent; CmdEnd_Click is onCmdEndClicked().

#include "app/MenuButton.h"

#include <QHash>
#include <QList>
#include <QWidget>

class FormKakusyu : public QWidget {
    Q_OBJECT
public:
    FormKakusyu();

    // Opens the sub-menu inside the main window (the "FormKakusyu" screen).
    static void Show();

    // The buttons of "CmdZuiji", "CmdEiyo" (indexes 0, 1, 2 and 6 only),
    // "CmdMent", "CmdEnd" (index 0) and "LblTitle"; missing indexes are null.
    QList<MenuButton *> buttons(const QString &arrayName) const;

    // The screen each button opens.
    static QString zuijiTarget(int index);
    static QString eiyoTarget(int index);

public slots:
    void onCmdZuijiClicked(int index);
    void onCmdEiyoClicked(int index);
    void onCmdMentClicked(int index);
    void onCmdEndClicked();

private:
    MenuButton *addButton(const QString &arrayName, int index, const QString &caption, int left, int top,
                          int width, int height);
    void openAndUnload(const QString &screen, const QVariantList &args = {});
    MenuButtonArrays m_arrays;
};
