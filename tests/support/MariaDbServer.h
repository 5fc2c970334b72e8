// A MariaDB server of a test's own: a fresh data folder made by mariadb-install-db in a
// temporary folder, mariadbd started on a free port of the loopback address with its socket,
// pid file and log in that folder, as an unprivileged user (a test run as root runs the
// server as "nobody"). The superuser gets a password before anything else connects. The
// server is stopped when the object goes, and by a watchdog should the test process die first.
#pragma once

#include "ServerProcess.h"

#include <QString>
#include <QStringList>

class MariaDbServer
{
public:
    MariaDbServer();
    ~MariaDbServer();
    MariaDbServer(const MariaDbServer &) = delete;
    MariaDbServer &operator=(const MariaDbServer &) = delete;

    // Whether the server and client programs (mariadb-server, mariadb-client) are installed.
    static bool installed();

    // Makes the data folder and starts the server; false with the reason in why.
    bool start(QString *why);
    void stop();
    bool isRunning() const { return m_running; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }

    // Runs SQL with the mariadb client as the superuser (stopping at the first error): true
    // with the result rows (tab-separated, no header) in output, false with the client's
    // message in output.
    bool sql(const QString &sql, QString *output = nullptr, const QString &database = QString()) const;
    // A folder the server's user can read and write.
    QString folder() const;

private:
    qint64 serverPid() const;

    ServerProcess m_process;
    int m_port = 0;
    bool m_running = false;
};
