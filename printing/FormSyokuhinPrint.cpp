/*
 * Builds the 献立の一覧印刷 dialog and runs its print flow. The constructor lays out the page list, the
 * 全ﾍﾟｰｼﾞ option and the two option frames, then fills the list with the card pages. It also
 * disables each loaded recipe-card editor screen and keeps guarded pointers to those screens. The
 * list handler and the 全ﾍﾟｰｼﾞ handler each clear the other's choice. onCmdPrintClicked reads the
 * page, order and list choice from the controls, counts the cards, then hands page and order to
 * one of two report previews. closeEvent or the destructor, whichever comes first, re-enables the
 * editors through enableEditor.
 */
#include "printing/FormSyokuhinPrint.h"

#include "printing/CardPrintData.h"
#include "printing/Rep_KondateCardItiranHyo.h"
#include "printing/Rep_KondateCardTourokuItiranHyo.h"
#include "ui/FormBuilder.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Screen name whose loaded instances stay disabled while this dialog exists.
const QString kEditorScreen = screens::FormKondateCard;
// Caption of the three refusals in onCmdPrintClicked; kPrintError below captions the
// database-error and no-data messages.
const QString kSelectError = QStringLiteral("選択エラー");
const QString kPrintError = QStringLiteral("印刷エラー");

// A frame whose caption has its own colour; its option buttons keep the
// usual text colour.
QGroupBox *makeFrame(QWidget *parent, const QString &caption, const QColor &captionColor)
{
    auto *frame = new QGroupBox(caption, parent);
    QPalette pal = frame->palette();
    // The WindowText colour set on the frame's palette colours its caption, but child widgets
    // inherit it too, which makeOption undoes.
    pal.setColor(QPalette::WindowText, captionColor);
    frame->setPalette(pal);
    return frame;
}

QRadioButton *makeOption(QWidget *parent, const QString &text, const QRect &rect)
{
    auto *option = new QRadioButton(text, parent);
    option->setGeometry(rect);
    // A default QWidget's palette replaces the one the option inherits from its coloured frame, so
    // its text does not take the caption colour.
    option->setPalette(QWidget().palette());
    return option;
}

} // namespace

