/*
 * Runs the modal dialog that edits one food's register data: its reading, three unit and factor
 * pairs, two shops and three flags. SetParameter builds the dialog. Form_Load fills the unit and
 * shop combos before loadFood's values select entries in them, and it keeps a snapshot of the
 * loaded edit in m_loaded. OK, and a change still open at the program's end, both go through save,
 * which re-checks every factor before saveFood writes the record. An event filter turns Enter into
 * a move to the next field, keeps factor boxes to digits and fills a factor when a unit is chosen
 * or typed.
 */
#include "masters/FormSyokuhin.h"

#include "masters/FoodDetail.h"
#include "masters/FormSyoten.h"
#include "masters/FormTani.h"

#include "base/HalfWidthKana.h"
#include "db/Database.h"
#include "db/DatabaseValues.h"
#include "rules/PrintRules.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QListView>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>

#include <algorithm>

using namespace fooddetail;

namespace {

using form::px;


// Each entry's key is stored as item data. currentEdit reads the shop keys back from it, and
// LoadSyokuhin searches it.
void fillCombo(QComboBox *box, const QList<ComboEntry> &entries)
{
    box->clear();
    for (const ComboEntry &e : entries)
        box->addItem(e.text, e.key);
}

bool isEnter(const QKeyEvent *k)
{
    // Return is the main keyboard's key and Enter the keypad's; both count.
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

qint16 FormSyokuhin::SetParameter(qint32 foodId, QWidget *parent, const QRect &keepInView)
{
    // With no parent given, the active window becomes the parent, so the dialog is modal over it.
    if (!parent)
        parent = QApplication::activeWindow();
    FormSyokuhin form(foodId, parent);
    form.Form_Load();
    // A null rectangle means no placement, and the dialog is not moved.
    if (!keepInView.isNull()) {
        QScreen *screen = QGuiApplication::screenAt(keepInView.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // The frame is not known before the first show: the title bar is
        // counted as the distance between two rows of the form's own font.
        const QSize frame = form.size() + QSize(0, 2 * form.fontMetrics().height());
        if (const auto at = placeBeside(frame, keepInView, screen->availableGeometry()))
            form.move(*at);
    }
    // exec blocks until accept or reject; m_result is read after the dialog has closed.
    form.exec();
    return form.m_result;
}

std::optional<QPoint> FormSyokuhin::placeBeside(const QSize &frame, const QRect &keepInView, const QRect &available)
{
    // Centres the frame under keepInView and clamps it into the screen. The max keeps the upper
    // bound at or above the lower one when the frame is wider than the screen, as std::clamp
    // requires. For keepInView at (100,500) sized 200x30, a 400x300 frame and a 1920x1040 screen
    // at 0,0: x = 100 + (200 - 400) / 2 = 0.
    const int x = std::clamp(keepInView.left() + (keepInView.width() - frame.width()) / 2, available.left(),
                             std::max(available.left(), available.right() + 1 - frame.width()));
    // The space below is tried first. In that example the bottom edge is 529, and 529 + 1 + 300 =
    // 830 fits under 1040, so the dialog goes to (0, 530).
    if (keepInView.bottom() + 1 + frame.height() <= available.bottom() + 1)
        return QPoint(x, keepInView.bottom() + 1);
    if (keepInView.top() - frame.height() >= available.top())
        return QPoint(x, keepInView.top() - frame.height());
    // If the frame fits neither below nor above, the caller leaves the dialog where it is.
    return std::nullopt;
}

FormSyokuhin::FormSyokuhin(qint32 foodId, QWidget *parent)
    : QDialog(parent), m_foodId(foodId)
{
    setWindowTitle(kCaption);
    // The title bar carries only a close button: no minimise, maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(7440), px(6420));

    FormBuilder f(this);
    const int lx = 16, fx = 96;
    int y = 14;
    f.label(QStringLiteral("食品番号"), form::pixels(lx, y, 72, 22));
    m_lblNumber = new QLabel(this);
    m_lblNumber->setGeometry(fx, y, px(1110), 22);
    y += 30;
    f.label(QStringLiteral("食 品 名"), form::pixels(lx, y, 72, 22));
    m_lblName = new QLabel(this);
    m_lblName->setGeometry(fx, y, px(5640), 22);
    for (QLabel *l : {m_lblNumber, m_lblName}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        SetBackColor(l, colorFromBgr(0xE0E0E0));
        SetForeColor(l, colorFromBgr(0xFF0000));
    }
    // A hidden label holds the food's ID as text; LoadSyokuhin sets it.
    m_labelId = new QLabel(this);
    m_labelId->hide();
    auto *labelSiyo = new QLabel(this);
    labelSiyo->hide();

    y += 36;
    f.label(QStringLiteral("食 品 ﾖﾐ"), form::pixels(lx, y, 72, 22));
    m_textYomi = new QLineEdit(this);
    m_textYomi->setGeometry(fx, y, px(4200), 22);
    m_textYomi->setMaxLength(30);
    form::setInputMode(m_textYomi, InputMode::HalfKatakana, this);
    m_textYomi->setToolTip(QStringLiteral("食品名のﾌﾘｶﾞﾅを入力して下さい"));

    const char *unitCaptions[3] = {"使用単位", "調理単位", "発注単位"};
    const char *factorCaptions[3] = {"使用係数", "調理係数", "発注係数"};
    const char *unitTips[3] = {"使用単位を選択か入力して下さい", "調理単位を選択か入力して下さい",
                               "発注単位を選択か入力して下さい"};
    const char *factorTips[3] = {"使用係数を入力して下さい", "調理係数を入力して下さい", "発注係数を入力して下さい"};
    for (int i = 0; i < 3; ++i) {
        y += 32;
        f.label(QString::fromUtf8(unitCaptions[i]), form::pixels(lx, y, 72, 22));
        auto *combo = new QComboBox(this);
        combo->setEditable(true);
        // NoInsert keeps a typed unit out of the list, but the typed text still becomes
        // currentText, which currentEdit stores.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // The list of an editable box packs its rows: space them as the others.
        if (auto *list = qobject_cast<QListView *>(combo->view()))
            list->setSpacing(2);
        combo->setGeometry(fx, y, px(1800), 24);
        combo->setToolTip(QString::fromUtf8(unitTips[i]));
        m_unitCombo[i] = combo;
        f.label(QString::fromUtf8(factorCaptions[i]), form::pixels(fx + px(1800) + 24, y, 72, 22));
        auto *box = new QLineEdit(this);
        box->setGeometry(fx + px(1800) + 24 + 76, y, px(1200), 24);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Eight characters, right-aligned, with the input method in number mode; eventFilter lets
        // only digits in.
        box->setMaxLength(8);
        box->setToolTip(QString::fromUtf8(factorTips[i]));
        form::setInputMode(box, InputMode::Number, this);
        m_factorBox[i] = box;
    }

    y += 40;
    f.label(QStringLiteral("商 店 １"), form::pixels(lx, y, 72, 22));
    m_cmbShop1 = new QComboBox(this);
    m_cmbShop1->setGeometry(fx, y, px(4200), 24);
    y += 32;
    f.label(QStringLiteral("商 店 ２"), form::pixels(lx, y, 72, 22));
    m_cmbShop2 = new QComboBox(this);
    m_cmbShop2->setGeometry(fx, y, px(4200), 24);
    m_commandSyoten = new QPushButton(QStringLiteral("商店登録"), this);
    m_commandSyoten->setGeometry(fx + px(4200) + 12, y - 16, px(1200), 30);

    m_commandTani = new QPushButton(QStringLiteral("単位登録"), this);
    m_commandTani->setGeometry(fx + px(4200) + 12, 80, px(1200), 30);
    m_commandTani->setToolTip(QStringLiteral("常時使用する単位は設定しておくと便利です"));

    y += 38;
    auto *frame1 = new QFrame(this);
    frame1->setFrameShape(QFrame::StyledPanel);
    frame1->setGeometry(lx, y, px(4680), 56);
    struct Flag { const char *label, *box; QCheckBox **target; };
    const Flag flags[3] = {{"計算区分", "単独", &m_optionTandoku},
                           {"発注区分", "発注", &m_optionHachu},
                           {"調理区分", "実量", &m_optionJituryo}};
    for (int i = 0; i < 3; ++i) {
        const int x = 12 + i * px(1500);
        auto *l = new QLabel(QString::fromUtf8(flags[i].label), frame1);
        l->setGeometry(x, 4, px(1350), 22);
        auto *c = new QCheckBox(QString::fromUtf8(flags[i].box), frame1);
        c->setGeometry(x + 8, 28, px(1200), 22);
        *flags[i].target = c;
    }

    m_cmdOk = new QPushButton(QStringLiteral("OK"), this);
    m_cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cmdOk->setGeometry(width() - 2 * px(1200) - 28, height() - 44, px(1200), 32);
    m_cmdCancel->setGeometry(width() - px(1200) - 16, height() - 44, px(1200), 32);
    for (QPushButton *b : {m_cmdOk, m_cmdCancel})
        SetBackColor(b, colorFromBgr(0xC0FFC0));
    for (QPushButton *b : {m_cmdOk, m_cmdCancel, m_commandTani, m_commandSyoten}) {
        // No button is default or auto-default, so Enter never clicks OK or any other button by
        // itself; eventFilter decides what Enter does.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Tab order: reading, unit/factor pairs, shops, flags, OK, Cancel.
    QList<QWidget *> order{m_textYomi};
    for (int i = 0; i < 3; ++i)
        order << m_unitCombo[i] << m_factorBox[i];
    order << m_cmbShop1 << m_cmbShop2 << m_optionTandoku << m_optionHachu << m_optionJituryo
          << m_cmdOk << m_cmdCancel << m_commandTani << m_commandSyoten;
    // Chains the list pairwise, so the order above is exactly the Tab order.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));

    // These widgets get their Enter handling from eventFilter; the unit combos and factor boxes
    // are added below with their extra handling.
    for (QWidget *w : {static_cast<QWidget *>(m_textYomi), static_cast<QWidget *>(m_cmbShop1),
                       static_cast<QWidget *>(m_cmbShop2), static_cast<QWidget *>(m_optionTandoku),
                       static_cast<QWidget *>(m_optionHachu), static_cast<QWidget *>(m_optionJituryo)})
        w->installEventFilter(this);
    celledit::selectAllOnEntry(m_textYomi);
    for (int i = 0; i < 3; ++i) {
        m_unitCombo[i]->installEventFilter(this);
        m_unitCombo[i]->lineEdit()->installEventFilter(this);
        m_factorBox[i]->installEventFilter(this);
        celledit::selectAllOnEntry(m_factorBox[i]);
        // A factor is checked as its box is left (ui/CellEditing.h); going
        // to OK needs no check there (OK runs it), nor going to Cancel
        // (nothing is saved).
        new celledit::FieldCheck(m_factorBox[i], [this, i] {
            // Each lambda captures its own index, so each box checks only its own factor.
            QWidget *next = QApplication::focusWidget();
            if (next == m_cmdOk || next == m_cmdCancel)
                return true;
            return onFactorLostFocus(i);
        });
        // A pick from the list fills an empty factor with that unit's factor; a typed unit is
        // handled on FocusOut in eventFilter.
        connect(m_unitCombo[i], &QComboBox::activated, this, [this, i](int) { onUnitClick(i); });
    }

    connect(m_cmdOk, &QPushButton::clicked, this, &FormSyokuhin::onCmdOkClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FormSyokuhin::onCmdCancelClicked);
    connect(m_commandTani, &QPushButton::clicked, this, &FormSyokuhin::onCommandTaniClicked);
    connect(m_commandSyoten, &QPushButton::clicked, this, &FormSyokuhin::onCommandSyotenClicked);
}

void FormSyokuhin::warn(const QString &text)
{
    // Every warning of the dialog goes through here with its caption.
    MsgBox(text, QMessageBox::Warning, kCaption);
}

void FormSyokuhin::Form_Load()
{
    // m_loaded is taken only after a successful load, from the widgets as filled. Comparing
    // currentEdit with it later shows whether anything was changed. After a failed load it stays
    // empty, and the end-of-program save never runs.
    if (LoadSyokuhin())
        m_loaded = currentEdit();
    m_textYomi->setFocus();
}

int FormSyokuhin::LoadTaniCombo()
{
    QList<ComboEntry> entries;
    DbError err;
    const ListLoad r = loadUnitEntries(&entries, &err);
    // The combos are filled whatever the outcome, with the entries as read.
    for (QComboBox *box : m_unitCombo)
        fillCombo(box, entries);
    switch (r) {
    case ListLoad::Filled:
        for (QComboBox *box : m_unitCombo)
            box->setCurrentIndex(0);
        // Returns 1 only when entries exist; LoadSyokuhin selects the food's units only in that
        // case.
        return 1;
    case ListLoad::Empty:
        warn(kNoUnits);
        return 0;
    case ListLoad::Failed:
        warn(QStringLiteral("単位のセット表示中にエラーが発生しました。\r") + err.text());
        return 0;
    }
    return 0;
}

int FormSyokuhin::LoadSyotenCombo()
{
    QList<ComboEntry> entries;
    DbError err;
    const ListLoad r = loadShopEntries(&entries, &err);
    fillCombo(m_cmbShop1, entries);
    fillCombo(m_cmbShop2, entries);
    switch (r) {
    case ListLoad::Filled:
        m_cmbShop1->setCurrentIndex(0);
        m_cmbShop2->setCurrentIndex(0);
        return 1;
    case ListLoad::Empty:
        warn(kNoShops);
        return 0;
    case ListLoad::Failed:
        warn(QStringLiteral("商店のセット表示中にエラーが発生しました。\r") + err.text());
        return 0;
    }
    return 0;
}

bool FormSyokuhin::LoadSyokuhin()
{
    // Both lists are filled before the food is read, so its units and shops can be found in them.
    const int taniFlag = LoadTaniCombo();
    const int syotenFlag = LoadSyotenCombo();

    DbError err;
    const auto food = loadFood(m_foodId, &err);
    // A database error and a missing food get different warnings; either way, returning false
    // leaves m_loaded unset.
    if (!food) {
        if (err.isError())
            warn(QStringLiteral("食品の読み込み中にエラーが発生しました。\r") + err.text());
        else
            warn(kFoodNotFound);
        return false;
    }
    m_labelId->setText(QString::number(m_foodId));
    // The code is shown zero-padded to six digits, so 123 becomes 000123. Null columns show as
    // empty boxes.
    m_lblNumber->setText(food->code.isNull() ? QString()
                                             : QString::number(food->code.toLongLong()).rightJustified(6, QLatin1Char('0')));
    m_lblName->setText(food->name.isNull() ? QString() : food->name.toString());
    m_textYomi->setText(food->yomi.isNull() ? QString() : food->yomi.toString());
    m_factorBox[0]->setText(factorText(food->siyoKeisu));
    m_factorBox[1]->setText(factorText(food->choriKeisu));
    m_factorBox[2]->setText(factorText(food->hachuKeisu));
    m_optionTandoku->setChecked(isPerPersonQuantity(food->tandoku));
    m_optionHachu->setChecked(fromDbBool(food->hachu));
    m_optionJituryo->setChecked(fromDbBool(food->jituryo));

    auto entriesOf = [](const QComboBox *box) {
        QList<ComboEntry> entries;
        for (int k = 0; k < box->count(); ++k)
            entries.append({box->itemText(k), box->itemData(k).toInt()});
        return entries;
    };
    // The program's own selections raise no Click here, so they never fill a
    // factor box with another unit's factor.
    if (taniFlag == 1) {
        // The stored unit is trimmed before the search.
        const QVariant units[3] = {food->siyoTani, food->choriTani, food->hachuTani};
        for (int i = 0; i < 3; ++i) {
            if (units[i].isNull())
                continue;
            const QString target = units[i].toString().trimmed();
            const int found = findUnitEntry(entriesOf(m_unitCombo[i]), target);
            // A unit missing from the list selects the first entry and warns, so OK would then
            // store the first entry's text.
            m_unitCombo[i]->setCurrentIndex(found >= 0 ? found : 0);
            if (found < 0)
                warn(unitNotRegisteredMessage(target));
        }
    }
    if (syotenFlag == 1) {
        const QVariant shops[2] = {food->shop1, food->shop2};
        QComboBox *boxes[2] = {m_cmbShop1, m_cmbShop2};
        for (int i = 0; i < 2; ++i) {
            if (shops[i].isNull())
                continue;
            // Shops are found by key in the item data, not by name. A missing key selects the
            // first shop and warns.
            const qint64 key = shops[i].toLongLong();
            const int found = findShopEntry(entriesOf(boxes[i]), key);
            boxes[i]->setCurrentIndex(found >= 0 ? found : 0);
            if (found < 0)
                warn(shopNotRegisteredMessage(key));
        }
    }
    return true;
}

void FormSyokuhin::SetTaniKeisu(const QString &unitName, QLineEdit *factorBox)
{
    // Only a factor that factorMissing judges missing is filled, so a typed factor is never
    // overwritten by a unit choice.
    if (!factorMissing(factorBox->text()))
        return;
    // A unit with no known factor leaves the box as it is.
    if (const auto factor = unitFactor(unitName))
        factorBox->setText(*factor);
}

void FormSyokuhin::onUnitClick(int index)
{
    SetTaniKeisu(m_unitCombo[index]->currentText(), m_factorBox[index]);
}

bool FormSyokuhin::onFactorLostFocus(int index)
{
    // The box index is cast to Factor in the boxes' order (使用, 調理, 発注). An empty message means the
    // text passes.
    const QString message = checkFactor(static_cast<Factor>(index), m_factorBox[index]->text());
    if (message.isEmpty())
        return true;
    warn(message);
    return false;
}

FoodEdit FormSyokuhin::currentEdit() const
{
    FoodEdit edit;
    // The reading is converted to half-width katakana here, both for saving and for the comparison
    // with m_loaded.
    edit.yomi = toHalfWidthKatakana(m_textYomi->text());
    edit.siyoKeisu = m_factorBox[0]->text();
    edit.choriKeisu = m_factorBox[1]->text();
    edit.hachuKeisu = m_factorBox[2]->text();
    edit.tandoku = m_optionTandoku->isChecked();
    edit.hachu = m_optionHachu->isChecked();
    edit.jituryo = m_optionJituryo->isChecked();
    edit.siyoTani = m_unitCombo[0]->currentText();
    edit.choriTani = m_unitCombo[1]->currentText();
    edit.hachuTani = m_unitCombo[2]->currentText();
    // A shop combo with nothing selected gives 0 as its key.
    edit.shop1 = m_cmbShop1->currentIndex() >= 0 ? m_cmbShop1->currentData().toInt() : 0;
    edit.shop2 = m_cmbShop2->currentIndex() >= 0 ? m_cmbShop2->currentData().toInt() : 0;
    return edit;
}

std::optional<SaveResult> FormSyokuhin::save()
{
    // Every factor is checked again here, because a box left for OK, or never left, skipped the
    // check on leaving. The first bad factor refuses the entry, and nothing is saved.
    for (int i = 0; i < 3; ++i) {
        const QString message = checkFactor(static_cast<Factor>(i), m_factorBox[i]->text());
        if (!message.isEmpty()) {
            refuseEntry(m_factorBox[i], {QMessageBox::Warning, message, kCaption});
            return std::nullopt;
        }
    }
    DbError err;
    const SaveResult result = saveFood(m_foodId, currentEdit(), &err);
    switch (result) {
    case SaveResult::Saved:
    // BadFactor shows nothing here; like Failed, it keeps the dialog open in onCmdOkClicked.
    case SaveResult::BadFactor:
        break;
    // A food no longer stored gets a warning, and OK still closes the dialog, since there is
    // nothing left to store into.
    case SaveResult::NotFound:
        warn(kFoodNotFound);
        break;
    case SaveResult::Failed:
        // Nothing was written: the dialog stays open so the input is not lost.
        warn(QStringLiteral("食品の登録中にエラーが発生しました。\r") + err.text());
        break;
    }
    return result;
}

void FormSyokuhin::onCmdOkClicked()
{
    const auto result = save();
    // nullopt, from a refused factor, equals neither value, so the dialog stays open.
    if (result == SaveResult::Saved || result == SaveResult::NotFound)
        accept();
}

void FormSyokuhin::closeEvent(QCloseEvent *event)
{
    // At the program's end, a shown and loaded dialog with changes is saved as OK would save it;
    // with no change it just closes.
    if (programEnding() && isVisible() && m_loaded && currentEdit() != *m_loaded) {
        const auto result = save();
        // A refused or failed save cancels the close, so the input stays in front of the user.
        if (result != SaveResult::Saved && result != SaveResult::NotFound) {
            event->ignore();
            return;
        }
        if (result == SaveResult::Saved)
            QTextStream(stderr) << "ZenbakoMain: at the end, stored as its OK stores it: 「" << kCaption << "」 of "
                                << m_lblName->text() << Qt::endl;
        // accept() hides the dialog with the accepted result, so the base handler below does not
        // reject it.
        accept();
    }
    QDialog::closeEvent(event);
}

void FormSyokuhin::onCmdCancelClicked()
{
    reject();
}

void FormSyokuhin::onCommandTaniClicked()
{
    FormTani::showModal(this);
}

void FormSyokuhin::onCommandSyotenClicked()
{
    FormSyoten::showModal(this);
}

bool FormSyokuhin::eventFilter(QObject *watched, QEvent *event)
{
    // Finds which factor box, or which unit combo or its line edit, the event belongs to; -1 means
    // none.
    int factorIndex = -1, unitIndex = -1;
    for (int i = 0; i < 3; ++i) {
        if (watched == m_factorBox[i])
            factorIndex = i;
        if (watched == m_unitCombo[i] || watched == m_unitCombo[i]->lineEdit())
            unitIndex = i;
    }

    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // With a modifier held, Enter falls through to the widget.
        if (isEnter(k) && k->modifiers() == Qt::NoModifier) {
            // Enter moves on as Tab would, a factor once it is taken; it
            // never toggles a check box.
            if (factorIndex < 0 || celledit::FieldCheck::of(m_factorBox[factorIndex])->leave())
                focusNextChild();
            // Enter is consumed in every case, even when a factor refuses and the focus stays.
            return true;
        }
        if (factorIndex >= 0 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Factor boxes take only digits and Backspace; keys that type any
            // other character are dropped (moves and Delete keep working).
            const QString t = k->text();
            // Ctrl and Alt chords pass untouched. Any printable text that is not a single digit is
            // dropped, so typing 1.5 leaves 15.
            const bool printable = !t.isEmpty() && t.at(0).isPrint();
            if (printable && !(t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')))
                return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A focus lost to another window, or to a popup such as the combo's own list, does not
        // count as leaving the unit.
        const bool leavesWindow = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (unitIndex >= 0 && !leavesWindow) {
            QWidget *next = QApplication::focusWidget();
            // Focus moving between the combo and its own line edit stays inside the unit. Leaving
            // it any other way runs onUnitClick, so a typed unit fills its factor too.
            const bool inside = next == m_unitCombo[unitIndex] || next == m_unitCombo[unitIndex]->lineEdit();
            if (!inside)
                onUnitClick(unitIndex);
        }
    }
    // Events not consumed above go on to the watched widget.
    return QDialog::eventFilter(watched, event);
}
