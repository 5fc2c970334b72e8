/*
 * Gives each database-server test a temporary folder, programs run to completion in it, a free
 * loopback port, and a detached watchdog. makeFolder must come first. It records whether the
 * process is root, and handOver and asServerUser follow that flag: when root, files go to "nobody"
 * and commands are wrapped in runuser. run uses the folder as working directory once it exists.
 * The destructor kills the watchdog, so its script runs only when the process dies without
 * destroying this object.
 */
#include "ServerProcess.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

const char kServerUser[] = "nobody";

} // namespace

ServerProcess::~ServerProcess()
{
    stopWatchdog();
}

bool ServerProcess::makeFolder(QString *why)
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    // The flag is set only here, so calls made before makeFolder act as though the process is not
    // root.
    m_asNobody = ::geteuid() == 0;
    if (!handOver(folder())) {
        *why = QStringLiteral("cannot hand the server folder to the user %1").arg(QString::fromLatin1(kServerUser));
        return false;
    }
    return true;
}

bool ServerProcess::handOver(const QString &path) const
{
    if (!m_asNobody)
        return true;
    const passwd *pw = ::getpwnam(kServerUser);
    // Fails when the user "nobody" is unknown or chown fails.
    return pw && ::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) == 0;
}

QStringList ServerProcess::asServerUser(const QString &program, const QStringList &arguments) const
{
    if (!m_asNobody)
        return QStringList{program} + arguments;
    // The "--" stops runuser from reading the program's arguments as its own options.
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QString::fromLatin1(kServerUser), QStringLiteral("--"), program}
           + arguments;
}

bool ServerProcess::run(const QString &program, const QStringList &arguments, QString *output, int timeoutMs,
                        const QProcessEnvironment &environment) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL gives programs a fixed locale. environment is inserted after it, so a caller can
    // override LC_ALL too.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(environment);
    p.setProcessEnvironment(env);
    if (m_dir)
        p.setWorkingDirectory(m_dir->path());
    p.start(program, arguments);
    const bool finished = p.waitForFinished(timeoutMs);
    if (!finished)
        p.kill(), p.waitForFinished(5000);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    // Success needs a finished program, a normal exit and exit code 0; a crash or any nonzero code
    // is false.
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int ServerProcess::freeLoopbackPort()
{
    QTcpServer probe;
    // Listening on port 0 lets the system pick a free port. The probe closes on return, so 0 means
    // no port was found.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

void ServerProcess::startWatchdog(const QString &script, const QStringList &arguments)
{
    // The shell polls this process's pid with kill -0 every second and runs script once that
    // fails. "watchdog" becomes $0 and the pid becomes $1. m_watchdog receives the shell's pid.
    QProcess::startDetached(QStringLiteral("/bin/sh"),
                            QStringList{QStringLiteral("-c"),
                                        QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 1; done; ") + script,
                                        QStringLiteral("watchdog"), QString::number(::getpid())}
                                + arguments,
                            QString(), &m_watchdog);
}

void ServerProcess::stopWatchdog()
{
    // SIGTERM ends the shell inside its loop, before script runs. Zeroing the field makes a second
    // call do nothing.
    if (m_watchdog > 0) {
        ::kill(pid_t(m_watchdog), SIGTERM);
        m_watchdog = 0;
    }
}
