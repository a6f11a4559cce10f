/*
 * Edits the targets (TextEiyo), group amounts (TextGun) and standard values (TextHyojunEiyo) of
 * one department and diet kind pair, spread over the three pages of SSTab1. The constructor lays
 * out every box, reads the departments and food groups, then loads the first pair through
 * onComboBumonClick. Choosing another department or diet kind first runs storeCurrent on the pair
 * in m_current; if it refuses, selectCurrentPair puts both lists back and nothing else changes.
 * loadPair sets m_current only once every box holds the new pair's values, and prepareClose stores
 * through the same storeCurrent in its closing mode.
 */
#include "standards/FormHyojunSyokuryo.h"

#include "base/Format.h"
#include "masters/MasterLists.h"
#include "ui/CellEditing.h"
#include "ui/ImeSwitch.h"
#include "ui/ScreenNames.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace standards {

namespace {
const QString kTitle = QStringLiteral("標準食料構成設定");
const QString kSaveTitle = QStringLiteral("標準食料構成の登録");
// Caption background of every box on pages 0 and 2 except the rows 16 and up on page 0, and of the
// group captions on page 1.
constexpr quint32 kNutrientBack = 0x808000; // dark cyan
constexpr quint32 kRatioBack = 0x800000;    // dark blue
// Vertical pitch of the rows: a 360-high row plus a 90 gap, so row 3 starts at 300 + 3 * 450 =
// 1650 on pages 0 and 2.
constexpr int kRow = 450;
} // namespace

