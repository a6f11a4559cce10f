#pragma once
// The food list's controls, found by their object names: tests click and type
// into them as a user would, the screen itself keeps them private.

#include "masters/FoodGridView.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

struct FoodListControls {
    explicit FoodListControls(const QWidget *form)
        : form(form),
          TreeView1(form->findChild<QTreeWidget *>(QStringLiteral("TreeView1"))),
          LabelSyokuhinGun(form->findChild<QLabel *>(QStringLiteral("LabelSyokuhinGun"))),
          VSFlexGrid1(form->findChild<FoodGridView *>(QStringLiteral("VSFlexGrid1"))),
          cmbSort(form->findChild<QComboBox *>(QStringLiteral("cmbSort"))),
          lblViewCount(form->findChild<QLabel *>(QStringLiteral("lblViewCount")))
    {
        if (!TreeView1 || !LabelSyokuhinGun || !VSFlexGrid1 || !cmbSort || !lblViewCount)
            qFatal("FoodListControls: a control of the food list is missing");
    }

    // A command button by its name ("CmdTuika", "CmdCopy", ...).
    QPushButton *button(const char *name) const
    {
        auto *b = form->findChild<QPushButton *>(QString::fromLatin1(name));
        if (!b)
            qFatal("FoodListControls: no button %s", name);
        return b;
    }

    const QWidget *form;
    QTreeWidget *TreeView1;
    QLabel *LabelSyokuhinGun;
    FoodGridView *VSFlexGrid1;
    QComboBox *cmbSort;
    QLabel *lblViewCount;
};
