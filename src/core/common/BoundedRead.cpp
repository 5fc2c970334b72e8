/*
 * Reads files a user named, capped at a size limit and refusing anything that is not a regular
 * file. readRegular does the work for all readers: it stats the path, opens it non-blocking,
 * checks the open descriptor again, then reads in chunks. The bytes go either into one growing
 * buffer or through a fixed 256 KiB buffer handed to a sink. ReadRegularFile returns status and
 * reason, while the two throwing wrappers turn any non-Ok result into KartovoError naming the
 * file. NotRegularFileReason only stats.
 */
#include "BoundedRead.h"

#include "Error.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("files", text);
}

QString limitText(qint64 maxBytes)
{
    // Megabytes are rounded down: 1.5 MiB shows as "1 MB", and kMaxWholeFileBytes as "512 MB".
    if (maxBytes >= 1024 * 1024)
        return tr("%1 MB").arg(maxBytes / (1024 * 1024));
    return tr("%1 字节").arg(maxBytes);
}

FileReadResult failure(FileReadStatus status, const QString &reason)
{
    FileReadResult r;
    r.status = status;
    r.reason = reason;
    return r;
}

FileReadResult typeProblem(mode_t mode)
{
    if (S_ISDIR(mode))
        return failure(FileReadStatus::NotRegular, tr("这是文件夹，不是文件"));
    return failure(FileReadStatus::NotRegular, tr("不是普通文件（设备、管道或套接字）"));
}

FileReadResult tooLarge(qint64 maxBytes)
{
    return failure(FileReadStatus::TooLarge, tr("文件超过 %1").arg(limitText(maxBytes)));
}

QString systemReason(int error)
{
    return error == ENOENT ? tr("文件不存在") : qt_error_string(error);
}

// Closes the descriptor on every way out.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// ReadRegularFile; with sink, the bytes go there a piece at a time through one small buffer
// and result.bytes stays empty.
FileReadResult readRegular(const QString &path, qint64 maxBytes, const std::function<void(QByteArrayView)> *sink)
{
    // An empty path is reported as missing without any system call.
    if (path.isEmpty())
        return failure(FileReadStatus::Missing, tr("文件不存在"));
    const QByteArray native = QFile::encodeName(path);
    // The entry first: a device is not even opened (opening one may have effects of its own).
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int error = errno;
        // ENOTDIR, where a component of the path is a file, also counts as missing.
        return failure(error == ENOENT || error == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Failed,
                       systemReason(error));
    }
    if (!S_ISREG(st.st_mode))
        return typeProblem(st.st_mode);
    // The size from stat refuses a large file before it is ever opened.
    if (st.st_size > maxBytes)
        return tooLarge(maxBytes);

    // Non-blocking: a FIFO swapped in after the check must not make the open wait for a writer.
    Descriptor file;
    do {
        file.fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) {
        const int error = errno;
        return failure(error == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed, systemReason(error));
    }
    // The path may have been swapped between stat and open, so the opened object itself is checked
    // again.
    if (::fstat(file.fd, &st) != 0)
        return failure(FileReadStatus::Failed, systemReason(errno));
    if (!S_ISREG(st.st_mode))
        return typeProblem(st.st_mode);
    if (st.st_size > maxBytes)
        return tooLarge(maxBytes);

    // Up to one byte past the limit: a file that grows while it is read is caught at the limit,
    // however large it grows.
    FileReadResult result;
    QByteArray &bytes = result.bytes;
    constexpr qint64 kChunk = 1 << 20;
    constexpr qint64 kSinkChunk = 256 << 10;
    if (sink)
        bytes.resize(qsizetype(kSinkChunk));
    else
        bytes.reserve(qsizetype(st.st_size));
    qint64 total = 0;
    for (;;) {
        // At most maxBytes + 1 bytes are read. With maxBytes 10 and a file grown to 15 bytes,
        // reading stops at 11, and total > 10 gives TooLarge.
        const qint64 room = maxBytes + 1 - total;
        if (room <= 0)
            break;
        const qint64 want = qMin(sink ? kSinkChunk : kChunk, room);
        // The buffer path appends after what it already holds; the sink path reuses the start of
        // its one buffer each time.
        const qsizetype old = sink ? 0 : bytes.size();
        if (!sink)
            bytes.resize(old + qsizetype(want));
        ssize_t n;
        do {
            n = ::read(file.fd, bytes.data() + old, size_t(want));
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            const int error = errno;
            return failure(FileReadStatus::Failed, systemReason(error));
        }
        total += n;
        if (sink) {
            // A chunk that crosses the limit is not handed on; the read then ends as TooLarge.
            if (n > 0 && total <= maxBytes)
                (*sink)(QByteArrayView(bytes.constData(), qsizetype(n)));
        } else {
            // This drops the part of the chunk a short read did not fill.
            bytes.resize(old + qsizetype(n));
        }
        // A read of zero bytes is end of file.
        if (n == 0)
            break;
    }
    // This empties the scratch buffer so that sink callers get empty bytes.
    if (sink)
        bytes.clear();
    if (total > maxBytes)
        return tooLarge(maxBytes);
    result.status = FileReadStatus::Ok;
    return result;
}

} // namespace

FileReadResult ReadRegularFile(const QString &path, qint64 maxBytes)
{
    return readRegular(path, maxBytes, nullptr);
}

void ReadRegularFileInPieces(const QString &path, qint64 maxBytes, const std::function<void(QByteArrayView)> &sink)
{
    const FileReadResult r = readRegular(path, maxBytes, &sink);
    if (r.status != FileReadStatus::Ok)
        throw KartovoError(tr("无法读取文件 \"%1\"：%2").arg(path, r.reason));
}

QByteArray ReadRegularFileOrThrow(const QString &path, qint64 maxBytes)
{
    FileReadResult r = ReadRegularFile(path, maxBytes);
    if (r.status != FileReadStatus::Ok)
        throw KartovoError(tr("无法读取文件 \"%1\"：%2").arg(path, r.reason));
    return std::move(r.bytes);
}

QString NotRegularFileReason(const QString &path, bool missingIsFine)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int error = errno;
        if (missingIsFine && error == ENOENT)
            return QString();
        return systemReason(error);
    }
    // typeProblem supplies the folder or device wording; stat follows symbolic links.
    return S_ISREG(st.st_mode) ? QString() : typeProblem(st.st_mode).reason;
}
