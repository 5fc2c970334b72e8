// What the database servers of the tests share: a temporary folder the server's user owns (a
// test run as root runs its servers as "nobody", since they refuse root), their programs run
// as that user, a free port on the loopback address, and a watchdog that stops a server once
// the test process is gone.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ServerProcess
{
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Makes the folder and hands it to the server's user; false with the reason in why.
    bool makeFolder(QString *why);
    // Hands a file made in the folder to the server's user.
    bool handOver(const QString &path) const;
    QString folder() const { return m_dir ? m_dir->path() : QString(); }

    // program and arguments as the server's user runs them.
    QStringList asServerUser(const QString &program, const QStringList &arguments) const;
    // Runs a program to its end in the folder, with environment added to this process's;
    // both its channels in output. False when it fails or outlasts timeoutMs.
    bool run(const QString &program, const QStringList &arguments, QString *output, int timeoutMs,
             const QProcessEnvironment &environment = {}) const;

    static int freeLoopbackPort();

    // Starts a shell that runs script once this process has ended: $1 is this process, the
    // arguments follow as $2, $3, … Ended by stopWatchdog().
    void startWatchdog(const QString &script, const QStringList &arguments);
    void stopWatchdog();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_asNobody = false;
    qint64 m_watchdog = 0;
};
