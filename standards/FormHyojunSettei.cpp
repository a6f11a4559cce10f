/*
 * Screen for one department's per-person requirement of one nutrient, across the age-group boxes
 * of each sex. The department and nutrient combos, the age boxes and the buttons feed
 * showNutrient, which applies the age mask, sets the unit label and fills the boxes from the
 * stored row. A combo change or a print first needs settlePendingBox to succeed; otherwise the
 * combo goes back to the index in m_shownBumon or m_shownEiyo, which record the values still on
 * screen. acceptBox stores a typed value, and nextBox picks where focus goes next.
 */
#include "standards/FormHyojunSettei.h"

#include "standards/Requirements.h"
#include "standards/TargetTables.h"

#include "base/Format.h"
#include "masters/MasterLists.h"
#include "report/ReportFilePrint.h"
#include "ui/ImeSwitch.h"
#include "ui/ScreenNames.h"
#include "ui/WinLib.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace standards {

namespace {
const QString kTitle = QStringLiteral("標準食料構成栄養量の設定");
const QString kSaveTitle = QStringLiteral("標準食料構成栄養量の登録");
} // namespace

FormHyojunSettei::FormHyojunSettei(QWidget *parent) : AgeBoxScreen(parent)
{
    setObjectName(QStringLiteral("FormHyojunSettei"));
    setWindowTitle(kTitle);
    setFixedSize(form::size(11040, 8040));
    FormBuilder f(this);

    makeLabel(f, QStringLiteral("部門"), {240, 300, 600, 360});
    ComboBumon = f.combo({840, 270, 3000, 390}, QStringLiteral("ComboBumon"));
    makeLabel(f, QStringLiteral("栄養の選択"), {4200, 300, 1200, 360});
    ComboEiyo = f.combo({5400, 270, 2400, 390}, QStringLiteral("ComboEiyo"));
    LabelTani = makeLabel(f, QString(), {8000, 300, 2400, 360}, true);
    LabelTani->setObjectName(QStringLiteral("LabelTani"));

    buildAgeFrames({240, 900, 5160, 5880}, {5640, 900, 5160, 5880});

    CommandPrint = f.button(QStringLiteral("印　　刷"), {6360, 7140, 2100, 600}, QStringLiteral("CommandPrint"));
    CommandEnd = f.button(QStringLiteral("閉 じ る"), {8700, 7140, 2100, 600}, QStringLiteral("CommandEnd"));

    connect(ComboBumon, &QComboBox::activated, this, [this] { onComboBumonClick(); });
    connect(ComboEiyo, &QComboBox::activated, this, [this] { onComboEiyoClick(); });
    connect(CommandPrint, &QPushButton::clicked, this, [this] { onCommandPrintClick(); });
    // Closing the screen leaves to FormKakusyu rather than just hiding.
    connect(CommandEnd, &QPushButton::clicked, this, [this] { leaveTo(QString(screens::FormKakusyu)); });

    // Form_Load
    LoadBumon();
    LoadEiyo();
    // setCurrentIndex does not emit activated, so the first nutrient is shown by calling the
    // handler directly. The department is already selected at this point, because LoadBumon ran
    // first.
    ComboEiyo->setCurrentIndex(0);
    onComboEiyoClick();
    DbError err;
    // A failed print-order update is only reported; the screen still opens.
    if (!rewritePrintOrder(&err))
        showDbError(QStringLiteral("印刷順の更新中にエラーが発生しました。"), err, kTitle);
    ImeOff(this);
}

void FormHyojunSettei::LoadBumon()
{
    ComboBumon->clear();
    QList<PickEntry> list;
    DbError err;
    department::readPickList(&list, &err);
    for (const PickEntry &e : list)
        ComboBumon->addItem(e.name.toString(), e.id);
    // Whatever departments were read before an error stay in the list; the error is shown
    // afterwards.
    if (err.isError())
        showDbError(QStringLiteral("部門の読み込み中にエラーが発生しました。"), err, kTitle);
    if (ComboBumon->count() > 0)
        ComboBumon->setCurrentIndex(0); // the nutrient list is still empty: nothing loads yet
}

void FormHyojunSettei::LoadEiyo()
{
    ComboEiyo->clear();
    for (const RequirementNutrient &n : requirementNutrients())
        ComboEiyo->addItem(n.name, n.eiyoId);
}

std::optional<qint64> FormHyojunSettei::selectedBumon() const
{
    if (ComboBumon->currentIndex() < 0)
        return std::nullopt;
    return ComboBumon->currentData().toLongLong();
}

