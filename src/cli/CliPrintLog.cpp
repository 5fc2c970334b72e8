/*
 * Finds the program folder whose print log a command uses and prepares a print run for resuming:
 * ResumableRun checks the --resume number, looks the run up in that log, rejects runs that cannot
 * be resumed and writes the run's template and folder back into the command line for the later
 * steps. UnprintedRowsFor asks the same log which rows of a table page are still unprinted.
 */
#include "CliPrintLog.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "printlog/PrintLog.h"
#include "printlog/RecordKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }
}

QString LogProgramFolder(const CommandLine &cl)
{
    // The first source that gives a folder wins: --program-folder, then the program folder of a
    // --template file, then KARTOVO_HOME.
    QString folder = cl.value(QStringLiteral("--program-folder"));
    // A --template naming a missing file is skipped here, not reported.
    if (folder.isEmpty() && cl.has(QStringLiteral("--template")) && QFileInfo(cl.value(QStringLiteral("--template"))).isFile())
        folder = ProgramFolderOfTemplate(QFileInfo(cl.value(QStringLiteral("--template"))).absoluteFilePath());
    if (folder.isEmpty())
        folder = qEnvironmentVariable("KARTOVO_HOME");
    if (folder.isEmpty())
        throw UsageError(tr("不知道打印记录在哪个程序文件夹：请用 --program-folder 指定"));
    if (!QFileInfo(folder).isDir())
        throw KartovoError(tr("程序文件夹 \"%1\" 不存在").arg(folder));
    return QDir(folder).absolutePath();
}

LoggedRun ResumableRun(CommandLine &cl)
{
    bool ok = false;
    // A missing or non-numeric --resume fails toLongLong and gives the same UsageError as zero or
    // a negative number.
    const qint64 id = cl.value(QStringLiteral("--resume")).toLongLong(&ok);
    if (!ok || id <= 0)
        throw UsageError(tr("--resume 需要打印记录中的运行编号（正整数）"));
    const QString programFolder = LogProgramFolder(cl);
    const PrintLog log(programFolder, PrintLog::Access::Write);
    const std::optional<LoggedRun> run = FindRun(log, id);
    if (!run)
        throw KartovoError(tr("打印记录中没有运行 %1").arg(id));
    if (run->output == LogOutput::Pictures)
        throw KartovoError(tr("运行 %1 是输出图片，不是打印").arg(id));
    if (run->state == RunState::Running)
        throw KartovoError(tr("运行 %1 还在进行中").arg(id));
    // Options already on the command line win over what the run recorded.
    if (!cl.has(QStringLiteral("--template")))
        cl.options[QStringLiteral("--template")] = {paths::fromStoredPath(run->templatePath, programFolder)};
    if (!cl.has(QStringLiteral("--program-folder")))
        cl.options[QStringLiteral("--program-folder")] = {programFolder};
    return *run;
}

std::vector<int> UnprintedRowsFor(const QString &programFolder, const QString &tableFile, const ClientDataSet &table,
                                  const QString &page)
{
    const PrintLog log(programFolder, PrintLog::Access::Write);
    // Made absolute first, so a table named relative to the current folder is stored the same way
    // as one named in full.
    const QString tablePath = paths::toStoredPath(QFileInfo(tableFile).absoluteFilePath(), programFolder);
    return UnprintedRows(log, tablePath, table, KeyFieldFor(&log, tablePath, table), page);
}
