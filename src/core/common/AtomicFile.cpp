#include "AtomicFile.h"

#include "BoundedRead.h"
#include "Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString writeError(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("files", "无法写入文件 \"%1\"：%2").arg(path, reason);
}

} // namespace

void WriteFileAtomic(const QString &path, const QByteArray &data)
{
    // A file without any write permission is read-only also for a user the system lets write
    // anyway (root): saving over it is refused as it would be for anyone else.
    const QFileInfo existing(path);
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (existing.isFile() && !(existing.permissions() & anyWrite))
        throw KartovoError(writeError(path, QCoreApplication::translate("files", "文件是只读的")));

    QSaveFile f(path);
    // Unbuffered: a short write (a full disk, a file size limit) must show in write()'s result.
    // Through the buffer it would be lost: commit() flushes once and renames what got written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw KartovoError(writeError(path, f.errorString()));
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = f.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            throw KartovoError(writeError(path, f.errorString()));
        done += n;
    }
    if (!f.commit())
        throw KartovoError(writeError(path, f.errorString()));
}

QByteArray ReadWholeFile(const QString &path)
{
    return ReadRegularFileOrThrow(path, kMaxWholeFileBytes);
}