FormSyokuhinPrint::FormSyokuhinPrint(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString(screens::FormSyokuhinPrint));
    setWindowTitle(QStringLiteral("献立の一覧印刷"));
    // Fixed size: every control below is placed with absolute geometry, and nothing reflows it.
    setFixedSize(form::size(6885, 4185));
    FormBuilder f(this);

    m_cmdPrint = f.button(QStringLiteral("印　　刷"), {5160, 2160, 1455, 495}, QStringLiteral("CmdPrint"));
    SetBackColor(m_cmdPrint, QColor(0xC0, 0xFF, 0xFF));

    m_labelPage = f.label(QString(), {480, 288, 1644, 330}, Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("LabelPage"));
    // Without auto-fill, the Window colour set below would not paint the label's background.
    m_labelPage->setAutoFillBackground(true);
    {
        QPalette pal = m_labelPage->palette();
        pal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
        pal.setColor(QPalette::WindowText, Qt::white);
        m_labelPage->setPalette(pal);
    }

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListSyokuhinPage"));
    m_list->setGeometry(form::rect({480, 615, 1650, 3180}));
    // Single selection, because onCmdPrintClicked reads only the first selected item as the page.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    m_optionZen = new QRadioButton(QStringLiteral("全ﾍﾟｰｼﾞ"), this);
    m_optionZen->setObjectName(QStringLiteral("OptionZen"));
    m_optionZen->setGeometry(form::rect({2496, 288, 1260, 300}));
    // It stands alone; the page list is its other choice (cleared by hand).
    m_optionZen->setAutoExclusive(false);

    m_frameKondate = makeFrame(this, QStringLiteral("印刷選択"), QColor(0x00, 0x40, 0x00));
    m_frameKondate->setObjectName(QStringLiteral("FrameKondate"));
    m_frameKondate->setGeometry(form::rect({2304, 768, 2604, 1068}));
    m_optionSel[0] = makeOption(m_frameKondate, QStringLiteral("献立カード一覧"), form::rect({192, 288, 1740, 300}));
    m_optionSel[1] = makeOption(m_frameKondate, QStringLiteral("献立カード一覧（食品）"),
                                form::rect({192, 672, 2316, 300}));

    m_frame1 = makeFrame(this, QStringLiteral("印刷順番"), QColor(0x00, 0x00, 0xFF));
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(form::rect({2280, 2040, 2604, 1068}));
    m_optionSort[0] = makeOption(m_frame1, QStringLiteral("ｺｰﾄﾞ順"), form::rect({192, 288, 1164, 300}));
    m_optionSort[1] = makeOption(m_frame1, QStringLiteral("カナ順"), form::rect({192, 672, 1164, 300}));
    // The index suffix matches the optionSel(index) and optionSort(index) accessors: OptionSel0,
    // OptionSort1 and so on.
    for (int i = 0; i < 2; ++i) {
        m_optionSel[i]->setObjectName(QStringLiteral("OptionSel%1").arg(i));
        m_optionSort[i]->setObjectName(QStringLiteral("OptionSort%1").arg(i));
    }

    m_commandEnd = f.button(QStringLiteral("閉 じ る"), {5160, 3240, 1455, 495}, QStringLiteral("CommandEnd"));
    SetBackColor(m_commandEnd, QColor(0xC0, 0xFF, 0xC0));

    // 印刷 first in the tab order, so it has the focus when the dialog opens.
    setTabOrder(m_cmdPrint, m_list);
    setTabOrder(m_list, m_optionZen);
    setTabOrder(m_optionZen, m_optionSel[0]);
    setTabOrder(m_optionSel[0], m_optionSel[1]);
    setTabOrder(m_optionSel[1], m_optionSort[0]);
    setTabOrder(m_optionSort[0], m_optionSort[1]);
    setTabOrder(m_optionSort[1], m_commandEnd);
    // Focus given to the form itself is passed on to 印刷.
    setFocusProxy(m_cmdPrint);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &FormSyokuhinPrint::onListSyokuhinPageClick);
    // Connected to clicked, not toggled, so the setChecked(false) in the list handler does not
    // call onOptionZenClick back.
    connect(m_optionZen, &QRadioButton::clicked, this, &FormSyokuhinPrint::onOptionZenClick);
    connect(m_cmdPrint, &QPushButton::clicked, this, &FormSyokuhinPrint::onCmdPrintClicked);
    connect(m_commandEnd, &QPushButton::clicked, this, &FormSyokuhinPrint::onCommandEndClicked);

    // Form_Load
    m_labelPage->setText(QStringLiteral("献立ﾍﾟｰｼﾞ"));
    // On a load error a message is shown and the list stays empty; the dialog still opens.
    LoadKondatePageList();
    // Each editor is disabled and remembered through a QPointer, so enableEditor can skip one that
    // has been destroyed in the meantime.
    for (QWidget *editor : loadedScreens(kEditorScreen)) {
        editor->setEnabled(false);
        m_disabledEditors << editor;
    }
}

FormSyokuhinPrint::~FormSyokuhinPrint()
{
    // Covers destruction without a close event. If closeEvent has already run, the list is empty
    // and this does nothing.
    enableEditor();
}

FormSyokuhinPrint *FormSyokuhinPrint::Show()
{
    // The loop only looks at the first loaded instance. It raises that instance and returns it, so
    // no second dialog is made while one is loaded.
    for (QWidget *w : loadedScreens(QString(screens::FormSyokuhinPrint))) {
        raiseLoadedScreen(QString(screens::FormSyokuhinPrint));
        return qobject_cast<FormSyokuhinPrint *>(w);
    }
    // With none loaded, a new dialog without a parent is shown and centred, with the focus on 印刷.
    auto *form = new FormSyokuhinPrint;
    showChildScreen(form);
    CenterForm(form);
    form->m_cmdPrint->setFocus();
    return form;
}

void FormSyokuhinPrint::LoadKondatePageList()
{
    m_list->clear();
    DbError err;
    // An empty result means failure, and err then holds the database error.
    const auto pages = cardprint::loadCardPages(&err);
    if (!pages) {
        showDbError(QStringLiteral("献立ページの読み込み中にエラーが発生しました。"), err, kPrintError);
        return;
    }
    for (const cardprint::CardPage &p : *pages) {
        auto *item = new QListWidgetItem(p.name, m_list);
        // The page number is stored in UserRole; selectPage and onCmdPrintClicked read it from
        // there, not from the row index.
        item->setData(Qt::UserRole, p.pg);
    }
}

