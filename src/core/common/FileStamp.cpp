#include "FileStamp.h"

#include "AtomicFile.h"
#include "Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <xxhash.h>

namespace {

FileStamp statOnly(const QString &path)
{
    FileStamp s;
    const QFileInfo info(path);
    if (!info.exists())
        return s;
    s.exists = true;
    s.size = info.size();
    s.modified = info.lastModified().toUTC();
    return s;
}

} // namespace

QByteArray FileStamp::hashOf(const QByteArray &bytes)
{
    const XXH128_hash_t h = XXH3_128bits(bytes.constData(), size_t(bytes.size()));
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, h);
    return QByteArray(reinterpret_cast<const char *>(canonical.digest), qsizetype(sizeof canonical.digest));
}

FileStamp FileStamp::of(const QString &path)
{
    FileStamp s;
    ReadWholeFileStamped(path, s);
    return s;
}

FileStamp FileStamp::ofBytes(const QString &path, const QByteArray &bytes)
{
    return ofHash(path, hashOf(bytes));
}

FileStamp FileStamp::ofHash(const QString &path, const QByteArray &hash)
{
    FileStamp s = statOnly(path);
    s.hash = hash;
    return s;
}

bool FileStamp::operator==(const FileStamp &other) const
{
    if (exists != other.exists)
        return false;
    return !exists || (size == other.size && modified == other.modified && hash == other.hash);
}

QByteArray ReadWholeFileStamped(const QString &path, FileStamp &stamp)
{
    stamp = statOnly(path);
    if (!stamp.exists)
        return QByteArray();
    const QByteArray bytes = ReadWholeFile(path);
    stamp.hash = FileStamp::hashOf(bytes);
    return bytes;
}

void CheckUnchangedOnDisk(const QString &path, const FileStamp &loaded)
{
    if (FileStamp::of(path) != loaded)
        throw KartovoError(QCoreApplication::translate("files",
                               "文件“%1”在载入之后已被其他程序修改，为免丢失对方的数据，没有保存")
                               .arg(QDir::toNativeSeparators(path)));
}
