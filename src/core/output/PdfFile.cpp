#include "PdfFile.h"

#include "PdfImages.h"
#include "PdfTextMap.h"
#include "Report.h"

#include "common/BoundedRead.h"
#include "common/Error.h"
#include "common/OutputTemp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPdfWriter>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PdfFile", text);
}

KartovoError writeError(const QString &path, const QString &reason)
{
    return KartovoError(tr("无法写入 PDF 文件 \"%1\"：%2").arg(path, reason));
}

bool writeAll(int fd, const char *data, qint64 size, int &error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// What libqpdf writes, into a byte array or a file. Small pieces are gathered; a stream's data
// comes whole and goes to the file as it is.
class OutputPipeline : public Pipeline
{
public:
    explicit OutputPipeline(QByteArray &out) : Pipeline("Kartovo PDF", nullptr), m_out(&out) {}
    explicit OutputPipeline(int fd) : Pipeline("Kartovo PDF", nullptr), m_fd(fd) {}

    void write(unsigned char const *data, size_t len) override
    {
        const auto *bytes = reinterpret_cast<const char *>(data);
        if (m_out) {
            m_out->append(bytes, qsizetype(len));
            return;
        }
        m_written += qint64(len);
        if (m_buffer.size() + qsizetype(len) > kBufferSize)
            flush();
        if (qsizetype(len) >= kBufferSize) {
            if (m_error == 0)
                writeAll(m_fd, bytes, qint64(len), m_error);
        } else {
            m_buffer.append(bytes, qsizetype(len));
        }
    }
    void finish() override { flush(); }

    qint64 written() const { return m_written; }
    int error() const { return m_error; }

private:
    void flush()
    {
        if (m_error == 0 && !m_buffer.isEmpty())
            writeAll(m_fd, m_buffer.constData(), m_buffer.size(), m_error);
        m_buffer.clear();
    }

    static constexpr qsizetype kBufferSize = 1 << 16;
    QByteArray *m_out = nullptr;
    int m_fd = -1;
    int m_error = 0;
    qint64 m_written = 0;
    QByteArray m_buffer;
};

// The corrected file into sink; false when there was nothing to correct or libqpdf found the
// file other than expected (sink may then hold part of a file).
bool writeCorrected(const QByteArray &pdf, bool fixTextMaps, const PdfImageLedger *ledger, OutputPipeline &sink)
{
    if (!fixTextMaps && (!ledger || ledger->passThrough() == 0))
        return false;
    try {
        QPDF file;
        // The engine's file is read as it is: one that needs repairing is not corrected.
        file.setSuppressWarnings(true);
        file.setAttemptRecovery(false);
        file.processMemoryFile("PDF", pdf.constData(), size_t(pdf.size()));
        int changed = fixTextMaps ? FixPdfTextMaps(file) : 0;
        if (ledger)
            changed += ledger->substitute(file);
        if (changed == 0 || file.anyWarnings())
            return false;
        QPDFWriter writer(file);
        writer.setOutputPipeline(&sink);
        // Streams are copied as the engine compressed them, never decoded and compressed again.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.write();
        return !file.anyWarnings();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

QByteArray CorrectVectorPdf(const QByteArray &pdf, bool fixTextMaps, const PdfImageLedger *ledger)
{
    QByteArray out;
    OutputPipeline sink(out);
    return writeCorrected(pdf, fixTextMaps, ledger, sink) ? out : QByteArray();
}

// The file the PDF engine writes through. The engine does not look at the result of a write,
// so the device keeps the first failure for commit() to report; a buffer of its own keeps the
// engine's many small writes from becoming system calls. A file that is corrected once it is
// complete is held in memory whole instead, and reaches the disk only once, corrected.
class PdfFileOutput::Device : public QIODevice
{
public:
    explicit Device(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~Device() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool isSequential() const override { return true; }
    int fd() const { return m_fd; }
    int error() const { return m_error; }
    qint64 written() const { return m_written; }

    // From the first byte on only: false once something was written.
    bool holdInMemory()
    {
        m_hold = m_hold || m_written == 0;
        return m_hold;
    }
    bool holding() const { return m_hold; }
    // What the engine wrote, taken out of memory; the file is still empty.
    QByteArray takeHeld()
    {
        m_hold = false;
        m_written = 0;
        return std::exchange(m_buffer, QByteArray());
    }
    // The whole file, into the still empty file.
    bool writeWhole(const QByteArray &data)
    {
        if (m_error != 0 || !writeAll(m_fd, data.constData(), data.size(), m_error))
            return false;
        m_written = data.size();
        return true;
    }
    // The whole file went to the descriptor past the device: size bytes.
    void setWritten(qint64 size) { m_written = size; }

    bool flushBuffer()
    {
        if (m_error == 0 && !m_buffer.isEmpty() && !writeAll(m_fd, m_buffer.constData(), m_buffer.size(), m_error))
            return false;
        m_buffer.clear();
        return m_error == 0;
    }
    // Closes the descriptor, reporting what close() says (some file systems report a failed
    // write only there).
    bool closeFile()
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && m_error == 0)
            m_error = errno;
        return m_error == 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_error != 0 || m_fd < 0)
            return -1;
        m_written += size;
        if (m_hold) {
            m_buffer.append(data, size);
            return size;
        }
        if (m_buffer.size() + size > kBufferSize && !flushBuffer())
            return -1;
        if (size >= kBufferSize)
            return writeAll(m_fd, data, size, m_error) ? size : -1;
        m_buffer.append(data, size);
        return size;
    }

private:
    static constexpr qint64 kBufferSize = 1 << 16;
    int m_fd = -1;
    int m_error = 0;
    qint64 m_written = 0;
    bool m_hold = false;
    QByteArray m_buffer;
};

PdfFileOutput::PdfFileOutput(const QString &path) : m_path(path)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw writeError(path, tr("文件夹 \"%1\" 不存在").arg(folder));
    // Renaming over a device or FIFO would replace the node itself.
    const QString notRegular = NotRegularFileReason(path, true);
    if (!notRegular.isEmpty())
        throw writeError(path, notRegular);
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (target.exists() && !(target.permissions() & anyWrite))
        throw writeError(path, tr("文件是只读的"));

    // What killed runs left in this folder goes before a new file is started.
    RemoveStaleOutputTemps(folder);
    const int fd = CreateOutputTemp(folder, m_tempPath);
    if (fd < 0)
        throw writeError(path, qt_error_string(errno));
    m_device = std::make_unique<Device>(fd);
    m_writer = std::make_unique<QPdfWriter>(m_device.get());
    m_writer->setResolution(1200);
    m_writer->setPageLayout(DefaultReportPageLayout());
    m_writer->setCreator(QStringLiteral("Kartovo"));
}

