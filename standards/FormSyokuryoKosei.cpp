/*
 * Works out the food-group composition of one department and diet kind pair, using a list of class
 * groups (ListBunrui), four ratio boxes, a grid of the chosen class group's rows through
 * CompositionGridModel, and labels for the subtotal, the totals and the pair's standards. Choosing
 * a pair first runs leavePair, which stores the grid row and offers to register changed usage;
 * showSyokusyu then loads the standards and ratios, computes the group averages and shows the
 * current class group. Usage written in the grid sets HenkouFlag and records the pair in
 * m_changed, so usageQuestion can register that pair when it is left or the screen closes.
 */
#include "standards/FormSyokuryoKosei.h"

#include "standards/TargetTables.h"

#include "base/Format.h"
#include "masters/MasterLists.h"
#include "report/ReportFilePrint.h"
#include "ui/CellEditing.h"
#include "ui/ImeSwitch.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace standards {

namespace {
const QString kTitle = QStringLiteral("食品群別食料構成の算出");

// Columns of the grid in twips: 食品群, 使用量, 熱量, 蛋白質, 脂肪.
constexpr int kGridX = 2940;
// Top of the grid; the header labels sit 330 above it.
constexpr int kGridY = 1080;
constexpr int kColumnWidths[] = {2700, 1140, 1140, 1140, 1140};
// Width added to the grid for its vertical scroll bar.
constexpr int kScrollBar = 300;

// Left edge of grid column c is the grid's x plus a 30 inset plus the widths before c; columnX(2)
// = 2940 + 30 + 2700 + 1140 = 6810.
int columnX(int c)
{
    int x = kGridX + 30;
    for (int i = 0; i < c; ++i)
        x += kColumnWidths[i];
    return x;
}

QString ratioText(const QVariant &v)
{
    // A null or invalid value gives an empty box; any other value is shown with up to 15
    // significant digits, so 25.5 shows as 25.5 and 20 as 20.
    return v.isNull() || !v.isValid() ? QString() : QString::number(v.toDouble(), 'g', 15);
}

// The hourglass for the whole program while an operation runs.
struct Hourglass {
    // Override cursors stack, so each Hourglass restores only its own; leaving its scope restores
    // it, even on an early return.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};
} // namespace

FormSyokuryoKosei::FormSyokuryoKosei(QWidget *parent) : StandardsScreen(parent)
{
    setObjectName(QStringLiteral("FormSyokuryoKosei"));
    setWindowTitle(kTitle);
    setFixedSize(form::size(10560, 8040));
    FormBuilder f(this);

    makeLabel(f, QStringLiteral("部門"), {240, 240, 600, 360});
    ComboBumon = f.combo({840, 225, 2880, 390}, QStringLiteral("ComboBumon"));
    makeLabel(f, QStringLiteral("食種"), {3960, 240, 600, 360});
    ComboSyokusyu = f.combo({4560, 225, 2880, 390}, QStringLiteral("ComboSyokusyu"));

    auto *frameBunrui = new QGroupBox(QStringLiteral("食品分類"), this);
    frameBunrui->setGeometry(form::rect({240, 780, 2520, 2760}));
    ListBunrui = new QListWidget(frameBunrui);
    ListBunrui->setObjectName(QStringLiteral("ListBunrui"));
    ListBunrui->setGeometry(form::rect({120, 300, 2280, 2340}));
    form::setFocusColours(ListBunrui, form::FocusColours::Field);

    auto *frameRatio = new QGroupBox(QStringLiteral("単位（％）"), this);
    frameRatio->setGeometry(form::rect({240, 3660, 2520, 3360}));
    FormBuilder r(frameRatio, this);
    const QStringList captions{QStringLiteral("穀類ｴﾈﾙｷﾞｰ比"), QStringLiteral("動物蛋白比"),
                               QStringLiteral("副食摂取する蛋白と蛋白性食品の比"), QStringLiteral("脂肪ｴﾈﾙｷﾞｰ比")};
    const QStringList names{QStringLiteral("TextKokuruiEne"), QStringLiteral("TextDobutuTanpaku"),
                            QStringLiteral("TextFukusyoku"), QStringLiteral("TextSiboEne")};
    // Tops of the four rows; the third caption wraps over 720, so its box is lowered by 180 to sit
    // beside the middle, at 1740 + 180 = 1920.
    const int tops[] = {300, 1020, 1740, 2580};
    for (int i = 0; i < 4; ++i) {
        QLabel *l = makeLabel(r, captions[i], {120, tops[i], 1440, i == 2 ? 720 : 360});
        l->setWordWrap(true);
        QLineEdit *box = makeValueBox(r, names[i], {1620, tops[i] + (i == 2 ? 180 : 0), 780, 360});
        form::setFocusColours(box, form::FocusColours::Field);
        box->installEventFilter(this);
        // The index in m_ratioBoxes is the class group number used by ratioBoxLeft,
        // composition::ratioColumn and target.focusBox, so this order matters.
        m_ratioBoxes << box;
    }
    TextKokuruiEne = m_ratioBoxes[0];
    TextDobutuTanpaku = m_ratioBoxes[1];
    TextFukusyoku = m_ratioBoxes[2];
    TextSiboEne = m_ratioBoxes[3];

    // The grid under its header labels, and the rows 小計, 総量 and 基準量.
    const QStringList heads{QStringLiteral("食　品　群"), QStringLiteral("使用量"), QStringLiteral("熱　量"),
                            QStringLiteral("蛋白質"), QStringLiteral("脂　肪")};
    for (int c = 0; c < 5; ++c)
        f.label(heads[c], {columnX(c), kGridY - 330, kColumnWidths[c], 300}, Qt::AlignCenter);
    m_model = new CompositionGridModel(this);
    DBGridSyokuhinGun = new CompositionGrid(m_model, this, this);
    // 60 for the border, plus the scroll bar and the column widths: 60 + 300 + 7260 = 7620.
    int gridWidth = 60 + kScrollBar;
    for (int w : kColumnWidths)
        gridWidth += w;
    DBGridSyokuhinGun->setGeometry(form::rect({kGridX, kGridY, gridWidth, 3900}));
    DBGridSyokuhinGun->setColumnWidthsTwips(QList<int>(std::begin(kColumnWidths), std::end(kColumnWidths)));

    const QStringList rowNames{QStringLiteral("小　計"), QStringLiteral("総　量"), QStringLiteral("基準量")};
    for (int row = 0; row < 3; ++row) {
        // The rows start 60 below the grid's bottom edge at 4980, so they sit at 5040, 5430 and
        // 5820.
        const int y = kGridY + 3960 + row * 390;
        makeLabel(f, rowNames[row], {columnX(0), y, kColumnWidths[0], 360}, true)->setAlignment(Qt::AlignCenter);
        // Each list gets four entries for columns 1 to 4, so index i is column i + 1, and
        // LabelKijunRyo[0] stays null.
        QList<QLabel *> &labels = row == 0 ? LabelSyoKei : row == 1 ? LabelSoRyo : LabelKijunRyo;
        for (int c = 1; c < 5; ++c) {
            if (row == 2 && c == 1) {
                labels << nullptr; // no 基準量 under 使用量
                continue;
            }
            QLabel *l = f.label(QString(), {columnX(c), y, kColumnWidths[c] - 30, 360}, Qt::AlignRight | Qt::AlignVCenter);
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            labels << l;
        }
    }

    m_picMokuhyo = new QFrame(this);
    m_picMokuhyo->setObjectName(QStringLiteral("picMokuhyo"));
    static_cast<QFrame *>(m_picMokuhyo)->setFrameShape(QFrame::Box);
    // The target frame starts under the second grid column, at y = 6270.
    m_picMokuhyo->setGeometry(form::rect({columnX(1), kGridY + 5190, 4500, 780}));
    FormBuilder p(m_picMokuhyo, this);
    LabelTitle = p.label(QStringLiteral("目標値"), {60, 30, 900, 330}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LabelTitle"));
    LabelMokuhyo = p.label(QString(), {1020, 30, 3360, 330}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LabelMokuhyo"));
    LabelComment = p.label(QString(), {1020, 390, 3360, 330}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LabelComment"));

    CommandInit = f.button(QStringLiteral("初 期 化"), {240, 7260, 1680, 495}, QStringLiteral("CommandInit"));
    CommandInit->setToolTip(QStringLiteral("使用量を初期化します。"));
    CommandPrint = f.button(QStringLiteral("標準量印刷"), {2040, 7260, 1680, 495}, QStringLiteral("CommandPrint"));
    CommandPrint->setToolTip(QStringLiteral("標準量を印刷します。"));
    CommandToroku = f.button(QStringLiteral("栄養量登録"), {6840, 7260, 1680, 495}, QStringLiteral("CommandToroku"));
    CommandToroku->setToolTip(QStringLiteral("栄養量を登録します。"));
    CommandEnd = f.button(QStringLiteral("閉 じ る"), {8640, 7260, 1680, 495}, QStringLiteral("CommandEnd"));
    CommandEnd->setToolTip(QStringLiteral("このフォームを閉じます。"));

    // The chosen index is passed on because leavePair first puts both lists back to the pair being
    // left, and only then does the handler apply the index.
    connect(ComboBumon, &QComboBox::activated, this, [this](int i) { onComboBumonClick(i); });
    connect(ComboSyokusyu, &QComboBox::activated, this, [this](int i) { onComboSyokusyuClick(i); });
    // The arrow keys choose a class group as a click does. A click on
    // another entry makes it current while the button is down (the press,
    // or the focus the press gives the list), which shows its class group;
    // the click that release ends does not show it again, so a refused
    // ratio box gets one box per click.
    ListBunrui->viewport()->installEventFilter(this);
    connect(ListBunrui, &QListWidget::currentRowChanged, this, [this](int row) {
        // A change made while the list lacks the focus, such as Form_Activate's setCurrentRow, is
        // ignored here; a row of -1 means no entry.
        if (row < 0 || !ListBunrui->hasFocus())
            return;
        // A change while a mouse button is down comes from a press; the flag makes the click that
        // follows skip a second showing, while keyboard changes leave it false.
        m_shownByPress = QApplication::mouseButtons() != Qt::NoButton;
        onListBunruiClick();
    });
    connect(ListBunrui, &QListWidget::itemClicked, this, [this] {
        // A click on the entry that is already current changes no row, so it is shown from here.
        if (!std::exchange(m_shownByPress, false))
            onListBunruiClick();
    });
    connect(CommandInit, &QPushButton::clicked, this, [this] { onCommandInitClick(); });
    connect(CommandPrint, &QPushButton::clicked, this, [this] { onCommandPrintClick(); });
    connect(CommandToroku, &QPushButton::clicked, this, [this] { onCommandTorokuClick(); });
    // Each usage write in the grid updates the sums and marks the change.
    connect(m_model, &CompositionGridModel::usageWritten, this, [this] { onUsageWritten(); });
    connect(CommandEnd, &QPushButton::clicked, this, [this] { leaveTo(QString(screens::FormKakusyu)); });
    connect(DBGridSyokuhinGun, &CompositionGrid::entered, this, [this] {
        // While the grid has the focus it takes the field focus colours and the IME is off.
        FieldFocusOn(DBGridSyokuhinGun);
        ImeOff(this);
    });
    connect(DBGridSyokuhinGun, &CompositionGrid::left, this, [this] {
        FieldFocusOff(DBGridSyokuhinGun);
        // The grid reads its rows again (a refused row stays as typed).
        if (DBGridSyokuhinGun->leaveCurrentRow())
            DBGridSyokuhinGun->refresh();
    });

    // Form_Load
    LabelComment->clear();
    // Nothing is enabled until a pair loads; LoadBumon shows the first pair while the class list
    // is still empty, so no class group shows until Form_Activate selects one.
    noPair();
    LoadBumon();
    // A failure to add the group rows is reported, and loading goes on.
    AddGunRows();
    LoadBunrui();
}

void FormSyokuryoKosei::showEvent(QShowEvent *event)
{
    StandardsScreen::showEvent(event);
    // A dynamic property marks the hook, so repeated shows connect it only once.
    static const char *const kHooked = "zenbakoActivateHooked";
    if (property(kHooked).toBool())
        return;
    setProperty(kHooked, true);
    // Inside an MDI area the screen follows its sub-window's activation; outside one,
    // Form_Activate runs on the first show only.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (QMdiArea *area = sub->mdiArea()) {
            // Coming back from another screen selects the cereals again; a
            // message box closing does not count.
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow *w) {
                if (!w)
                    return;
                // again is true only when this sub-window becomes active after a different one
                // was; a null w is ignored, so m_lastActive keeps the last real sub-window.
                const bool again = w == sub && m_lastActive != sub;
                m_lastActive = w;
                if (again)
                    Form_Activate();
            });
            // If this sub-window is already active at the first show, no signal will come, so the
            // class group is selected now.
            if (area->activeSubWindow() == sub) {
                m_lastActive = sub;
                Form_Activate();
            }
            return;
        }
    }
    Form_Activate();
}

