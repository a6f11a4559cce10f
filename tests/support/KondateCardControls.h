/*
 * Gives tests typed access to the recipe-card editor's controls by object name. Each accessor
 * looks its control up again on every call through get, which aborts the run with qFatal when no
 * child of that name and class exists, so a renamed or retyped control fails loudly rather than as
 * a null pointer. Only a pointer to the editor is kept, so the editor must outlive this object.
 */
#pragma once
// The recipe-card editor's controls, found by their object names: tests
// click and type into them as a user would, the editor itself keeps them
// private.
//   KondateCardControls(f).textKondateMei()->setText(...)

#include "menu/IngredientGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

class KondateCardControls {
public:
    explicit KondateCardControls(const QWidget *form) : m_form(form)
    {
        if (!m_form)
            qFatal("KondateCardControls: no recipe-card editor");
    }
    explicit KondateCardControls(const QWidget &form) : KondateCardControls(&form) {}

    QLabel *labelID() const { return get<QLabel>(QStringLiteral("LabelID")); }
    QLabel *labelCount() const { return get<QLabel>(QStringLiteral("LabelCount")); }
    QLineEdit *textKondateMei() const { return get<QLineEdit>(QStringLiteral("TextKondateMei")); }
    QLineEdit *textKondateYomi() const { return get<QLineEdit>(QStringLiteral("TextKondateYomi")); }
    QPlainTextEdit *textSetuMei() const { return get<QPlainTextEdit>(QStringLiteral("TextSetuMei")); }
    QPlainTextEdit *textRyori() const { return get<QPlainTextEdit>(QStringLiteral("TextRyori")); }
    QPlainTextEdit *textBiko() const { return get<QPlainTextEdit>(QStringLiteral("TextBiko")); }
    QListWidget *listKondatePage() const { return get<QListWidget>(QStringLiteral("ListKondatePage")); }
    QListWidget *listSyokuhinPage() const { return get<QListWidget>(QStringLiteral("ListSyokuhinPage")); }
    QListWidget *listSyokuhin() const { return get<QListWidget>(QStringLiteral("ListSyokuhin")); }
    QGroupBox *frameSyokuhin() const { return get<QGroupBox>(QStringLiteral("FrameSyokuhin")); }
    // commandKana(1) looks for "CommandKana_1"; the index is not range-checked, and a number with
    // no button aborts through get.
    QPushButton *commandKana(int index) const { return get<QPushButton>(QStringLiteral("CommandKana_%1").arg(index)); }
    IngredientGrid *gridSyokuhinMeisai() const { return get<IngredientGrid>(QStringLiteral("GridSyokuhinMeisai")); }

private:
    // findChild searches the whole child tree, and the class must match as well as the name, so a
    // control of the right name but another class counts as missing.
    template <class T> T *get(const QString &name) const
    {
        T *w = m_form->findChild<T *>(name);
        if (!w)
            qFatal("KondateCardControls: the recipe-card editor has no control %s", qPrintable(name));
        return w;
    }
    const QWidget *m_form;
};
