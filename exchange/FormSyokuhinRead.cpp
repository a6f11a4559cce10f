/*
 * Lets the user pick a food data file and one of three import modes, copies the file into a
 * private work folder with a schema written beside it, reads the column layout and hands the file
 * to the food data importer with a progress callback. onCmdInportClicked checks the mode and the
 * file, locks the dialog through setRunning and calls runImport. runImport turns every failure
 * into a warning box and reports through ImportEnd whether the log should be opened and the dialog
 * closed. While m_running is set, closing and Cancel are refused.
 */
#include "exchange/FormSyokuhinRead.h"

#include "base/Globals.h"
#include "base/Logger.h"
#include "exchange/ExchangeWidgets.h"
#include "exchange/FoodDataImport.h"
#include "exchange/FoodDataReader.h"
#include "exchange/WorkFolder.h"
#include "report/LogViewer.h"
#include "ui/FileDialogs.h"
#include "ui/LongWork.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("食品データのファイル入力");
const QString kErrorTitle = QStringLiteral("Quorvane");
const QString kCsvName = QStringLiteral("Food.csv");

void exclamation(const QString &text, const QString &title = kTitle)
{
    MsgBox(text, QMessageBox::Warning, title);
}

// Writes lines into the log, started anew.
void writeLog(const QStringList &lines)
{
    // The log always lives under the program path, and the lines follow a date-time stamp, so the
    // log holds only this run's lines.
    const QString path = FormSyokuhinRead::logPath();
    LogInit(path);
    LogDateTime(path);
    for (const QString &line : lines)
        LogWrite(path, line);
}

} // namespace

