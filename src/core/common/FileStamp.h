// What a file was when a program loaded it (size, modification time, a hash of the content),
// so that a save can tell whether another program changed the file in between.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    QByteArray hash;   // XXH3-128 of the content (kept in memory only)

    // The file as it is now: stat first, then the bytes, so that a replacement in between
    // shows as a change rather than hiding one. A missing file gives exists = false. Throws
    // KartovoError naming the file when it exists but cannot be read.
    static FileStamp of(const QString &path);
    // The stamp of bytes that were just read from path or written to it whole (the size and
    // time from the file system, the hash from the bytes): no second read.
    static FileStamp ofBytes(const QString &path, const QByteArray &bytes);
    // The same with the bytes' hash already made.
    static FileStamp ofHash(const QString &path, const QByteArray &hash);
    // XXH3's 128-bit hash, big-endian: tables of many megabytes are hashed on every load and
    // save, at memory speed. It tells a change made by another program, not a forged one (a
    // program that may write the file needs no collision).
    static QByteArray hashOf(const QByteArray &bytes);

    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

// Reads path whole and gives its stamp along (stat before the read).
QByteArray ReadWholeFileStamped(const QString &path, FileStamp &stamp);
// Throws KartovoError naming the file when the file at path is no longer the one stamped.
void CheckUnchangedOnDisk(const QString &path, const FileStamp &loaded);
