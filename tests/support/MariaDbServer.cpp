/*
 * Runs a private MariaDB server for tests. start() makes a data folder with mariadb-install-db and
 * launches mariadbd detached, with its socket, pid file and log in the ServerProcess folder. It
 * then retries a superuser login over the socket until that login both proves the server is up and
 * sets the password, and writes client.cnf. sql() and the graceful part of stop() connect through
 * that file with --defaults-file. stop() and the watchdog both find the server through the pid
 * file it writes, because a detached server is not a child this object can wait on.
 */
#include "MariaDbServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <unistd.h>

namespace {

const char kServerProgram[] = "/usr/sbin/mariadbd";
// The superuser's password, set as soon as the server is up.
const char kRootPassword[] = "Root-Pw-5";

// Empty when the program is not on PATH.
QString program(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// A process that has ended but is not reaped yet counts as gone.
bool alive(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end > 0 && text.mid(end + 2, 1) != "Z";
}

} // namespace

MariaDbServer::MariaDbServer() = default;

MariaDbServer::~MariaDbServer()
{
    stop();
}

bool MariaDbServer::installed()
{
    // The server is looked for at its fixed path, the three client tools on PATH.
    return QFileInfo(QString::fromLatin1(kServerProgram)).isExecutable() && !program("mariadb-install-db").isEmpty()
           && !program("mariadb").isEmpty() && !program("mariadb-admin").isEmpty();
}

QString MariaDbServer::folder() const
{
    return m_process.folder();
}

qint64 MariaDbServer::serverPid() const
{
    // 0 when the pid file is missing or does not hold a number.
    QFile f(folder() + QStringLiteral("/server.pid"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toLongLong();
}

bool MariaDbServer::start(QString *why)
{
    // why must point to a string; every failure path writes the reason into it.
    if (!installed()) {
        *why = QStringLiteral("the MariaDB server packages (mariadb-server, mariadb-client) are not installed");
        return false;
    }
    if (!m_process.makeFolder(why))
        return false;
    const QString root = m_process.folder();

    QString output;
    const QString data = root + QStringLiteral("/data");
    // asServerUser gives back a command line, program first, arguments after, which is split into
    // run's program and arguments.
    const QStringList install = m_process.asServerUser(program("mariadb-install-db"),
                                             {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                                              QStringLiteral("--auth-root-authentication-method=normal"),
                                              QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve")});
    if (!m_process.run(install.first(), install.mid(1), &output, 120000)) {
        *why = QStringLiteral("mariadb-install-db failed: ") + output;
        return false;
    }
    // 0 means no free port was found.
    m_port = ServerProcess::freeLoopbackPort();
    if (m_port == 0) {
        *why = QStringLiteral("no free port");
        return false;
    }
    const QString socket = root + QStringLiteral("/server.sock");
    // --no-defaults keeps system option files out. Socket, pid file, log and temporary files all
    // go into the folder, where stop() and the watchdog look for them. Binary logging, doublewrite
    // and flushing at each commit are off, and the buffer pool is small, because the data is
    // thrown away.
    const QStringList server = m_process.asServerUser(
        QString::fromLatin1(kServerProgram),
        {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data, QStringLiteral("--socket=") + socket,
         QStringLiteral("--pid-file=") + root + QStringLiteral("/server.pid"), QStringLiteral("--port=%1").arg(m_port),
         QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--skip-name-resolve"),
         QStringLiteral("--log-error=") + root + QStringLiteral("/server.log"), QStringLiteral("--tmpdir=") + root,
         QStringLiteral("--skip-log-bin"), QStringLiteral("--innodb-buffer-pool-size=32M"),
         QStringLiteral("--innodb-flush-log-at-trx-commit=0"), QStringLiteral("--innodb-doublewrite=0"),
         QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--collation-server=utf8mb4_unicode_ci")});
    // The server writes its log into the folder; what it says before that goes nowhere.
    QProcess launcher;
    launcher.setProgram(server.first());
    launcher.setArguments(server.mid(1));
    launcher.setWorkingDirectory(root);
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    // Detached, the server outlives the launcher object, so it is stopped later through its pid
    // file rather than through a QProcess.
    if (!launcher.startDetached()) {
        *why = QStringLiteral("cannot start mariadbd");
        return false;
    }
    // Set before the wait so that any later failure's stop() shuts the started server down.
    m_running = true;

    // Should this process die before stop(), the watchdog stops the server once it is gone.
    m_process.startWatchdog(QStringLiteral("kill -KILL \"$(cat \"$2\")\" >/dev/null 2>&1"),
                            {root + QStringLiteral("/server.pid")});

    // Up when the superuser gets in through the socket (still without a password).
    const QStringList firstLogin{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
                                 QStringLiteral("--socket=") + socket, QStringLiteral("--user=root"),
                                 QStringLiteral("--execute=ALTER USER root@localhost IDENTIFIED BY '%1'")
                                     .arg(QString::fromLatin1(kRootPassword))};
    // Tries every 200 ms for up to 60 s, each attempt capped at 10 s. The first login that
    // succeeds also sets the superuser password, so later connections must use client.cnf.
    QDeadlineTimer deadline(60000);
    bool up = false;
    while (!up && !deadline.hasExpired()) {
        up = m_process.run(program("mariadb"), firstLogin, &output, 10000);
        if (!up)
            QThread::msleep(200);
    }
    if (!up) {
        // The reason combines the client's last output with the server log; an unreadable log adds
        // nothing.
        QFile log(root + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        *why = QStringLiteral("mariadbd did not come up: ") + output + QString::fromUtf8(log.readAll());
        stop();
        return false;
    }
    // The client's settings, so that no password shows on a command line.
    QFile cnf(root + QStringLiteral("/client.cnf"));
    // A negative write result means failure; without this file sql() and the graceful shutdown
    // cannot log in, so the server is stopped.
    if (!cnf.open(QIODevice::WriteOnly)
        || cnf.write(QStringLiteral("[client]\nuser=root\npassword=%1\nprotocol=socket\nsocket=%2\ndefault-character-set=utf8mb4\n")
                         .arg(QString::fromLatin1(kRootPassword), socket)
                         .toUtf8())
               < 0) {
        *why = QStringLiteral("cannot write the client settings");
        stop();
        return false;
    }
    return true;
}

void MariaDbServer::stop()
{
    if (m_running) {
        // Read before the shutdown request so the pid is known even if the file is gone
        // afterwards.
        const qint64 pid = serverPid();
        m_process.run(program("mariadb-admin"), {QStringLiteral("--defaults-file=") + folder() + QStringLiteral("/client.cnf"),
                                        QStringLiteral("shutdown")},
            nullptr, 60000);
        QDeadlineTimer deadline(30000);
        // Waits up to 30 s after a graceful shutdown of up to 60 s; if the pid was 0, alive() is
        // false and the loop ends at once.
        while (alive(pid) && !deadline.hasExpired())
            QThread::msleep(100);
        // Not stopped by asking (or never fully up): stopped all the same.
        if (const qint64 left = pid > 0 ? pid : serverPid(); alive(left))
            ::kill(pid_t(left), SIGKILL);
        m_running = false;
    }
    // Reached on every call, including from the destructor when the server never started.
    m_process.stopWatchdog();
}

bool MariaDbServer::sql(const QString &sql, QString *output, const QString &database) const
{
    // --batch with --skip-column-names gives tab-separated rows without a header; a non-empty
    // database is passed as the client's default database.
    QStringList arguments{QStringLiteral("--defaults-file=") + folder() + QStringLiteral("/client.cnf"), QStringLiteral("--batch"),
                          QStringLiteral("--skip-column-names"), QStringLiteral("--execute=") + sql};
    if (!database.isEmpty())
        arguments.append(database);
    return m_process.run(program("mariadb"), arguments, output, 120000);
}
