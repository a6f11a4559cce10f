#pragma once
// The viewer of a text log: the lines read through code page 932, read-only,
// with a print action and a close button.

#include <QDialog>
#include <QString>

class QPagedPaintDevice;
class QPlainTextEdit;
class QPushButton;

class LogViewer : public QDialog {
    Q_OBJECT
public:
    explicit LogViewer(const QString &path, QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // The text shown (the log's lines joined by line feeds).
    QString text() const;
    // True when the file could be read.
    bool isLoaded() const { return m_loaded; }
    // Prints the log on a printer or a PDF writer (no dialog).
    void printTo(QPagedPaintDevice *device) const;

private slots:
    void onCmdPrintClicked();

private:
    QString m_path;
    bool m_loaded = false;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
};
