#include "FileLock.h"

#include "Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("files", s); }

// Locks this process holds, by lock file, with the number of holders. A second lock of the
// same file in the same process (the data editor importing into the table it shows) shares
// the first instead of waiting for itself.
struct HeldLocks
{
    struct Entry
    {
        int count = 0;
        std::shared_ptr<QLockFile> file;
    };
    QMutex mutex;
    QHash<QString, Entry> byFile;
};

HeldLocks &heldLocks()
{
    static HeldLocks held;
    return held;
}

QString describeHolder(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app))
        return QString();
    if (app.isEmpty())
        app = tr("未知程序");
    if (host.isEmpty())
        host = tr("本机");
    return tr("进程 %1，程序 %2，主机 %3").arg(pid).arg(app, host);
}

} // namespace

FileWriteLock::FileWriteLock(const QString &filePath)
    : m_filePath(filePath), m_key(QFileInfo(lockFilePath(filePath)).absoluteFilePath())
{
}

FileWriteLock::~FileWriteLock()
{
    release();
}

QString FileWriteLock::lockFilePath(const QString &filePath)
{
    const QFileInfo info(filePath);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(".lock"));
}

bool FileWriteLock::tryAcquire(int waitMs)
{
    if (m_held)
        return true;
    HeldLocks &held = heldLocks();
    QMutexLocker guard(&held.mutex);
    auto it = held.byFile.find(m_key);
    if (it != held.byFile.end()) {
        ++it->count;
        m_held = true;
        return true;
    }
    auto lock = std::make_shared<QLockFile>(m_key);
    // Age alone never makes a lock stale: the data editor may hold a table for hours. Only a
    // lock whose process is gone is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(qMax(0, waitMs))) {
        // A holder killed between making its lock file and writing its process id into it
        // leaves an empty file that names nobody: after a second it is taken over too.
        const QFileInfo file(m_key);
        if (lock->error() != QLockFile::LockFailedError || !file.isFile() || file.size() != 0
            || file.lastModified().msecsTo(QDateTime::currentDateTime()) < 1000)
            return false;
        QFile::remove(m_key);
        if (!lock->tryLock(0))
            return false;
    }
    held.byFile.insert(m_key, HeldLocks::Entry{1, std::move(lock)});
    m_held = true;
    return true;
}

void FileWriteLock::acquire(int waitMs)
{
    if (tryAcquire(waitMs))
        return;
    // Find out why: a holder to name, or a lock file that cannot be made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QLockFile probe(m_key);
        probe.setStaleLockTime(0);
        if (probe.tryLock(0)) {
            // The holder let go just now; try once more in earnest.
            probe.unlock();
            if (tryAcquire(0))
                return;
            continue;
        }
        if (probe.error() != QLockFile::LockFailedError)
            break;
        const QString holder = describeHolder(probe);
        throw KartovoError(tr("文件“%1”正由另一个程序修改（%2），请等它完成后再试")
                               .arg(QDir::toNativeSeparators(m_filePath),
                                    holder.isEmpty() ? tr("持有者未知") : holder));
    }
    throw KartovoError(tr("无法锁定文件“%1”：不能在它的文件夹中建立锁文件（文件夹不存在或没有写入权限）")
                           .arg(QDir::toNativeSeparators(m_filePath)));
}

void FileWriteLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    HeldLocks &held = heldLocks();
    QMutexLocker guard(&held.mutex);
    auto it = held.byFile.find(m_key);
    if (it != held.byFile.end() && --it->count == 0) {
        it->file->unlock();
        held.byFile.erase(it);
    }
}

QString FileWriteLock::holderOf(const QString &filePath)
{
    QLockFile probe(QFileInfo(lockFilePath(filePath)).absoluteFilePath());
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return QString();
    }
    return describeHolder(probe);
}
