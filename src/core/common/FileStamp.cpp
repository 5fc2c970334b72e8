/*
 * Stamps record whether a file exists, its size, its UTC modification time and its XXH3-128 hash,
 * so that a save can detect another writer's change. statOnly always runs before any read. of,
 * ofBytes/ofHash and ReadWholeFileStamped differ only in where the hash comes from: streamed from
 * the file, taken from bytes already in hand, or made from one whole read. CheckUnchangedOnDisk
 * stamps the file again and compares the result with the loaded stamp.
 */
#include "FileStamp.h"

#include "AtomicFile.h"
#include "BoundedRead.h"
#include "Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <new>

#include <xxhash.h>

namespace {

FileStamp statOnly(const QString &path)
{
    FileStamp s;
    const QFileInfo info(path);
    // A missing file keeps size -1 and an empty hash.
    if (!info.exists())
        return s;
    s.exists = true;
    s.size = info.size();
    s.modified = info.lastModified().toUTC();
    return s;
}

// The hash's bytes, most significant first.
QByteArray canonical(XXH128_hash_t h)
{
    XXH128_canonical_t c;
    XXH128_canonicalFromHash(&c, h);
    // The canonical digest is 16 bytes, so every hash made here is a 16-byte array.
    return QByteArray(reinterpret_cast<const char *>(c.digest), qsizetype(sizeof c.digest));
}

} // namespace

QByteArray FileStamp::hashOf(const QByteArray &bytes)
{
    return canonical(XXH3_128bits(bytes.constData(), size_t(bytes.size())));
}

FileStamp FileStamp::of(const QString &path)
{
    // Hashed as it is read, without holding the file: the same hash as hashOf of its bytes.
    FileStamp s = statOnly(path);
    if (!s.exists)
        return s;
    struct StateFree { void operator()(XXH3_state_t *p) const { XXH3_freeState(p); } };
    // The streaming state is freed by unique_ptr on every exit, including an exception thrown by
    // the read below.
    std::unique_ptr<XXH3_state_t, StateFree> state(XXH3_createState());
    if (!state)
        throw std::bad_alloc();
    XXH3_128bits_reset(state.get());
    // Pieces are fed in order, so the streamed digest equals the one-shot hash over the whole
    // content that hashOf computes; the read is capped at kMaxWholeFileBytes.
    ReadRegularFileInPieces(path, kMaxWholeFileBytes, [&](QByteArrayView piece) {
        XXH3_128bits_update(state.get(), piece.data(), size_t(piece.size()));
    });
    s.hash = canonical(XXH3_128bits_digest(state.get()));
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
    // Two missing files compare equal whatever else they hold; a file that exists on only one side
    // is a change.
    return !exists || (size == other.size && modified == other.modified && hash == other.hash);
}

QByteArray ReadWholeFileStamped(const QString &path, FileStamp &stamp)
{
    stamp = statOnly(path);
    // A missing file returns empty bytes without attempting a read.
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