void FormSyokuryoKosei::Form_Activate()
{
    // Selects the first class group and shows it directly, since currentRowChanged is ignored
    // while the list lacks the focus.
    if (ListBunrui->count() == 0)
        return;
    ListBunrui->setCurrentRow(0);
    onListBunruiClick();
}

void FormSyokuryoKosei::LoadBumon()
{
    QList<PickEntry> list;
    DbError err;
    // Whatever was read is listed, even after a reported error; the first department is then
    // chosen as if the user had picked it.
    if (!department::readPickList(&list, &err))
        ::showDbError(QStringLiteral("部門の読み込み中にエラーが発生しました。"), err, kTitle);
    for (const PickEntry &e : list)
        ComboBumon->addItem(e.name.toString(), e.id);
    if (ComboBumon->count() > 0)
        onComboBumonClick(0);
}

void FormSyokuryoKosei::LoadSyokusyu()
{
    ComboSyokusyu->clear();
    QList<PickEntry> list;
    DbError err;
    if (!dietkind::readPickList(ComboBumon->currentData().toInt(), &list, &err))
        ::showDbError(QStringLiteral("食種の読み込み中にエラーが発生しました。"), err, kTitle);
    for (const PickEntry &e : list)
        ComboSyokusyu->addItem(e.name.toString(), e.id);
}

