/*
 * Runs the swap/copy confirmation dialog. The constructor lays out fixed-position controls.
 * prepare fills both columns from the two ActionSides and reads each side's Sousu. KondateAction
 * builds, prepares and shows one dialog and returns its m_ok. Both execute buttons go through run,
 * which checks the copy options and calls CopySyokubetu or ChangeSyokubetu with a progress
 * callback. It sets m_ok to 1 and accepts only on Outcome::Done. A static ShowHook, when set,
 * replaces the modal exec, so a test can drive the dialog.
 */
#include "schedule/FormKondateAction.h"

#include "base/JapaneseDate.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {
// A function-local static, so the hook exists on first use and is shared by every dialog.
FormKondateAction::ShowHook &showHook()
{
    static FormKondateAction::ShowHook hook;
    return hook;
}

// Fixed colours passed through colorFromBgr: the arrow background for each mode, then the label
// background and frame colour of the source and destination columns.
const QColor kSwapColour = colorFromBgr(0xC0E0FF);
const QColor kCopyColour = colorFromBgr(0xC0FFC0);
const QColor kSourceBack = colorFromBgr(0xE0FED6);
const QColor kDestinationBack = colorFromBgr(0xFEF0D6);
const QColor kSourceFrame = colorFromBgr(0x8000);
const QColor kDestinationFrame = colorFromBgr(0x800000);

// A sunken, centred panel with the given background, whose text prepare fills in later.
QLabel *valueLabel(QWidget *parent, const QRect &at, const QColor &back)
{
    auto *l = new QLabel(parent);
    l->setGeometry(at);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    SetBackColor(l, back);
    return l;
}

// A frame that is drawn only by its style-sheet border, boxing one column of the table.
QFrame *rectangle(QWidget *parent, const QRect &at, const QColor &colour)
{
    auto *f = new QFrame(parent);
    f->setGeometry(at);
    f->setStyleSheet(QStringLiteral("QFrame { border: 2px solid %1; }").arg(colour.name()));
    return f;
}

} // namespace

void FormKondateAction::setShowHook(ShowHook hook)
{
    showHook() = std::move(hook);
}

QString FormKondateAction::dayLabel(const QDate &day)
{
    return QStringLiteral("%1月%2日(%3)").arg(day.month()).arg(day.day()).arg(japaneseWeekdayShort(day));
}

