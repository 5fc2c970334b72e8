// A PostgreSQL server of a test's own: a fresh cluster made by initdb in a temporary folder,
// started by pg_ctl on a free port of the loopback address, as an unprivileged user (a test
// run as root runs the server as "nobody"), with password authentication. It is stopped when
// the object goes, and by a watchdog should the test process die first.
#pragma once

#include "ServerProcess.h"

#include <QString>
#include <QStringList>

class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // The folder of the server programs (initdb, pg_ctl) of the newest installed version;
    // empty when the server packages are not installed.
    static QString binFolder();

    // Makes and starts the cluster; false with the reason in why.
    bool start(QString *why);
    void stop();
    bool isRunning() const { return m_running; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    // The superuser the cluster was made with, and its password.
    QString superuser() const { return QStringLiteral("kartovo_admin"); }
    QString password() const { return QStringLiteral("admin-Pw-7"); }

    // Runs SQL with psql as the superuser (stopping at the first error); false with psql's
    // output in error.
    bool psql(const QString &sql, QString *error = nullptr, const QString &database = QStringLiteral("postgres")) const;
    // The psql program beside the server's.
    QString psqlProgram() const;
    // A folder the server's user can read and write, for files a test hands to the server.
    QString folder() const;

private:
    bool run(const QString &program, const QStringList &arguments, QString *output, int timeoutMs) const;

    ServerProcess m_process;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
};