void FormSyokuryoKosei::LoadBunrui()
{
    // Signals are blocked so that clearing and refilling fire none of the list handlers; each
    // entry keeps its class group index as user data, and no entry is left current.
    ListBunrui->blockSignals(true);
    ListBunrui->clear();
    for (int i = 0; i < composition::kClassGroupCount; ++i) {
        auto *item = new QListWidgetItem(composition::classGroups()[i].label, ListBunrui);
        item->setData(Qt::UserRole, i);
    }
    ListBunrui->setCurrentRow(-1);
    ListBunrui->clearSelection();
    ListBunrui->blockSignals(false);
}

void FormSyokuryoKosei::selectCurrentPair()
{
    if (!m_current) {
        return;
    }
    ComboBumon->setCurrentIndex(ComboBumon->findData(m_current->bumonId));
    // The diet-kind list is reloaded for the department just selected when it lacks m_current's
    // kind or has no selection.
    if (ComboSyokusyu->findData(m_current->syokusyuId) < 0 || ComboSyokusyu->currentIndex() < 0)
        LoadSyokusyu();
    ComboSyokusyu->setCurrentIndex(ComboSyokusyu->findData(m_current->syokusyuId));
}

bool FormSyokuryoKosei::leavePair()
{
    // The lists show the pair being left while the grid row is stored and
    // the usage question is asked.
    selectCurrentPair();
    // Returns false when the grid refuses its row or a wanted registration fails; the lists then
    // stay on the pair being left.
    return DBGridSyokuhinGun->leaveCurrentRow() && usageQuestion();
}