FormKondateAction::FormKondateAction(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKondateAction"));
    // Title bar and close button only, so the fixed-size dialog offers no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(560, 420);

    m_frame1 = new QGroupBox(QStringLiteral("各献立の食数（食数を一括変更できます）"), this);
    m_frame1->setGeometry(16, 8, 528, 60);
    m_optionCopy[0] = new QRadioButton(QStringLiteral("食数まで全て複写"), m_frame1);
    m_optionCopy[0]->setGeometry(16, 26, 170, 24);
    m_optionCopy[1] = new QRadioButton(QStringLiteral("献立食数一括変更"), m_frame1);
    m_optionCopy[1]->setGeometry(210, 26, 160, 24);
    m_txtSosu = new QLineEdit(m_frame1);
    m_txtSosu->setGeometry(380, 24, 64, 26);
    // At most four characters, entered in number mode, for the bulk servings figure.
    m_txtSosu->setMaxLength(4);
    m_txtSosu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form::setInputMode(m_txtSosu, InputMode::Number, this);

    m_frame2 = new QGroupBox(QStringLiteral("献立の入れ替え"), this);
    m_frame2->setGeometry(16, 76, 528, 60);
    m_optionChange[0] = new QRadioButton(QStringLiteral("貼り付け先の献立を消去"), m_frame2);
    m_optionChange[0]->setGeometry(16, 26, 200, 24);
    m_optionChange[1] = new QRadioButton(QStringLiteral("貼り付け先に献立追加"), m_frame2);
    m_optionChange[1]->setGeometry(260, 26, 200, 24);
    // Only the m_optionChange pair is put in a QButtonGroup, because prepare needs the group to
    // clear both buttons. The m_optionCopy pair stays exclusive as sibling radio buttons in
    // m_frame1.
    m_changeGroup = new QButtonGroup(this);
    m_changeGroup->addButton(m_optionChange[0]);
    m_changeGroup->addButton(m_optionChange[1]);

    // The table: source column on the left, destination on the right.
    rectangle(this, QRect(12, 146, 244, 168), kSourceFrame);
    rectangle(this, QRect(304, 146, 244, 168), kDestinationFrame);
    const char *titles[5] = {"部　　　門", "食　　　種", "食　　　事", "開　始　日", "終　了　日"};
    // Pointers to the five label pairs let one loop fill them row by row; side 0 is the source
    // column and side 1 the destination.
    std::array<QLabel *, 2> *values[5] = {&m_lblBumon, &m_lblSyokusyu, &m_lblSyokuji, &m_lblStartDate, &m_lblEndDate};
    for (int row = 0; row < 5; ++row) {
        // Rows are 31 pixels apart, so the fifth row sits at y 278.
        const int y = 154 + row * 31;
        for (int side = 0; side < 2; ++side) {
            const int x = side == 0 ? 20 : 312;
            auto *title = new QLabel(QString::fromUtf8(titles[row]), this);
            title->setGeometry(x, y, 76, 26);
            (*values[row])[side] = valueLabel(this, QRect(x + 78, y, 148, 26), side == 0 ? kSourceBack : kDestinationBack);
        }
        // One arrow label per row sits between the two columns; prepare sets its text and colour.
        m_arrows[row] = new QLabel(this);
        m_arrows[row]->setGeometry(260, y, 40, 26);
        m_arrows[row]->setAlignment(Qt::AlignCenter);
    }

    m_progress = new QProgressBar(this);
    m_progress->setGeometry(16, 326, 528, 20);
    m_progress->setTextVisible(false);
    // Hidden until run shows it for the length of an operation.
    m_progress->hide();

    m_cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    m_cmdClose->setGeometry(424, 362, 120, 40);
    m_cmdExec = new QPushButton(QStringLiteral("複写実行"), this);
    m_cmdExec->setGeometry(290, 362, 120, 40);
    m_cmdChange = new QPushButton(QStringLiteral("入替実行"), this);
    // Both execute buttons share one spot; prepare shows only the one that fits the mode.
    m_cmdChange->setGeometry(290, 362, 120, 40);
    // 閉じる holds the first tab position.
    setTabOrder(m_cmdClose, m_optionCopy[0]);
    m_cmdClose->setFocus();

    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdExec, &QPushButton::clicked, this, &FormKondateAction::onCmdExecClick);
    connect(m_cmdChange, &QPushButton::clicked, this, &FormKondateAction::onCmdChangeClick);
}

bool FormKondateAction::prepare(int mode, const mealmove::ActionSide &source,
                                const mealmove::ActionSide &destination, const Names &names)
{
    m_mode = mode;
    // Mode 1 is the swap; any other mode is the copy.
    const bool swap = mode == 1;
    setWindowTitle(swap ? QStringLiteral("食別の入れ替え") : QStringLiteral("食別の複写"));
    m_cmdExec->setVisible(!swap);
    m_cmdChange->setVisible(swap);
    const QColor colour = swap ? kSwapColour : kCopyColour;
    for (QLabel *a : m_arrows) {
        a->setText(swap ? QStringLiteral("←→") : QStringLiteral("→"));
        SetBackColor(a, colour);
    }
    // Copy options have no meaning for a swap, so both option frames are disabled in that mode.
    for (QWidget *w : {static_cast<QWidget *>(m_frame1), static_cast<QWidget *>(m_frame2)})
        w->setEnabled(!swap);

    // The sides are stored as copies so their Sousu fields can be filled below and run can pass
    // them on.
    m_sides = {source, destination};
    for (int i = 0; i < 2; ++i) {
        m_lblBumon[i]->setText(names.bumon[i]);
        m_lblSyokusyu[i]->setText(names.syokusyu[i]);
        // The source's SyokuID count decides for both columns. With more than one meal each shows
        // 全て選択; otherwise each shows its own first SyokujiMei, or empty text if it has none.
        if (source.SyokuID.size() > 1)
            m_lblSyokuji[i]->setText(QStringLiteral("全て選択"));
        else
            m_lblSyokuji[i]->setText(m_sides[i].SyokujiMei.value(0));
        const QList<QDate> &days = m_sides[i].Days;
        m_lblStartDate[i]->setText(days.isEmpty() ? QString() : dayLabel(days.first()));
        // A single day shows dashes as the end date.
        m_lblEndDate[i]->setText(days.size() > 1 ? dayLabel(days.last()) : QStringLiteral("------------"));
        DbError err;
        // If a side's Sousu cannot be read, the error is shown and false makes KondateAction
        // return 0 without showing the dialog.
        if (!mealmove::GetSyokusu(m_sides[i].BumonID, m_sides[i].SyokusyuID, &m_sides[i].Sousu, &err)) {
            showDbError(QStringLiteral("食種の食数を読めませんでした。"), err);
            return false;
        }
    }
    // The bulk servings box starts from the destination side's Sousu.
    m_txtSosu->setText(QString::number(m_sides[1].Sousu));

    // With the same 部門 and 食種 on both sides everything, counts included, is copied by default;
    // otherwise the bulk servings change is preselected.
    const bool same = source.BumonID == destination.BumonID && source.SyokusyuID == destination.SyokusyuID;
    m_optionCopy[same ? 0 : 1]->setChecked(true);
    // No choice of what to do with the destination: the user must pick one.
    m_changeGroup->setExclusive(false);
    for (QRadioButton *b : m_optionChange)
        b->setChecked(false);
    m_changeGroup->setExclusive(true);
    m_ok = 0;
    return true;
}

