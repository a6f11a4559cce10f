/*
 * Shows a date index over the loaded menu editor and moves the editor to the chosen day. The
 * constructor builds the department and diet-kind combos, a hidden combo of meal names whose order
 * fixes the columns, a heading and the list. It then loads departments and meal names and builds
 * the heading. A department change reloads the diet kinds before the list is refilled.
 * RefreshMokuji fills the list lines and m_dates together, so a row number is also an index into
 * m_dates, and onCommandIdoClick relies on that pairing.
 */
#include "menu/FormMokujiItiran.h"

#include "menu/EntryCombo.h"
#include "menu/KondateEditorLink.h"
#include "menu/KondateSession.h"
#include "menu/MokujiItiran.h"
#include "ui/FormBuilder.h"
#include "ui/OpenerLock.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
// The fixed-pitch font of the heading and the lines: a full-width character
// is two cells wide, so the blank-filled cells line up.
QFont indexFont()
{
    QFont font(QStringLiteral("BIZ UDGothic"));
    font.setPointSizeF(9.75);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}
} // namespace

void FormMokujiItiran::Show()
{
    KondateEditorLink *editor = KondateEditorLink::loaded();
    if (!editor)
        return;
    // A true result returns here, so no second index is built beside one already open.
    if (raiseLoadedScreen(QStringLiteral("FormMokujiItiran")))
        return;
    auto *index = new FormMokujiItiran(editor);
    index->setAttribute(Qt::WA_DeleteOnClose);
    index->show();
}

// No parent: the editor is disabled while the index is open, and a disabled
// parent would disable the index with it.
FormMokujiItiran::FormMokujiItiran(KondateEditorLink *editor)
    : QDialog(nullptr), m_editor(editor->editorWindow()), m_link(editor), m_mode(editor->session()->mode())
{
    setObjectName(QStringLiteral("FormMokujiItiran"));
    setWindowTitle(QStringLiteral("目次一覧表示"));
    setFixedSize(form::size(9600, 7440));

    FormBuilder f(this);
    f.label(QStringLiteral("部門"), {240, 210, 600, 300}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label1"));
    m_comboBumon = f.combo({840, 180, 3000, 360}, QStringLiteral("ComboBumon"));
    f.label(QStringLiteral("食種"), {4200, 210, 600, 300}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label2"));
    m_comboSyokusyu = f.combo({4800, 180, 3000, 360}, QStringLiteral("ComboSyokusyu"));
    // The meal names only give the columns: no label, no handler, not shown.
    m_comboSyokuBetu = new QComboBox(this);
    m_comboSyokuBetu->setObjectName(QStringLiteral("ComboSyokuBetu"));
    m_comboSyokuBetu->setVisible(false);

    m_labelTitle = f.label(QString(), {240, 720, 9120, 300}, Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("LabelTitle"));
    m_listKondate = new QListWidget(this);
    m_listKondate->setObjectName(QStringLiteral("ListKondate"));
    m_listKondate->setGeometry(form::rect({240, 1020, 9120, 5520}));
    m_listKondate->setUniformItemSizes(true);
    // Both get the same fixed-pitch font, so the heading's columns fall over the columns of each
    // line.
    for (QWidget *w : {static_cast<QWidget *>(m_labelTitle), static_cast<QWidget *>(m_listKondate)})
        w->setFont(indexFont());
    // The heading starts where the list's text does.
    m_labelTitle->setIndent(m_listKondate->frameWidth() + 2);

    QPushButton *ido = f.button(QStringLiteral("日付に移動"), {5520, 6720, 1800, 450}, QStringLiteral("CommandIdo"));
    QPushButton *end = f.button(QStringLiteral("閉 じ る"), {7560, 6720, 1800, 450}, QStringLiteral("CommandEnd"));
    for (QPushButton *b : {ido, end})
        b->setAutoDefault(false);

    // A negative index comes from a cleared combo and is ignored. The diet kinds are reloaded
    // first because RefreshMokuji reads the diet-kind combo's current data.
    connect(m_comboBumon, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0)
            return;
        LoadMokujiSyokusyu();
        RefreshMokuji();
    });
    // LoadMokujiSyokusyu blocks this combo's signals while refilling it, so a department change
    // refreshes the list once, through the handler above, and not a second time here.
    connect(m_comboSyokusyu, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            RefreshMokuji();
    });
    connect(m_listKondate, &QListWidget::itemDoubleClicked, this, [this] { onCommandIdoClick(); });
    connect(ido, &QPushButton::clicked, this, [this] { onCommandIdoClick(); });
    connect(end, &QPushButton::clicked, this, &FormMokujiItiran::onCommandEndClick);

    // Load. The editor waits while the index is open, the index in front
    // of it with the keys.
    CenterForm(this);
    new OpenerLock(this, m_editor);
    LoadMokujiBumon();
    LoadMokujiSyokuji();
    QStringList names;
    // The heading takes the meal names in combo order, which is the same order RefreshMokuji uses
    // for the columns of each line.
    for (int i = 0; i < m_comboSyokuBetu->count(); ++i)
        names << m_comboSyokuBetu->itemText(i);
    m_labelTitle->setText(mokuji::headingText(names));
    // With no departments nothing further happens here, so the diet-kind combo and the list stay
    // empty.
    if (m_comboBumon->count() > 0)
        m_comboBumon->setCurrentIndex(0);
}

