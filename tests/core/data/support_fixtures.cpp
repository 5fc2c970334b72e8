/*
 * Helpers shared by the workbook and import tests. run launches a process, waits for it and
 * reports success only on a normal exit with code zero; findPython and runPython build on it to
 * find and drive a python3 interpreter. writeZip builds an archive entry by entry, readError turns
 * a workbook refusal into its message, and tableRows flattens a table into strings that compare
 * directly.
 */
#include "support/TestFiles.h"
#include "support_fixtures.h"

#include "store/ClientDataSet.h"

#include "common/Error.h"
#include "data/WorkbookReader.h"

#include <QFile>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Standard error is merged into the output so a failing script's traceback reaches the caller;
// starting gets 30 seconds, while finishing has no time limit.
bool run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForStarted(30000))
        return false;
    p.waitForFinished(-1);
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

QString findPython(const QStringList &modules)
{
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    // The interpreter in /usr/bin is tried second, and only when it differs from the one found on
    // PATH.
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"),
                                                          {QStringLiteral("/usr/bin")});
    if (!system.isEmpty() && !candidates.contains(system))
        candidates << system;
    // One "import a, b" statement fails if any module is missing, so a candidate is returned only
    // when it has them all.
    const QString imports = QStringLiteral("import ") + modules.join(QStringLiteral(", "));
    for (const QString &python : candidates)
        if (run(python, {QStringLiteral("-c"), imports}, nullptr))
            return python;
    return QString();
}

bool runPython(const QString &python, const QString &script, const QStringList &arguments, QString *error)
{
    QString output;
    const bool ok = run(python, QStringList{QStringLiteral("-c"), script} + arguments, &output);
    if (!ok && error)
        *error = output;
    return ok;
}

bool writeZip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // Returns false at the first entry that cannot be opened, fully written or closed, without
    // closing the archive.
    for (const auto &[name, bytes] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        if (file.write(bytes) != bytes.size())
            return false;
        file.close();
        if (file.getZipError() != 0)
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

QString readError(const QString &path, const WorkbookLimits &limits)
{
    try {
        auto reader = OpenWorkbook(path, limits);
        // Every sheet is read, not just opened, so refusals raised while reading a sheet are
        // reported too.
        for (int i = 0; i < reader->sheetNames().size(); ++i)
            reader->readSheet(i);
    } catch (const KartovoError &e) {
        return e.message();
    }
    return QString();
}

QString readError(const QString &path)
{
    return readError(path, WorkbookLimits());
}

QStringList tableRows(const ClientDataSet &table)
{
    QStringList out;
    for (int r = 0; r < table.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.fieldCount(); ++c) {
            const QVariant v = table.cell(r, c);
            cells << (v.isValid() ? v.toString() : QStringLiteral("-"));
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
