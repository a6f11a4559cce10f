/*
 * Edits, for one department and diet kind pair, the head counts per age group and sex in the boxes
 * AgeBoxScreen builds, plus the pair's animal protein share in TextDoTanpaku. Each count box is
 * checked and written as it is left, through acceptBox; the ratio box is handled through the
 * FieldCheck set up in the constructor. settleAll accepts any ratio or count box still pending,
 * and runs before a change of pair, a print, a registration and a close; when it refuses, the
 * lists are put back to m_current. showPair sets m_current only after both reads succeed, while
 * noPair clears and disables every box.
 */
#include "standards/FormKajuHeikin.h"

#include "standards/HeadCounts.h"
#include "standards/TargetTables.h"
#include "standards/WeightedRequirement.h"

#include "base/Format.h"
#include "masters/MasterLists.h"
#include "report/ReportFilePrint.h"
#include "ui/CellEditing.h"
#include "ui/ImeSwitch.h"
#include "ui/ScreenNames.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace standards {

namespace {
const QString kTitle = QStringLiteral("荷重平均栄養所要量の算出");
// Column of the target row that showPair reads and acceptRatio writes.
const QString kRatioColumn = QStringLiteral("動物性蛋白比");
} // namespace

FormKajuHeikin::FormKajuHeikin(QWidget *parent) : AgeBoxScreen(parent)
{
    setObjectName(QStringLiteral("FormKajuHeikin"));
    setWindowTitle(kTitle);
    setFixedSize(form::size(11040, 8040));
    FormBuilder f(this);

    makeLabel(f, QStringLiteral("部門"), {240, 300, 600, 360});
    ComboBumon = f.combo({840, 270, 3000, 390}, QStringLiteral("ComboBumon"));
    makeLabel(f, QStringLiteral("食種"), {4080, 300, 600, 360});
    ComboSyokusyu = f.combo({4680, 270, 2700, 390}, QStringLiteral("ComboSyokusyu"));
    makeLabel(f, QStringLiteral("動物蛋白比"), {7680, 300, 1200, 360});
    TextDoTanpaku = makeValueBox(f, QStringLiteral("TextDoTanpaku"), {8880, 285, 1080, 360});
    makeLabel(f, QStringLiteral("％"), {10020, 300, 360, 360}, true);
    // Filtered only so that eventFilter can swallow Return and Enter.
    TextDoTanpaku->installEventFilter(this);
    // Stored as it is left; a text that is no number keeps the focus, with
    // a beep (ui/CellEditing.h).
    new celledit::FieldCheck(TextDoTanpaku, [this] {
        // m_acceptingRatio is true only during the check; m_ratioRefused keeps the outcome, so
        // settleAll checks a refused box again before any pair change or close.
        m_acceptingRatio = true;
        const bool ok = acceptRatio();
        m_acceptingRatio = false;
        m_ratioRefused = !ok;
        if (!ok)
            QApplication::beep();
        return ok;
    });
    makeLabel(f, QStringLiteral("人数を入力してください．"), {240, 690, 4000, 300});

    buildAgeFrames({240, 1020, 5160, 5880}, {5640, 1020, 5160, 5880});

    CommandKijunPrint = f.button(QStringLiteral("基準印刷"), {240, 7200, 1800, 600}, QStringLiteral("CommandKijunPrint"));
    CommandPrint = f.button(QStringLiteral("人数印刷"), {2160, 7200, 1800, 600}, QStringLiteral("CommandPrint"));
    CommandToroku = f.button(QStringLiteral("栄養量登録"), {6900, 7200, 1800, 600}, QStringLiteral("CommandToroku"));
    CommandEnd = f.button(QStringLiteral("閉じる"), {9000, 7200, 1800, 600}, QStringLiteral("CommandEnd"));

    // activated fires only for a user's choice, so the setCurrentIndex calls in this class do not
    // re-enter these handlers.
    connect(ComboBumon, &QComboBox::activated, this, [this] { onComboBumonClick(); });
    connect(ComboSyokusyu, &QComboBox::activated, this, [this] { onComboSyokusyuClick(); });
    connect(CommandToroku, &QPushButton::clicked, this, [this] { onCommandTorokuClick(); });
    connect(CommandKijunPrint, &QPushButton::clicked, this, [this] { onCommandKijunPrintClick(); });
    connect(CommandPrint, &QPushButton::clicked, this, [this] { onCommandPrintClick(); });
    connect(CommandEnd, &QPushButton::clicked, this, [this] { leaveTo(QString(screens::FormKakusyu)); });

    // Form_Load
    noPair();
    LoadBumon();
    ImeOff(this);
}

