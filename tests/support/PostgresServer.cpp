#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QVersionNumber>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The server's user when the test runs as root: initdb and postgres refuse root.
const char kServerUser[] = "nobody";

bool giveTo(const QString &path, uid_t uid, gid_t gid)
{
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

PostgresServer::PostgresServer() = default;

PostgresServer::~PostgresServer()
{
    stop();
}

QString PostgresServer::binFolder()
{
    // Debian keeps each major version's programs in /usr/lib/postgresql/<version>/bin.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString &v : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = versions.filePath(v + QStringLiteral("/bin"));
        const QVersionNumber number = QVersionNumber::fromString(v);
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()
            && QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable() && number > bestVersion) {
            best = bin;
            bestVersion = number;
        }
    }
    return best;
}

QString PostgresServer::folder() const
{
    return m_dir ? m_dir->path() : QString();
}

QString PostgresServer::psqlProgram() const
{
    const QString beside = m_bin + QStringLiteral("/psql");
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("psql");
}

QStringList PostgresServer::asServerUser(const QString &program, const QStringList &arguments) const
{
    if (!m_asNobody)
        return QStringList{program} + arguments;
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QString::fromLatin1(kServerUser), QStringLiteral("--"), program}
           + arguments;
}

bool PostgresServer::run(const QString &program, const QStringList &arguments, QString *output, int timeoutMs) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), password());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    if (m_dir)
        p.setWorkingDirectory(m_dir->path());
    p.start(program, arguments);
    const bool finished = p.waitForFinished(timeoutMs);
    if (!finished)
        p.kill(), p.waitForFinished(5000);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PostgresServer::start(QString *why)
{
    m_bin = binFolder();
    if (m_bin.isEmpty()) {
        *why = QStringLiteral("no PostgreSQL server programs in /usr/lib/postgresql/*/bin");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString root = m_dir->path();
    const QString pwfile = root + QStringLiteral("/pw");
    {
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(password().toUtf8() + '\n') < 0) {
            *why = QStringLiteral("cannot write the password file");
            return false;
        }
    }
    m_asNobody = ::geteuid() == 0;
    if (m_asNobody) {
        const passwd *pw = ::getpwnam(kServerUser);
        if (!pw || !giveTo(root, pw->pw_uid, pw->pw_gid) || !giveTo(pwfile, pw->pw_uid, pw->pw_gid)) {
            *why = QStringLiteral("cannot hand the server folder to the user nobody");
            return false;
        }
    }

    QString output;
    const QString data = root + QStringLiteral("/data");
    const QStringList initdb = asServerUser(m_bin + QStringLiteral("/initdb"),
                                            {QStringLiteral("-D"), data, QStringLiteral("-U"), superuser(),
                                             QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth=scram-sha-256"),
                                             QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                                             QStringLiteral("-N"), QStringLiteral("--no-instructions")});
    if (!run(initdb.first(), initdb.mid(1), &output, 120000)) {
        *why = QStringLiteral("initdb failed: ") + output;
        return false;
    }
    m_port = freePort();
    if (m_port == 0) {
        *why = QStringLiteral("no free port");
        return false;
    }
    const QString options = QStringLiteral("-p %1 -c listen_addresses=127.0.0.1 -c unix_socket_directories=%2 -c fsync=off "
                                           "-c full_page_writes=off -c synchronous_commit=off")
                                .arg(m_port)
                                .arg(root);
    const QStringList pgctl = asServerUser(m_bin + QStringLiteral("/pg_ctl"),
                                           {QStringLiteral("-D"), data, QStringLiteral("-l"), root + QStringLiteral("/server.log"),
                                            QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                                            QStringLiteral("-o"), options, QStringLiteral("start")});
    if (!run(pgctl.first(), pgctl.mid(1), &output, 90000)) {
        QFile log(root + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        *why = QStringLiteral("pg_ctl start failed: ") + output + QString::fromUtf8(log.readAll());
        // A server that came up late is stopped all the same.
        m_running = true;
        stop();
        return false;
    }
    m_running = true;

    // Should this process die before stop(), the watchdog stops the server once it is gone.
    const QStringList stopCommand = asServerUser(m_bin + QStringLiteral("/pg_ctl"),
                                                 {QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("immediate"),
                                                  QStringLiteral("stop")});
    QProcess::startDetached(QStringLiteral("/bin/sh"),
                            QStringList{QStringLiteral("-c"),
                                        QStringLiteral("pid=$1; shift; while kill -0 \"$pid\" 2>/dev/null; do sleep 1; done; exec \"$@\" >/dev/null 2>&1"),
                                        QStringLiteral("watchdog"), QString::number(::getpid())}
                                + stopCommand,
                            QString(), &m_watchdog);
    return true;
}

void PostgresServer::stop()
{
    if (m_running) {
        const QStringList pgctl = asServerUser(m_bin + QStringLiteral("/pg_ctl"),
                                               {QStringLiteral("-D"), m_dir->path() + QStringLiteral("/data"), QStringLiteral("-m"),
                                                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
        run(pgctl.first(), pgctl.mid(1), nullptr, 60000);
        m_running = false;
    }
    if (m_watchdog > 0) {
        ::kill(pid_t(m_watchdog), SIGTERM);
        m_watchdog = 0;
    }
}

bool PostgresServer::psql(const QString &sql, QString *error, const QString &database) const
{
    QString output;
    const bool ok = run(psqlProgram(),
                        {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"),
                         superuser(), QStringLiteral("-d"), database, QStringLiteral("-c"), sql},
                        &output, 120000);
    if (!ok && error)
        *error = output;
    return ok;
}
