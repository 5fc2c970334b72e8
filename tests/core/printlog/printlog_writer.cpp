// A second program writing the print log, for the tests:
//   runs <program folder> <runs> <cards> <tag>
//       notes runs of cards one after the other, each begun, staged and confirmed, as a desk
//       printing beside another does; prints "done".
//   stop <program folder> <pdf|pictures|printer> <step> <folder>
//       notes one run and ends at once (no clean-up, as a kill would) after step:
//       pdf: planned, staged, renamed; pictures: staged, half, written; printer: planned, staged.
#include "common/Error.h"
#include "printlog/PrintLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// _Exit skips destructors, atexit handlers and stdio flushing, so the PrintLog is never closed, as
// after a kill. stdout is flushed by hand first so anything already printed still reaches the
// test. Exit code 0 is what the test expects.
[[noreturn]] void stopHere()
{
    std::fflush(stdout);
    std::_Exit(0);
}

// A file written whole and renamed into place, as the program writes its output.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    // The bytes go to a ".part" file first and are then renamed over the target. The target
    // therefore holds either its old bytes or the whole new ones. Any failure ends the process
    // with code 3.
    const QString temp = path + QStringLiteral(".part");
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::exit(3);
    f.close();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
        std::exit(3);
}

// Keys are "<tag>-<i>" with row i. When a folder is given, each card also names p<i>.jpg there and
// records that file's identity before anything is written, so a later reader can tell a new file
// from an old one.
std::vector<LogCard> cards(int count, const QString &tag, const QString &folder = QString())
{
    std::vector<LogCard> list;
    for (int i = 0; i < count; ++i) {
        LogCard c;
        c.row = i;
        c.key = QStringLiteral("%1-%2").arg(tag).arg(i);
        c.identity = QStringLiteral("工号=%1").arg(c.key);
        c.page = QStringLiteral("正面");
        if (!folder.isEmpty()) {
            c.file = QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(i));
            c.fileBefore = FileIdentity(c.file);
        }
        list.push_back(c);
    }
    return list;
}

// The template, table and key field are fixed. destinationBefore holds the identity of the
// destination as it is before the run.
LogRunStart start(LogOutput output, const QString &destination)
{
    LogRunStart s;
    s.output = output;
    s.templatePath = QStringLiteral("template/证件/卡.tml");
    s.frontPage = QStringLiteral("正面");
    s.tablePath = QStringLiteral("table/证件/卡/人员.DBF");
    s.tableName = QStringLiteral("人员");
    s.keyField = QStringLiteral("工号");
    s.destination = destination;
    s.destinationBefore = FileIdentity(destination);
    return s;
}

// Each run opens the log afresh, so two writer processes interleave their openings and writes.
// Keys join tag, run and card: writer A, run 3, card 5 is "A-3-5", unique across both writers.
// Each card is staged with one copy and the run finishes as Out.
int runs(const QString &programFolder, int count, int cardCount, const QString &tag)
{
    for (int r = 0; r < count; ++r) {
        PrintLog log(programFolder, PrintLog::Access::Write);
        const std::vector<LogCard> planned = cards(cardCount, QStringLiteral("%1-%2").arg(tag).arg(r));
        const qint64 run = log.beginRun(start(LogOutput::Printer, QStringLiteral("desk-") + tag), planned);
        std::vector<std::pair<int, int>> rows;
        for (const LogCard &c : planned)
            rows.emplace_back(c.row, 1);
        log.stageRows(run, rows);
        log.finishRun(run, RunOutcome::Out);
    }
    std::puts("done");
    return 0;
}

int stop(const QString &programFolder, const QString &kind, const QString &step, const QString &folder)
{
    PrintLog log(programFolder, PrintLog::Access::Write);
    if (kind == QLatin1String("pictures")) {
        // Four pictures are planned. p0 to p3 are named in the given folder.
        const std::vector<LogCard> planned = cards(4, QStringLiteral("P"), folder);
        LogRunStart s = start(LogOutput::Pictures, folder);
        s.destinationBefore.clear();
        const qint64 run = log.beginRun(s, planned);
        log.stageAll(run);
        if (step == QLatin1String("staged"))
            stopHere();
        // "half" writes only p0 and p1 before stopping. "written" writes all four.
        const int written = step == QLatin1String("half") ? 2 : 4;
        for (int i = 0; i < written; ++i)
            writeWhole(planned[size_t(i)].file, "new picture " + QByteArray::number(i));
        stopHere();
    }
    // A pdf run targets out.pdf. A printer run's destination is "queue". Only the pdf "renamed"
    // step reaches the writeWhole below.
    const bool pdf = kind == QLatin1String("pdf");
    const QString target = QDir(folder).filePath(QStringLiteral("out.pdf"));
    const std::vector<LogCard> planned = cards(3, QStringLiteral("K"));
    const qint64 run = log.beginRun(start(pdf ? LogOutput::Pdf : LogOutput::Printer, pdf ? target : QStringLiteral("queue")), planned);
    if (step == QLatin1String("planned"))
        stopHere();
    log.stageRows(run, {{0, 1}, {1, 1}, {2, 1}});
    if (step == QLatin1String("staged"))
        stopHere();
    writeWhole(target, "%PDF-1.4 new run\n%%EOF\n");
    stopHere();
}

} // namespace

// Exit codes: 1 when the log throws, 2 on a bad command line, 3 when a file cannot be written.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() == 6 && a[1] == QLatin1String("runs"))
            return runs(a[2], a[3].toInt(), a[4].toInt(), a[5]);
        if (a.size() == 6 && a[1] == QLatin1String("stop"))
            return stop(a[2], a[3], a[4], a[5]);
    } catch (const KartovoError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "usage: kartovo-printlog-writer runs <folder> <runs> <cards> <tag>\n"
                         "       kartovo-printlog-writer stop <folder> <pdf|pictures|printer> <step> <folder>\n");
    return 2;
}
