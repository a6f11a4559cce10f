/*
 * Builds the 献立印刷 screen from twip positions, fills the department and diet kind lists, the period
 * buttons and the saved texts, then waits for the user. A department change reloads the diet
 * kinds; a period button sets Label1; a new image name loads the picture into Image1 and m_picture
 * and resets the size boxes. 印刷 reads which of four layout buttons is checked and runs printGrid,
 * printList or printKensyoku, each wrapping its build in BusyScope. m_periods must be set before
 * any print reads selectedPeriod. An accepted close saves the texts to QSettings and gives the
 * main menu back.
 */
#include "printing/FormKondatePrint.h"

#include "masters/DepartmentData.h"
#include "printing/Rep_KondateHyoList.h"
#include "printing/Rep_SyunkanKondateHyo.h"
#include "ui/BusyWindow.h"
#include "ui/FileDialogs.h"
#include "ui/FormBuilder.h"
#include "ui/LongWork.h"
#include "ui/NoticeBox.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

using namespace menuprint;

// Group name shared by loadSettings and saveSettings; renaming it makes the next opening find no
// saved texts and fall back to the designed ones.
const QString FormKondatePrint::kSettingsSection = QStringLiteral("KONDATEPRINT");
// Written into SubTitle0–6 by the constructor; loadSettings replaces them once FAST_FLAG reads
// "1".
const char *const FormKondatePrint::kDesignedSubTitle[7] = {"炊き方", "味", "味　付", "温　度",
                                                             "鮮　度", "色　彩", "量"};
// The scale texts for SubColumn0–6, index for index with kDesignedSubTitle.
const char *const FormKondatePrint::kDesignedSubColumn[7] = {
    "適　　　　　 硬 　　　　　軟", "良い　　　　普通　　　　悪い", "良い　悪い　濃い　甘い　辛い",
    "適　　　　 ぬるい 　　　　冷", "良い　　　　普通　　　　悪い", "良い　　　　普通　　　　悪い",
    "良い　　　　多い　　　少ない"};

namespace {

// Used as window title, as the LongWork name of each build and as the title of the department and
// diet kind error boxes.
const QString kCaption = QStringLiteral("献立印刷");
// Title of the error boxes raised while a print is being built.
const QString kPrintError = QStringLiteral("印刷エラー");
// The sizes of the illustration the screen accepts, in its units (pixels of
// a 96 dpi picture); the printed size is 26.455… twips per unit.
constexpr double kMaxPictureUnits = 99999;

// Frames take their geometry from twips through form::Twips::toPixels.
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const form::Twips &at)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(at.toPixels());
    return f;
}

// A tooltip is set only when one is given.
QRadioButton *option(QWidget *parent, const QString &name, const QString &text, const form::Twips &at,
                     const QString &tip = {})
{
    auto *o = new QRadioButton(text, parent);
    o->setObjectName(name);
    o->setGeometry(at.toPixels());
    if (!tip.isEmpty())
        o->setToolTip(tip);
    return o;
}

// Not editable, so only listed entries can be picked; each entry's id rides as item data.
QComboBox *dropDown(QWidget *parent, const QString &name, const form::Twips &at)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    c->setGeometry(at.toPixels());
    return c;
}

// Busy window, hourglass and progress for one build; released on every path.
// The build lets window events run: while the scope lives the program's end
// waits for it.
class BusyScope {
public:
    // m_work is built before the body runs, so the LongWork exists before KeisanMsgShow puts up
    // the busy window.
    BusyScope() : m_work(kCaption) { KeisanMsgShow(); }
    ~BusyScope() { release(); }
    // m_active makes release idempotent: an early release before an error box and the later
    // destructor unload the busy window only once.
    void release()
    {
        if (m_active)
            formAbout::unload();
        m_active = false;
    }
    // Clamps the builder's figure, e.g. 130 shows as 100 and -5 as 0, then lets paint events run
    // while user input stays excluded.
    static void progress(int percent)
    {
        formAbout::instance()->setProgress(qBound(0, percent, 100));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    const LongWork m_work;
    bool m_active = true;
};

// Sets the main mouse pointer to 11 for the scope's life and back to 0 on every return path of the
// handler.
class PointerScope {
public:
    PointerScope() { setMainMousePointer(11); }
    ~PointerScope() { setMainMousePointer(0); }
};

} // namespace