void FormKajuHeikin::LoadBumon()
{
    ComboBumon->clear();
    QList<PickEntry> list;
    DbError err;
    department::readPickList(&list, &err);
    for (const PickEntry &e : list)
        ComboBumon->addItem(e.name.toString(), e.id);
    // The error is shown after whatever was read has been listed.
    if (err.isError())
        showDbError(QStringLiteral("部門の読み込み中にエラーが発生しました。"), err, kTitle);
    if (ComboBumon->count() == 0)
        return;
    ComboBumon->setCurrentIndex(0);
    // Selects the first department and shows its first pair as if the user had chosen it.
    onComboBumonClick();
}

bool FormKajuHeikin::LoadSyokusyu()
{
    ComboSyokusyu->clear();
    QList<PickEntry> list;
    DbError err;
    // No guard on the department selection here; both callers reach this point with a department
    // selected.
    dietkind::readPickList(ComboBumon->currentData().toInt(), &list, &err);
    for (const PickEntry &e : list)
        ComboSyokusyu->addItem(e.name.toString(), e.id);
    if (err.isError())
        showDbError(QStringLiteral("食種の読み込み中にエラーが発生しました。"), err, kTitle);
    // True whenever a kind was listed, even after a reported read error.
    return ComboSyokusyu->count() > 0;
}

void FormKajuHeikin::onComboBumonClick()
{
    if (ComboBumon->currentIndex() < 0)
        return;
    // Pending boxes are settled before the lists change pairs; the diet-kind list still holds the
    // old department's kinds here, so selectCurrentPair can restore both.
    if (!settleAll()) {
        selectCurrentPair();
        return;
    }
    if (!LoadSyokusyu()) {
        // A department without diet kinds leaves no pair.
        noPair();
        return;
    }
    // The first diet kind of the new department is shown.
    ComboSyokusyu->setCurrentIndex(0);
    showPair();
}

void FormKajuHeikin::onComboSyokusyuClick()
{
    if (ComboSyokusyu->currentIndex() < 0)
        return;
    if (!settleAll()) {
        selectCurrentPair();
        return;
    }
    showPair();
}

void FormKajuHeikin::selectCurrentPair()
{
    if (!m_current)
        return;
    // findData gives -1 for an id no longer listed, which leaves that list without a selection.
    ComboBumon->setCurrentIndex(ComboBumon->findData(m_current->bumonId));
    ComboSyokusyu->setCurrentIndex(ComboSyokusyu->findData(m_current->syokusyuId));
}

// While no pair is chosen nothing can be typed or registered.
void FormKajuHeikin::noPair()
{
    m_current.reset();
    for (QLineEdit *b : TextOtoko + TextOnna + QList<QLineEdit *>{TextDoTanpaku}) {
        b->clear();
        b->setEnabled(false);
    }
    CommandToroku->setEnabled(false);
}

void FormKajuHeikin::showPair()
{
    const Pair pair{ComboBumon->currentData().toLongLong(), ComboSyokusyu->currentData().toLongLong()};
    std::optional<QVariantMap> target, counts;
    DbError err;
    // Both reads share err; a failure leaves no pair rather than boxes still filled from the
    // previous one.
    if (!readTargetRow(pair, &target, &err) || !readHeadCountRow(pair, &counts, &err)) {
        showDbError(QStringLiteral("人数の読み込み中にエラーが発生しました。"), err, kTitle);
        noPair();
        return;
    }
    m_current = pair;
    // With no target row for the pair the ratio box is empty; otherwise the stored share is shown
    // as ##0.0.
    TextDoTanpaku->setText(target ? Format(target->value(kRatioColumn), QStringLiteral("##0.0")) : QString());
    // Each list holds kAgeGroupCount texts, index i being age group i.
    const QStringList men = headCountTexts(counts, Sex::Male);
    const QStringList women = headCountTexts(counts, Sex::Female);
    for (int i = 0; i < kAgeGroupCount; ++i) {
        TextOtoko[i]->setText(men[i]);
        TextOnna[i]->setText(women[i]);
    }
    for (QLineEdit *b : TextOtoko + TextOnna + QList<QLineEdit *>{TextDoTanpaku})
        b->setEnabled(true);
    CommandToroku->setEnabled(true);
}

bool FormKajuHeikin::acceptBox(Sex sex, int index)
{
    QLineEdit *b = box(sex, index);
    qint64 count = 0;
    // Three outcomes: a text that is not a number is refused silently, a negative count is refused
    // with a warning, and only an accepted count goes on to be written.
    switch (checkHeadCount(b->text(), &count)) {
    case CountCheck::NotANumber:
        return false;
    case CountCheck::Negative:
        MsgBox(kNegativeCountMessage, QMessageBox::Warning, QStringLiteral("入力エラー"));
        return false;
    case CountCheck::Ok:
        break;
    }
    // With no pair, the count is accepted without being written.
    if (!m_current)
        return true;
    DbError err;
    if (!writeHeadCount(*m_current, sex, index, count, &err)) {
        // The typed text stays so the user sees what was not stored.
        showDbError(QStringLiteral("人数を保存できませんでした。"), err, QStringLiteral("人数の登録"));
        return true;
    }
    // After a write the box shows the count as QString::number formats it.
    b->setText(QString::number(count));
    return true;
}

