#pragma once
// Pages to read one at a time (the report engine's pages after a run) and
// the spool that keeps a long report's pages on disk instead of in memory.
//
//   PageSource   what the outputs and the preview read: the title, the page
//                set-up, the page count and any page by its index;
//   DocumentPages  a Document in memory as a PageSource;
//   PageStore    a PageSink and PageSource: each page the run hands over is
//                written, compactly and compressed on its own, to a
//                temporary file; the store keeps in
//                memory only where each page starts and the few texts its
//                pages share (control and band names, styles, pictures), so
//                a month's sheet costs the same memory as a page of it. A
//                page is read back from the file when it is asked for.
//   SpoolFile    the temporary file under both: records appended once and
//                read back by their offset, or one after the other.

#include "report/Report.h"

#include <QByteArray>
#include <QHash>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace report {

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QString title() const = 0;
    virtual PageSetup setup() const = 0;
    virtual int pageCount() const = 0;
    // The page at index (0-based, below pageCount()); an empty page when it
    // cannot be read back.
    virtual Page page(int index) const = 0;
    // Why the pages are only part of the sheet: the run that laid them out
    // failed before its last page ("" for a whole sheet, and while the run
    // is still laying out pages). Nothing prints or saves such pages as the
    // sheet.
    virtual QString whyPartial() const { return {}; }
    // Every page in memory (for tests).
    Document toDocument() const;
};

class DocumentPages : public PageSource {
public:
    explicit DocumentPages(Document doc) : m_doc(std::move(doc)) {}
    QString title() const override { return m_doc.title; }
    PageSetup setup() const override { return m_doc.setup; }
    int pageCount() const override { return int(m_doc.pages.size()); }
    Page page(int index) const override { return m_doc.pages.value(index); }

private:
    Document m_doc;
};

// The compact encoding of spooled records: whole numbers as variable-length
// integers, reals as their 8 bytes, texts as their length and UTF-16 code
// units (a null text kept apart from an empty one), bytes as their length
// and the bytes.
class ByteWriter {
public:
    explicit ByteWriter(QByteArray &out) : m_out(out) {}
    void count(quint64 v);
    void integer(qint64 v) { count((quint64(v) << 1) ^ quint64(v >> 63)); }
    void real(double v);
    void text(const QString &v);
    void bytes(QByteArrayView v);

private:
    QByteArray &m_out;
};

class ByteReader {
public:
    ByteReader(const char *begin, const char *end) : m_p(begin), m_end(end) {}
    explicit ByteReader(const QByteArray &bytes) : ByteReader(bytes.constData(), bytes.constData() + bytes.size()) {}
    quint64 count();
    qint64 integer()
    {
        const quint64 v = count();
        return qint64(v >> 1) ^ -qint64(v & 1);
    }
    double real();
    QString text();
    QByteArray bytes();
    // The same bytes without a copy (valid while the reader's bytes are).
    QByteArrayView view();
    // The next n bytes, without a length before them and without a copy.
    QByteArrayView raw(quint64 n);
    // false once a read ran past the end (the record is damaged).
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p >= m_end; }

private:
    const char *m_p;
    const char *m_end;
    bool m_ok = true;
};

// A temporary file written at its end and read anywhere. write() and read()
// may alternate. The file goes when the spool does.
class SpoolFile {
public:
    SpoolFile() = default;
    SpoolFile(const SpoolFile &) = delete;
    SpoolFile &operator=(const SpoolFile &) = delete;

    // Appends bytes; their offset in *offset. false (error() says why) when
    // the file cannot be made or written (a full disk); every later write
    // fails the same way.
    bool write(const QByteArray &bytes, qint64 *offset = nullptr);
    // The bytes at offset.
    QByteArray read(qint64 offset, qint64 size) const;
    qint64 size() const { return m_size; }
    // Why a write failed: the system's error number and reason, and the
    // file (or the folder it could not be made in): "28 No space left on
    // device（/tmp/zenbako-spool-Ab12Cd）".
    const QString &error() const { return m_error; }
    // The parts of that: the system's error number (errno; 0 when the
    // reason is the device's own), the reason alone, and the file or folder.
    int errorNumber() const { return m_errorNumber; }
    const QString &errorReason() const { return m_errorReason; }
    const QString &errorPlace() const { return m_errorPlace; }

private:
    bool open();
    bool fail(int number);
    mutable QTemporaryFile m_file;
    bool m_open = false;
    qint64 m_size = 0;
    QString m_error;
    int m_errorNumber = 0;
    QString m_errorReason;
    QString m_errorPlace;
};

class PageStore : public PageSink, public PageSource {
public:
    // Packing a sheet of a few pages costs as much as laying out one of them
    // and saves no room that matters: the pages go into the spool as they
    // are until they take this many bytes, each packed after that.
    static constexpr qint64 kPackFrom = 1024 * 1024;

    explicit PageStore(qint64 packFrom = kPackFrom);
    ~PageStore() override;

    // PageSink
    bool begin(const QString &title, const PageSetup &setup) override;
    bool addPage(Page &page) override;
    bool end() override;

    // PageSource
    QString title() const override { return m_title; }
    PageSetup setup() const override { return m_setup; }
    int pageCount() const override { return int(m_offsets.size()); }
    Page page(int index) const override;

    QString whyPartial() const override { return m_complete ? QString() : m_error; }

    // Whether the run has handed over its last page.
    bool isComplete() const { return m_complete; }
    // Why a page could not be kept, or why the run stopped ("" when it
    // has not).
    const QString &error() const { return m_error; }
    // The run ended before its last page for a reason of its own (its rows
    // could not be read or copied): the store keeps the pages it has and
    // whyPartial() gives the reason (unless a page could not be kept).
    void stop(const QString &why);
    // The bytes on disk, and those the store holds in memory besides the
    // page it decodes (where each page starts, the shared tables): the test
    // of a long preview reads them.
    qint64 spoolBytes() const { return m_spool.size(); }
    // The pages' bytes before they are packed for the spool.
    qint64 pageBytes() const { return m_pageBytes; }
    qint64 memoryBytes() const;

private:
    struct Style;
    int styleIndex(const PageItem &item, int name);
    int findStyle(const PageItem &item);
    // The name's index in the table; hint: an index to try first.
    int nameIndex(const QString &name, int hint);
    int imageIndex(const QImage &image);

    QString m_title;
    PageSetup m_setup;
    SpoolFile m_spool;
    std::vector<qint64> m_offsets;  // where each page starts; the spool's size ends the last
    std::vector<Style> m_styles;
    QMultiHash<size_t, int> m_styleIndex;  // by styleHash()
    std::vector<int> m_lastStyle;  // by name index: the style its items had last
    QStringList m_names;
    QHash<QString, int> m_nameIndex;
    QList<QImage> m_images;
    QHash<qint64, int> m_imageIndex;
    QByteArray m_buffer;
    qint64 m_packFrom;
    qint64 m_pageBytes = 0;
    std::vector<QRect> m_pageRects;  // by name index: the rectangle its item had last on the page
    bool m_complete = false;
    QString m_error;
};

} // namespace report
