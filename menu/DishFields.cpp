/*
 * Builds the dish's text fields and no-print box as one child widget whose corner is the design's
 * (330, 40). Design coordinates are moved into that widget by subtracting the corner. Every
 * change, including one made by the setters, is sent as textEdited with its DishField, or as
 * noPrintEdited. buildFocusChain runs after the screen's controls exist. It adds the focus
 * colours, the entered signal, the Enter order and the digits-only rule for servings.
 */
#include "menu/DishFields.h"

#include "menu/FocusChain.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
using Field = kondate::DishField;

// The fields' corner on the screen: the design's places are the screen's.
constexpr int kLeft = 330;
constexpr int kTop = 40;

form::Twips at(int x, int y, int w, int h)
{
    // For example, the label at design (336, 48) lands at (6, 8) inside this widget.
    return form::pixels(x - kLeft, y - kTop, w, h);
}
} // namespace

DishFields::DishFields(QWidget *screen, QWidget *page) : QWidget(page)
{
    setGeometry(kLeft, kTop, 376, 246);
    FormBuilder f(this, screen);
    // The memos are not built with FormBuilder. They are placed in the same shifted coordinates,
    // and Tab moves focus out of them instead of typing a tab.
    auto memo = [this](int x, int y, int w, int h) {
        auto *e = new QPlainTextEdit(this);
        e->setGeometry(x - kLeft, y - kTop, w, h);
        e->setTabChangesFocus(true);
        return e;
    };
    f.label(QStringLiteral("献立名"), at(336, 48, 70, 22));
    m_textKondate = f.box(at(410, 46, 290, 24), 0, InputMode::Keep, form::FocusColours::None, QStringLiteral("TextKondate"));
    m_textKondate->setMaxLength(50);
    m_textKondate->setToolTip(QStringLiteral("献立名を入力します．"));
    f.label(QStringLiteral("献立ﾖﾐ"), at(336, 78, 70, 22));
    m_textKondateYomi = f.box(at(410, 76, 290, 24), 0, InputMode::Keep, form::FocusColours::None, QStringLiteral("TextKondateYomi"));
    m_textKondateYomi->setMaxLength(50);
    f.label(QStringLiteral("食　数"), at(336, 108, 70, 22));
    m_textSyokuSu = f.box(at(410, 106, 80, 24), 0, InputMode::Keep, form::FocusColours::None, QStringLiteral("TextSyokuSu"));
    // Four characters allow at most 9999 servings.
    m_textSyokuSu->setMaxLength(4);
    m_textSyokuSu->setAlignment(Qt::AlignRight);
    m_checkKondatePrt = new QCheckBox(QStringLiteral("献立表印刷しない"), this);
    m_checkKondatePrt->setObjectName(QStringLiteral("CheckKondatePrt"));
    // The check box is placed with the same (x − 330, y − 40) shift as at().
    m_checkKondatePrt->setGeometry(510 - kLeft, 106 - kTop, 190, 24);
    f.label(QStringLiteral("料理の説明"), at(336, 138, 70, 22));
    m_textSetuMei = memo(410, 136, 290, 50);
    f.label(QStringLiteral("調理方法"), at(336, 192, 70, 22));
    m_textRyori = memo(410, 190, 290, 50);
    f.label(QStringLiteral("備　　考"), at(336, 246, 70, 22));
    m_textBiko = memo(410, 244, 290, 36);
    m_textSetuMei->setObjectName(QStringLiteral("TextSetuMei"));
    m_textRyori->setObjectName(QStringLiteral("TextRyori"));
    m_textBiko->setObjectName(QStringLiteral("TextBiko"));

    // The design's input modes: numbers off, names and texts hiragana, the
    // reading half-width katakana (converted when accepted).
    form::setInputMode(m_textSyokuSu, InputMode::Number, screen);
    for (QWidget *box : {static_cast<QWidget *>(m_textKondate), static_cast<QWidget *>(m_textSetuMei),
                         static_cast<QWidget *>(m_textRyori), static_cast<QWidget *>(m_textBiko)})
        form::setInputMode(box, InputMode::Hiragana, screen);
    form::setInputMode(m_textKondateYomi, InputMode::HalfKatakana, screen);

    const std::pair<QLineEdit *, Field> lines[] = {
        {m_textKondate, Field::Name}, {m_textKondateYomi, Field::Yomi}, {m_textSyokuSu, Field::Servings}};
    // field is copied into each lambda, so each box reports its own DishField. The text comes from
    // the signal.
    for (const auto &[box, field] : lines)
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString &t) { emit textEdited(field, t); });
    const std::pair<QPlainTextEdit *, Field> memos[] = {
        {m_textSetuMei, Field::Setumei}, {m_textRyori, Field::Ryori}, {m_textBiko, Field::Biko}};
    for (const auto &[box, field] : memos)
        connect(box, &QPlainTextEdit::textChanged, this,
                [this, box, field] { emit textEdited(field, box->toPlainText()); });
    // Also fires when setNoPrint changes the check, not only when the user clicks.
    connect(m_checkKondatePrt, &QCheckBox::toggled, this, &DishFields::noPrintEdited);
}

void DishFields::buildFocusChain(QWidget *afterServings)
{
    auto *chain = new FocusChain(this);
    const std::pair<QWidget *, Field> fields[] = {
        {m_textKondate, Field::Name},   {m_textKondateYomi, Field::Yomi}, {m_textSyokuSu, Field::Servings},
        {m_textSetuMei, Field::Setumei}, {m_textRyori, Field::Ryori},     {m_textBiko, Field::Biko}};
    for (const auto &[w, field] : fields) {
        // Structured bindings cannot be captured directly in C++17, so w and field are copied by
        // init-capture.
        chain->gotFocus(w, [this, w = w, field = field] {
            FieldFocusOn(w);
            emit entered(field);
        });
        chain->lostFocus(w, [w = w] { FieldFocusOff(w); });
    }
    // Each call returns the chain, so name → reading → servings can be chained in one statement.
    chain->enter(m_textKondate, m_textKondateYomi).enter(m_textKondateYomi, m_textSyokuSu);
    // The predicate returns true for keys to refuse. A printable first character that IsNumericKey
    // rejects is refused. Keys with no text or a non-printable character, such as Backspace, pass
    // through.
    chain->enter(m_textSyokuSu, afterServings).refuseKeys(m_textSyokuSu, [](const QKeyEvent *key) {
        const QString t = key->text();
        return !t.isEmpty() && t.at(0).isPrint() && !IsNumericKey(qint16(t.at(0).unicode()));
    });
}

// Servings and the no-print mark are not touched here. Each text that is set still sends
// textEdited.
void DishFields::setTexts(const Texts &t)
{
    m_textKondate->setText(t.name);
    m_textKondateYomi->setText(t.yomi);
    m_textSetuMei->setPlainText(t.setumei);
    m_textRyori->setPlainText(t.ryori);
    m_textBiko->setPlainText(t.biko);
}

void DishFields::setServings(const QString &text)
{
    m_textSyokuSu->setText(text);
}

void DishFields::setNoPrint(bool on)
{
    m_checkKondatePrt->setChecked(on);
}

void DishFields::focusName()
{
    m_textKondate->setFocus();
}

void DishFields::focusServings()
{
    // Focus goes through focusRefusedEntry rather than setFocus, so the correction starts with the
    // text selected.
    focusRefusedEntry(m_textSyokuSu);
}
