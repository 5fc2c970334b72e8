// Runs the real kartovo-cli for the command-line tests and keeps what it said.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct Run
{
    int code = -1;   // -1: crashed, killed or still running at the time limit
    QByteArray out;
    QString err;
};

// input: what the program reads on standard input (closed after it).
inline Run cli(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(KARTOVO_CLI_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, QStringLiteral("still running after five minutes")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}
