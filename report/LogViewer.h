#pragma once
// The viewer of a text log: the lines read through code page 932, read-only,
// with a print action and a close button. The logs are written by the
// logging layer (base/Logger.h); LogOpen shows one.

#include <QDialog>
#include <QString>

#include <functional>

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

    // Shows the log in the viewer (modal, over owner; nullptr for none).
    // 1 when the log could be read, else 0.
    static qint16 OpenLogFile(QWidget *owner, const QString &path);

    // Test seam: when set, OpenLogFile calls the hook instead of showing the
    // viewer. Returns the previous hook.
    using ViewerHook = std::function<void(QWidget *owner, const QString &path)>;
    static ViewerHook setViewerHook(ViewerHook hook);

private slots:
    void onCmdPrintClicked();

private:
    QString m_path;
    bool m_loaded = false;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_close = nullptr;
};

// The logging layer's wrapper that shows a log: LogViewer::OpenLogFile.
qint16 LogOpen(QWidget *owner, const QString &path);
