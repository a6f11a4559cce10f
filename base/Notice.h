#pragma once
// A message a widget-free task hands back for the screen to show: the icon,
// the text and the title of one box. Builders and other domain code return
// these (or an outcome holding them) instead of opening boxes; the screen
// shows them through showNotice (ui/NoticeBox.h), in order.

#include <QList>
#include <QString>

struct Notice {
    enum class Icon { Critical, Warning, Information };
    Icon icon = Icon::Critical;
    QString text;
    QString title;
};

using Notices = QList<Notice>;
