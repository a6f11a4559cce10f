#pragma once
// The menu editor's dish fields: name, reading, servings, the no-print mark,
// description, method and notes of the shown dish. Each change is said
// (textEdited, noPrintEdited) for the editing session to take; what entering
// a field means for the dish (checks, add mode) is the editor's (entered).

#include "menu/KondateData.h"

#include <QString>
#include <QWidget>

class FocusChain;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class DishFields : public QWidget {
    Q_OBJECT
public:
    // Builds the fields on `page` (the screen's page) at the design's
    // places; `screen` is the editor, whose input method the boxes switch.
    DishFields(QWidget *screen, QWidget *page);
    // Enter moves name → reading → servings → `afterServings`; the servings
    // take digits only. Called once the screen's controls exist.
    void buildFocusChain(QWidget *afterServings);

    struct Texts {
        QString name, yomi, setumei, ryori, biko;
    };
    void setTexts(const Texts &t);
    void setServings(const QString &text);
    void setNoPrint(bool on);
    void focusName();
    // After 食数エラー: 食数 takes the correction, its text selected.
    void focusServings();

signals:
    // A field got the focus from the user.
    void entered(kondate::DishField field);
    // A field's text changed (typed or set), the no-print mark was changed.
    void textEdited(kondate::DishField field, const QString &text);
    void noPrintEdited(bool on);

private:
    QLineEdit *m_textKondate = nullptr;
    QLineEdit *m_textKondateYomi = nullptr;
    QLineEdit *m_textSyokuSu = nullptr;
    QCheckBox *m_checkKondatePrt = nullptr;
    QPlainTextEdit *m_textSetuMei = nullptr;
    QPlainTextEdit *m_textRyori = nullptr;
    QPlainTextEdit *m_textBiko = nullptr;
};
