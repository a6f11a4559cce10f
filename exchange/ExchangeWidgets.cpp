/*
 * Builds the widgets the exchange dialogs share. Each builder parents its widgets to the given
 * widget and hands the caller the bar or the buttons through reference parameters, so the dialog
 * can wire them up.
 */
#include "exchange/ExchangeWidgets.h"

#include "ui/FileDialogs.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchangeui {

// Qt stacks override cursors, so each nested WaitCursor restores exactly the level it set.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

QVBoxLayout *dialogLayout(QWidget *dialog)
{
    auto *main = new QVBoxLayout(dialog);
    // With a fixed-size constraint, the dialog follows its contents' size hint and cannot be
    // resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
    return main;
}

QGroupBox *progressFrame(QWidget *parent, QProgressBar *&bar)
{
    auto *frame = new QGroupBox(parent);
    frame->setObjectName(QStringLiteral("Frame2"));
    bar = new QProgressBar(frame);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    // With the range 0..100, a value is read as a percent against the scale below.
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    // The stretches place 0 at the left edge, 50 in the middle and 100 at the right, under the
    // bar.
    auto *scale = new QHBoxLayout;
    scale->addWidget(new QLabel(QStringLiteral("0"), frame));
    scale->addStretch(1);
    scale->addWidget(new QLabel(QStringLiteral("50"), frame));
    scale->addStretch(1);
    scale->addWidget(new QLabel(QStringLiteral("100"), frame));
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(bar);
    layout->addLayout(scale);
    return frame;
}

QHBoxLayout *buttonRow(QWidget *parent, const QString &runCaption, const QString &runName,
                       QPushButton *&run, QPushButton *&cancel)
{
    run = new QPushButton(runCaption, parent);
    run->setObjectName(runName);
    cancel = new QPushButton(QStringLiteral("キャンセル"), parent);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    // Neither button becomes the default on focus, so Enter does not press them.
    run->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(run);
    row->addWidget(cancel);
    return row;
}

QString GetFolderName(const QString &title, QWidget *owner, const QString &initialFolder)
{
    // This is a thin wrapper, but the helper takes the owner before the title, the reverse of this
    // function's order.
    return getExistingDirectory(owner, title, initialFolder);
}

} // namespace exchangeui
