// Reading a file a user named: only a regular file, never more than a limit, never blocking.
// A path may name a device (/dev/zero never ends), a FIFO (opening it waits for a writer), a
// socket or a folder; every reader of a user-named path goes through here.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The allowance of ReadWholeFile: far above any template, table or settings file the programs
// write, below what one QByteArray can hold.
inline constexpr qint64 kMaxWholeFileBytes = 512LL * 1024 * 1024;

enum class FileReadStatus {
    Ok,
    Missing,      // no such file
    NotRegular,   // a folder, device, FIFO or socket
    TooLarge,     // more than the limit, at open or while reading (a file that grows)
    Failed,       // opening or reading failed (permissions, an I/O error)
};

struct FileReadResult
{
    FileReadStatus status = FileReadStatus::Failed;
    QByteArray bytes;     // the whole file when status is Ok, empty otherwise
    QString reason;       // why it failed, for a message after the file's name
};

// Reads at most maxBytes of the regular file at path, without ever blocking on it: the entry is
// checked before it is opened, opened non-blocking and checked again on the open descriptor
// (it may have been swapped in between). Never throws.
FileReadResult ReadRegularFile(const QString &path, qint64 maxBytes);

// The same, throwing KartovoError "无法读取文件 "path"：reason" when the file cannot be read.
QByteArray ReadRegularFileOrThrow(const QString &path, qint64 maxBytes);
// The same, handing the bytes to sink a piece at a time instead of keeping them: for a hash
// of a large file without holding it all.
void ReadRegularFileInPieces(const QString &path, qint64 maxBytes, const std::function<void(QByteArrayView)> &sink);

// Empty when path names a regular file (or nothing at all, when missingIsFine); otherwise the
// reason it is not one ("是文件夹", "不是普通文件（设备、管道或套接字）"). Follows symbolic links.
QString NotRegularFileReason(const QString &path, bool missingIsFine = false);
