/*
 * Runs the dialog that copies one meal over the loaded menu editor. Open builds the dialog, and
 * Form_Load disables the editor and fills four combo pairs: date, department, diet kind and meal,
 * where index 0 is the source and index 1 the destination. A source choice selects the same text
 * in its destination combo, except for the date. onCommandExecClick checks the choices and builds
 * the two slots, then asks before calling onemeal::copyMeal. releaseEditor re-enables the editor
 * and is reached from closeEvent, from done, and from a failed load in Open.
 */
#include "schedule/FormSyokuBetuCopy.h"

#include "schedule/OneMealCopy.h"

#include "db/PlanPeriod.h"
#include "masters/MasterLists.h"
#include "menu/KondateEditorLink.h"
#include "menu/KondateSession.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

const QString kExecTitle = QStringLiteral("複写の実行");
const QString kCopyTitle = QStringLiteral("食別複写");

// "４月２１日": month and day in full-width digits.
QString dateEntry(int month, int day)
{
    return fullWidthNumber(month) + QStringLiteral("月") + fullWidthNumber(day) + QStringLiteral("日");
}


// A refusal of 実行, with the critical icon.
MessageRequest critical(const QString &text)
{
    return {QMessageBox::Critical, text, kExecTitle, QMessageBox::Ok, QMessageBox::Ok};
}

// Fills both combos of a pair with the same list, with each entry's id as item data. The blocker
// keeps the follow connection quiet while the combos are cleared and filled. The source is then
// set to 0 outside the blocker, so the destination follows it. Example: with entries A(3) and
// B(5), both combos list A and B, and the source emits index 0. The destination then finds "A" and
// selects it.
void fill(const std::array<QComboBox *, 2> &pair, const QList<PickEntry> &list)
{
    for (QComboBox *c : pair) {
        const QSignalBlocker block(c);
        c->clear();
        for (const PickEntry &e : list)
            c->addItem(e.name.toString(), e.id);
        c->setCurrentIndex(-1);
    }
    // The first source entry, which the destination follows.
    if (!list.isEmpty())
        pair[0]->setCurrentIndex(0);
}

} // namespace

FormSyokuBetuCopy *FormSyokuBetuCopy::Open()
{
    KondateEditorLink *editor = KondateEditorLink::loaded();
    if (!editor) {
        MsgCritical(QStringLiteral("献立の入力画面が開かれていないため実行できません．"), kCopyTitle);
        return nullptr;
    }
    auto *form = new FormSyokuBetuCopy(editor);
    // The dialog deletes itself once it is closed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Form_Load has already disabled the editor, and deleting the dialog without closing it runs
    // neither closeEvent nor done. So the editor is released by hand here.
    if (!form->Form_Load()) {
        form->releaseEditor();
        delete form;
        return nullptr;
    }
    form->show();
    CenterForm(form);
    return form;
}