FormHyojunSyokuryo::FormHyojunSyokuryo(QWidget *parent) : StandardsScreen(parent)
{
    setObjectName(QStringLiteral("FormHyojunSyokuryo"));
    setWindowTitle(kTitle);
    setFixedSize(form::size(11400, 8400));
    FormBuilder f(this);

    makeLabel(f, QStringLiteral("部門名"), {300, 240, 900, 360});
    ComboBumon = f.combo({1200, 210, 3000, 390}, QStringLiteral("ComboBumon"));
    makeLabel(f, QStringLiteral("食種名"), {4650, 240, 900, 360});
    ComboSyokusyu = f.combo({5550, 210, 3000, 390}, QStringLiteral("ComboSyokusyu"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(form::rect({180, 780, 11040, 6600}));
    auto *page0 = new QWidget;
    auto *page1 = new QWidget;
    auto *page2 = new QWidget;
    SSTab1->addTab(page0, QStringLiteral("基準栄養量"));
    SSTab1->addTab(page1, QStringLiteral("群別標準量"));
    SSTab1->addTab(page2, QStringLiteral("標準食料構成栄養量"));

    FormBuilder f0(page0), f1(page1), f2(page2);
    // One table supplies captions and units for pages 0 and 2, so standard box k carries the
    // caption of target box k; page 2 uses only its first kStandardBoxCount entries.
    const auto &table = targetColumns();
    // Page 0: boxes 0-7 and below them 16-18 on the left, 8-15 on the right.
    for (int k = 0; k < kTargetBoxCount; ++k) {
        // Worked positions: k = 10 gives column 1, row 2, so x = 5610 and y = 1200; k = 17 gives
        // column 0, row 10, y = 4800, which leaves row 8 empty between box 7 and box 16.
        int column = 0, row = k;
        if (k >= 8 && k <= 15) {
            column = 1;
            row = k - 8;
        } else if (k >= 16) {
            row = k - 16 + 9;
        }
        // Within a row the caption sits at x, the value box at x + 2040 and the unit label at x +
        // 3630.
        const int x = 360 + column * 5250, y = 300 + row * kRow;
        makeCaption(f0, table[k].caption, {x, y, 1950, 360}, k >= 16 ? kRatioBack : kNutrientBack);
        // Boxes are appended in k order, so TextEiyo[k] is box k and its object name carries the
        // same index.
        TextEiyo << makeValueBox(f0, QStringLiteral("TextEiyo(%1)").arg(k), {x + 2040, y, 1500, 360});
        makeLabel(f0, table[k].unit, {x + 3630, y, 900, 360}, true);
    }
    // Page 2: the 標準 columns, 0-7 left and 8-15 right.
    for (int k = 0; k < kStandardBoxCount; ++k) {
        // k = 11 gives column 1, row 3: x = 5610, y = 1650.
        const int column = k / 8, row = k % 8;
        const int x = 360 + column * 5250, y = 300 + row * kRow;
        makeCaption(f2, table[k].caption, {x, y, 1950, 360}, kNutrientBack);
        TextHyojunEiyo << makeValueBox(f2, QStringLiteral("TextHyojunEiyo(%1)").arg(k), {x + 2040, y, 1500, 360});
        makeLabel(f2, table[k].unit, {x + 3630, y, 900, 360}, true);
    }
    // Page 1: three columns of 12 groups.
    for (int i = 0; i < kMaxEditorGroups; ++i) {
        // i = 25 gives column 2, row 1: x = 7440, y = 690; the value box starts 2190 to the right
        // of its caption.
        const int column = i / 12, row = i % 12;
        const int x = 240 + column * 3600, y = 240 + row * kRow;
        // Captions start empty; LoadGunLabel fills them from GunList and hides the unused
        // positions.
        LabelGun << makeCaption(f1, QString(), {x, y, 2100, 360}, kNutrientBack);
        LabelGun.last()->setObjectName(QStringLiteral("LabelGun(%1)").arg(i));
        TextGun << makeValueBox(f1, QStringLiteral("TextGun(%1)").arg(i), {x + 2190, y, 1080, 360});
    }
    // All three lists are filtered, but eventFilter hands the standard boxes straight on to the
    // base class.
    for (QLineEdit *box : TextEiyo + TextGun + TextHyojunEiyo)
        box->installEventFilter(this);
    // Only target and group boxes select their whole text on entry.
    for (QLineEdit *box : TextEiyo + TextGun)
        celledit::selectAllOnEntry(box);

    CmdKakusyu = f.button(QStringLiteral("各種の登録"), {6900, 7560, 2100, 600}, QStringLiteral("CmdKakusyu"));
    CmdMenu = f.button(QStringLiteral("メインメニュー"), {9120, 7560, 2100, 600}, QStringLiteral("CmdMenu"));
    // The tab order begins with the two buttons.
    setTabOrder(CmdKakusyu, CmdMenu);
    setTabOrder(CmdMenu, SSTab1);
    setTabOrder(SSTab1, ComboSyokusyu);

    // activated is emitted only for a choice made by the user, so the setCurrentIndex calls in
    // this class never re-enter these handlers.
    connect(ComboBumon, &QComboBox::activated, this, [this] { onComboBumonClick(); });
    connect(ComboSyokusyu, &QComboBox::activated, this, [this] { onComboSyokusyuClick(); });
    connect(CmdKakusyu, &QPushButton::clicked, this, [this] { leaveTo(QString(screens::FormKakusyu)); });
    connect(CmdMenu, &QPushButton::clicked, this, [this] { leaveTo(QString(screens::FormMenu)); });

    // Form_Load
    SSTab1->setCurrentIndex(1);
    LoadBumon();
    // GunList must be read before the first loadPair, which takes its group codes from it.
    LoadGunLabel();
    // With no current pair, the first onComboBumonClick has nothing to store and cannot be
    // refused.
    m_current.reset();
    setBoxesEnabled(false);
    if (ComboBumon->count() > 0) {
        ComboBumon->setCurrentIndex(0);
        // This runs while the screen is not yet visible, so loadPair leaves the focus alone and
        // CmdKakusyu takes it below.
        onComboBumonClick();
    }
    ImeOff(this);
    CmdKakusyu->setFocus();
}

void FormHyojunSyokuryo::LoadBumon()
{
    // Departments that were read are listed even when the read reports an error, which is shown
    // afterwards; each item carries the department id as its data.
    ComboBumon->clear();
    QList<PickEntry> list;
    DbError err;
    department::readPickList(&list, &err);
    for (const PickEntry &e : list)
        ComboBumon->addItem(e.name.toString(), e.id);
    if (err.isError())
        showDbError(QStringLiteral("部門の読み込み中にエラーが発生しました。"), err, kTitle);
}

void FormHyojunSyokuryo::LoadGunLabel()
{
    DbError err;
    // A failed read is reported, and the screen goes on with whatever list came back.
    GunList = foodGroupsInOrder(&err);
    if (err.isError())
        showDbError(QStringLiteral("食品群の読み込み中にエラーが発生しました。"), err, kTitle);
    // Groups after the 36th are never shown.
    if (GunList.size() > kMaxEditorGroups)
        GunList = GunList.mid(0, kMaxEditorGroups);
    if (GunList.isEmpty())
        return; // the 36 positions stay with empty captions
    // With 20 groups, for example, positions 0-19 get names and stay visible while 20-35 are
    // hidden with their boxes; storeCurrent reads only the first GunList.size() boxes.
    for (int i = 0; i < kMaxEditorGroups; ++i) {
        const bool used = i < GunList.size();
        LabelGun[i]->setText(used ? GunList[i].name : QString());
        LabelGun[i]->setVisible(used);
        TextGun[i]->setVisible(used);
    }
}

bool FormHyojunSyokuryo::LoadSyokusyu()
{
    // The diet-kind list is emptied first, so on any false return it stays empty.
    ComboSyokusyu->clear();
    if (ComboBumon->currentIndex() < 0)
        return false;
    QList<PickEntry> kinds;
    DbError err;
    // Returns false without a department, on a read error, or when the department has no diet
    // kinds; otherwise the first kind is selected.
    if (!dietkind::readPickList(ComboBumon->currentData().toInt(), &kinds, &err)) {
        showDbError(QStringLiteral("食種の読み込み中にエラーが発生しました。"), err, kTitle);
        return false;
    }
    if (kinds.isEmpty()) {
        MsgCritical(QStringLiteral("食種の設定を行って下さい"), QStringLiteral("食種エラー"));
        return false;
    }
    for (const PickEntry &e : kinds)
        ComboSyokusyu->addItem(e.name.toString(), e.id);
    ComboSyokusyu->setCurrentIndex(0);
    return true;
}

void FormHyojunSyokuryo::onComboBumonClick()
{
    // The pair being left is stored first; the diet-kind list still holds that pair's department
    // here, so selectCurrentPair can find both ids.
    if (!storeCurrent(false)) {
        selectCurrentPair();
        return;
    }
    // The old pair was already stored above, so dropping it here loses nothing.
    if (!LoadSyokusyu()) {
        // No pair until a department with diet kinds is chosen.
        m_current.reset();
        clearBoxes();
        setBoxesEnabled(false);
        return;
    }
    loadPair(Pair{ComboBumon->currentData().toLongLong(), ComboSyokusyu->currentData().toLongLong()});
}

void FormHyojunSyokuryo::onComboSyokusyuClick()
{
    // Nothing is loaded unless both lists have a selection.
    if (ComboSyokusyu->currentIndex() < 0 || ComboBumon->currentIndex() < 0)
        return;
    if (!storeCurrent(false)) {
        selectCurrentPair();
        return;
    }
    loadPair(Pair{ComboBumon->currentData().toLongLong(), ComboSyokusyu->currentData().toLongLong()});
}

void FormHyojunSyokuryo::loadPair(const Pair &pair)
{
    DbError err;
    std::optional<QVariantMap> row;
    QList<qint64> codes;
    for (const FoodGroup &g : GunList)
        codes << g.code;
    QList<QVariant> amounts;
    // Both reads share err; the group amounts are read first, and a failure there skips the target
    // read.
    if (!readGroupAmounts(pair, codes, &amounts, &err) || !readTargetRow(pair, &row, &err)) {
        // Nothing may be stored over a pair whose values could not be read.
        showDbError(QStringLiteral("基準栄養量の読み込み中にエラーが発生しました。"), err, kTitle);
        m_current.reset();
        clearBoxes();
        setBoxesEnabled(false);
        return;
    }
    // amounts lines up with GunList, so amounts[i] goes to the box beside LabelGun[i].
    for (int i = 0; i < amounts.size(); ++i)
        TextGun[i]->setText(Format(amounts[i], kGroupFormat));
    const QStringList targets = targetTextsOf(row);
    for (int k = 0; k < kTargetBoxCount; ++k)
        TextEiyo[k]->setText(targets[k]);
    const QStringList standardsTexts = standardTextsOf(row);
    for (int k = 0; k < kStandardBoxCount; ++k)
        TextHyojunEiyo[k]->setText(standardsTexts[k]);
    // m_current is set only after every box holds the new pair's values, so storeCurrent never
    // saves a half-loaded screen.
    m_current = pair;
    setBoxesEnabled(true);
    if (isVisible())
        focusFirstBox();
}

bool FormHyojunSyokuryo::storeCurrent(bool closing, bool *discard)
{
    // With no pair loaded there is nothing to store, and the caller may go on.
    if (!m_current)
        return true;
    QStringList targets, groups, standardsTexts;
    for (QLineEdit *b : TextEiyo)
        targets << b->text();
    QList<qint64> codes;
    // Only the boxes of shown groups are read, each paired with its group code; hidden positions
    // are skipped.
    for (int i = 0; i < GunList.size(); ++i) {
        groups << TextGun[i]->text();
        codes << GunList[i].code;
    }
    for (QLineEdit *b : TextHyojunEiyo)
        standardsTexts << b->text();
    EditorValues values;
    // readEditorTexts fills values when every text is accepted, and otherwise names the first
    // refused box by page and index.
    if (const std::optional<EditorBox> bad = readEditorTexts(targets, groups, standardsTexts, codes, &values)) {
        const QString text = QStringLiteral("「%1」には数値を入力してください．").arg(captionOf(*bad));
        // The refused box's page is shown behind the box.
        SSTab1->setCurrentIndex(int(bad->page));
        QLineEdit *box = boxOf(*bad);
        // When closing, discard must point to a flag; Yes lets the close go on without saving, and
        // No keeps the screen open.
        if (closing) {
            if (refuseEntry(box, {QMessageBox::Question, text + QStringLiteral("\r入力した値を保存せずに画面を閉じますか？"),
                                  QStringLiteral("入力エラー"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes})
                == QMessageBox::Yes) {
                *discard = true;
                return true;
            }
        } else {
            // Outside a close the warning is shown, and false sends the caller back to
            // selectCurrentPair.
            refuseEntry(box, {QMessageBox::Warning, text, QStringLiteral("入力エラー")});
        }
        return false;
    }
    DbError err;
    // Nothing is saved on failure; while closing, the same Yes/No choice applies as for a refused
    // box.
    if (!saveEditorValues(*m_current, values, &err)) {
        const QString text = QStringLiteral("基準栄養量と群別標準量を保存できませんでした。保存は行われていません。\r") + err.text();
        if (closing) {
            if (MsgYesNo(text + QStringLiteral("\r入力した値を保存せずに画面を閉じますか？"), kSaveTitle) == vbYes) {
                *discard = true;
                return true;
            }
        } else {
            MsgCritical(text, kSaveTitle);
        }
        return false;
    }
    return true;
}

bool FormHyojunSyokuryo::prepareClose()
{
    // The discard flag is not read here; storeCurrent's result alone decides whether the close
    // goes on.
    bool discard = false;
    return storeCurrent(true, &discard);
}

void FormHyojunSyokuryo::selectCurrentPair()
{
    if (!m_current)
        return;
    // findData returns -1 for an id no longer listed, which leaves that list with no selection.
    ComboBumon->setCurrentIndex(ComboBumon->findData(m_current->bumonId));
    ComboSyokusyu->setCurrentIndex(ComboSyokusyu->findData(m_current->syokusyuId));
}

void FormHyojunSyokuryo::setBoxesEnabled(bool on)
{
    for (QLineEdit *b : TextEiyo + TextGun + TextHyojunEiyo)
        b->setEnabled(on);
}

void FormHyojunSyokuryo::clearBoxes()
{
    for (QLineEdit *b : TextEiyo + TextGun + TextHyojunEiyo)
        b->clear();
}

void FormHyojunSyokuryo::focusFirstBox()
{
    // Page 0 starts at the first target box, page 1 at the first group box, and any other page at
    // the first standard box.
    switch (SSTab1->currentIndex()) {
    case 0: TextEiyo[0]->setFocus(); break;
    case 1: TextGun[0]->setFocus(); break;
    default: TextHyojunEiyo[0]->setFocus(); break;
    }
}

// box.index is taken to lie within the list of its page.
QLineEdit *FormHyojunSyokuryo::boxOf(const EditorBox &box) const
{
    switch (box.page) {
    case EditorPage::Targets: return TextEiyo[box.index];
    case EditorPage::Groups: return TextGun[box.index];
    default: return TextHyojunEiyo[box.index];
    }
}

QString FormHyojunSyokuryo::captionOf(const EditorBox &box) const
{
    switch (box.page) {
    case EditorPage::Targets: return targetColumns()[box.index].caption;
    // QList::value gives an empty name for an index past the end of GunList.
    case EditorPage::Groups: return GunList.value(box.index).name;
    // Standard boxes reuse the target captions, with a prefix naming their page.
    default: return QStringLiteral("標準食料構成栄養量の") + targetColumns()[box.index].caption;
    }
}

bool FormHyojunSyokuryo::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return StandardsScreen::eventFilter(watched, event);
    // indexOf gives -1 for a box that is not in the list, which tells the pages apart.
    const int eiyo = TextEiyo.indexOf(box);
    const int gun = TextGun.indexOf(box);
    // The page of 標準 values has no handlers: no colour, no move, no reformat.
    if (eiyo < 0 && gun < 0)
        return StandardsScreen::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        enterBox(box);
        break;
    case QEvent::FocusOut: {
        FieldFocusOff(box);
        // Targets use their column's format and groups the shared kGroupFormat; a text that does
        // not parse stays as typed, for storeCurrent to refuse.
        const QString format = eiyo >= 0 ? targetColumns()[eiyo].format : kGroupFormat;
        if (const auto v = parseNumber(box->text()))
            box->setText(Format(*v, format));
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Return and Enter are handled here; other keys go on to the base class.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        if (eiyo >= 0) {
            // The targets wrap around: Enter in the last box moves to box 0.
            celledit::moveOnTo(TextEiyo[(eiyo + 1) % kTargetBoxCount]);
        } else {
            // For the groups, both the last position and a hidden next box lead back to
            // TextGun[0]; with 20 groups, Enter in TextGun[19] finds TextGun[20] hidden and goes
            // to TextGun[0].
            QLineEdit *next = gun < kMaxEditorGroups - 1 ? TextGun[gun + 1] : TextGun[0];
            celledit::moveOnTo(next->isHidden() ? TextGun[0] : next);
        }
        // The key is consumed, so the box itself never sees it.
        return true;
    }
    default:
        break;
    }
    return StandardsScreen::eventFilter(watched, event);
}

} // namespace standards
