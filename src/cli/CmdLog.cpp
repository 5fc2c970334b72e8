// kartovo-cli log: the print log's entries as CSV, filtered as the window "打印记录" filters
// them.
#include "CliPrintLog.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "printlog/PrintLog.h"
#include "printlog/PrintLogQuery.h"
#include "printlog/PrintedRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Returns a null QDate when the option is absent, so "not given" stays apart from any date; a
// given value is trimmed and must parse as an ISO date such as 2024-09-01, otherwise a usage error
// names the option.
QString tr(const char *s) { return QCoreApplication::translate("kartovo-cli", s); }

QDate dateOption(const CommandLine &cl, const QString &name)
{
    if (!cl.has(name))
        return QDate();
    const QDate d = QDate::fromString(cl.value(name).trimmed(), Qt::ISODate);
    if (!d.isValid())
        throw UsageError(tr("选项 %1 需要日期，如 2024-09-01").arg(name));
    return d;
}

// The stored paths a --template or --table value names: the file itself, or every logged one
// whose name (without extension) or stored path is the value.
QStringList matching(const QString &value, const QStringList &stored, const QStringList &names,
                     const QString &programFolder)
{
    // stored and names are parallel lists: names.at(i) is the name of stored.at(i), so both must
    // have the same length.
    QStringList found;
    // A value that names an existing file is compared in its stored form, converted against
    // programFolder, so the same file given by a relative or an absolute path matches the same
    // logged entry.
    const QString asFile = QFileInfo(value).isFile()
                               ? paths::toStoredPath(QFileInfo(value).absoluteFilePath(), programFolder)
                               : QString();
    // Each logged entry is tested three ways, case ignored except for the file form. Example:
    // value "badge" matches stored "tpl/badge.tml" through its name "badge".
    for (int i = 0; i < stored.size(); ++i)
        if (stored.at(i) == asFile || stored.at(i).compare(value, Qt::CaseInsensitive) == 0
            || names.at(i).compare(value, Qt::CaseInsensitive) == 0)
            found << stored.at(i);
    // Nothing logged under that name: the filter still lets nothing through.
    if (found.isEmpty())
        found << (asFile.isEmpty() ? value : asFile);
    return found;
}

} // namespace

// Builds a LogFilter from the options, opens the log, resolves --template and --table against what
// the log holds, and writes the CSV to stdout. Usage errors are thrown; the return value is 1 only
// when flushing stdout fails.
int RunLog(const QStringList &args)
{
    const CommandLine cl = ParseCommandLine(args, {QStringLiteral("--program-folder"), QStringLiteral("--template"),
                                                   QStringLiteral("--table"), QStringLiteral("--from"),
                                                   QStringLiteral("--to"), QStringLiteral("--text"),
                                                   QStringLiteral("--run")},
                                            {QStringLiteral("--runs")});
    if (cl.help) {
        PrintLine(stdout, tr(
            "用法: kartovo-cli log [--program-folder DIR] [--template NAME|FILE.tml] [--table NAME]\n"
            "                      [--from 2024-09-01] [--to 2024-09-30] [--text TEXT] [--run N] [--runs]\n"
            "把程序文件夹的打印记录（每张送出的证件一条）按 CSV 写到标准输出，从早到晚。\n"
            "  --template  只列这个模板（名称或模板文件）的记录；给出模板文件时也由它找到程序文件夹\n"
            "  --table     只列这个数据表的记录\n"
            "  --from/--to 只列这段日期（含两端）的记录\n"
            "  --text      只列含有这段文字（标识、姓名等内容、文件、原因、用户……）的记录\n"
            "  --run       只列这次运行的记录（运行编号见 CSV 的“运行”列）\n"
            "  --runs      改为每次运行一行：状态、证件数、已送出和还剩的张数（停止的运行可用 print --resume 继续）"));
        return 0;
    }
    if (!cl.positional.isEmpty())
        throw UsageError(tr("多余的参数 %1").arg(cl.positional.first()));
    const QString programFolder = LogProgramFolder(cl);
    LogFilter filter;
    filter.from = dateOption(cl, QStringLiteral("--from"));
    filter.to = dateOption(cl, QStringLiteral("--to"));
    filter.text = cl.value(QStringLiteral("--text"));
    // 0 when --run is absent, so the filter then holds no run number.
    filter.run = cl.has(QStringLiteral("--run")) ? cl.integer(QStringLiteral("--run"), 0, 1) : 0;
    // Oldest entries first, the order the help text promises.
    filter.newestFirst = false;

    // A log the user may change is opened to write, so that a run whose program was killed is
    // settled before it is listed.
    const QFileInfo file(PrintLog::filePath(programFolder));
    // A missing log file is opened read-only, as is one whose file or folder can't be written;
    // write access needs both.
    const bool writable = file.exists() ? file.isWritable() && QFileInfo(file.absolutePath()).isWritable()
                                        : false;
    const PrintLog log(programFolder, writable ? PrintLog::Access::Write : PrintLog::Access::Read);
    if (cl.has(QStringLiteral("--template"))) {
        // Names are the complete base names of the logged template paths, e.g. "a/badge.v2.tml"
        // gives "badge.v2".
        const QStringList stored = LoggedTemplates(log);
        QStringList names;
        for (const QString &s : stored)
            names << QFileInfo(s).completeBaseName();
        filter.templates = matching(cl.value(QStringLiteral("--template")), stored, names, programFolder);
    }
    if (cl.has(QStringLiteral("--table"))) {
        QStringList stored;
        QStringList names;
        for (const auto &[path, name] : LoggedTables(log)) {
            stored << path;
            names << name;
        }
        filter.tables = matching(cl.value(QStringLiteral("--table")), stored, names, programFolder);
    }
    // --runs switches to one CSV row per run, built from the same filter.
    const QByteArray csv = cl.has(QStringLiteral("--runs")) ? RunsCsv(ListRuns(log, filter)) : LogCsv(ReadLog(log, filter));
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    // The CSV is written as raw bytes; a write that fails shows up at the flush and gives exit
    // code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