bool FormSyokuhinPrint::selectPage(qint32 pg)
{
    for (int i = 0; i < m_list->count(); ++i) {
        // The first entry with that page number wins. When none matches, the result is false and
        // the selection is left as it is.
        if (m_list->item(i)->data(Qt::UserRole).toInt() == pg) {
            m_list->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return false;
}

void FormSyokuhinPrint::onListSyokuhinPageClick()
{
    // The check matters because clearing the selection in onOptionZenClick also fires this slot;
    // 全ﾍﾟｰｼﾞ must then stay checked.
    if (!m_list->selectedItems().isEmpty())
        m_optionZen->setChecked(false);
}

void FormSyokuhinPrint::onOptionZenClick()
{
    // An option button stays set when clicked again.
    m_optionZen->setChecked(true);
    // Both steps are needed: clearSelection removes the highlight, and the Clear on row -1 also
    // drops the current item, so selectedItems() comes back empty.
    m_list->clearSelection();
    m_list->setCurrentRow(-1, QItemSelectionModel::Clear);
}

void FormSyokuhinPrint::onCmdPrintClicked()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // The checks go page, then order, then list choice. The first one that fails refuses with that
    // control and returns before any database access.
    if (!m_optionZen->isChecked() && selected.isEmpty()) {
        // The page is chosen in the list (or 全ﾍﾟｰｼﾞ beside it), not with 印刷 again.
        refuseEntry(m_list, {QMessageBox::Critical, QStringLiteral("献立ページﾞを指定するか、全ページを指定して下さい．"),
                             kSelectError, QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    if (!m_optionSort[0]->isChecked() && !m_optionSort[1]->isChecked()) {
        refuseEntry(m_optionSort[0], {QMessageBox::Critical, QStringLiteral("印刷する順番を指定して下さい．"), kSelectError,
                                      QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    if (!m_optionSel[0]->isChecked() && !m_optionSel[1]->isChecked()) {
        refuseEntry(m_optionSel[0], {QMessageBox::Critical, QStringLiteral("印刷選択を指定して下さい．"), kSelectError,
                                     QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    // Example: with カナ順 checked, order is 1 and the title is kTitleByReading; only
    // Rep_KondateCardItiranHyo receives the title.
    const bool byNumber = m_optionSort[0]->isChecked();
    const qint16 order = byNumber ? 0 : 1;
    const QString title = byNumber ? cardprint::kTitleByNumber : cardprint::kTitleByReading;
    // 全ﾍﾟｰｼﾞ leaves nothing selected, which gives kAllPages. Otherwise the selected row's page
    // number is used, narrowed to qint16.
    const qint16 page = selected.isEmpty() ? cardprint::kAllPages
                                           : qint16(selected.first()->data(Qt::UserRole).toInt());

    DbError err;
    // Counting first turns a page without cards into a message instead of an empty preview.
    const auto count = cardprint::countCards(page, &err);
    if (!count) {
        showDbError(QStringLiteral("献立カードの読み込み中にエラーが発生しました。"), err, kPrintError);
        return;
    }
    if (*count == 0) {
        MsgCritical(QStringLiteral("印刷するデータが見つかりません．"), kPrintError);
        return;
    }
    // The first list choice opens Rep_KondateCardTourokuItiranHyo with page and order only; the
    // second also passes the sort title.
    if (m_optionSel[0]->isChecked())
        Rep_KondateCardTourokuItiranHyo::MeShow(page, order);
    else
        Rep_KondateCardItiranHyo::MeShow(title, page, order);
}

void FormSyokuhinPrint::onCommandEndClicked()
{
    unloadScreen(this);
}

void FormSyokuhinPrint::closeEvent(QCloseEvent *event)
{
    // Form_Unload, by 閉 じ る or by the close box alike.
    QWidget::closeEvent(event);
    // Only an accepted close re-enables the editors; an ignored close leaves them disabled and the
    // dialog open.
    if (event->isAccepted())
        enableEditor();
}

void FormSyokuhinPrint::enableEditor()
{
    // std::as_const keeps the range loop from detaching the list.
    for (const QPointer<QWidget> &editor : std::as_const(m_disabledEditors))
        if (editor)
            editor->setEnabled(true);
    // Emptying the list makes the later call from the destructor a no-op.
    m_disabledEditors.clear();
}