FormKondatePrint::FormKondatePrint(qint16 mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(QString(screens::FormKondatePrint));
    setWindowTitle(kCaption);
    setFixedSize(form::size(7995, 8310));

    // 印刷範囲: the three periods.
    QGroupBox *frame1 = frame(this, "Frame1", QStringLiteral("印刷範囲"), {120, 60, 7755, 780});
    // Buttons sit 1500 twips apart (x = 240, 1740, 3240) and keep the caption "Option1" unless
    // SetPrintPeriod gives their period a caption.
    for (int i = 0; i < 3; ++i) {
        m_optDate[i] = option(frame1, QStringLiteral("optDate%1").arg(i), QStringLiteral("Option1"),
                              {240 + 1500 * i, 330, 1440, 300});
        // toggled fires for the button turned off as well; only the one turned on updates Label1.
        connect(m_optDate[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                onOptDateClick(i);
        });
    }
    // Shows the range of the selected period, written by onOptDateClick.
    m_label1 = FormBuilder(frame1).label(QStringLiteral("Label1"), {4800, 330, 2800, 300},
                                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label1"));
    {
        QPalette pal = m_label1->palette();
        pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
        m_label1->setPalette(pal);
    }

    // 献立表の選択: the two menu tables and the illustration of the grid.
    QGroupBox *frame23 = frame(this, "Frame23", QStringLiteral("献立表の選択"), {120, 900, 7755, 1980});
    FormBuilder f23(frame23, this);
    m_optionSel[0] = option(frame23, QStringLiteral("OptionSel0"), QStringLiteral("旬間形式"), {240, 300, 1800, 300},
                            QStringLiteral("日付を横にして印刷します"));
    m_optionSel[1] = option(frame23, QStringLiteral("OptionSel1"), QStringLiteral("一覧表形式"), {240, 660, 1800, 300},
                            QStringLiteral("日付を縦にして印刷します"));
    f23.label(QStringLiteral("画像ファイル"), {240, 1080, 1100, 330}, Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("Label3"));
    m_txtImageFile = f23.box({1380, 1080, 3300, 330}, 0, InputMode::Off, form::FocusColours::None,
                             QStringLiteral("txtImageFile"));
    m_txtImageFile->setToolTip(QStringLiteral("画像ファイルを選択してください。"));
    m_command1 = f23.button(QStringLiteral("参　照"), {4740, 1065, 900, 360}, QStringLiteral("Command1"));
    // The size boxes hold their first-use texts "txtWidth" and "txtHeight"
    // whole: 1200 twips each, the second pair 240 twips right of the design
    // and its box a little clear of its label.
    f23.label(QStringLiteral("Width"), {240, 1530, 700, 330}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label6"));
    m_txtWidth = f23.box({960, 1530, 1200, 330}, 0, InputMode::Off, form::FocusColours::None, QStringLiteral("txtWidth"));
    f23.label(QStringLiteral("Height"), {2280, 1530, 840, 330}, Qt::AlignLeft | Qt::AlignVCenter,
              QStringLiteral("Label5"));
    m_txtHeight = f23.box({3120, 1530, 1200, 330}, 0, InputMode::Off, form::FocusColours::None,
                          QStringLiteral("txtHeight"));
    // These first texts stay only until loadSettings or a picture load replaces them; if they are
    // still there at print time and do not read as a number, printGrid swaps in the picture's own
    // size.
    m_txtWidth->setText(QStringLiteral("txtWidth"));
    m_txtHeight->setText(QStringLiteral("txtHeight"));
    f23.label(QStringLiteral("挿 絵"), {5820, 300, 600, 330}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label4"));
    m_image1 = new QLabel(frame23);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(form::rect({6480, 300, 1065, 1065}));
    m_image1->setFrameShape(QFrame::Box);
    // Scaled so any picture fills the 1065-twip square preview.
    m_image1->setScaledContents(true);

    // 検食簿の選択: department, diet kind and the two tasting records.
    QGroupBox *frame2 = frame(this, "Frame2", QStringLiteral("検食簿の選択"), {120, 2940, 7755, 1020});
    FormBuilder f2(frame2, this);
    f2.label(QStringLiteral("部門"), {240, 300, 500, 330}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label7"));
    m_comboBumon = dropDown(frame2, QStringLiteral("ComboBumon"), {780, 285, 2400, 345});
    f2.label(QStringLiteral("食種"), {240, 660, 500, 330}, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Label0"));
    m_comboSyokusyu = dropDown(frame2, QStringLiteral("ComboSyokusyu"), {780, 645, 2400, 345});
    m_optionKensyoku[0] = option(frame2, QStringLiteral("OptionKensyoku0"), QStringLiteral("検食簿１形式"),
                                 {3480, 300, 2000, 300}, QStringLiteral("１ページに４日分の献立を印刷します"));
    m_optionKensyoku[1] = option(frame2, QStringLiteral("OptionKensyoku1"), QStringLiteral("検食簿２形式"),
                                 {3480, 660, 2000, 300}, QStringLiteral("１ページに２日分の献立を印刷します"));

    // At most one of the four prints: one group across the two frames.
    m_layouts = new QButtonGroup(this);
    m_layouts->addButton(m_optionSel[0]);
    m_layouts->addButton(m_optionSel[1]);
    m_layouts->addButton(m_optionKensyoku[0]);
    // The constructor checks none of the four, so a press of 印刷 before any choice reaches the
    // refusal in onCmdPrintClicked.
    m_layouts->addButton(m_optionKensyoku[1]);

    // 検印の登録: the three stamp captions.
    QGroupBox *frame4 = frame(this, "Frame4", QStringLiteral("検印の登録"), {120, 4020, 7755, 720});
    frame4->setToolTip(QStringLiteral("全角は４文字以内で入力してください"));
    FormBuilder f4(frame4, this);
    // The first stamp box starts empty; the others carry their designed captions.
    const char *designedStamps[3] = {"", "栄養士", "担当者"};
    for (int i = 0; i < 3; ++i) {
        // Boxes step 1200 twips: x = 240, 1440, 2640.
        m_textKenin[i] = f4.box({240 + 1200 * i, 300, 1100, 330}, 8, InputMode::Hiragana, form::FocusColours::None,
                                QStringLiteral("TextKenin%1").arg(i));
        m_textKenin[i]->setText(QString::fromUtf8(designedStamps[i]));
    }

    // 検食簿　主・副食の項目登録: the seven evaluation items.
    QGroupBox *frame5 = frame(this, "Frame5", QStringLiteral("検食簿　主・副食の項目登録"), {120, 4800, 5760, 3180});
    FormBuilder f5(frame5, this);
    auto *shusyoku = f5.label(QStringLiteral("主食"), {180, 330, 480, 690}, Qt::AlignCenter, QStringLiteral("Label20"));
    auto *fukusyoku = f5.label(QStringLiteral("副食"), {180, 1050, 480, 1770}, Qt::AlignCenter, QStringLiteral("Label21"));
    shusyoku->setFrameShape(QFrame::Box);
    fukusyoku->setFrameShape(QFrame::Box);
    for (int i = 0; i < 7; ++i) {
        // Rows step 360 twips, so item 6 sits at y = 330 + 6·360 = 2490 and ends at 2820, inside
        // the 3180-high frame.
        const int y = 330 + 360 * i;
        m_subTitle[i] = f5.box({720, y, 1080, 330}, 6, InputMode::Hiragana, form::FocusColours::None,
                               QStringLiteral("SubTitle%1").arg(i));
        m_subColumn[i] = f5.box({1860, y, 3780, 330}, 40, InputMode::Hiragana, form::FocusColours::None,
                                QStringLiteral("SubColumn%1").arg(i));
        m_subTitle[i]->setText(QString::fromUtf8(kDesignedSubTitle[i]));
        m_subColumn[i]->setText(QString::fromUtf8(kDesignedSubColumn[i]));
    }

    // 印刷の選択: which dishes are printed.
    QGroupBox *frame3 = frame(this, "Frame3", QStringLiteral("印刷の選択"), {5940, 4800, 1935, 1260});
    // These three are siblings in Frame3 and outside m_layouts, so Qt's auto-exclusive radio
    // buttons keep exactly one print choice among them once OptionAll is checked.
    m_optionYes = option(frame3, QStringLiteral("OptionYes"), QStringLiteral("献立印刷ﾁｪｯｸ有"), {150, 300, 1740, 280},
                         QStringLiteral("献立印刷にﾁｪｯｸがある献立を印刷します"));
    m_optionNo = option(frame3, QStringLiteral("OptionNo"), QStringLiteral("献立印刷ﾁｪｯｸ無"), {150, 600, 1740, 280},
                        QStringLiteral("献立印刷にﾁｪｯｸがない献立を印刷します"));
    m_optionAll = option(frame3, QStringLiteral("OptionAll"), QStringLiteral("全て印刷"), {150, 900, 1740, 280},
                         QStringLiteral("すべての献立を印刷します"));

    FormBuilder f(this);
    m_cmdPrint = f.button(QStringLiteral("印　　刷"), {6180, 6420, 1455, 495}, QStringLiteral("CmdPrint"));
    m_cmdPrint->setToolTip(QStringLiteral("献立表を印刷します"));
    SetBackColor(m_cmdPrint, QColor(0xC0, 0xFF, 0xFF));
    m_commandEnd = f.button(QStringLiteral("閉 じ る"), {6180, 7140, 1455, 495}, QStringLiteral("CommandEnd"));
    m_commandEnd->setToolTip(QStringLiteral("献立印刷画面を閉じます"));
    SetBackColor(m_commandEnd, QColor(0xC0, 0xFF, 0xC0));

    // LoadBumon blocks this signal while it refills the list and calls onComboBumonClick itself
    // once.
    connect(m_comboBumon, &QComboBox::currentIndexChanged, this, [this](int) { onComboBumonClick(); });
    connect(m_command1, &QPushButton::clicked, this, &FormKondatePrint::onCommand1Click);
    // textChanged fires on each keystroke and on every setText or clear, including the ones in
    // loadSettings and onCommand1Click.
    connect(m_txtImageFile, &QLineEdit::textChanged, this, &FormKondatePrint::onTxtImageFileChange);
    connect(m_cmdPrint, &QPushButton::clicked, this, &FormKondatePrint::onCmdPrintClicked);
    connect(m_commandEnd, &QPushButton::clicked, this, &FormKondatePrint::onCommandEndClicked);

    // No input while a builder runs (the busy window disables the screen).
    blockInputWhileBusy(this);

    // Form_Load
    LoadBumon();
    // Must run before any print, since selectedPeriod and Label1 read m_periods.
    SetPrintPeriod();
    // Every loaded main menu is disabled here; closeEvent enables them again.
    for (QWidget *menu : loadedScreens(screens::FormMenu))
        menu->setEnabled(false);
    // OptionAll gives m_printChoice 0 at print time unless the user changes it.
    m_optionAll->setChecked(true);
    // Runs last so saved texts override the designed ones set above, and after the connections so
    // the saved file name goes through onTxtImageFileChange.
    loadSettings();
}

FormKondatePrint::~FormKondatePrint() = default;

// A loaded screen is raised and returned as it is, keeping its own mode; the mode argument is used
// only when a new screen is built.
FormKondatePrint *FormKondatePrint::Show(qint16 mode)
{
    for (QWidget *w : loadedScreens(screens::FormKondatePrint)) {
        raiseLoadedScreen(screens::FormKondatePrint);
        return qobject_cast<FormKondatePrint *>(w);
    }
    auto *form = new FormKondatePrint(mode);
    showChildScreen(form);
    CenterForm(form);
    return form;
}

// ---------------------------------------------------------------------------
// Departments and diet kinds

void FormKondatePrint::LoadBumon()
{
    // Blocking the signal keeps clear and addItem from reloading the diet kinds at each step.
    const QSignalBlocker block(m_comboBumon);
    m_comboBumon->clear();
    // Cleared together, so a read failure leaves both lists empty and printKensyoku refuses.
    m_comboSyokusyu->clear();
    QList<PickEntry> departments;
    DbError err;
    if (!department::readPickList(&departments, &err)) {
        showDbError(QStringLiteral("部門の読み込み中にエラーが発生しました。"), err, kCaption);
        return;
    }
    for (const PickEntry &d : departments)
        m_comboBumon->addItem(d.name.toString(), d.id);
    // With no departments no index is set and the diet kind list stays empty.
    if (m_comboBumon->count() > 0) {
        m_comboBumon->setCurrentIndex(0);
        onComboBumonClick();
    }
}

void FormKondatePrint::onComboBumonClick()
{
    // Index is -1 when the list is empty, and then no diet kinds are read.
    if (m_comboBumon->currentIndex() >= 0)
        LoadSyokusyu(qint16(m_comboBumon->currentData().toInt()));
}

void FormKondatePrint::LoadSyokusyu(qint16 bumonId)
{
    m_comboSyokusyu->clear();
    QList<PickEntry> kinds;
    DbError err;
    // On failure the diet kind list stays empty after the message.
    if (!dietkind::readPickList(bumonId, &kinds, &err)) {
        showDbError(QStringLiteral("食種の読み込み中にエラーが発生しました。"), err, kCaption);
        return;
    }
    for (const PickEntry &k : kinds)
        m_comboSyokusyu->addItem(k.name.toString(), k.id);
    if (m_comboSyokusyu->count() > 0)
        m_comboSyokusyu->setCurrentIndex(0);
}

// ---------------------------------------------------------------------------
// Periods

void FormKondatePrint::SetPrintPeriod()
{
    m_periods = setPrintPeriod(m_mode);
    switch (m_periods.status) {
    // Only a message: the code after the switch still checks button 0 and fills Label1.
    case PeriodSetup::Status::NoPlanRow:
        MsgCritical(QStringLiteral("処理月が登録されていないため実行できません．"), QStringLiteral("実行エラー"));
        break;
    case PeriodSetup::Status::NoServedMeals:
        m_optDate[1]->setVisible(false);
        m_optDate[2]->setVisible(false);
        MsgCritical(QStringLiteral("実施献立はありません。"), QStringLiteral("栄養出納表エラー"));
        return;  // no period and no button selected
    // Returns with no button checked; selectedPeriod then falls back to period 0.
    case PeriodSetup::Status::Error:
        MsgBox(QStringLiteral("ボタンの文字列設定中にエラーが発生しました。%1 %2")
                   .arg(m_periods.error.number).arg(m_periods.error.description),
               QMessageBox::Warning, kCaption);
        return;
    case PeriodSetup::Status::Ok:
        for (int i = 0; i < 3; ++i) {
            // visibleButtons 2, for example, shows buttons 0 and 1 and hides button 2; a caption
            // is replaced only for a period that is set.
            m_optDate[i]->setVisible(i < m_periods.visibleButtons);
            if (m_periods.periods[i].isSet())
                m_optDate[i]->setText(m_periods.periods[i].caption);
        }
        break;
    }
    // The explicit call covers a button 0 that was already checked, where setChecked emits no
    // toggled.
    m_optDate[0]->setChecked(true);
    onOptDateClick(0);
}

void FormKondatePrint::onOptDateClick(int index)
{
    m_label1->setText(periodLabel(m_periods.periods[index]));
}

const PrintPeriod &FormKondatePrint::selectedPeriod() const
{
    // Planned mode returns the first checked button's period, or period 0 when none is checked;
    // any other mode always prints period 0 whatever button is checked.
    if (m_mode == 1) {
        for (int i = 0; i < 3; ++i)
            if (m_optDate[i]->isChecked())
                return m_periods.periods[i];
    }
    return m_periods.periods[0];
}

// ---------------------------------------------------------------------------
// Settings

void FormKondatePrint::loadSettings()
{
    QSettings s;
    s.beginGroup(kSettingsSection);
    // FAST_FLAG is written only by saveSettings, so until the first accepted close the designed
    // texts stay.
    if (s.value(QStringLiteral("FAST_FLAG")).toString() != QStringLiteral("1"))
        return;
    for (int i = 0; i < 3; ++i)
        m_textKenin[i]->setText(s.value(QStringLiteral("STAMP%1").arg(i)).toString());
    for (int i = 0; i < 7; ++i) {
        m_subTitle[i]->setText(s.value(QStringLiteral("SUBTITLE%1").arg(i)).toString());
        m_subColumn[i]->setText(s.value(QStringLiteral("SUBCOLUMN%1").arg(i)).toString());
    }
    // This setText already runs onTxtImageFileChange; the sizes read below come after it, so saved
    // sizes win over the picture's own.
    m_txtImageFile->setText(s.value(QStringLiteral("IMAGEFILE")).toString());

    // The illustration as the load reads it: the saved sizes, or the
    // picture's own where a saved one is not a number.
    const QString file = m_txtImageFile->text();
    // A saved file that no longer exists is left named in the box; printGrid refuses it later. An
    // empty name goes on to loadImage.
    if (!file.isEmpty() && !QFileInfo::exists(file))
        return;
    // A failed load clears the box, which runs onTxtImageFileChange with an empty name.
    if (!loadImage(file)) {
        m_txtImageFile->clear();
        return;
    }
    const PictureSize own = pictureSize(m_picture);
    // The picture's own size is the default when a key is absent.
    const QString w = s.value(QStringLiteral("IMAGEWIDTH"), QString::number(own.width)).toString();
    const QString h = s.value(QStringLiteral("IMAGEHEIGHT"), QString::number(own.height)).toString();
    // A saved text is kept only when it reads as a number; a saved "abc" with a picture 120 units
    // wide shows "120".
    m_txtWidth->setText(readNumber(w) ? w : QString::number(own.width));
    m_txtHeight->setText(readNumber(h) ? h : QString::number(own.height));
}

void FormKondatePrint::saveSettings()
{
    QSettings s;
    s.beginGroup(kSettingsSection);
    for (int i = 0; i < 3; ++i)
        s.setValue(QStringLiteral("STAMP%1").arg(i), m_textKenin[i]->text());
    for (int i = 0; i < 7; ++i) {
        s.setValue(QStringLiteral("SUBTITLE%1").arg(i), m_subTitle[i]->text());
        s.setValue(QStringLiteral("SUBCOLUMN%1").arg(i), m_subColumn[i]->text());
    }
    s.setValue(QStringLiteral("IMAGEFILE"), m_txtImageFile->text());
    s.setValue(QStringLiteral("IMAGEWIDTH"), m_txtWidth->text());
    s.setValue(QStringLiteral("IMAGEHEIGHT"), m_txtHeight->text());
    // Written after all the texts, then synced, so a stored flag always has its texts beside it.
    s.setValue(QStringLiteral("FAST_FLAG"), QStringLiteral("1"));
    s.sync();
}

// ---------------------------------------------------------------------------
// Illustration

bool FormKondatePrint::loadImage(const QString &path)
{
    // Cleared first, so a failed load leaves neither the preview nor m_picture holding the
    // previous picture.
    m_image1->clear();
    m_picture = QImage();
    bool ok = false;
    QImage image = loadPicture(path, &ok);
    // Success is the ok flag, not the image: an image that loads ok yet is null still returns true
    // with an empty preview.
    if (!ok)
        return false;
    m_picture = image;
    if (!image.isNull())
        m_image1->setPixmap(QPixmap::fromImage(image));
    return true;
}

void FormKondatePrint::onTxtImageFileChange()
{
    // A name typed halfway or a missing file: the preview stays empty and the
    // size boxes keep their texts.
    if (!loadImage(m_txtImageFile->text()))
        return;
    // After a successful load the picture's own size replaces whatever was typed in the size
    // boxes.
    const PictureSize own = pictureSize(m_picture);
    m_txtHeight->setText(QString::number(own.height));
    m_txtWidth->setText(QString::number(own.width));
}

void FormKondatePrint::onCommand1Click()
{
    // The dialog opens with the box's file chosen in its folder, so 開く
    // takes it again as it is.
    const QString current = m_txtImageFile->text();
    QString chosen = getOpenFileName(this, QStringLiteral("画像ファイルの選択の選択"), current,
                                     QStringLiteral("画像ファイル (*.BMP *.DIB *.JPG *.GIF *.bmp *.dib *.jpg *.gif)"));
    // A cancelled dialog keeps the name it was given.
    if (chosen.isEmpty())
        chosen = current;
    // Nothing chosen and nothing in the box: the screen is left as it was.
    if (chosen.isEmpty())
        return;
    {
        // Blocked so the change handler does not load the picture a second time; the load is done
        // once just below.
        const QSignalBlocker block(m_txtImageFile);
        m_txtImageFile->setText(chosen);
    }
    if (!loadImage(chosen)) {
        m_txtImageFile->clear();  // runs the change: both size boxes "0"
        return;
    }
    const PictureSize own = pictureSize(m_picture);
    m_txtHeight->setText(QString::number(own.height));
    m_txtWidth->setText(QString::number(own.width));
}

// ---------------------------------------------------------------------------
// Printing

void FormKondatePrint::onCmdPrintClicked()
{
    PointerScope pointer;
    // OptionAll gives 0, OptionNo 1, anything else (OptionYes) 2; the builders receive this
    // number.
    m_printChoice = m_optionAll->isChecked() ? 0 : m_optionNo->isChecked() ? 1 : 2;
    // m_layouts is exclusive, so at most one of these is true and the order only matters for none.
    if (m_optionSel[0]->isChecked())
        printGrid();
    else if (m_optionSel[1]->isChecked())
        printList();
    else if (m_optionKensyoku[0]->isChecked())
        printKensyoku(1);
    else if (m_optionKensyoku[1]->isChecked())
        printKensyoku(2);
    else {
        // The user picks a print where the focus is, never presses 印刷 again.
        refuseEntry(m_optionSel[0], {QMessageBox::Critical, QStringLiteral("献立表または検食簿の印刷選択を行って下さい。"),
                                     QStringLiteral("選択エラー"), QMessageBox::Ok, QMessageBox::Ok});
    }
}

void FormKondatePrint::printGrid()
{
    // The trimmed name is checked and passed to the report; the box keeps the text as typed.
    const QString file = m_txtImageFile->text().trimmed();
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        refuseEntry(m_txtImageFile, {QMessageBox::Critical, QStringLiteral("画像ファイルが見つかりません．"),
                                     QStringLiteral("ファイルエラー"), QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    // A size that reads as a number must be one the sheet can hold.
    for (QLineEdit *box : {m_txtWidth, m_txtHeight}) {
        // A text that is not a number passes this check and is replaced after the build; -1 or
        // 100000 are refused, 0 and 99999 accepted.
        const auto v = readNumber(box->text());
        if (v && (*v < 0 || *v > kMaxPictureUnits)) {
            refuseEntry(box, {QMessageBox::Critical, QStringLiteral("挿絵のWidth・Heightには０から９９９９９までの数値を入力して下さい．"),
                              QStringLiteral("入力エラー"), QMessageBox::Ok, QMessageBox::Ok});
            return;
        }
    }

    // The busy window starts only here, so the refusals above come with the screen free.
    BusyScope busy;
    const PrintPeriod &period = selectedPeriod();
    const QString title = gridTitle(m_mode, period.start);
    DbError err;
    const auto days = gridDays(m_mode, period.start, period.end, &err);
    if (!days) {
        // Released before the error box, so the box is not shown behind the busy window.
        busy.release();
        showDbError(QStringLiteral("献立の読み込み中にエラーが発生しました。"), err, kPrintError);
        return;
    }
    if (days->isEmpty()) {
        showNotice(kondateNotFoundNotice(m_mode));
        return;
    }
    // Kept on the screen, where dayList() reads it.
    m_dayList = *days;
    QVariantList columnTitles;
    // Exactly 11 titles: with 8 days, titles 0–7 are dates and 8–10 empty strings; days beyond the
    // eleventh reach the builder but get no title.
    for (int i = 0; i < 11; ++i)
        columnTitles << (i < m_dayList.size() ? QVariant(m_dayList.at(i)) : QVariant(QString()));

    // BusyScope::progress is handed over so the builder can move the bar while the busy window is
    // up.
    if (!MakeSyunkanKondateHyo(m_dayList, m_printChoice, m_mode, &BusyScope::progress, &err)) {
        busy.release();
        showDbError(QStringLiteral("旬間献立表の作成中にエラーが発生しました。"), err, kPrintError);
        return;
    }
    busy.release();

    // The file passed the check above; zeros are written only if it is gone by the time the build
    // ends.
    if (file.isEmpty() || QFileInfo::exists(file)) {
        const PictureSize own = pictureSize(m_picture);
        if (!readNumber(m_txtWidth->text()))
            m_txtWidth->setText(QString::number(own.width));
        if (!readNumber(m_txtHeight->text()))
            m_txtHeight->setText(QString::number(own.height));
    } else {
        m_txtWidth->setText(QStringLiteral("0"));
        m_txtHeight->setText(QStringLiteral("0"));
    }
    // The height is taken as a whole number, as it always was; the width as typed.
    const double width = readNumber(m_txtWidth->text()).value_or(0);
    // The height goes through roundHalfEven before printing; a non-number counts as 0.
    const double height = double(roundHalfEven(readNumber(m_txtHeight->text()).value_or(0)));
    Rep_SyunkanKondateHyo::MeShow(title, columnTitles, file, width, height);
}

void FormKondatePrint::printList()
{
    // The meal names are read first; a failure there stops before any build.
    BusyScope busy;
    DbError err;
    const auto names = mealNames(&err);
    if (!names) {
        busy.release();
        showDbError(QStringLiteral("食事名の読み込み中にエラーが発生しました。"), err, kPrintError);
        return;
    }
    const PrintPeriod &period = selectedPeriod();
    const BuildResult result = MakeKondateHyo(m_mode, period.start, period.end, m_printChoice,
                                              &BusyScope::progress, &err);
    // Released before any of the three outcomes shows a box or the preview.
    busy.release();
    switch (result) {
    case BuildResult::Ok:
        Rep_KondateHyoList::MeShow(listTitle(m_mode), *names);
        break;
    case BuildResult::NoMeals:
        showNotice(kondateNotFoundNotice(m_mode));
        break;
    case BuildResult::Error:
        showDbError(QStringLiteral("献立表の作成中にエラーが発生しました。"), err, kPrintError);
        break;
    }
}

void FormKondatePrint::printKensyoku(int layout)
{
    // The tasting record needs a department and a diet kind.
    if (m_comboBumon->currentIndex() < 0 || m_comboSyokusyu->currentIndex() < 0) {
        // Focus goes to the department list when no department is picked or it has no diet kinds,
        // otherwise to the diet kind list.
        refuseEntry(m_comboBumon->currentIndex() < 0 || m_comboSyokusyu->count() == 0 ? m_comboBumon : m_comboSyokusyu,
                    {QMessageBox::Critical, QStringLiteral("部門と食種を選択して下さい．"), QStringLiteral("選択エラー"),
                     QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    const qint16 bumon = qint16(m_comboBumon->currentData().toInt());
    const qint16 syokusyu = qint16(m_comboSyokusyu->currentData().toInt());
    const PrintPeriod &period = selectedPeriod();
    bool found = false;
    QVariant built;
    {
        BusyScope busy;
        built = callProcedure(procs::MakeKensyokubo,
                              {bumon, syokusyu, period.start, period.end, m_printChoice, m_mode}, &found);
    }
    // When callProcedure reports the procedure was not found, a placeholder screen named after it
    // opens instead.
    if (!found) {
        showPlaceholderScreen(QString(procs::MakeKensyokubo));
        return;
    }
    // A false result ends the print with no message here.
    if (!built.toBool())
        return;
    // Texts are read from the boxes at print time, so unsaved edits are printed.
    QStringList stamps, titles, scales;
    for (int i = 0; i < 3; ++i)
        stamps << m_textKenin[i]->text();
    for (int i = 0; i < 7; ++i) {
        titles << m_subTitle[i]->text();
        scales << m_subColumn[i]->text();
    }
    // Layout 1 receives no department id; layout 2 gets it before the diet kind.
    if (layout == 1)
        openScreenOrPlaceholder(screens::Rep_Kensyokubo1, {syokusyu, stamps, titles, scales});
    else
        openScreenOrPlaceholder(screens::Rep_Kensyokubo2, {bumon, syokusyu, stamps, titles, scales});
}

// ---------------------------------------------------------------------------
// Closing

void FormKondatePrint::onCommandEndClicked()
{
    unloadScreen(this);
}

void FormKondatePrint::closeEvent(QCloseEvent *event)
{
    // Form_QueryUnload: the texts are saved whatever closes the screen, and
    // the main menu comes back.
    QWidget::closeEvent(event);
    // m_closing makes a second close event neither save again nor reopen the menu.
    if (!event->isAccepted() || m_closing)
        return;
    m_closing = true;
    // Saved on every accepted close, which also sets FAST_FLAG for the next opening.
    saveSettings();
    for (QWidget *menu : loadedScreens(screens::FormMenu))
        menu->setEnabled(true);
    openScreen(screens::FormMenu);
}
