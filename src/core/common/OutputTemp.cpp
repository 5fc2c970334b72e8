#include "OutputTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

int CreateOutputTemp(const QString &folder, QString &path)
{
    const qint64 pid = QCoreApplication::applicationPid();
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        path = folder + QStringLiteral("/.kartovo-%1-%2.tmp")
                            .arg(pid)
                            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        path.clear();
        errno = error;
        return -1;
    }
    // A file system without locks still has the process id in the name to go by.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

int RemoveStaleOutputTemps(const QString &folder)
{
    static const QRegularExpression name(QStringLiteral("^\\.kartovo-([0-9]+)-[0-9a-f]{16}\\.tmp$"));
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    int removed = 0;
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto m = name.match(entry);
        // The writer named may still be between making the file and locking it, or renaming it.
        if (!m.hasMatch() || processAlive(m.captured(1).toLongLong()))
            continue;
        const QByteArray file = QFile::encodeName(dir.filePath(entry));
        const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A process id used again by a live writer: its lock says so.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::unlink(file.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}
