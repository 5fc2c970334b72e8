#include "AtomicFile.h"

#include "BoundedRead.h"
#include "Error.h"
#include "FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

QString writeError(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("files", "无法写入文件 \"%1\"：%2").arg(path, reason);
}

} // namespace

AtomicFileWrite::AtomicFileWrite(const QString &path) : m_path(path)
{
    // A file without any write permission is read-only also for a user the system lets write
    // anyway (root): saving over it is refused as it would be for anyone else.
    const QFileInfo existing(path);
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (existing.isFile() && !(existing.permissions() & anyWrite))
        throw KartovoError(writeError(path, QCoreApplication::translate("files", "文件是只读的")));
    // The same for a folder that nobody may write into (the file is replaced through a new
    // file beside it).
    const QFileInfo folder(existing.absolutePath());
    if (folder.isDir() && !(folder.permissions() & anyWrite))
        throw KartovoError(writeError(path, QCoreApplication::translate("files", "文件夹是只读的")));

    m_file = std::make_unique<QSaveFile>(path);
    // Unbuffered: a short write (a full disk, a file size limit) must show in write()'s result.
    // Through the buffer it would be lost: commit() flushes once and renames what got written.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw KartovoError(writeError(path, m_file->errorString()));
}

AtomicFileWrite::~AtomicFileWrite() = default;

void AtomicFileWrite::write(const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = m_file->write(data.constData() + done, data.size() - done);
        if (n <= 0)
            throw KartovoError(writeError(m_path, m_file->errorString()));
        done += n;
    }
}

void AtomicFileWrite::commit()
{
    if (!m_file->commit())
        throw KartovoError(writeError(m_path, m_file->errorString()));
}

void WriteFileAtomic(const QString &path, const QByteArray &data)
{
    AtomicFileWrite file(path);
    file.write(data);
    file.commit();
}

QByteArray ReadWholeFile(const QString &path)
{
    return ReadRegularFileOrThrow(path, kMaxWholeFileBytes);
}

int RemoveSaveLeftovers(const QString &folder)
{
    // A save's temporary file is the target's name and six random letters or digits. Only
    // targets of the kinds the programs write are considered (tables, settings, templates,
    // field lists, the import journal).
    static const QRegularExpression temporary(
        QStringLiteral("^(.+\\.(?:dbf|ini|tml|cds|dat|import))\\.[A-Za-z0-9]{6}$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lockFile(QStringLiteral("^\\.(.+)\\.lock$"));
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (const auto m = lockFile.match(name); m.hasMatch()) {
            // Taking the lock takes over a dead holder's; letting go removes the file.
            FileWriteLock lock(dir.filePath(m.captured(1)));
            if (lock.tryAcquire(0)) {
                lock.release();
                if (!QFileInfo::exists(dir.filePath(name)))
                    ++removed;
            }
            continue;
        }
        // An import journal (".学生.DBF.import") is no leftover of a file ".学生.DBF": it is settled
        // by its table's next opening, not removed.
        if (name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".import"), Qt::CaseInsensitive))
            continue;
        const auto m = temporary.match(name);
        if (!m.hasMatch())
            continue;
        // The import journal ".学生.DBF.import" is written under its table's lock.
        QString target = m.captured(1);
        if (target.startsWith(QLatin1Char('.')) && target.endsWith(QLatin1String(".import")))
            target = target.mid(1, target.size() - 8);
        FileWriteLock lock(dir.filePath(target));
        if (lock.tryAcquire(0) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}
