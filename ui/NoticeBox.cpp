/*
 * Shows Notice values as message boxes, picking the box kind from the notice's icon.
 */
#include "ui/NoticeBox.h"

#include "ui/WinLib.h"

void showNotice(const Notice &notice)
{
    // Critical uses its own helper; the other two go through MsgBox.
    switch (notice.icon) {
    case Notice::Icon::Critical:
        MsgCritical(notice.text, notice.title);
        return;
    case Notice::Icon::Warning:
        MsgBox(notice.text, QMessageBox::Warning, notice.title);
        return;
    case Notice::Icon::Information:
        MsgBox(notice.text, QMessageBox::Information, notice.title);
        return;
    }
}

void showNotices(const Notices &notices)
{
    for (const Notice &n : notices)
        showNotice(n);
}