int FormHyojunSettei::selectedEiyo() const
{
    return ComboEiyo->currentIndex() < 0 ? -1 : ComboEiyo->currentData().toInt();
}

void FormHyojunSettei::onComboBumonClick()
{
    if (!settlePendingBox()) {
        // Goes back to the department whose values are still shown, so the boxes and the combo
        // keep matching.
        ComboBumon->setCurrentIndex(m_shownBumon);
        return;
    }
    // The nutrient check matters when the nutrient list is empty; in that case nothing is shown.
    if (ComboBumon->currentIndex() >= 0 && ComboEiyo->currentIndex() >= 0)
        showNutrient();
}

void FormHyojunSettei::onComboEiyoClick()
{
    if (!settlePendingBox()) {
        ComboEiyo->setCurrentIndex(m_shownEiyo);
        return;
    }
    showNutrient();
}

void FormHyojunSettei::SetAgeMask()
{
    // When ageMask gives no mask for the nutrient, the previous mask stays in force.
    if (const auto mask = ageMask(selectedEiyo()))
        m_mask = *mask;
    for (int i = 0; i < kAgeGroupCount; ++i) {
        for (QLineEdit *b : {TextOtoko[i], TextOnna[i]}) {
            b->setEnabled(m_mask[i]);
            SetBackColor(b, m_mask[i] ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
        }
    }
}

// The nutrient selection: mask, unit, then the values of the row (or zeros).
void FormHyojunSettei::showNutrient()
{
    SetAgeMask();
    const int pos = ComboEiyo->currentIndex();
    // QList::value gives an empty entry for an index out of range, so with no nutrient selected
    // the label reads "単位()".
    LabelTani->setText(QStringLiteral("単位(") + requirementNutrients().value(pos).unit + QStringLiteral(")"));
    // Recorded before the read, so the indexes count as shown even when the read fails.
    m_shownBumon = ComboBumon->currentIndex();
    m_shownEiyo = pos;
    const std::optional<qint64> bumon = selectedBumon();
    std::optional<QVariantMap> row;
    DbError err;
    // With no department, the read is never attempted and err stays clear: the boxes are emptied
    // and disabled without a message.
    const bool read = bumon && readRequirementRow(*bumon, selectedEiyo(), &row, &err);
    if (!read) {
        // No department (or its values cannot be read): nothing may be typed.
        if (err.isError())
            showDbError(QStringLiteral("標準食料構成栄養量の読み込み中にエラーが発生しました。"), err, kTitle);
        for (QLineEdit *b : TextOtoko + TextOnna) {
            b->clear();
            b->setEnabled(false);
        }
        return;
    }
    const QStringList men = requirementTexts(row, selectedEiyo(), Sex::Male);
    const QStringList women = requirementTexts(row, selectedEiyo(), Sex::Female);
    for (int i = 0; i < kAgeGroupCount; ++i) {
        TextOtoko[i]->setText(men[i]);
        TextOnna[i]->setText(women[i]);
    }
}

bool FormHyojunSettei::acceptBox(Sex sex, int index)
{
    QLineEdit *b = box(sex, index);
    const std::optional<double> v = parseNumber(b->text());
    // Text that is not a number is refused, and nothing is written.
    if (!v)
        return false;
    const std::optional<qint64> bumon = selectedBumon();
    if (!bumon)
        return true;
    QList<int> copied;
    DbError err;
    if (!writeRequirementValue(*bumon, selectedEiyo(), sex, index, *v, &copied, &err)) {
        // The typed text stays so the user sees what was not stored.
        showDbError(QStringLiteral("標準食料構成栄養量を保存できませんでした。"), err, kSaveTitle);
        // A failed write still settles the box (true), so the user is not held in it.
        return true;
    }
    // The stored value is shown in the nutrient's format. Each index in copied, returned by the
    // write, gets the same text.
    const QString text = Format(*v, requirementNutrients()[ComboEiyo->currentIndex()].format);
    b->setText(text);
    for (int i : copied)
        box(sex, i)->setText(text);
    return true;
}

QLineEdit *FormHyojunSettei::nextBox(Sex sex, int index) const
{
    for (int i = index + 1; i < kAgeGroupCount; ++i)
        if (box(sex, i)->isEnabled())
            return box(sex, i);
    return box(sex == Sex::Male ? Sex::Female : Sex::Male, 0);
}

void FormHyojunSettei::onCommandPrintClick()
{
    // Printing waits until a pending box is settled, so the report reads what has been stored.
    if (!settlePendingBox())
        return;
    printReportFile(Report, QStringLiteral("標準食料構成設定.rpt"), QStringLiteral("A4横"));
}

} // namespace standards
