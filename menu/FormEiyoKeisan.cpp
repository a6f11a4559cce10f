/*
 * Lays out the quick nutrition window: header labels, a 21-column line grid and the totals frame.
 * Construction locks the opener and reads the 栄養計算 rows into m_rows and the grid, but computes no
 * totals. setHeader fills the header and recomputes. EiyoCalc passes m_rows and the header's 総数
 * and 食数 texts to eiyo::computeTotals, writes the fifteen total labels and marks the lines that
 * counted 0. The totals are recomputed on every activation, and the window closes only through its
 * own button.
 */
#include "menu/FormEiyoKeisan.h"

#include "base/Format.h"
#include "ui/FormBuilder.h"
#include "ui/OpenerLock.h"
#include "ui/WinLib.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// One function-local hook is shared by every window. setShowHook replaces it, and when it is set,
// showModal calls it instead of exec.
FormEiyoKeisan::ShowHook &showHook()
{
    static FormEiyoKeisan::ShowHook hook;
    return hook;
}
} // namespace

void FormEiyoKeisan::setShowHook(ShowHook hook)
{
    showHook() = std::move(hook);
}

// The window opens modeless and is deleted when closed. Its date, diet kind and meal slots are
// hidden, and with 食数 and 総数 both "1" the servings-per-head ratio is 1. setHeader runs after the
// constructor has loaded the rows, so the first totals cover them.
FormEiyoKeisan *FormEiyoKeisan::showForCard(QWidget *cardEditor, const QString &cardName)
{
    auto *window = new FormEiyoKeisan(cardEditor);
    window->setAttribute(Qt::WA_DeleteOnClose);
    Header h;
    h.showSlot = false;
    h.sosu = QStringLiteral("1");
    h.syokusu = QStringLiteral("1");
    h.kondateMei = cardName;
    window->setHeader(h);
    window->show();
    return window;
}

void FormEiyoKeisan::showModal()
{
    // When a hook is set, showModal neither runs exec nor shows the window itself; the hook
    // decides.
    if (showHook())
        showHook()(*this);
    else
        exec();
}

