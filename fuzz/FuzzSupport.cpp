/*
 * Support shared by the fuzz targets. It creates a single Qt application object per process and
 * drops every Qt message except fatal ones. It gives each process a temporary folder, under
 * /dev/shm when writable, for inputs that readers take by path. When a checked property fails, it
 * aborts with a message so libFuzzer keeps the input.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

void initialize(int *argc, char ***argv, bool gui)
{
    // Never destroyed: libFuzzer ends the process with exit(), after Qt's own statics are gone.
    static QCoreApplication *application = nullptr;
    // Repeated calls return at once, so the first call's gui choice stands for the whole process.
    if (application)
        return;
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = new QGuiApplication(*argc, *argv);
    } else {
        application = new QCoreApplication(*argc, *argv);
    }
    // Readers report damaged input as errors; their warnings would only flood the log.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(msg));
            std::abort();
        }
    });
}

const QString &scratchFolder()
{
    // Created on first call and held by a static, so every later call returns the same folder.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                 : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/kartovo-fuzz-XXXXXX"));
    }();
    static const QString path = dir->path();
    // Checked on every call, after the path was cached; an invalid folder aborts before any input
    // file is written.
    if (!dir->isValid())
        broken("no scratch folder");
    return path;
}

QString writeScratch(const QString &name, const QByteArray &data)
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile f(path);
    // A failed open or a short write aborts, so a target never runs its reader on a truncated copy
    // of the input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        broken("cannot write the scratch file");
    return path;
}

QByteArray readScratch(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void broken(const char *what)
{
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

} // namespace fuzz