FormSyokuBetuCopy::FormSyokuBetuCopy(KondateEditorLink *editor)
    : QDialog(nullptr), m_editor(editor->editorWindow()), m_link(editor), m_mode(editor->session()->mode())
{
    setObjectName(QStringLiteral("FormSyokuBetuCopy"));
    setWindowTitle(QStringLiteral("食別の複写"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(624, 316);

    FormBuilder f(this);
    QLabel *guide = f.label(
        QStringLiteral("複写元の日付をｷｰﾎﾞｰﾄﾞより入力する場合は、〔yyyy/mm/dd〕の用に入力してください．"),
        form::pixels(8, 8, 608, 24));
    SetBackColor(guide, QColor(255, 192, 192));

    const char *captions[4] = {"日付", "部門", "食種", "食別"};
    std::array<QComboBox *, 2> *pairs[4] = {&m_comboDate, &m_comboBumon, &m_comboSyokusyu, &m_comboSyokuBetu};
    // i picks the frame: 0 is the source at y 40 and 1 is the destination at y 180. k places the
    // captions and pairs in a 2×2 grid: k 0 at (10,24), k 1 at (232,24), k 2 at (10,58) and k 3 at
    // (232,58).
    for (int i = 0; i < 2; ++i) {
        auto *frame = new QGroupBox(i == 0 ? QStringLiteral("複写元") : QStringLiteral("複写先"), this);
        frame->setGeometry(8, i == 0 ? 40 : 180, 476, 96);
        frame->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(0, 0, 192); }"));
        FormBuilder inFrame(frame, this);
        for (int k = 0; k < 4; ++k) {
            const int x = k % 2 == 0 ? 10 : 232;
            const int y = k < 2 ? 24 : 58;
            QLabel *caption = inFrame.label(QString::fromUtf8(captions[k]), form::pixels(x, y, 44, 26), Qt::AlignCenter);
            SetBackColor(caption, QColor(0, 128, 128));
            SetForeColor(caption, Qt::white);
            auto *combo = new QComboBox(frame);
            combo->setGeometry(x + 48, y, 176, 26);
            (*pairs[k])[i] = combo;
        }
    }
    // Only the source date can be typed, as yyyy/mm/dd. Typed keys reach the line edit, so both it
    // and the combo are filtered. A pick from the list clears the typed flag, so the picked item's
    // data is used.
    m_comboDate[0]->setEditable(true);
    m_comboDate[0]->setInsertPolicy(QComboBox::NoInsert);
    m_comboDate[0]->installEventFilter(this);
    m_comboDate[0]->lineEdit()->installEventFilter(this);
    form::setInputMode(m_comboDate[0], InputMode::Off, this);
    connect(m_comboDate[0], &QComboBox::activated, this, [this] { m_dateKeyIn = false; });

    // The destination follows the source's department, diet kind and meal.
    for (std::array<QComboBox *, 2> *pair : {&m_comboBumon, &m_comboSyokusyu, &m_comboSyokuBetu}) {
        QComboBox *source = (*pair)[0];
        QComboBox *destination = (*pair)[1];
        connect(source, &QComboBox::currentIndexChanged, this, [source, destination](int index) {
            if (index >= 0)
                destination->setCurrentIndex(destination->findText(source->currentText()));
        });
    }

    auto *arrow = new QLabel(this);
    arrow->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(32, 32));
    arrow->setGeometry(230, 140, 32, 36);
    arrow->setAlignment(Qt::AlignCenter);

    m_commandExec = new QPushButton(QStringLiteral("実　　行"), this);
    m_commandExec->setGeometry(496, 192, 120, 36);
    SetBackColor(m_commandExec, QColor(192, 192, 255));
    m_commandMenu = new QPushButton(QStringLiteral("閉 じ る"), this);
    m_commandMenu->setGeometry(496, 236, 120, 36);
    SetBackColor(m_commandMenu, QColor(192, 255, 192));
    QLabel *note = f.label(QStringLiteral("献立の複写を行います．複写後内容を確認・入力してください．"),
                           form::pixels(8, 284, 608, 24));
    SetBackColor(note, QColor(255, 255, 192));

    QWidget *order[] = {m_comboDate[0], m_comboBumon[0], m_comboSyokusyu[0], m_comboSyokuBetu[0],
                        m_comboDate[1], m_comboBumon[1], m_comboSyokusyu[1], m_comboSyokuBetu[1],
                        m_commandMenu,  m_commandExec};
    for (int i = 0; i + 1 < int(std::size(order)); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(m_commandExec, &QPushButton::clicked, this, &FormSyokuBetuCopy::onCommandExecClick);
    connect(m_commandMenu, &QPushButton::clicked, this, &FormSyokuBetuCopy::onCommandMenuClick);
}

bool FormSyokuBetuCopy::Form_Load()
{
    // The editor is disabled before anything else, so every exit path must reach releaseEditor.
    m_editor->setEnabled(false);
    m_dateKeyIn = false;
    // LoadDateCombo returns false both on a read error, which it has already shown, and when there
    // are no dates. Either way the "no menu" message follows.
    if (!LoadDateCombo()) {
        MsgCritical(kondate::stateOfMode(m_mode) + QStringLiteral("献立がありませんので終了します．"),
                    QStringLiteral("複写エラー"));
        return false;
    }
    LoadBumonCombo();
    LoadSyokusyuCombo();
    LoadSyokuBetuCombo();
    return true;
}

// The source lists each day of the mode's state, with its QDate as data. The destination lists
// destinationDays in the oldest day's month. Their data uses year 2000, a leap year, so 29
// February still makes a valid date; only the month and day are used later.
bool FormSyokuBetuCopy::LoadDateCombo()
{
    for (QComboBox *c : m_comboDate)
        c->clear();
    QList<QDate> dates;
    DbError err;
    if (!onemeal::sourceDates(m_mode, &dates, &err)) {
        showDbError(QStringLiteral("献立の日付を読めませんでした．"), err);
        return false;
    }
    if (dates.isEmpty())
        return false;
    for (const QDate &d : dates)
        m_comboDate[0]->addItem(dateEntry(d.month(), d.day()), d);
    const QDate oldest = dates.first();
    for (int day : onemeal::destinationDays(oldest, m_link->session()->slotChoices()->mealSlot().year))
        m_comboDate[1]->addItem(dateEntry(oldest.month(), day), QDate(2000, oldest.month(), day));
    m_comboDate[0]->setCurrentIndex(0);
    m_comboDate[1]->setCurrentIndex(-1);
    m_dateKeyIn = false;
    return true;
}

// If the read fails, the error is shown and the pair is filled from the empty list, which leaves
// both combos empty.
void FormSyokuBetuCopy::LoadBumonCombo()
{
    QList<PickEntry> list;
    DbError err;
    if (!department::readPickList(&list, &err))
        showDbError(QStringLiteral("部門を読めませんでした．"), err);
    fill(m_comboBumon, list);
}

void FormSyokuBetuCopy::LoadSyokusyuCombo()
{
    QList<PickEntry> list;
    DbError err;
    if (!dietkind::readPickListOfAll(&list, &err))
        showDbError(QStringLiteral("食種を読めませんでした．"), err);
    fill(m_comboSyokusyu, list);
}

void FormSyokuBetuCopy::LoadSyokuBetuCombo()
{
    QList<PickEntry> list;
    DbError err;
    if (!mealname::readPickList(&list, &err))
        showDbError(QStringLiteral("食事名を読めませんでした．"), err);
    fill(m_comboSyokuBetu, list);
}

// Keys other than Tab and Shift+Tab mark the date as typed. The event is passed on, so the key
// still reaches the box.
bool FormSyokuBetuCopy::eventFilter(QObject *watched, QEvent *event)
{
    // A key typed into the source date; Tab and Shift+Tab only pass through
    // the box on their way to another control.
    if (event->type() == QEvent::KeyPress && (watched == m_comboDate[0] || watched == m_comboDate[0]->lineEdit())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            m_dateKeyIn = true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormSyokuBetuCopy::onCommandExecClick()
{
    // Destination combos are checked before source combos, and the first empty combo is refused. A
    // typed source date counts as chosen even with no list index.
    for (int i : {1, 0})
        for (QComboBox *c : {m_comboDate[i], m_comboBumon[i], m_comboSyokusyu[i], m_comboSyokuBetu[i]})
            if (c->currentIndex() < 0 && !(c == m_comboDate[0] && m_dateKeyIn)) {
                refuseEntry(c, critical(QStringLiteral("複写先を選択してください．")));
                return;
            }

    // If the editor window is gone the year is 0. QDate rejects year 0, so the later checks refuse
    // the entry.
    const int year = m_editor ? m_link->session()->slotChoices()->mealSlot().year : 0;
    QDate sourceDate;
    if (m_dateKeyIn) {
        sourceDate = onemeal::parseTypedDate(m_comboDate[0]->currentText());
    } else {
        const QDate picked = m_comboDate[0]->currentData().toDate();
        sourceDate = QDate(year, picked.month(), picked.day());
    }
    if (!sourceDate.isValid()) {
        refuseEntry(m_comboDate[0],
                    critical(QStringLiteral("複写元の日付が正しくありません．〔yyyy/mm/dd〕の形式で入力してください．")));
        return;
    }
    const QDate pickedDay = m_comboDate[1]->currentData().toDate();
    kondate::Slot source{sourceDate, m_comboBumon[0]->currentData().toInt(), m_comboSyokusyu[0]->currentData().toInt(),
                         m_comboSyokuBetu[0]->currentData().toInt(), true};
    // The destination is rebuilt the same way from the picked item's month and day, so year 2000
    // in the data never reaches the slot.
    kondate::Slot destination{QDate(year, pickedDay.month(), pickedDay.day()), m_comboBumon[1]->currentData().toInt(),
                              m_comboSyokusyu[1]->currentData().toInt(), m_comboSyokuBetu[1]->currentData().toInt(),
                              true};
    if (!destination.date.isValid()) {
        refuseEntry(m_comboDate[1], critical(QStringLiteral("複写先の日付が正しくありません．")));
        return;
    }
    // A slot that matches the source in all four keys is refused, because the copy would replace
    // the meal with itself.
    if (source.date == destination.date && source.bumonId == destination.bumonId && source.syuId == destination.syuId
        && source.syokuId == destination.syokuId) {
        refuseEntry(m_comboDate[1], critical(QStringLiteral("同じ条件では複写できません．")));
        return;
    }
    if (MsgYesNo(QStringLiteral("複写を実行します．よろしいですか？"), kExecTitle) != vbYes)
        return;

    qint32 sourceId = 0;
    DbError err;
    if (!onemeal::sourceMeal(source, &sourceId, &err)) {
        showDbError(QStringLiteral("複写元の献立を読めませんでした．"), err);
        return;
    }
    // An id of 0 means no meal matches the source slot.
    if (sourceId == 0) {
        MsgCritical(QStringLiteral("条件の食別が見つかりませんでした．"), kCopyTitle);
        return;
    }
    int existing = 0;
    if (!onemeal::slotMealCount(destination, &existing, &err)) {
        showDbError(QStringLiteral("複写先の献立を読めませんでした．"), err);
        return;
    }
    // The second question is asked only when the destination slot already holds meals.
    if (existing > 0
        && MsgYesNo(QStringLiteral("すでに登録されています．実行するとデータが置き換わります．\n\nよろしいですか？"), kExecTitle)
               != vbYes)
        return;
    if (!onemeal::copyMeal(sourceId, destination, m_mode, nullptr, &err)) {
        MsgCritical(QStringLiteral("食別の複写中にエラーが発生しました．\n") + err.text(), kCopyTitle);
        return;
    }
    MsgCritical(QStringLiteral("食別の複写が完了しました．"), kCopyTitle);
}

void FormSyokuBetuCopy::onCommandMenuClick()
{
    close();
}

// m_editor is a QPointer and is null once the editor window has closed. m_link is used only when
// the window still exists.
void FormSyokuBetuCopy::releaseEditor()
{
    if (!m_editor)
        return;
    m_editor->setEnabled(true);
    m_link->focusDayList();
}

void FormSyokuBetuCopy::closeEvent(QCloseEvent *event)
{
    releaseEditor();
    QDialog::closeEvent(event);
}

// Esc and other rejects end here without a close event, so the editor is released in this path
// too.
void FormSyokuBetuCopy::done(int result)
{
    releaseEditor();
    QDialog::done(result);
}