// No parent: the opener is disabled while the window is open, and a
// disabled parent would disable the window with it.
FormEiyoKeisan::FormEiyoKeisan(QWidget *opener) : QDialog(nullptr)
{
    setObjectName(QStringLiteral("FormEiyoKeisan"));
    setWindowTitle(QStringLiteral("簡易栄養計算"));
    // No close box: the window is left through its own button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Its controls stand where they are placed: a larger window would show
    // nothing more, so it keeps its size (and gets no resize border).
    setFixedSize(980, 560);

    const char *captions[5] = {"日　付", "食　種", "食事名", "食　数", "総　数"};
    // The date box holds the widest "mm月dd日" ("09月09日") whole: the
    // pairs after it stand 150 twips right of the design's places.
    const int captionX[5] = {240, 2310, 4230, 5910, 7590};
    const int valueX[5] = {1080, 3150, 4950, 6630, 8550};
    // Each value label runs up to the next caption, less 6 px. For example, the date value runs
    // from 1080 to 2310. The last value runs 960 beyond its own x.
    for (int i = 0; i < 5; ++i) {
        m_headerCaptions[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        m_headerCaptions[i]->setGeometry(form::px(captionX[i]), form::px(120), form::px(valueX[i] - captionX[i]), 22);
        m_headerValues[i] = new QLabel(this);
        const int nextCaption = i < 4 ? captionX[i + 1] : valueX[i] + 960;
        m_headerValues[i]->setGeometry(form::px(valueX[i]), form::px(120), form::px(nextCaption - valueX[i]) - 6, 22);
        m_headerValues[i]->setFrameShape(QFrame::Panel);
        m_headerValues[i]->setFrameShadow(QFrame::Sunken);
    }
    auto *kondateCaption = new QLabel(QStringLiteral("献立名"), this);
    kondateCaption->setGeometry(form::px(240), form::px(480), form::px(840), 22);
    m_kondateMei = new QLabel(this);
    m_kondateMei->setGeometry(form::px(1080), form::px(480), form::px(4095), 22);
    m_kondateMei->setFrameShape(QFrame::Panel);
    m_kondateMei->setFrameShadow(QFrame::Sunken);

    m_grid = new QTableWidget(0, 21, this);
    m_grid->setObjectName(QStringLiteral("GridEiyoKeisan"));
    m_grid->setGeometry(8, 64, 964, 300);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(20);

    auto *frame = new QGroupBox(QStringLiteral("栄　養　摂　取　量"), this);
    frame->setObjectName(QStringLiteral("Frame4"));
    frame->setGeometry(8, 372, 964, 130);
    for (int k = 0; k < eiyo::kNutrients; ++k) {
        // First row 熱量 and 水分, second row the other thirteen.
        const int col = k < 2 ? k : k - 2;
        const int y = k < 2 ? 22 : 72;
        auto *title = new QLabel(eiyo::nutrientCaptions()[k], frame);
        title->setAlignment(Qt::AlignCenter);
        title->setGeometry(8 + col * 73, y, 70, 20);
        m_labelEiyo[k] = new QLabel(frame);
        m_labelEiyo[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_labelEiyo[k]->setFrameShape(QFrame::Panel);
        m_labelEiyo[k]->setFrameShadow(QFrame::Sunken);
        m_labelEiyo[k]->setGeometry(8 + col * 73, y + 22, 70, 22);
    }
    // The note stays hidden until EiyoCalc finds foods without 使用係数.
    m_noFactorNote = new QLabel(this);
    m_noFactorNote->setObjectName(QStringLiteral("LabelNoFactor"));
    m_noFactorNote->setGeometry(8, 512, 856, 36);
    m_noFactorNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_noFactorNote->setStyleSheet(QStringLiteral("color: #C00000;"));
    m_noFactorNote->hide();
    auto *end = new QPushButton(QStringLiteral("閉 じ る"), this);
    // With autoDefault off, the button does not become the default and does not take Enter.
    end->setAutoDefault(false);
    end->setGeometry(872, 512, 100, 36);
    connect(end, &QPushButton::clicked, this, &FormEiyoKeisan::onCommandEndClick);

    // Load: the opener waits while the window is open, the window in front
    // of it with the keys.
    new OpenerLock(this, opener);
    CenterForm(this);
    // The headers and widths are set before loadLines fills the rows.
    SetEiyoGrid();
    loadLines();
}

FormEiyoKeisan::~FormEiyoKeisan() = default;

void FormEiyoKeisan::SetEiyoGrid()
{
    const char *headers[21] = {"献　　立　　名", "数量", "単位", "係数", "廃棄率", "総量", "熱量",
                               "水分", "動蛋白", "植蛋白", "脂肪", "糖質", "繊維", "ｶﾙｼｳﾑ",
                               "鉄", "ﾅﾄﾘｳﾑ", "VA効力", "VB1", "VB2", "VC", "VD"};
    const int widths[21] = {3375, 1800, 1800, 1800, 960, 495, 735, 960, 675, 750, 735,
                            750, 780, 750, 660, 720, 765, 630, 600, 660, 660};
    QStringList labels;
    for (const char *h : headers)
        labels << QString::fromUtf8(h);
    m_grid->setHorizontalHeaderLabels(labels);
    for (int c = 0; c < 21; ++c)
        m_grid->setColumnWidth(c, form::px(widths[c]));
    m_grid->setCurrentCell(-1, -1);
}

void FormEiyoKeisan::loadLines()
{
    DbError err;
    // After a failed read the error box is shown and m_rows is emptied, so the grid is empty and
    // every total is computed from no lines.
    if (!eiyo::readTable(&m_rows, &err)) {
        showDbError(QStringLiteral("栄養計算の明細を読めませんでした。"), err, QStringLiteral("栄養計算"));
        m_rows.clear();
    }
    m_grid->setRowCount(int(m_rows.size()));
    auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    // The table's numbers are singles: shown as the single holds them.
    auto number = [](const QVariant &v) { return v.isNull() ? QString() : singleText(v.toDouble()); };
    for (int r = 0; r < m_rows.size(); ++r) {
        const eiyo::Row &row = m_rows[r];
        m_grid->setItem(r, 0, new QTableWidgetItem(row.name));
        m_grid->setItem(r, 1, new QTableWidgetItem(row.suryo));
        m_grid->setItem(r, 2, new QTableWidgetItem(text(row.unit)));
        m_grid->setItem(r, 3, new QTableWidgetItem(number(row.factor)));
        m_grid->setItem(r, 4, new QTableWidgetItem(number(row.haiki)));
        auto *check = new QTableWidgetItem;
        // With only ItemIsEnabled, the check shows 単総区分 but the user cannot toggle it.
        check->setFlags(Qt::ItemIsEnabled);
        check->setCheckState(row.allServings ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, 5, check);
        // Nutrient k goes to column 6 + k, matching the headers from 熱量 to VD.
        for (int k = 0; k < eiyo::kNutrients; ++k)
            m_grid->setItem(r, 6 + k, new QTableWidgetItem(number(row.values[k])));
    }
}

void FormEiyoKeisan::setHeader(const Header &h)
{
    const QString values[5] = {h.hiduke, h.syokusyu, h.syokuji, h.syokusu, h.sosu};
    for (int i = 0; i < 5; ++i) {
        m_headerValues[i]->setText(values[i]);
        m_headerCaptions[i]->setVisible(h.showSlot);
        m_headerValues[i]->setVisible(h.showSlot);
    }
    m_kondateMei->setText(h.kondateMei);
    EiyoCalc();
}

void FormEiyoKeisan::EiyoCalc()
{
    // Slot 4 is 総数 (the head count) and slot 3 is 食数 (the servings), read from the label texts, so
    // the totals use what the header shows.
    m_totals = eiyo::computeTotals(m_rows, m_headerValues[4]->text(), m_headerValues[3]->text());
    for (int k = 0; k < eiyo::kNutrients; ++k)
        m_labelEiyo[k]->setText(eiyo::totalText(k, m_totals.values[k]));
    // A line that counts 0 although it has a quantity is marked: in the
    // quantity cell when the quantity cannot be read, in the factor cell when
    // the food has no 使用係数.
    const QBrush marked(QColor(0xFF, 0xC0, 0xC0));
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // Grid row r is m_rows[r], because loadLines builds the grid from m_rows in order, so the
        // reported indexes match the grid rows.
        const bool bad = m_totals.unreadableRows.contains(r);
        if (QTableWidgetItem *it = m_grid->item(r, 1)) {
            it->setBackground(bad ? marked : QBrush());
            it->setToolTip(bad ? QStringLiteral("数量を読めないため、この行は 0 として計算しています。") : QString());
        }
        const bool noFactor = m_totals.noFactorRows.contains(r);
        const QString tip = noFactor ? QStringLiteral("使用係数が登録されていないため、この行は 0 として計算しています。")
                                     : QString();
        if (QTableWidgetItem *it = m_grid->item(r, 3)) {
            it->setBackground(noFactor ? marked : QBrush());
            it->setToolTip(tip);
        }
        // The name cell gets the same tip as the factor cell, so the reason shows from either
        // place.
        if (QTableWidgetItem *it = m_grid->item(r, 0))
            it->setToolTip(tip);
    }
    // Said once: the foods without 使用係数, as many as the line holds.
    const QStringList names = eiyo::foodNames(m_rows, m_totals.noFactorRows);
    m_noFactorNote->setVisible(!names.isEmpty());
    if (!names.isEmpty()) {
        const QString lead = QStringLiteral("使用係数が登録されていない食品は 0 として計算しています：");
        const QFontMetrics fm(m_noFactorNote->font());
        const int room = m_noFactorNote->width() - 4;
        int shown = int(names.size());
        QString text;
        // The loop starts with every name and drops one from the end until the text fits or one
        // name is left. For example, with 5 names of which 3 fit, the text ends "A、B、C ほか2品". The
        // full list stays in the tooltip.
        for (;; --shown) {
            text = lead + names.mid(0, shown).join(QStringLiteral("、"));
            if (shown < names.size())
                text += QStringLiteral(" ほか%1品").arg(names.size() - shown);
            if (shown <= 1 || fm.horizontalAdvance(text) <= room)
                break;
        }
        m_noFactorNote->setText(text);
        m_noFactorNote->setToolTip(names.join(QStringLiteral("、")));
    }
}

QString FormEiyoKeisan::totalText(int nutrient) const
{
    // Returns the label's text, that is, the total exactly as the window shows it.
    return m_labelEiyo[nutrient]->text();
}

void FormEiyoKeisan::onCommandEndClick()
{
    // m_closing is set only here, so closeEvent lets only this path close the window.
    m_closing = true;
    done(QDialog::Accepted);
}

bool FormEiyoKeisan::event(QEvent *e)
{
    // Every activation shows the totals of the lines as they are now.
    if (e->type() == QEvent::WindowActivate)
        EiyoCalc();
    return QDialog::event(e);
}

void FormEiyoKeisan::keyPressEvent(QKeyEvent *e)
{
    // Esc does not close the window.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void FormEiyoKeisan::closeEvent(QCloseEvent *e)
{
    // A close not begun by the button, such as one from the system, is refused and the window
    // stays open.
    if (!m_closing)
        e->ignore();
}
