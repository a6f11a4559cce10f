/*
 * Writes the food master, or only the foods registered on or after the date typed in txtDate, into
 * a file in a folder the user picks. The constructor fills the date with the latest registration
 * date. onCmdExportClicked checks the date, asks for the folder, counts the foods, confirms an
 * overwrite and streams the foods through a WholeFileWriter that is committed only after a full
 * write. setRunning locks the dialog during the count and the write, and closeEvent and reject
 * refuse to close while it is set. A key filter keeps typed text in txtDate to digits and "/".
 */
#include "exchange/FormSyokuhinWrite.h"

#include "exchange/ExchangeWidgets.h"
#include "exchange/FoodDataExport.h"
#include "exchange/WholeFile.h"
#include "ui/CellEditing.h"
#include "ui/LongWork.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("食品データのファイル出力");
const QString kErrorTitle = QStringLiteral("Quorvane");

void exclamation(const QString &text, const QString &title = kTitle)
{
    MsgBox(text, QMessageBox::Warning, title);
}

} // namespace

FormSyokuhinWrite::FormSyokuhinWrite(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSyokuhinWrite"));
    setWindowTitle(kTitle);
    setModal(true);

    auto *frame1 = new QGroupBox(QStringLiteral("出力の方法"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    m_option1 = new QRadioButton(QStringLiteral("全食品データ出力"), frame1);
    m_option1->setObjectName(QStringLiteral("Option1"));
    m_option1->setToolTip(QStringLiteral("現在登録してあるデータは取り込んだデータに置き換わります。"));
    m_option2 = new QRadioButton(QStringLiteral("追加食品データ出力（指定登録日付以降のデータだけを出力する。）"), frame1);
    m_option2->setObjectName(QStringLiteral("Option2"));
    m_txtDate = new QLineEdit(frame1);
    m_txtDate->setObjectName(QStringLiteral("txtDate"));
    m_txtDate->setFixedWidth(120);
    // The dialog filters txtDate's key presses itself, in eventFilter.
    m_txtDate->installEventFilter(this);
    celledit::selectAllOnEntry(m_txtDate);
    m_label3 = new QLabel(QStringLiteral("入力例 ) 2002/12/31"), frame1);
    m_label3->setObjectName(QStringLiteral("Label3"));
    auto *f1 = new QGridLayout(frame1);
    // Row 2 puts the date box in column 1, under the options; column 0 is a 24-pixel indent.
    f1->addWidget(m_option1, 0, 0, 1, 3);
    f1->addWidget(m_option2, 1, 0, 1, 3);
    f1->setColumnMinimumWidth(0, 24);
    f1->addWidget(m_txtDate, 2, 1);
    f1->addWidget(m_label3, 2, 2);

    QGroupBox *frame2 = exchangeui::progressFrame(this, m_progress);

    QHBoxLayout *buttons =
        exchangeui::buttonRow(this, QStringLiteral("実　行"), QStringLiteral("CmdExport"), m_export, m_cancel);

    QVBoxLayout *main = exchangeui::dialogLayout(this);
    main->addWidget(frame1);
    main->addWidget(frame2);
    main->addLayout(buttons);

    connect(m_option1, &QRadioButton::toggled, this, &FormSyokuhinWrite::optionChanged);
    connect(m_export, &QPushButton::clicked, this, &FormSyokuhinWrite::onCmdExportClicked);
    connect(m_cancel, &QPushButton::clicked, this, &FormSyokuhinWrite::reject);

    // Form_Load
    m_option1->setChecked(true);
    // With option1 checked, this disables the date box and its example; the box is then emptied,
    // so a failed read below leaves it blank.
    optionChanged();
    m_txtDate->clear();
    DbError err;
    // A database error gives an empty optional, which only warns and leaves both options usable;
    // an invalid date disables option2, so only the full export can be chosen.
    const auto latest = fooddataexport::latestRegistration(&err);
    if (!latest) {
        exclamation(QStringLiteral("最新の登録年月日取得中にエラーが発生しました。\r") + err.text());
    } else if (!latest->isValid()) {
        m_option2->setEnabled(false);
    } else {
        // The date is shown as yyyy/MM/dd, the form the example label gives.
        m_txtDate->setText(latest->toString(QStringLiteral("yyyy/MM/dd")));
    }

    adjustSize();
    CenterForm(this);
}

void FormSyokuhinWrite::Show()
{
    FormSyokuhinWrite form(QApplication::activeWindow());
    form.exec();
}

// The date box and its example are enabled only while option2 is checked.
void FormSyokuhinWrite::optionChanged()
{
    const bool since = m_option2->isChecked();
    m_txtDate->setEnabled(since);
    m_label3->setEnabled(since);
}

bool FormSyokuhinWrite::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtDate) {
        if (event->type() == QEvent::KeyPress) {
            // Only digits, "/" and Backspace are typed; other characters are
            // dropped. Keys without text (arrows, Delete, Tab) pass, and so
            // do shortcuts (Ctrl+A, Ctrl+V, ...), whose text may be their
            // letter.
            auto *key = static_cast<QKeyEvent *>(event);
            const QString t = key->text();
            // Shift, keypad and group-switch are not counted as modifiers, so a "/" typed with
            // Shift or on the keypad is still checked; Ctrl and Alt combinations skip the check.
            const Qt::KeyboardModifiers mods =
                key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
            if (!t.isEmpty() && mods == Qt::NoModifier && key->key() != Qt::Key_Backspace
                && !key->matches(QKeySequence::Paste)) {
                for (QChar c : t) {
                    // isPrint lets non-printing text such as Enter's through; a printable
                    // character other than 0-9 and "/", such as "a", is swallowed by returning
                    // true.
                    if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != u'/' && c.isPrint())
                        return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormSyokuhinWrite::setRunning(bool running)
{
    m_running = running;
    for (QWidget *w : findChildren<QWidget *>())
        if (w != m_progress && !qobject_cast<QLabel *>(w))
            w->setEnabled(!running);
    // Enabling every child also enabled txtDate and Label3, so optionChanged disables them again
    // while option1 is checked.
    if (!running)
        optionChanged();
}

void FormSyokuhinWrite::onCmdExportClicked()
{
    if (m_running)
        return;
    QDate since;
    // The date is checked before the folder dialog, so a bad date never asks for a folder;
    // refuseEntry shows the warning for txtDate.
    if (m_option2->isChecked()) {
        since = fooddataexport::parseDate(m_txtDate->text());
        if (!since.isValid()) {
            refuseEntry(m_txtDate, {QMessageBox::Warning,
                                    QStringLiteral("指定登録日の指定が不正です。日付して正しい値を設定してください。"), kTitle});
            return;
        }
    }
    // An empty name means the folder dialog was cancelled; nothing is locked yet.
    const QString folder = exchangeui::GetFolderName(QStringLiteral("出力先フォルダーを選択してください"), this);
    if (folder.isEmpty())
        return;
    const QString path = fooddataexport::filePath(folder);

    // From here to the last box the export lets window events run: the
    // program's end waits for it.
    const LongWork work(kTitle);
    // Each return from here calls setRunning(false) first, because otherwise the dialog would stay
    // locked with Cancel disabled.
    setRunning(true);
    QString error;
    std::optional<int> count;
    {
        exchangeui::WaitCursor wait;
        count = fooddataexport::countFoods(since, &error);
    }
    if (!count) {
        exclamation(QStringLiteral("食品データ出力中にエラーが発生しました。\r") + error, kErrorTitle);
        setRunning(false);
        return;
    }
    // Nothing to write: no file is touched.
    if (*count == 0) {
        exclamation(QStringLiteral("対象食品データはありませんでした。"));
        setRunning(false);
        // With nothing to write, the dialog closes after the box.
        accept();
        return;
    }
    // Declining the overwrite leaves the dialog open, so another folder can be chosen.
    if (QFileInfo::exists(path)) {
        const auto answer = MsgBox(QStringLiteral("既に同名のファイルが存在します。上書きしますか？"),
                                   QMessageBox::Warning, kTitle, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::Yes);
        if (answer != QMessageBox::Yes) {
            setRunning(false);
            return;
        }
    }

    // The foods go into a temporary file beside the target as they are
    // read; it replaces the target only when every line is written.
    m_progress->setRange(0, *count);
    m_progress->setValue(0);
    exchange::WholeFileWriter file(path);
    fooddataexport::Written written;
    bool committed = false;
    {
        exchangeui::WaitCursor wait;
        const int expected = *count;
        written = fooddataexport::writeFile(since, file, [this, expected](int done) {
            // The bar and window events advance every 50 foods and at the counted last one. min
            // keeps the bar in its range if more are written than counted: 1,203 written after a
            // count of 1,200 stays at 1,200.
            if (done % 50 == 0 || done == expected) {
                m_progress->setValue(std::min(done, expected));
                QApplication::processEvents();
            }
        });
        // commit runs only after every food was written; on any other outcome the writer is left
        // uncommitted.
        if (written.outcome == fooddataexport::Written::Ok)
            committed = file.commit();
    }
    setRunning(false);
    // Refused and DbFailed reset the bar and keep the dialog open; WriteFailed falls through to
    // the uncommitted branch, which shows the writer's own error number and text.
    switch (written.outcome) {
    case fooddataexport::Written::Refused:
        exclamation(written.message);
        m_progress->setValue(0);
        return;
    case fooddataexport::Written::DbFailed:
        exclamation(QStringLiteral("食品データ出力中にエラーが発生しました。\r") + written.message, kErrorTitle);
        m_progress->setValue(0);
        return;
    case fooddataexport::Written::WriteFailed:
    case fooddataexport::Written::Ok:
        break;
    }
    if (!committed) {
        exclamation(QStringLiteral("食品データ出力中にエラーが発生しました。\r%1\r%2")
                        .arg(file.error().number)
                        .arg(file.error().description),
                    kErrorTitle);
    } else {
        MsgBox(QStringLiteral("正常に終了しました！\r食品データを　%1　に出力しました。\r出力データ件数 %2")
                   .arg(path)
                   .arg(written.foods),
               QMessageBox::Information, kTitle);
    }
    // A failed write and a success both close the dialog.
    accept();
}

// Closing through the title bar is refused while the export runs, as reject refuses Escape and
// Cancel.
void FormSyokuhinWrite::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FormSyokuhinWrite::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}
