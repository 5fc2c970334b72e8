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

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

// The file the PDF engine writes through. The engine does not look at the result of a write,
// so the device keeps the first failure for commit() to report; a buffer of its own keeps the
// engine's many small writes from becoming system calls.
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

void PdfFileOutput::commit()
{
    Device &device = *m_device;
    const auto fail = [&](const QString &reason) {
        ::unlink(QFile::encodeName(m_tempPath).constData());
        m_tempPath.clear();
        return writeError(m_path, reason);
    };
    if (!device.flushBuffer())
        throw fail(qt_error_string(device.error()));

    // What the engine wrote must all be there, from the header to the end-of-file marker.
    struct stat st {};
    if (::fstat(device.fd(), &st) != 0)
        throw fail(qt_error_string(errno));
    if (st.st_size != device.written() || st.st_size < 16)
        throw fail(tr("文件不完整（%1 字节，应为 %2 字节）").arg(qint64(st.st_size)).arg(device.written()));
    if (m_fixTextMaps || m_ledger) {
        // The whole file once more, corrected in memory and written back over itself.
        QByteArray whole(qsizetype(st.st_size), Qt::Uninitialized);
        if (::pread(device.fd(), whole.data(), size_t(whole.size()), 0) != whole.size())
            throw fail(qt_error_string(errno));
        bool changed = m_fixTextMaps && FixPdfTextMaps(whole) > 0;
        if (m_ledger) {
            QByteArray photos = m_ledger->substitute(whole);
            if (!photos.isEmpty()) {
                whole = std::move(photos);
                changed = true;
            }
        }
        if (changed) {
            int error = 0;
            if (::lseek(device.fd(), 0, SEEK_SET) != 0 || !writeAll(device.fd(), whole.constData(), whole.size(), error)
                || ::ftruncate(device.fd(), off_t(whole.size())) != 0)
                throw fail(qt_error_string(error ? error : errno));
            if (::fstat(device.fd(), &st) != 0)
                throw fail(qt_error_string(errno));
        }
    }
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