QLineEdit *FormKajuHeikin::nextBox(Sex sex, int index) const
{
    // Counts run down one sex and continue at the other; the last box of either sex leads to box 0
    // of the other.
    if (index < kAgeGroupCount - 1)
        return box(sex, index + 1);
    return box(sex == Sex::Male ? Sex::Female : Sex::Male, 0);
}

// The ratio box is stored when it is left; a text that is not a number
// (the empty text too) keeps the focus.
bool FormKajuHeikin::acceptRatio()
{
    const std::optional<double> v = parseNumber(TextDoTanpaku->text());
    if (!v)
        return false;
    // Accepted, but not written, while no pair is chosen.
    if (!m_current)
        return true;
    DbError err;
    // A failed write is reported and still accepted, so the focus can move on.
    if (!writeTargetColumns(*m_current, {{kRatioColumn, *v}}, &err))
        showDbError(QStringLiteral("動物性蛋白比を保存できませんでした。"), err, QStringLiteral("動物性蛋白比の登録"));
    return true;
}

bool FormKajuHeikin::settleAll()
{
    // The screen's focus child, which stays while another program is in front.
    if (m_ratioRefused || (focusWidget() == TextDoTanpaku && TextDoTanpaku->isEnabled())) {
        m_acceptingRatio = true;
        const bool ok = acceptRatio();
        m_acceptingRatio = false;
        // A refusal beeps, keeps the refused flag and gives the focus back to the ratio box.
        if (!ok) {
            QApplication::beep();
            m_ratioRefused = true;
            TextDoTanpaku->setFocus();
            return false;
        }
        m_ratioRefused = false;
    }
    return settlePendingBox();
}

bool FormKajuHeikin::prepareClose()
{
    return settleAll();
}

bool FormKajuHeikin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != TextDoTanpaku)
        return AgeBoxScreen::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true; // discarded, no beep
    }
    return AgeBoxScreen::eventFilter(watched, event);
}

void FormKajuHeikin::onCommandTorokuClick()
{
    if (!settleAll() || !m_current)
        return;
    QStringList counts;
    for (QLineEdit *b : TextOtoko + TextOnna)
        counts << b->text();
    RegistrationInput input;
    int bad = -1;
    // readRegistrationInput names the refused entry in bad: -1 for the ratio box, 0 to
    // kAgeGroupCount - 1 for the male boxes and above that the female boxes, in the order of
    // counts; bad = kAgeGroupCount + 2 selects TextOnna[2].
    if (const std::optional<QString> refusal = readRegistrationInput(TextDoTanpaku->text(), counts, &input, &bad)) {
        refuseEntry(bad < 0 ? TextDoTanpaku : bad < kAgeGroupCount ? TextOtoko[bad] : TextOnna[bad - kAgeGroupCount],
                    {QMessageBox::Warning, *refusal, QStringLiteral("入力エラー")});
        return;
    }
    // The question names the pair as the lists show it; the registration itself uses m_current.
    const QString question = QStringLiteral("〔") + ComboBumon->currentText() + QStringLiteral("〕〔")
        + ComboSyokusyu->currentText() + QStringLiteral("〕の基準栄養量を現在の設定で登録します．") + QLatin1Char('\n')
        + QLatin1Char('\r') + QStringLiteral("よろしいですか？");
    if (MsgYesNo(question, QStringLiteral("登録の問い合わせ")) != vbYes)
        return;
    DbError err;
    // On failure nothing is registered.
    if (!registerWeightedRequirement(*m_current, input, &err)) {
        showDbError(QStringLiteral("基準栄養量の登録中にエラーが発生しました。登録は行われていません。"), err, QStringLiteral("登録エラー"));
        return;
    }
    MsgCritical(QStringLiteral("登録が完了しました．"), QStringLiteral("登録の完了"));
}

void FormKajuHeikin::onCommandKijunPrintClick()
{
    // A refused box keeps the report from printing.
    if (!settleAll())
        return;
    printReportFile(Report, QStringLiteral("栄養基準量.rpt"), QStringLiteral("A4横"));
}

void FormKajuHeikin::onCommandPrintClick()
{
    if (!settleAll())
        return;
    DbError err;
    // Head counts are purged before the head-count report is printed; a failure stops the print.
    if (!purgeOrphanHeadCounts(&err)) {
        showDbError(QStringLiteral("人数の整理中にエラーが発生しました。"), err, QStringLiteral("人数印刷"));
        return;
    }
    printReportFile(Report, QStringLiteral("荷重平均栄養所要量.rpt"), QStringLiteral("A4横"));
}

} // namespace standards
