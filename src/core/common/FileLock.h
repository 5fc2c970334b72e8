// One writer per file across processes: an advisory lock file beside the file, held while a
// program has the file open for changing. Readers never lock. A lock left behind by a process
// that has died is taken over; a live holder is never robbed, however long it holds the lock.
#pragma once

#include <QString>

class FileWriteLock
{
public:
    // How long a writer waits for another by default before it gives up.
    static constexpr int kDefaultWaitMs = 3000;

    // Locks nothing yet; filePath need not exist (a table about to be created).
    explicit FileWriteLock(const QString &filePath);
    ~FileWriteLock();   // releases the lock when held
    FileWriteLock(const FileWriteLock &) = delete;
    FileWriteLock &operator=(const FileWriteLock &) = delete;

    // Takes the lock, waiting up to waitMs for another holder to let go. Throws KartovoError
    // naming the file and the holder (process id, program, host) when it is still held then,
    // or naming the file and the reason when the lock file cannot be made (a read-only folder).
    void acquire(int waitMs = kDefaultWaitMs);
    // As acquire, but answers false instead of throwing.
    bool tryAcquire(int waitMs = 0);
    void release();
    bool isHeld() const { return m_held; }
    const QString &filePath() const { return m_filePath; }

    // The lock file of filePath: ".<file name>.lock" in the same folder.
    static QString lockFilePath(const QString &filePath);
    // Who holds the lock of filePath now, as a user reads it ("进程 123，程序 tabulix，主机 pc");
    // empty when no live process holds it.
    static QString holderOf(const QString &filePath);

private:
    QString m_filePath;
    // The lock file's absolute path. The locks of one process on one file share one lock
    // file (the data editor importing into the table it shows does not wait for itself).
    QString m_key;
    bool m_held = false;
};
