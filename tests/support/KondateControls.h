/*
 * Gives tests typed access to the menu editor's controls and parts. Named controls come through
 * get, which looks the name up with findChild on each call and aborts with qFatal when nothing of
 * that name and class exists. The picker panel and the command bar are found by class alone
 * through find. run emits the bar's clicked signal directly, so whatever the editor connected to
 * it runs without a button press. Only a pointer to the editor is kept, so the editor must outlive
 * this object.
 */
#pragma once
// The menu editor's controls, found by their object names: tests click and
// type into them as a user would, the editor itself keeps them private.
//   KondateControls(f).textKondate()->setText(...)

#include "menu/DishCommandBar.h"
#include "menu/IngredientGrid.h"
#include "menu/PickerPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

class KondateControls {
public:
    // A null editor aborts here, so the accessors never check it again.
    explicit KondateControls(const QWidget *form) : m_form(form)
    {
        if (!m_form)
            qFatal("KondateControls: no menu editor");
    }
    explicit KondateControls(const QWidget &form) : KondateControls(&form) {}

    // cmdDate(2) looks for "CmdDate2", with no underscore, unlike commandKana(2), which gives
    // "CommandKana_2"; an index with no button aborts through get.
    QPushButton *cmdDate(int index) const { return get<QPushButton>(QStringLiteral("CmdDate%1").arg(index)); }
    QComboBox *comboBumon() const { return get<QComboBox>(QStringLiteral("ComboBumon")); }
    // Asked for as a QComboBox; since get matches the class too, asking for another widget class
    // would abort even though the name exists.
    QComboBox *textdate() const { return get<QComboBox>(QStringLiteral("Textdate")); }
    QComboBox *comboSyokusyu() const { return get<QComboBox>(QStringLiteral("ComboSyokusyu")); }
    QComboBox *comboSyokuBetu() const { return get<QComboBox>(QStringLiteral("ComboSyokuBetu")); }
    QLineEdit *textSosu() const { return get<QLineEdit>(QStringLiteral("TextSosu")); }
    QLabel *labelID() const { return get<QLabel>(QStringLiteral("LabelID")); }
    QLabel *labelKondateID() const { return get<QLabel>(QStringLiteral("LabelKondateID")); }
    QLineEdit *textKondate() const { return get<QLineEdit>(QStringLiteral("TextKondate")); }
    QLineEdit *textKondateYomi() const { return get<QLineEdit>(QStringLiteral("TextKondateYomi")); }
    QLineEdit *textSyokuSu() const { return get<QLineEdit>(QStringLiteral("TextSyokuSu")); }
    QPlainTextEdit *textSetuMei() const { return get<QPlainTextEdit>(QStringLiteral("TextSetuMei")); }
    QPlainTextEdit *textRyori() const { return get<QPlainTextEdit>(QStringLiteral("TextRyori")); }
    QPlainTextEdit *textBiko() const { return get<QPlainTextEdit>(QStringLiteral("TextBiko")); }
    QCheckBox *checkKondatePrt() const { return get<QCheckBox>(QStringLiteral("CheckKondatePrt")); }
    QLabel *labelCnt() const { return get<QLabel>(QStringLiteral("LabelCnt")); }
    QPushButton *commandTuika() const { return get<QPushButton>(QStringLiteral("CommandTuika")); }
    QPushButton *commandEnd() const { return get<QPushButton>(QStringLiteral("CommandEnd")); }
    QPushButton *commandSosuHenko() const { return get<QPushButton>(QStringLiteral("CommandSosuHenko")); }
    QPushButton *commandSyokubetuCopy() const { return get<QPushButton>(QStringLiteral("CommandSyokubetuCopy")); }
    QPushButton *cmdSousu() const { return get<QPushButton>(QStringLiteral("CmdSousu")); }
    QPushButton *cmdInput() const { return get<QPushButton>(QStringLiteral("CmdInput")); }
    QPushButton *cmdOutPut() const { return get<QPushButton>(QStringLiteral("CmdOutPut")); }
    IngredientGrid *gridSyokuhinMeisai() const { return get<IngredientGrid>(QStringLiteral("GridSyokuhinMeisai")); }
    QTableWidget *gridSyokuhinGun() const { return get<QTableWidget>(QStringLiteral("GridSyokuhinGun")); }
    QTableWidget *gridSyokuhin() const { return get<QTableWidget>(QStringLiteral("GridSyokuhin")); }
    // The object name is "SSTabList", not the accessor's name.
    QTabWidget *tabList() const { return get<QTabWidget>(QStringLiteral("SSTabList")); }
    QPushButton *commandKana(int index) const { return get<QPushButton>(QStringLiteral("CommandKana_%1").arg(index)); }
    QListWidget *listKondatePage() const { return get<QListWidget>(QStringLiteral("ListKondatePage")); }
    QListWidget *listKondate() const { return get<QListWidget>(QStringLiteral("ListKondate")); }
    QLineEdit *textSearch() const { return get<QLineEdit>(QStringLiteral("TextSearch")); }
    QPushButton *commandKensaku() const { return get<QPushButton>(QStringLiteral("CommandKensaku")); }
    QListWidget *listSearch() const { return get<QListWidget>(QStringLiteral("ListSearch")); }
    QPushButton *commandCardCopy() const { return get<QPushButton>(QStringLiteral("CommandCardCopy")); }

    // The pickers and the command bar as the editor built them.
    PickerPanel *pickers() const { return find<PickerPanel>(); }
    // A command of the bar as its button says it (also where the button is
    // disabled, as in served mode).
    void run(DishCommandBar::Command command) const { emit find<DishCommandBar>()->clicked(command); }

private:
    // Matches on class alone, with no name, so it suits a part of which the editor holds one; a
    // missing one aborts.
    template <class T> T *find() const
    {
        T *o = m_form->findChild<T *>();
        if (!o)
            qFatal("KondateControls: the menu editor has no such part");
        return o;
    }
    // Same lookup as find, narrowed by object name; there is no caching, so each call sees the
    // editor's current children.
    template <class T> T *get(const QString &name) const
    {
        T *w = m_form->findChild<T *>(name);
        if (!w)
            qFatal("KondateControls: the menu editor has no control %s", qPrintable(name));
        return w;
    }
    const QWidget *m_form;
};