void FormSyokuryoKosei::onComboBumonClick(int index)
{
    if (!leavePair())
        return;
    // The list takes the user's choice only after leavePair succeeds.
    ComboBumon->setCurrentIndex(index);
    if (index < 0)
        return;
    LoadSyokusyu();
    // The first diet kind is shown; a department without kinds leaves no pair.
    if (ComboSyokusyu->count() > 0)
        showSyokusyu(0);
    else
        noPair();
}

void FormSyokuryoKosei::onComboSyokusyuClick(int index)
{
    if (!leavePair())
        return;
    showSyokusyu(index);
}

void FormSyokuryoKosei::showSyokusyu(int index)
{
    ComboSyokusyu->setCurrentIndex(index);
    if (index < 0)
        return;
    // The order matters: ShowKijunRyo sets m_current and the standards, MakeGunHeikin needs
    // m_current, and onListBunruiClick then shows the current class group of the new pair.
    ShowKijunRyo();
    MakeGunHeikin();
    onListBunruiClick();
}

// While no pair is chosen nothing shows a pair's values and nothing writes.
void FormSyokuryoKosei::noPair()
{
    m_current.reset();
    // m_kijun is value-initialized, so targetInputs gets no stale standards while no pair is
    // chosen.
    m_kijun = {};
    for (QLineEdit *b : m_ratioBoxes) {
        b->clear();
        b->setEnabled(false);
    }
    // The model gets no source (class group -1) and is made read-only before the grid rereads it.
    m_model->setSource(std::nullopt, -1);
    m_model->setEditable(false);
    DBGridSyokuhinGun->refresh();
    DBGridSyokuhinGun->setEnabled(false);
    clearSums();
    // Index 0 is the null label under the usage column.
    for (int i = 1; i < 4; ++i)
        LabelKijunRyo[i]->clear();
    CommandInit->setEnabled(false);
    CommandToroku->setEnabled(false);
}