PdfFileOutput::~PdfFileOutput()
{
    m_writer.reset();
    m_device.reset();
    if (!m_committed && !m_tempPath.isEmpty())
        ::unlink(QFile::encodeName(m_tempPath).constData());
}

QPdfWriter &PdfFileOutput::writer()
{
    return *m_writer;
}

void PdfFileOutput::setFixTextMaps(bool fix)
{
    m_fixTextMaps = fix;
    holdForCorrections();
}

void PdfFileOutput::setImageLedger(const PdfImageLedger *ledger)
{
    m_ledger = ledger;
    holdForCorrections();
}

void PdfFileOutput::holdForCorrections()
{
    if (m_fixTextMaps || m_ledger) {
        const bool held = m_device->holdInMemory();
        Q_ASSERT_X(held, "PdfFileOutput", "corrections are chosen before anything is painted");
        Q_UNUSED(held);
    }
}

void PdfFileOutput::commit()
{
    Device &device = *m_device;
    const auto fail = [&](const QString &reason) {
        ::unlink(QFile::encodeName(m_tempPath).constData());
        m_tempPath.clear();
        return writeError(m_path, reason);
    };
    if (device.holding()) {
        // Corrected on its way to the disk; a file that cannot be corrected goes as it is.
        const QByteArray engine = device.takeHeld();
        OutputPipeline sink(device.fd());
        const bool corrected = writeCorrected(engine, m_fixTextMaps, m_ledger, sink);
        if (corrected)
            sink.finish();
        if (sink.error() != 0)
            throw fail(qt_error_string(sink.error()));
        if (corrected) {
            device.setWritten(sink.written());
        } else {
            if (sink.written() > 0 && (::lseek(device.fd(), 0, SEEK_SET) != 0 || ::ftruncate(device.fd(), 0) != 0))
                throw fail(qt_error_string(errno));
            if (!device.writeWhole(engine))
                throw fail(qt_error_string(device.error()));
        }
    } else if (!device.flushBuffer()) {
        throw fail(qt_error_string(device.error()));
    }

    // What was written must all be there, from the header to the end-of-file marker.
    struct stat st {};
    if (::fstat(device.fd(), &st) != 0)
        throw fail(qt_error_string(errno));
    if (st.st_size != device.written() || st.st_size < 16)
        throw fail(tr("文件不完整（%1 字节，应为 %2 字节）").arg(qint64(st.st_size)).arg(device.written()));
    char head[5] = {};
    char tail[64] = {};
    const qint64 tailSize = qMin<qint64>(sizeof tail, st.st_size);
    if (::pread(device.fd(), head, sizeof head, 0) != qint64(sizeof head)
        || ::pread(device.fd(), tail, size_t(tailSize), st.st_size - tailSize) != tailSize
        || std::memcmp(head, "%PDF-", sizeof head) != 0
        || !QByteArray(tail, tailSize).contains("%%EOF"))
        throw fail(tr("文件不完整"));

    if (::fsync(device.fd()) != 0)
        throw fail(qt_error_string(errno));
    if (!device.closeFile())
        throw fail(qt_error_string(device.error()));
    if (::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData()) != 0)
        throw fail(qt_error_string(errno));
    m_committed = true;
    // The rename itself reaches the disk with its folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