qint16 FormKondateAction::KondateAction(int mode, const mealmove::ActionSide &source,
                                        const mealmove::ActionSide &destination, const Names &names, QWidget *parent)
{
    FormKondateAction dialog(parent);
    if (!dialog.prepare(mode, source, destination, names))
        return 0;
    // A set hook replaces exec, so the dialog is not shown modally and m_ok is whatever the hook's
    // actions left.
    if (showHook())
        showHook()(dialog);
    else
        dialog.exec();
    return dialog.m_ok;
}

void FormKondateAction::onCmdExecClick()
{
    run(true);
}

void FormKondateAction::onCmdChangeClick()
{
    run(false);
}

void FormKondateAction::run(bool copy)
{
    mealmove::CopyOptions options;
    if (copy) {
        if (m_optionCopy[1]->isChecked()) {
            // Bulk servings apply only when that option is on. A value servingsNumber rejects goes
            // to refuseEntry on the text box, and nothing runs.
            options.servings = mealmove::servingsNumber(m_txtSosu->text());
            if (!options.servings) {
                refuseEntry(m_txtSosu, {QMessageBox::NoIcon, mealmove::servingsRefusalText(), QString()});
                return;
            }
        }
        // A copy needs either the erase or the add option chosen; prepare leaves both unchecked.
        if (!m_optionChange[0]->isChecked() && !m_optionChange[1]->isChecked()) {
            refuseEntry(m_optionChange[0], {QMessageBox::NoIcon, mealmove::noChangeOptionText(), QString()});
            return;
        }
        // erase is true for 貼り付け先の献立を消去 and false for adding to the destination.
        options.erase = m_optionChange[0]->isChecked();
    }

    // The whole dialog is disabled during the run, so neither button can be pressed again.
    setEnabled(false);
    // The bar's range is the destination's SyokuID count; the callback moves it to the number done
    // and ignores the total.
    m_progress->setRange(0, int(m_sides[1].SyokuID.size()));
    m_progress->setValue(0);
    m_progress->show();
    const auto progress = [this](int done, int) { m_progress->setValue(done); };
    const mealmove::Result r = copy ? mealmove::CopySyokubetu(m_sides[0], m_sides[1], options, progress)
                                    : mealmove::ChangeSyokubetu(m_sides[0], m_sides[1], progress);
    m_progress->hide();
    m_progress->setValue(0);
    setEnabled(true);

    // Only Done closes the dialog, with m_ok 1. Refused shows the refusal text, and Failed shows
    // the error with the failed step in the title. In both of those cases the dialog stays open
    // with m_ok unchanged.
    switch (r.outcome) {
    case mealmove::Outcome::Done:
        m_ok = 1;
        accept();
        return;
    case mealmove::Outcome::Refused:
        MsgBox(r.refusal, QMessageBox::NoIcon, windowTitle());
        return;
    case mealmove::Outcome::Failed:
        MsgBox((copy ? QStringLiteral("献立複写中にエラーが発生しました。") : QStringLiteral("献立入れ替え中にエラーが発生しました。"))
                   + QStringLiteral("\r") + r.error.text(),
               QMessageBox::Warning, windowTitle() + QStringLiteral("[") + r.failedStep + QStringLiteral("]"));
        return;
    }
}
