#include "exchange/FormKondateOut.h"

#include "exchange/ExchangeWidgets.h"
#include "exchange/WholeFile.h"

#include "ui/FileDialogs.h"
#include "ui/LongWork.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("献立のファイル出力");

// A box with the exclamation icon; with a refused box, that box then takes
// the correction (refuseEntry).
void exclamation(const QString &text, QWidget *refused = nullptr)
{
    if (refused)
        refuseEntry(refused, {QMessageBox::Warning, text, kTitle});
    else
        MsgBox(text, QMessageBox::Warning, kTitle);
}

// The entries as addItem makes them, put in the box's model at once: the
// box then reacts to one insertion (its current entry, its size), not to
// one per entry, which a list of every department would pay for each.
void fillCombo(QComboBox *combo, const QList<kondateexport::Choice> &choices)
{
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    if (!model) {
        for (const auto &c : choices)
            combo->addItem(c.text, c.value);
        return;
    }
    QList<QStandardItem *> items;
    items.reserve(choices.size());
    for (const auto &c : choices) {
        auto *item = new QStandardItem(c.text);
        item->setData(QVariant(c.value), Qt::UserRole);
        items << item;
    }
    model->invisibleRootItem()->appendRows(items);
}

} // namespace

FormKondateOut::FormKondateOut(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKondateOut"));
    setWindowTitle(kTitle);
    setModal(true);

    auto *targets = new QGroupBox(QStringLiteral("出力対象"), this);
    auto *grid = new QGridLayout(targets);
    m_bumon = new QComboBox(targets);
    m_bumon->setObjectName(QStringLiteral("ComboBumon"));
    m_syokusyu = new QComboBox(targets);
    m_syokusyu->setObjectName(QStringLiteral("ComboSyokusyu"));
    m_syokuji = new QComboBox(targets);
    m_syokuji->setObjectName(QStringLiteral("ComboSyokuji"));
    for (QComboBox *c : {m_bumon, m_syokusyu, m_syokuji}) {
        c->setEditable(false);
        c->setMinimumWidth(260);
        // A box lays every entry's text out to size itself, and with no
        // minimum contents length it does it twice (its size and its
        // least size): one character keeps the least size from measuring
        // them again. The box is as wide as before (its width is its
        // minimum unless an entry needs more, which its size still says).
        c->setMinimumContentsLength(1);
    }
    // The department box is filled once, before the first show: sized then,
    // it keeps that size at the show, which would measure its entries again
    // (a box sized at its first show).
    m_bumon->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(new QLabel(QStringLiteral("出力対象部門名"), targets), 0, 0);
    grid->addWidget(m_bumon, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("出力対象食種名"), targets), 1, 0);
    grid->addWidget(m_syokusyu, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("出力対象食事名"), targets), 2, 0);
    grid->addWidget(m_syokuji, 2, 1);

    // The output drive is a folder on this platform, chosen with the folder
    // dialog.
    auto *output = new QGroupBox(QStringLiteral("出力先ドライブ"), this);
    output->setObjectName(QStringLiteral("Drive1"));
    auto *outLayout = new QVBoxLayout(output);
    auto *folderRow = new QHBoxLayout;
    m_folderBox = new QLineEdit(output);
    m_folderBox->setReadOnly(true);
    m_folderButton = new QPushButton(QStringLiteral("参照..."), output);
    m_folderButton->setObjectName(QStringLiteral("CmdFolder"));
    folderRow->addWidget(m_folderBox, 1);
    folderRow->addWidget(m_folderButton);
    outLayout->addLayout(folderRow);
    outLayout->addWidget(new QLabel(QStringLiteral("ファイル名は次の名前で保存されます。"), output));
    m_fileNameLabel = new QLabel(output);
    m_fileNameLabel->setObjectName(QStringLiteral("LabelFileName"));
    QFont bold = m_fileNameLabel->font();
    bold.setBold(true);
    m_fileNameLabel->setFont(bold);
    outLayout->addWidget(m_fileNameLabel);

    QHBoxLayout *buttons =
        exchangeui::buttonRow(this, QStringLiteral("実行"), QStringLiteral("CmdExec"), m_exec, m_cancel);

    QVBoxLayout *main = exchangeui::dialogLayout(this);
    main->addWidget(targets);
    main->addWidget(output);
    main->addLayout(buttons);

    connect(m_bumon, qOverload<int>(&QComboBox::activated), this, &FormKondateOut::onComboBumonActivated);
    connect(m_syokusyu, qOverload<int>(&QComboBox::activated), this, &FormKondateOut::onComboSyokusyuActivated);
    connect(m_folderButton, &QPushButton::clicked, this, &FormKondateOut::onCmdFolderClicked);
    connect(m_exec, &QPushButton::clicked, this, &FormKondateOut::onCmdExecClicked);
    connect(m_cancel, &QPushButton::clicked, this, &FormKondateOut::reject);

    setFolder(QDir::homePath());

    // Form_Load: the departments, the meals of the day and the file name.
    DbError err;
    const auto departments = kondateexport::departments(&err);
    if (!departments) {
        showDbError(QStringLiteral("部門の読み込み中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
        m_exec->setEnabled(false);
    } else if (departments->isEmpty()) {
        exclamation(QStringLiteral("出力可能な部門がみつかりませんでした。キャンセルボタンを押して、"
                                   "部門が登録されているか、予定献立が立ててあるか確認してください。"));
        m_exec->setEnabled(false);
    } else {
        fillCombo(m_bumon, *departments);
        m_bumon->setCurrentIndex(0);
        fillDietKinds();
    }
    m_syokuji->addItem(QStringLiteral("すべての食事"), 0);
    if (const auto meals = kondateexport::mealsOfDay(&err))
        fillCombo(m_syokuji, *meals);
    else
        showDbError(QStringLiteral("食事名の読み込み中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
    m_syokuji->setCurrentIndex(0);
    setFileName();

    adjustSize();
    CenterForm(this);
}

void FormKondateOut::Show()
{
    FormKondateOut form(QApplication::activeWindow());
    form.exec();
}

void FormKondateOut::fillDietKinds()
{
    m_syokusyu->clear();
    DbError err;
    const auto kinds = kondateexport::dietKinds(m_bumon->currentData().toInt(), &err);
    if (!kinds) {
        showDbError(QStringLiteral("食種の読み込み中にエラーが発生しました。"), err, kTitle, QMessageBox::Warning);
        return;
    }
    fillCombo(m_syokusyu, *kinds);
    if (m_syokusyu->count() > 0)
        m_syokusyu->setCurrentIndex(0);
}

void FormKondateOut::onComboBumonActivated(int)
{
    fillDietKinds();
    setFileName();
}

void FormKondateOut::onComboSyokusyuActivated(int)
{
    setFileName();
}

void FormKondateOut::setFileName()
{
    m_fileName = kondateexport::fileName(QDate::currentDate(), m_syokusyu->currentText());
    m_fileNameLabel->setText(m_fileName);
}

void FormKondateOut::setFolder(const QString &folder)
{
    m_folder = QDir::cleanPath(folder);
    m_folderBox->setText(QDir::toNativeSeparators(m_folder));
}

void FormKondateOut::onCmdFolderClicked()
{
    const QString chosen = getExistingDirectory(this, QStringLiteral("出力先フォルダーを選択してください"), m_folder);
    if (!chosen.isEmpty())
        setFolder(chosen);
}

QString FormKondateOut::filePath() const
{
    return QDir(m_folder).filePath(m_fileName);
}

kondateexport::Selection FormKondateOut::selection() const
{
    return {m_bumon->currentData().toInt(), m_syokusyu->currentData().toInt(), m_syokuji->currentData().toInt()};
}

void FormKondateOut::finishRun(bool closeScreen)
{
    m_running = false;
    setEnabled(true);
    if (closeScreen)
        accept();
}

void FormKondateOut::onCmdExecClicked()
{
    if (m_running || !m_exec->isEnabled())
        return;
    if (m_bumon->currentIndex() < 0 || m_syokusyu->currentIndex() < 0) {
        exclamation(QStringLiteral("出力する部門と食種を選んでください。"),
                    m_bumon->currentIndex() < 0 || m_syokusyu->count() == 0 ? m_bumon : m_syokusyu);
        return;
    }
    const QString path = filePath();
    // The diet kind's name is cleaned of separators; the file still must
    // land in the chosen folder.
    if (QFileInfo(path).absolutePath() != QDir(m_folder).absolutePath()) {
        exclamation(QStringLiteral("ファイル名「%1」は使えません。").arg(m_fileName));
        return;
    }
    // While the run lets pending events through, nothing on the screen can
    // start a second one or close it, and the program's end waits for it.
    const LongWork work(kTitle);
    m_running = true;
    setEnabled(false);

    // The records go into a temporary file beside the target as they are
    // read; it replaces the target only after the overwrite question.
    exchange::WholeFileWriter file(path);
    kondateexport::Written written;
    {
        exchangeui::WaitCursor wait;
        written = kondateexport::writeFile(selection(), file, [] { QApplication::processEvents(); });
    }
    switch (written.outcome) {
    case kondateexport::Written::NoMeal:
    case kondateexport::Written::NoDish:
        exclamation(QStringLiteral("出力する献立はありませんでした。予定献立が登録済みか確認してください。"));
        finishRun(true);
        return;
    case kondateexport::Written::DbFailed:
        showDbError(QStringLiteral("献立情報読込み中にエラーが発生しました。"), written.dbError, kTitle, QMessageBox::Warning);
        finishRun(false);
        return;
    case kondateexport::Written::Refused:
        exclamation(written.message);
        finishRun(false);
        return;
    case kondateexport::Written::WriteFailed:
    case kondateexport::Written::Ok:
        break;
    }
    if (written.outcome == kondateexport::Written::Ok && QFileInfo::exists(path)) {
        const auto answer = MsgBox(QStringLiteral("既に同名のファイルが存在します。上書きしますか？"),
                                   QMessageBox::Warning, kTitle, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::Yes);
        if (answer != QMessageBox::Yes) {
            file.cancel();
            finishRun(false);
            return;
        }
    }
    bool committed = false;
    if (written.outcome == kondateexport::Written::Ok) {
        exchangeui::WaitCursor wait;
        committed = file.commit();
    }
    if (!committed) {
        exclamation(QStringLiteral("献立情報書込み中にエラーが発生しました。\r%1 %2")
                        .arg(file.error().number)
                        .arg(file.error().description));
        finishRun(false);
        return;
    }
    MsgBox(QStringLiteral("完了しました。"), QMessageBox::Information, kTitle);
    finishRun(true);
}

void FormKondateOut::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FormKondateOut::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}