void FormSyokuryoKosei::clearSums()
{
    for (QLabel *l : LabelSyoKei + LabelSoRyo)
        l->clear();
}

void FormSyokuryoKosei::ShowKijunRyo()
{
    // Nothing changes while either list lacks a selection.
    if (ComboBumon->currentIndex() < 0 || ComboSyokusyu->currentIndex() < 0)
        return;
    const Pair pair{ComboBumon->currentData().toLongLong(), ComboSyokusyu->currentData().toLongLong()};
    composition::KijunRyo k;
    DbError err;
    // A read failure leaves no pair.
    if (!composition::loadKijunRyo(pair, &k, &err)) {
        ::showDbError(QStringLiteral("基準栄養量の読み込み中にエラーが発生しました。"), err, kTitle);
        noPair();
        return;
    }
    // True when no pair was current or a different one was; reloading the same pair keeps the
    // grid's rows.
    const bool newPair = m_current != pair;
    m_current = pair;
    m_kijun = k;
    // Energy is shown as ##0, protein and fat as ##0.0, for example 1850, 65.0 and 50.0.
    LabelKijunRyo[1]->setText(Format(QVariant(k.energy), QStringLiteral("##0")));
    LabelKijunRyo[2]->setText(Format(QVariant(k.protein), QStringLiteral("##0.0")));
    LabelKijunRyo[3]->setText(Format(QVariant(k.fat), QStringLiteral("##0.0")));
    // The ratios are in class group order, matching m_ratioBoxes.
    const QVariant ratios[] = {k.kokuruiEne, k.dobutuTanpaku, k.fukusyoku, k.siboEne};
    for (int i = 0; i < 4; ++i) {
        m_ratioBoxes[i]->setText(ratioText(ratios[i]));
        m_ratioBoxes[i]->setEnabled(true);
    }
    m_model->setEditable(true);
    DBGridSyokuhinGun->setEnabled(true);
    CommandInit->setEnabled(true);
    CommandToroku->setEnabled(true);
    if (newPair) {
        // The grid shows the new pair only after its class view.
        m_model->setSource(std::nullopt, -1);
        DBGridSyokuhinGun->refresh();
        clearSums();
    }
}

void FormSyokuryoKosei::AddGunRows()
{
    DbError err;
    if (!composition::addGunRows(&err))
        ::showDbError(QStringLiteral("食品群の追加中にエラーが発生しました。"), err, kTitle);
}

void FormSyokuryoKosei::MakeGunHeikin()
{
    if (!m_current)
        return;
    composition::ProfileResult result;
    DbError err;
    // The pair's own meal records serve as both source and destination; onListBunruiClick may
    // later use another pair as the source.
    if (!composition::makeGunHeikin(*m_current, *m_current, &result, &err)) {
        ::showDbError(QStringLiteral("食品群の平均栄養量の計算中にエラーが発生しました。"), err, kTitle);
        return;
    }
    // NoMeals is reported, but it is not treated as a failed computation.
    if (result == composition::ProfileResult::NoMeals)
        MsgCritical(QStringLiteral("給食が０件のため、平均の栄養量が計算できません．"), QStringLiteral("食料構成エラー"));
}

