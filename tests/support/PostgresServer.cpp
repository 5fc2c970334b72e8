/*
 * Runs a private PostgreSQL cluster for tests. start() picks the newest installed server programs,
 * writes the superuser password to a file, runs initdb with password authentication, starts the
 * server with pg_ctl on a free loopback port with its socket in the folder, and arms a watchdog
 * that stops it immediately should this process die. Every command runs through run(), which
 * supplies the password in PGPASSWORD, so initdb, pg_ctl and psql never prompt. stop() shuts the
 * server down in fast mode and waits.
 */
#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QVersionNumber>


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
    // Versions compare by number, so a folder "16" beats "9" although it sorts before it as text.
    // A name that does not parse gives a null version that never beats the starting null one, so
    // such a folder is never picked.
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
    return m_process.folder();
}

QString PostgresServer::psqlProgram() const
{
    const QString beside = m_bin + QStringLiteral("/psql");
    // Falls back to the bare name, which QProcess looks up on PATH.
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("psql");
}

bool PostgresServer::run(const QString &program, const QStringList &arguments, QString *output, int timeoutMs) const
{
    // The environment given to ServerProcess::run holds PGPASSWORD, so TCP logins with scram
    // authentication need no prompt.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PGPASSWORD"), password());
    return m_process.run(program, arguments, output, timeoutMs, env);
}

bool PostgresServer::start(QString *why)
{
    m_bin = binFolder();
    if (m_bin.isEmpty()) {
        *why = QStringLiteral("no PostgreSQL server programs in /usr/lib/postgresql/*/bin");
        return false;
    }
    if (!m_process.makeFolder(why))
        return false;
    const QString root = m_process.folder();
    const QString pwfile = root + QStringLiteral("/pw");
    {
        QFile f(pwfile);
        // initdb reads the password from this file and runs as the server user, so the file goes
        // through handOver. The block closes the QFile before initdb reads it, so the contents are
        // flushed.
        if (!f.open(QIODevice::WriteOnly) || f.write(password().toUtf8() + '\n') < 0 || !m_process.handOver(pwfile)) {
            *why = QStringLiteral("cannot write the password file");
            return false;
        }
    }

    QString output;
    const QString data = root + QStringLiteral("/data");
    // -N skips syncing to disk. scram-sha-256 applies to all connections, so every client must
    // send the password, which run() does. UTF8 and the C.UTF-8 locale fix encoding and sorting
    // whatever the host's locale.
    const QStringList initdb = m_process.asServerUser(m_bin + QStringLiteral("/initdb"),
                                            {QStringLiteral("-D"), data, QStringLiteral("-U"), superuser(),
                                             QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth=scram-sha-256"),
                                             QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                                             QStringLiteral("-N"), QStringLiteral("--no-instructions")});
    if (!run(initdb.first(), initdb.mid(1), &output, 120000)) {
        *why = QStringLiteral("initdb failed: ") + output;
        return false;
    }
    m_port = ServerProcess::freeLoopbackPort();
    if (m_port == 0) {
        *why = QStringLiteral("no free port");
        return false;
    }
    // Passed to the server by pg_ctl -o: the port, loopback-only listening, the socket in the
    // folder, and durability settings off for throwaway data.
    const QString options = QStringLiteral("-p %1 -c listen_addresses=127.0.0.1 -c unix_socket_directories=%2 -c fsync=off "
                                           "-c full_page_writes=off -c synchronous_commit=off")
                                .arg(m_port)
                                .arg(root);
    // -w waits up to the 60 s of -t until the server accepts connections; run's 90 s limit is
    // longer, so pg_ctl reports first.
    const QStringList pgctl = m_process.asServerUser(m_bin + QStringLiteral("/pg_ctl"),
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
    const QStringList stopCommand = m_process.asServerUser(m_bin + QStringLiteral("/pg_ctl"),
                                                 {QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("immediate"),
                                                  QStringLiteral("stop")});
    // The script drops its first argument and replaces itself with the remaining stop command;
    // immediate mode does not wait for clients.
    m_process.startWatchdog(QStringLiteral("shift; exec \"$@\" >/dev/null 2>&1"), stopCommand);
    return true;
}

void PostgresServer::stop()
{
    if (m_running) {
        // Fast mode ends client sessions; -w waits until the server is down, up to run's 60 s.
        const QStringList pgctl = m_process.asServerUser(m_bin + QStringLiteral("/pg_ctl"),
                                               {QStringLiteral("-D"), folder() + QStringLiteral("/data"), QStringLiteral("-m"),
                                                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
        run(pgctl.first(), pgctl.mid(1), nullptr, 60000);
        m_running = false;
    }
    m_process.stopWatchdog();
}

bool PostgresServer::psql(const QString &sql, QString *error, const QString &database) const
{
    QString output;
    // -X skips the psqlrc file. ON_ERROR_STOP makes psql exit non-zero at the first failing
    // statement, so run returns false. The connection goes over TCP to host() and the port, with
    // the password from run().
    const bool ok = run(psqlProgram(),
                        {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                         QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"),
                         superuser(), QStringLiteral("-d"), database, QStringLiteral("-c"), sql},
                        &output, 120000);
    // On success psql's output is dropped.
    if (!ok && error)
        *error = output;
    return ok;
}