FormSyokuhinRead::FormSyokuhinRead(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSyokuhinRead"));
    setWindowTitle(kTitle);
    setModal(true);

    auto *frame1 = new QGroupBox(QStringLiteral("入力の方法"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    m_options[0] = new QRadioButton(QStringLiteral("全食品データ登録（登録済みの食品データも置き換える。）"), frame1);
    m_options[0]->setToolTip(QStringLiteral("現在登録してあるデータは取り込んだデータに置き換わります。"));
    m_options[1] = new QRadioButton(
        QStringLiteral("追加食品データ登録（既存データにない食品番号の食品データだけを追加登録する。）"), frame1);
    m_options[2] = new QRadioButton(
        QStringLiteral("追加食品データ登録（登録年月日が新しい食品データを修正登録する。"), frame1);
    auto *f1 = new QVBoxLayout(frame1);
    // The object names Option1 to Option3 match the mode numbers 1 to 3 that chosenMode returns
    // and option() takes.
    for (int i = 0; i < 3; ++i) {
        m_options[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        f1->addWidget(m_options[i]);
    }
    auto *label1 = new QLabel(QStringLiteral("既存データにない食品番号も追加登録します。）"), frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setContentsMargins(24, 0, 0, 0);
    f1->addWidget(label1);

    QGroupBox *frame2 = exchangeui::progressFrame(this, m_progress);

    QHBoxLayout *buttons =
        exchangeui::buttonRow(this, QStringLiteral("入力開始"), QStringLiteral("CmdInport"), m_inport, m_cancel);

    QVBoxLayout *main = exchangeui::dialogLayout(this);
    main->addWidget(frame1);
    main->addWidget(frame2);
    main->addLayout(buttons);

    connect(m_inport, &QPushButton::clicked, this, &FormSyokuhinRead::onCmdInportClicked);
    connect(m_cancel, &QPushButton::clicked, this, &FormSyokuhinRead::reject);

    adjustSize();
    CenterForm(this);
}

void FormSyokuhinRead::Show()
{
    FormSyokuhinRead form(QApplication::activeWindow());
    form.exec();
}

// Maps modes 1 to 3 onto the indexes 0 to 2; any other number, 0 included, gives nullptr instead
// of reading outside m_options.
QRadioButton *FormSyokuhinRead::option(int mode) const
{
    return mode >= 1 && mode <= 3 ? m_options[mode - 1] : nullptr;
}

QString FormSyokuhinRead::logPath()
{
    return g_AppPath + QStringLiteral("FoodInputErrLog.txt");
}

// Returns the first checked button's mode; 0 means no button is checked, which the constructor
// allows, since it checks none.
int FormSyokuhinRead::chosenMode() const
{
    for (int i = 0; i < 3; ++i)
        if (m_options[i]->isChecked())
            return i + 1;
    return 0;
}

// Every child widget except the progress bar and the labels is disabled while running, so the bar
// stays live and no button can start a second import or close the dialog; passing false enables
// them all again.
void FormSyokuhinRead::setRunning(bool running)
{
    m_running = running;
    for (QWidget *w : findChildren<QWidget *>())
        if (w != m_progress && !qobject_cast<QLabel *>(w))
            w->setEnabled(!running);
}

void FormSyokuhinRead::onCmdInportClicked()
{
    // The import lets window events run, so a second click could arrive here; this guard drops it.
    if (m_running)
        return;
    const int mode = chosenMode();
    if (mode == 0) {
        exclamation(QStringLiteral("内部エラーが発生しました。予期せぬオプションボタンの値です。入力の方法を選択しなおしてください。"));
        return;
    }
    // The file dialog starts from the PathName/OpenPath value in the application settings.
    const QString initial = QSettings().value(QStringLiteral("PathName/OpenPath")).toString();
    const QString chosen = getOpenFileName(
        this, QStringLiteral("ファイルを開く"), initial,
        QStringLiteral("食品データファイル (FoodData.dat FOODDATA.DAT fooddata.dat);;すべてのファイル (*)"));
    // A cancelled file dialog gives an empty name and ends here, before anything is locked.
    if (chosen.isEmpty())
        return;
    // setRunning(false) follows the block with no condition, because runImport reports every
    // failure through its return value.
    setRunning(true);
    ImportEnd end;
    {
        // The import lets window events run: the program's end waits for
        // it and its boxes, not for the log the user reads afterwards.
        const LongWork work(kTitle);
        end = runImport(chosen, mode);
    }
    setRunning(false);
    // The log opens after the dialog is unlocked and the work scope has ended, and before accept,
    // so the dialog is still shown while the user reads it.
    if (end.showLog)
        LogOpen(this, logPath());
    if (end.close)
        accept();
}

FormSyokuhinRead::ImportEnd FormSyokuhinRead::runImport(const QString &chosenFile, int mode)
{
    // A private work folder, removed on every way out of this function.
    const QString temp = GetTempFolder();
    // No work folder can be made without a temporary folder; the default ImportEnd neither shows
    // the log nor closes the dialog.
    if (temp.isEmpty()) {
        exclamation(QStringLiteral("一時フォルダが見つからないため、作業フォルダを作れません。"), kErrorTitle);
        return {};
    }
    // QTemporaryDir replaces XXXXXX with random characters to get a folder name that is not
    // already in use.
    QTemporaryDir work(temp + QStringLiteral("ZX_WORK_XXXXXX"));
    if (!work.isValid()) {
        exclamation(QStringLiteral("作業フォルダの初期化に失敗しました。読み取り専用になっていないか確認してください。\r%1\r%2")
                        .arg(temp + QStringLiteral("ZX_WORK"), work.errorString()),
                    kErrorTitle);
        return {};
    }
    const QString folder = work.path();
    // Kept so lastWorkFolder can still name the folder after it has been deleted.
    m_lastWorkFolder = folder;
    // Remove's destructor deletes the folder recursively on each return below, the early ones
    // included; it runs before work's destructor because it is declared after it.
    struct Remove {
        QString folder;
        ~Remove() { DeleteFolder(folder, true); }
    } remove{folder};

    QFile source(chosenFile);
    // The copy is always named Food.csv, so the schema and the reader can refer to one fixed file
    // name.
    const QString csv = folder + u'/' + kCsvName;
    if (!source.copy(csv)) {
        exclamation(QStringLiteral("作業用ファイルの作成に失敗しました。\r%1\r%2\r%3")
                        .arg(csv)
                        .arg(source.error())
                        .arg(source.errorString()),
                    kErrorTitle);
        return {};
    }
    // MakeSchemaIni takes the table name 食品, the folder and the CSV name; any nonzero result ends
    // the import here, with no box from this function.
    if (MakeSchemaIni(QStringLiteral("食品"), folder, kCsvName) != 0)
        return {};
    QString error;
    // On failure the optional is empty and error holds the reason shown in the box.
    const auto columns = fooddatareader::readSchemaIni(folder, kCsvName, &error);
    if (!columns) {
        exclamation(QStringLiteral("食品データ読込中にエラーが発生しました。\r") + error);
        return {};
    }
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly)) {
        exclamation(QStringLiteral("食品データ読込中にエラーが発生しました。\r%1 %2").arg(file.error()).arg(file.errorString()));
        return {};
    }
    // Each row is stored as it is read; a fault of the file takes them all
    // back.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    fooddataimport::FileOutcome read;
    {
        exchangeui::WaitCursor wait;
        int lines = 0;
        read = fooddataimport::importFile(&file, *columns, fooddataimport::Mode(mode),
                                          [this, &lines](qint64 done, qint64 total) {
                                              m_progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
                                              // Window events are let through on every 50th
                                              // callback, which keeps the dialog painted without
                                              // calling processEvents on each one; lines counts
                                              // callbacks.
                                              if (++lines % 50 == 0)
                                                  QApplication::processEvents();
                                          });
    }
    file.close();
    // The checks run in this order: empty file, header mismatch, row problems, storing failure.
    // Each ends with the dialog open so that another file can be tried.
    if (read.empty) {
        exclamation(QStringLiteral("指定されたファイルにデータがありませんでした。ファイルの内容を確認してください。"));
        return {};
    }
    if (!read.headerProblem.isEmpty()) {
        exclamation(QStringLiteral("ファイルの1行目の列名が食品データの列と合わないため、入力できません。何も登録していません。\r")
                    + read.headerProblem);
        return {};
    }
    // Every problem goes to the log, and the box shows the first one plus a count of the rest, so
    // 4 problems show one and "ほか3件". The log is opened but the dialog stays.
    if (!read.problems.isEmpty()) {
        m_progress->setValue(0);
        QStringList lines;
        for (const auto &p : read.problems)
            lines << p.text();
        writeLog(lines);
        QString text = QStringLiteral("ファイルに誤りがあるため、入力できません。何も登録していません。\r")
                       + read.problems.first().text();
        if (read.problems.size() > 1)
            text += QStringLiteral("\rほか%1件の誤りは FoodInputErrLog.txt に記録しました。").arg(read.problems.size() - 1);
        exclamation(text);
        return {.showLog = true};
    }
    const fooddataimport::Outcome &outcome = read.stored;
    // A failed store resets the bar and leaves the dialog open.
    if (!outcome.ok) {
        m_progress->setValue(0);
        exclamation(QStringLiteral("食品データ読込中にエラーが発生しました。\r%1\r取り込みは取り消しました。何も登録していません。")
                        .arg(outcome.error.text()));
        return {};
    }
    // When rows were refused, their lines go to the log, the passed-over counts of the importer
    // and the file read are added for the box, and the dialog both opens the log and closes.
    if (outcome.refused == 0) {
        MsgBox(QStringLiteral("正常に入力が完了しました!"), QMessageBox::Information, kTitle);
    } else {
        writeLog(outcome.refusedLog);
        exclamation(QStringLiteral("食品データの入力が終わりました。\r追加 %1件　置換 %2件　対象外 %3件　不正 %4件\r"
                                   "不正なデータは FoodInputErrLog.txt に記録しました。")
                        .arg(outcome.added)
                        .arg(outcome.replaced)
                        .arg(outcome.passedOver + read.passedOver)
                        .arg(outcome.refused));
        return {.showLog = true, .close = true};
    }
    return {.close = true};
}

// closeEvent and reject both refuse while running, which covers the title bar's close, Escape and
// the Cancel button.
void FormSyokuhinRead::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FormSyokuhinRead::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}
