/*
 * Shows a fixed-size dialog that runs either a backup or a restore. A picture of a removable
 * medium and one of a disk sit on either side of three arrows, above a framed two-line text and
 * the execute and close buttons. setRestoreMode switches the title and texts and swaps the two
 * pictures. The execute handler runs backup::RestoreDatabase or backup::BackupDatabase, then
 * closes the dialog on success or lets the user retry. FormBackUpShow builds a parentless dialog,
 * sets its mode and runs it modally.
 */
#include "app/FormBackUp.h"
#include "ui/FormBuilder.h"
#include "ui/LongWork.h"
#include "ui/ScreenNames.h"

#include "app/BackupRestore.h"
#include "app/TitlePictures.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

using form::px;

// The pictures are drawn here: a removable medium, a hard disk, an arrow,
// each on a transparent square of 36 pixels.
template <typename Draw>
QPixmap drawPicture(Draw draw)
{
    // The pixmap is filled transparent before painting, so any area left unpainted shows the
    // widget behind it.
    QPixmap p(36, 36);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    draw(g);
    return p;
}

QPixmap drawMedium()
{
    return drawPicture([](QPainter &g) {
        g.setBrush(QColor(0x30, 0x50, 0x90));
        g.setPen(Qt::black);
        g.drawRoundedRect(3, 3, 30, 30, 3, 3);
        g.setBrush(QColor(0xD0, 0xD0, 0xD0));
        g.drawRect(10, 3, 16, 11);
        g.setBrush(Qt::white);
        g.drawRect(8, 20, 20, 13);
    });
}

QPixmap drawDisk()
{
    return drawPicture([](QPainter &g) {
        g.setPen(Qt::black);
        g.setBrush(QColor(0xA0, 0xA0, 0xA0));
        g.drawRoundedRect(2, 10, 32, 18, 3, 3);
        g.setBrush(QColor(0x20, 0xC0, 0x20));
        g.drawEllipse(26, 21, 4, 4);
        g.drawLine(6, 16, 22, 16);
    });
}

QPixmap drawArrow()
{
    return drawPicture([](QPainter &g) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(0xD0, 0x30, 0x30));
        const QPolygon arrow({QPoint(4, 14), QPoint(20, 14), QPoint(20, 6), QPoint(32, 18), QPoint(20, 30),
                              QPoint(20, 22), QPoint(4, 22)});
        g.drawPolygon(arrow);
    });
}

// The label's position and size both go through px, while the pixmap itself stays 36 pixels.
QLabel *picture(const QPixmap &pm, QWidget *parent, int left, int top)
{
    auto *l = new QLabel(parent);
    l->setPixmap(pm);
    l->setGeometry(px(left), px(top), px(540), px(540));
    return l;
}

} // namespace

FormBackUp::FormBackUp(QWidget *parent) : QDialog(parent)
{
    setObjectName(screens::FormBackUp);
    setFixedSize(px(6705), px(2580));
    // These positions are the backup layout. setRestoreMode moves both pictures again, so only the
    // top, 420, matters here.
    m_pictureFD = picture(drawMedium(), this, 630, 420);
    m_pictureHD = picture(drawDisk(), this, 3570, 420);
    // The arrows are not kept as members because no mode ever moves them.
    for (int left : {1365, 2100, 2835})
        picture(drawArrow(), this, left, 420);

    // This boxed, filled label is only the background. The two text lines are separate labels
    // placed over it.
    auto *labelText = new QLabel(this);
    labelText->setGeometry(px(210), px(1575), px(4425), px(615));
    labelText->setFrameShape(QFrame::Box);
    labelText->setAutoFillBackground(true);
    QPalette pal = labelText->palette();
    pal.setColor(QPalette::Window, colorFromBgr(0xC0FFFF));
    labelText->setPalette(pal);
    m_labelTop = new QLabel(this);
    // The small raw-pixel offsets are subtracted after px, so they do not scale.
    m_labelTop->move(px(315), px(1680) - 4);
    m_labelBottom = new QLabel(this);
    m_labelBottom->move(px(315), px(1890) - 2);

    auto *frame = new QGroupBox(this);
    frame->setGeometry(px(4830), 0, px(1695), px(2325));
    m_exec = new QPushButton(frame);
    m_exec->setGeometry(px(210), px(288), px(1275), px(780));
    // The disk picture is the execute icon in both modes, scaled down from 36 to 24 pixels.
    m_exec->setIcon(drawDisk());
    m_exec->setIconSize(QSize(24, 24));
    m_cancel = new QPushButton(QStringLiteral("閉じる"), frame);
    m_cancel->setGeometry(px(210), px(1365), px(1275), px(780));
    m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(m_exec, &QPushButton::clicked, this, &FormBackUp::onCommandExecClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The mode-dependent title, texts and picture positions are set only here, so a new dialog
    // starts in backup mode.
    setRestoreMode(false);
}

void FormBackUp::setRestoreMode(bool restore)
{
    m_restore = restore;
    // The source always stands left of the arrows.
    const int left = px(630), right = px(3570);
    m_pictureFD->move(restore ? left : right, px(420));
    m_pictureHD->move(restore ? right : left, px(420));
    setWindowTitle(restore ? QStringLiteral("データの復元") : QStringLiteral("データの控作成"));
    m_exec->setText(restore ? QStringLiteral("復　元") : QStringLiteral("保　存"));
    m_labelTop->setText(restore ? QStringLiteral("ﾘﾑｰﾊﾞﾌﾞﾙﾒﾃﾞｨｱからﾃﾞｰﾀを復元します")
                                : QStringLiteral("ﾘﾑｰﾊﾞﾌﾞﾙﾒﾃﾞｨｱへﾃﾞｰﾀを保存します"));
    m_labelBottom->setText(restore ? QStringLiteral("準備が出来たら復元をクリックしてください。")
                                   : QStringLiteral("準備が出来たら保存をクリックしてください。"));
    // The labels were only moved and never sized, and the two modes use texts of different
    // lengths.
    m_labelTop->adjustSize();
    m_labelBottom->adjustSize();
}

QPoint FormBackUp::pictureFDPos() const { return m_pictureFD->pos(); }
QPoint FormBackUp::pictureHDPos() const { return m_pictureHD->pos(); }

void FormBackUp::onCommandExecClicked()
{
    // Both buttons are disabled so that neither a second run nor closing can start while the copy
    // is underway.
    m_exec->setEnabled(false);
    m_cancel->setEnabled(false);
    const backup::Paths paths = backup::programPaths();
    bool ok = false;
    {
        // The copies run while window events run: the program's end waits
        // for them and their boxes.
        const LongWork work(windowTitle());
        // The window title, which names the current mode, is passed to both operations. LongWork
        // lives only in this block, so it ends before the dialog is accepted or the buttons come
        // back.
        ok = m_restore ? backup::RestoreDatabase(paths, windowTitle()) : backup::BackupDatabase(paths, windowTitle());
    }
    if (ok) {
        accept();
        return;
    }
    // After a failure the dialog stays open with both buttons usable again, so the user can retry.
    m_exec->setEnabled(true);
    m_cancel->setEnabled(true);
}

void FormBackUp::FormBackUpShow(bool restore)
{
    FormBackUp dialog;
    dialog.setRestoreMode(restore);
    dialog.exec();
}