composition::TargetInputs FormSyokuryoKosei::targetInputs() const
{
    composition::TargetInputs in;
    // The ratio texts are passed as typed, without parsing.
    in.kokuruiText = TextKokuruiEne->text();
    in.dobutuText = TextDobutuTanpaku->text();
    in.fukusyokuText = TextFukusyoku->text();
    in.siboText = TextSiboEne->text();
    // The standards as the 基準量 row shows them.
    in.energyStandard = m_kijun.energy;
    in.proteinStandard = m_kijun.protein;
    return in;
}

void FormSyokuryoKosei::onListBunruiClick()
{
    // The comment line is cleared even when nothing can be shown.
    LabelComment->clear();
    QListWidgetItem *item = ListBunrui->currentItem();
    // A pair and a current class group entry are both needed.
    if (!m_current || !item || ListBunrui->currentRow() < 0)
        return;
    // The grid's current row is stored before another class group replaces it; a refusal keeps the
    // current view.
    if (!DBGridSyokuhinGun->leaveCurrentRow())
        return;
    const Pair pair = *m_current;
    const int group = item->data(Qt::UserRole).toInt();
    DbError err;

    bool has = true;
    // has starts true, so a failed check reports the error and skips the substitute question.
    if (!composition::hasMeals(pair, &has, &err)) {
        ::showDbError(QStringLiteral("献立実績の確認中にエラーが発生しました。"), err, kTitle);
    } else if (!has && !DaitaiFlag) {
        // The profiles may come from the first department's lowest diet kind.
        const Pair source{ComboBumon->itemData(0).toLongLong(), 0};
        // The substitute is the first listed department with its first listed diet kind; with no
        // kinds, the diet kind id stays 0 and its name empty, and a read error there is not
        // reported.
        Pair substitute = source;
        QString syuName;
        QList<PickEntry> kinds;
        dietkind::readPickList(int(source.bumonId), &kinds, &err);
        if (!kinds.isEmpty()) {
            substitute.syokusyuId = kinds.first().id;
            syuName = kinds.first().name.toString();
        }
        const QString question = QStringLiteral("指定された食種の献立実績は検出できませんでした。")
            + ComboBumon->itemText(0) + QStringLiteral("の") + syuName + QStringLiteral("を使用しますか？");
        // Yes sets DaitaiFlag, so the question is not asked again while it stays set, and computes
        // this pair's averages from the substitute pair; No shows the class group without them.
        if (MsgBox(question, QMessageBox::Information, QStringLiteral("食料構成の算出"),
                   QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            DaitaiFlag = true;
            composition::ProfileResult result;
            if (!composition::makeGunHeikin(substitute, pair, &result, &err))
                ::showDbError(QStringLiteral("食品群の平均栄養量の計算中にエラーが発生しました。"), err, kTitle);
        }
    }

    composition::ClassTarget target;
    // classTarget decides whether the target frame shows, its line, the comment, and an optional
    // message naming the ratio box to focus; a message refuses that box.
    if (!composition::classTarget(pair, group, targetInputs(), &target, &err)) {
        ::showDbError(QStringLiteral("目標値の計算中にエラーが発生しました。"), err, kTitle);
    } else {
        m_picMokuhyo->setVisible(target.visible);
        LabelTitle->setVisible(target.visible);
        LabelMokuhyo->setVisible(target.visible);
        // Without a line, the previous target text stays.
        if (target.line)
            LabelMokuhyo->setText(*target.line);
        LabelComment->setText(target.comment);
        if (!target.message.isEmpty())
            refuseEntry(m_ratioBoxes.value(target.focusBox),
                        {QMessageBox::Critical, target.message, QStringLiteral("入力エラー"), QMessageBox::Ok, QMessageBox::Ok});
    }

    // The grid switches to this pair's class group even when the target could not be computed.
    m_model->setSource(pair, group);
    DBGridSyokuhinGun->refresh();
    ShowSyoKei();
    ShowSoRyo();
}

void FormSyokuryoKosei::ShowSyoKei()
{
    // Every row of the class group counts, also those scrolled out of view.
    const QStringList texts = composition::sumTexts(composition::subtotal(m_model->rows()));
    // Text i goes under grid column i + 1.
    for (int i = 0; i < 4; ++i)
        LabelSyoKei[i]->setText(texts[i]);
}

void FormSyokuryoKosei::ShowSoRyo()
{
    if (!m_current)
        return;
    composition::Sums sums;
    DbError err;
    // The totals come from the stored rows of the whole pair, not from the grid's rows.
    if (!composition::totals(*m_current, &sums, &err)) {
        ::showDbError(QStringLiteral("総量の計算中にエラーが発生しました。"), err, kTitle);
        return;
    }
    const QStringList texts = composition::sumTexts(sums);
    for (int i = 0; i < 4; ++i)
        LabelSoRyo[i]->setText(texts[i]);
}

void FormSyokuryoKosei::onCommandInitClick()
{
    // A pair and a stored grid row are both needed before the question is asked.
    if (!m_current || !DBGridSyokuhinGun->leaveCurrentRow())
        return;
    const QString question = QStringLiteral("食品群別食料構成（使用量）を初期化します．．．\r\n"
                                            "実行すると使用量は失われます。\r\nよろしいですか？");
    if (MsgYesNo(question, QStringLiteral("初期化")) != vbYes)
        return;
    composition::ProfileResult result = composition::ProfileResult::Written;
    DbError err;
    bool ok;
    {
        // The hourglass covers only the work and is gone before any message box appears.
        Hourglass wait;
        ok = composition::initializePair(*m_current, &result, &err);
    }
    if (!ok) {
        showDbError(QStringLiteral("初期化中にエラーが発生しました。使用量は元のままです。"), err, QStringLiteral("初期化エラー"));
        return;
    }
    // NoMeals still counts as done, so the views below are refreshed.
    if (result == composition::ProfileResult::NoMeals)
        MsgCritical(QStringLiteral("給食が０件のため、平均の栄養量が計算できません．"), QStringLiteral("食料構成エラー"));
    // The class list is rebuilt with no entry current; the grid keeps its source and rereads its
    // rows.
    LoadBunrui();
    DBGridSyokuhinGun->refresh();
    ShowSyoKei();
    ShowSoRyo();
}

void FormSyokuryoKosei::onCommandPrintClick()
{
    // The report prints only after the grid row is stored.
    if (!DBGridSyokuhinGun->leaveCurrentRow())
        return;
    printReportFile(Report, QStringLiteral("食品群別食料構成.rpt"), QStringLiteral("A4縦"), 4);
}

// Any ratio box holding the focus is stored as if it had been left, then the grid row; the close
// stops when the row is refused or a wanted registration fails.
bool FormSyokuryoKosei::prepareClose()
{
    // The screen's focus child, which stays while another program is in front
    // (a log-out, a kill from a terminal), unlike the application's focus.
    for (int i = 0; i < m_ratioBoxes.size(); ++i)
        if (focusWidget() == m_ratioBoxes[i])
            ratioBoxLeft(i);
    // The program's end asks nothing: the usage is stored with its row, and
    // the nutrients stay as last registered (栄養量登録 registers them).
    return DBGridSyokuhinGun->leaveCurrentRow() && (programEnding() || usageQuestion());
}

void FormSyokuryoKosei::onUsageWritten()
{
    // The change is tied to the pair and the names the lists show at the time of the write, so a
    // later usageQuestion registers that pair even after the lists have moved on.
    HenkouFlag = true;
    if (m_current)
        m_changed = NamedPair{*m_current, ComboBumon->currentText(), ComboSyokusyu->currentText()};
    // The sums follow each write.
    ShowSyoKei();
    ShowSoRyo();
}

bool FormSyokuryoKosei::usageQuestion()
{
    // There is nothing to ask without a recorded change.
    if (!HenkouFlag || !m_changed)
        return true;
    // The flag is cleared before asking; only a failed registration sets it again.
    HenkouFlag = false;
    // No forgets the change and lets the caller go on.
    if (MsgYesNo(QStringLiteral("使用量は変更されています。栄養量の登録を行いますか？"), QStringLiteral("使用量の変更")) != vbYes) {
        m_changed.reset();
        return true;
    }
    // The pair whose usage was changed, whatever the lists show.
    const NamedPair changed = *m_changed;
    // Declined counts as answered: the change is forgotten and the caller goes on. Only Failed
    // keeps the flag and stops the caller, so the question comes again the next time.
    if (registerPair(changed) == Registration::Failed) {
        HenkouFlag = true;
        return false;
    }
    m_changed.reset();
    return true;
}

FormSyokuryoKosei::Registration FormSyokuryoKosei::registerPair(const NamedPair &p)
{
    const QString question = QStringLiteral("〔") + p.bumonName + QStringLiteral("〕〔") + p.syokusyuName
        + QStringLiteral("〕の食品群別食料構成を現在の設定で登録します．") + QLatin1Char('\n') + QLatin1Char('\r')
        + QStringLiteral("よろしいですか？");
    if (MsgYesNo(question, QStringLiteral("登録の問い合わせ")) != vbYes)
        return Registration::Declined;
    DbError err;
    bool ok;
    {
        Hourglass wait;
        ok = composition::registerComposition(p.pair, &err);
    }
    if (!ok) {
        showDbError(QStringLiteral("栄養量の登録中にエラーが発生しました。登録は行われていません。"), err, QStringLiteral("登録エラー"));
        return Registration::Failed;
    }
    // A completed registration clears any pending change, whichever path asked for it.
    HenkouFlag = false;
    m_changed.reset();
    MsgCritical(QStringLiteral("登録が完了しました．"), QStringLiteral("登録の完了"));
    return Registration::Done;
}

void FormSyokuryoKosei::onCommandTorokuClick()
{
    if (!m_current || !DBGridSyokuhinGun->leaveCurrentRow())
        return;
    // The outcome is not needed here.
    registerPair({*m_current, ComboBumon->currentText(), ComboSyokusyu->currentText()});
}

void FormSyokuryoKosei::ratioBoxLeft(int classGroup)
{
    // m_leavingRatio blocks re-entry while a write or its message is under way.
    if (!m_current || m_leavingRatio)
        return;
    m_leavingRatio = true;
    QLineEdit *box = m_ratioBoxes[classGroup];
    const std::optional<double> ratio = parseNumber(box->text());
    // A text that is not a number beeps and stores nothing; the focus is not held.
    if (!ratio) {
        // The stored value stays; the text stays in the box.
        QApplication::beep();
        m_leavingRatio = false;
        return;
    }
    DbError err;
    // composition::ratioColumn maps the box's class group to its column of the target row, and
    // only that column is written.
    if (!writeTargetColumns(*m_current, {{composition::ratioColumn(classGroup), *ratio}}, &err)) {
        showDbError(QStringLiteral("比率を保存できませんでした。"), err, QStringLiteral("比率の登録"));
        m_leavingRatio = false;
        return;
    }
    QListWidgetItem *item = ListBunrui->currentItem();
    // The target line is recomputed only when the current class group is this box's; leaving box 1
    // while group 0 is shown only stores the value.
    if (item && ListBunrui->currentRow() >= 0 && item->data(Qt::UserRole).toInt() == classGroup) {
        QString line;
        if (composition::ratioBoxLine(*m_current, classGroup, *ratio, targetInputs(), &line, &err))
            LabelMokuhyo->setText(line);
        else
            ::showDbError(QStringLiteral("目標値の計算中にエラーが発生しました。"), err, kTitle);
    }
    m_leavingRatio = false;
}

// A mouse release resets m_shownByPress from a zero-time timer, so itemClicked, emitted while the
// release is handled, still sees the flag first.
bool FormSyokuryoKosei::eventFilter(QObject *watched, QEvent *event)
{
    // The click a release ends has been handled (itemClicked) once the
    // release is: a flag of its press goes with it.
    if (watched == ListBunrui->viewport() && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, this, [this] { m_shownByPress = false; });
    // Only the four ratio boxes give a group of 0 or more.
    const int group = m_ratioBoxes.indexOf(qobject_cast<QLineEdit *>(watched));
    if (group >= 0) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Dropped; the grid takes the focus.
                celledit::moveOnTo(DBGridSyokuhinGun);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Losing the focus to window activation or to a popup does not count as leaving the
            // box, so nothing is stored.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // A box of a failed write comes once the focus has moved on
                // (ui/CellEditing.h); a text that is no number only beeps and
                // stays, and the focus goes on.
                const celledit::FieldSave save(qobject_cast<QWidget *>(watched));
                ratioBoxLeft(group);
            }
        }
    }
    // Every event except the swallowed Return and Enter still reaches the base class.
    return StandardsScreen::eventFilter(watched, event);
}

} // namespace standards