FormMokujiItiran::~FormMokujiItiran() = default;

void FormMokujiItiran::LoadMokujiBumon()
{
    QList<PickEntry> list;
    DbError err;
    // On a failed read the message is shown and the combo keeps whatever entries it had.
    if (!mokuji::readBumonList(m_mode, &list, &err)) {
        ::showDbError(QStringLiteral("部門を読めませんでした。"), err);
        return;
    }
    kondate::listEntriesQuietly(m_comboBumon, list);
}

// The diet kinds of the chosen department; the chosen diet kind stays when
// the department has it too, otherwise the first is chosen.
void FormMokujiItiran::LoadMokujiSyokusyu()
{
    // Taken before the clear. It is invalid when nothing was chosen, which makes keep -1. For
    // example, diet id 5 found at index 2 of the new list gives index 2; an id that is absent
    // gives index 0, or -1 if the new list is empty.
    const QVariant before = m_comboSyokusyu->currentData();
    QList<PickEntry> list;
    DbError err;
    // A failed read returns before the clear, so the previous department's diet kinds stay listed.
    if (!mokuji::readSyokusyuList(m_mode, m_comboBumon->currentData().toInt(), &list, &err)) {
        ::showDbError(QStringLiteral("食種を読めませんでした。"), err);
        return;
    }
    const QSignalBlocker block(m_comboSyokusyu);
    m_comboSyokusyu->clear();
    for (const PickEntry &e : list)
        m_comboSyokusyu->addItem(e.name.toString(), e.id);
    const int keep = before.isValid() ? m_comboSyokusyu->findData(before) : -1;
    m_comboSyokusyu->setCurrentIndex(keep >= 0 ? keep : (list.isEmpty() ? -1 : 0));
}

void FormMokujiItiran::LoadMokujiSyokuji()
{
    QList<PickEntry> list;
    DbError err;
    if (!mokuji::readSyokujiList(m_mode, &list, &err)) {
        ::showDbError(QStringLiteral("食事名を読めませんでした。"), err);
        return;
    }
    m_comboSyokuBetu->clear();
    for (const PickEntry &e : list)
        m_comboSyokuBetu->addItem(e.name.toString(), e.id);
}

void FormMokujiItiran::RefreshMokuji()
{
    setMainMousePointer(11);
    // With either combo unchosen, the list and m_dates are left exactly as they were, not cleared.
    if (m_comboBumon->currentIndex() >= 0 && m_comboSyokusyu->currentIndex() >= 0) {
        m_listKondate->clear();
        m_dates.clear();
        const int bumonId = m_comboBumon->currentData().toInt();
        const int syuId = m_comboSyokusyu->currentData().toInt();
        QList<QDate> dates;
        mokuji::DishCounts counts;
        DbError err;
        // Both reads must succeed. After a failure the list is already cleared and m_dates is
        // empty, so nothing stale can be chosen.
        if (!mokuji::readDates(m_mode, bumonId, &dates, &err)
            || !mokuji::readDishCounts(m_mode, bumonId, syuId, &counts, &err)) {
            // The pointer is reset on both ways out of this method.
            setMainMousePointer(0);
            ::showDbError(QStringLiteral("献立の一覧を読めませんでした。"), err);
            return;
        }
        QList<int> columns;
        for (int i = 0; i < m_comboSyokuBetu->count(); ++i)
            columns << m_comboSyokuBetu->itemData(i).toInt();
        for (const QDate &d : dates)
            m_listKondate->addItem(mokuji::lineText(d, columns, counts.value(d)));
        // Assigned only after all lines are added. Line i shows m_dates[i].
        m_dates = dates;
    }
    setMainMousePointer(0);
}

bool FormMokujiItiran::onCommandIdoClick()
{
    const int row = m_listKondate->currentRow();
    // This refuses four cases: no current row, a row beyond m_dates (for example after a failed
    // refresh), a current line that is not selected, and an editor window that has already been
    // destroyed, which leaves the QPointer null.
    if (row < 0 || row >= m_dates.size() || !m_listKondate->currentItem()->isSelected() || !m_editor)
        return false;
    const QDate day = m_dates.at(row);
    // The editor's shown dish is saved before its slot changes; a refused
    // save (its own message shown) keeps both windows as they are.
    if (!m_link->session()->SaveKyusyoku())
        return false;
    // A date the editor does not list shows a warning with the date written out, and the index
    // stays open.
    if (!m_link->session()->slotChoices()->chooseListedDay(day)) {
        MsgBox(QStringLiteral("%1は献立画面の日付の一覧にありません．").arg(day.toString(QStringLiteral("yyyy年M月d日"))),
               QMessageBox::Warning, QStringLiteral("日付に移動"));
        return false;
    }
    // Show set WA_DeleteOnClose, so closing also deletes the index.
    close();
    return true;
}

void FormMokujiItiran::onCommandEndClick()
{
    close();
}
