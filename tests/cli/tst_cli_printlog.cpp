// The print log through kartovo-cli: entries held against the cards read back from the PDF,
// print --unprinted and --resume, kills at random moments of PDF runs and picture exports
// compared with what is on disk afterwards, two programs writing one log, and a damaged or
// full log stopping a print before it starts.
// KARTOVO_PRINTLOG_KILLS sets the kills of each kind (26 by default: 52 in all).
#include "support/PrintOracle.h"
#include "support_cli.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

using Csv = QList<QStringList>;

// The CSV kartovo-cli log writes: quoted cells may hold commas, quotes and line breaks.
Csv parseCsv(const QString &text)
{
    // A cell or row is added to rows only when a line break closes it, so the text must end with
    // '\n' or its last row is left out.
    Csv rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote; the second of the pair
            // is skipped by the extra ++i.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"'))
                cell += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cell += c;
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting anywhere in a cell, not only at its start, so a"b"c reads as
            // abc.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            // A line break outside quotes ends the row; inside quotes it is kept in the cell, as
            // is '\r'.
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    return rows;
}

// Columns of the log's CSV.
enum Column { Id = 0, Time, RunId, Output, Template, Page, Back, Table, Record, Key, Identity, Copies, Destination,
              // The values start at 0 and follow the order of the CSV columns, so they index a row
              // directly: r[Key] is cell 9 and r[Copies] is cell 11.
              Reason, ReprintOf, User, Host, Result };

Csv logOf(const QString &programFolder, const QStringList &filters = {})
{
    // The filters are passed after the program folder unchanged; a failing run is only warned
    // about, and whatever it wrote to stdout is still parsed.
    const Run r = cli(QStringList{QStringLiteral("log"), QStringLiteral("--program-folder"), programFolder} + filters);
    if (r.code != 0)
        qWarning() << "log failed:" << r.err;
    Csv rows = parseCsv(QString::fromUtf8(r.out));
    if (!rows.isEmpty())
        rows.removeFirst();   // the titles
    return rows;
}

QStringList printArgs(const oracle::Fixture &f, const QString &pdf)
{
    return {QStringLiteral("print"), QStringLiteral("--template"), f.templatePath(), QStringLiteral("--table"),
            QStringLiteral("人员"), QStringLiteral("--pdf"), pdf};
}

// The keys of the front cards read from a PDF, with how often each was read.
QMap<QString, int> frontCodes(const QString &pdf, const oracle::Run &run)
{
    // Cards whose text starts with 'B' are taken as back cards and skipped; every other text
    // counts once for each time it appears.
    QMap<QString, int> codes;
    for (const oracle::Page &page : oracle::readPdf(pdf, run))
        for (const oracle::Card &card : page)
            if (!card.text.startsWith(QLatin1Char('B')))
                ++codes[card.text];
    return codes;
}

// Copies are summed per key, so one entry with Copies 2 gives the same map as two fronts read from
// the PDF, and a reprint adds its copies to the same key.
QMap<QString, int> loggedCopies(const Csv &rows)
{
    QMap<QString, int> copies;
    for (const QStringList &r : rows)
        copies[r[Key]] += r[Copies].toInt();
    return copies;
}

// The pictures of a folder; temporary files of a killed writer do not count (the next
// export clears them away).
QSet<QString> picturesIn(const QString &folder)
{
    QSet<QString> files;
    // QDir::Hidden is needed so that the dot-named temporary files are listed at all and can then
    // be filtered out; any other hidden file still counts.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (!name.startsWith(QLatin1String(".kartovo-")))
            files.insert(QDir(folder).filePath(name));
    return files;
}

// Starts a command, kills it after delayMs (unless it ended before) and waits for it.
bool killedAfter(const QStringList &args, int delayMs)
{
    QProcess p;
    p.start(QStringLiteral(KARTOVO_CLI_PATH), args);
    // A process that never started returns false, the same as one that ended before the delay.
    if (!p.waitForStarted(10000))
        return false;
    // Blocks for at most delayMs; true means the command finished on its own and was not killed.
    const bool ended = p.waitForFinished(delayMs);
    if (!ended) {
        // On Unix, QProcess::kill sends SIGKILL, so the command gets no chance to tidy up its
        // files or its log.
        p.kill();
        p.waitForFinished(10000);
    }
    return !ended;
}

// Wall-clock milliseconds of a successful run, or -1 if the command exits non-zero; the callers
// use it as the upper bound for the random kill delays.
int timeOf(const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    const Run r = cli(args);
    return r.code == 0 ? int(t.elapsed()) : -1;
}

} // namespace

class TestCliPrintLog : public QObject
{
    Q_OBJECT

private slots:
    void entriesAreTheCardsOfThePdf();
    void unprintedAndResume();
    void killedRunsAgreeWithTheDisk();
    void twoProgramsWriteOneLog();
    void damagedLogStopsThePrint();
    void fullLogStopsThePrint();
};

void TestCliPrintLog::entriesAreTheCardsOfThePdf()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    const QString pdf = f.file(QStringLiteral("out.pdf"));
    // Records are 1-based on the command line, and the oracle's rows are 0-based: records 2-7 are
    // rows 1 to 6.
    Run r = cli(printArgs(f, pdf) + QStringList{QStringLiteral("--records"), QStringLiteral("2-7"), QStringLiteral("--copies"),
                                                  QStringLiteral("2"), QStringLiteral("--back"), QStringLiteral("背面")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    oracle::Run expect;
    expect.rows = {1, 2, 3, 4, 5, 6};
    expect.copies = 2;
    expect.back = true;
    QVERIFY2(oracle::checkPdf(pdf, expect).isEmpty(), qPrintable(oracle::checkPdf(pdf, expect)));
    const Csv first = logOf(f.programFolder());
    // Six entries, one per record and not one per copy; each entry carries Copies 2.
    QCOMPARE(first.size(), 6);
    QCOMPARE(loggedCopies(first), frontCodes(pdf, expect));
    for (const QStringList &row : first) {
        QCOMPARE(row[Destination], pdf);
        QCOMPARE(row[Page], QStringLiteral("正面"));
        QCOMPARE(row[Back], QStringLiteral("背面"));
        QCOMPARE(row[Table], QStringLiteral("人员"));
        QCOMPARE(row[Result], QStringLiteral("成功"));
        QVERIFY(row[ReprintOf].isEmpty());
    }

    // Printed again with a reason: entries of their own pointing at the first print.
    const QString again = f.file(QStringLiteral("again.pdf"));
    // Record 3 is row 2, hence Fixture::key(2) below.
    r = cli(printArgs(f, again) + QStringList{QStringLiteral("--records"), QStringLiteral("3"), QStringLiteral("--reason"),
                                                QStringLiteral("补办")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // --text matches the reason 补办, which picks out the reprint entry only.
    const Csv reprint = logOf(f.programFolder(), {QStringLiteral("--text"), QStringLiteral("补办")});
    QCOMPARE(reprint.size(), 1);
    QCOMPARE(reprint[0][Key], oracle::Fixture::key(2));
    QCOMPARE(reprint[0][Reason], QStringLiteral("补办"));
    for (const QStringList &row : first)
        if (row[Key] == oracle::Fixture::key(2))
            QCOMPARE(reprint[0][ReprintOf], row[Id]);
    // The filters: by run, by date, by table name.
    QCOMPARE(logOf(f.programFolder(), {QStringLiteral("--run"), first[0][RunId]}).size(), 6);
    // A start date of tomorrow leaves no entry.
    QCOMPARE(logOf(f.programFolder(), {QStringLiteral("--from"), QDate::currentDate().addDays(1).toString(Qt::ISODate)}).size(), 0);
    // 7 is the six entries of the first print plus the one reprint.
    QCOMPARE(logOf(f.programFolder(), {QStringLiteral("--table"), QStringLiteral("人员")}).size(), 7);
    QCOMPARE(logOf(f.programFolder(), {QStringLiteral("--table"), QStringLiteral("别的表")}).size(), 0);
    // A date that cannot be read ends the log command with exit code 2.
    QCOMPARE(cli({QStringLiteral("log"), QStringLiteral("--program-folder"), f.programFolder(), QStringLiteral("--from"),
                  QStringLiteral("昨天")}).code, 2);
}

void TestCliPrintLog::unprintedAndResume()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    // Records 1-4 and 9 are rows 0-3 and 8.
    Run r = cli(printArgs(f, f.file(QStringLiteral("a.pdf"))) + QStringList{QStringLiteral("--records"), QStringLiteral("1-4,9")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Only what was never printed.
    const QString rest = f.file(QStringLiteral("rest.pdf"));
    r = cli(printArgs(f, rest) + QStringList{QStringLiteral("--unprinted")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    oracle::Run expect;
    // The 13 rows minus rows 0-3 and 8, printed by the run above.
    expect.rows = {4, 5, 6, 7, 9, 10, 11, 12};
    QVERIFY2(oracle::checkPdf(rest, expect).isEmpty(), qPrintable(oracle::checkPdf(rest, expect)));
    // Nothing left: said, nothing written.
    const QString none = f.file(QStringLiteral("none.pdf"));
    r = cli(printArgs(f, none) + QStringList{QStringLiteral("--unprinted")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.contains(QStringLiteral("没有未打印的记录")));
    QVERIFY(!QFileInfo::exists(none));
    // 5 + 8 = 13: every record now has exactly one entry, and the empty run added none.
    QCOMPARE(logOf(f.programFolder()).size(), 13);

    // A run killed before its file was complete stops with every card still to go, and is
    // continued from the command line by its number.
    const QStringList records{QStringLiteral("--records"), QStringLiteral("5-13"), QStringLiteral("--threads"), QStringLiteral("1")};
    const int full = timeOf(printArgs(f, f.file(QStringLiteral("timing.pdf"))) + records);
    QVERIFY(full > 0);
    QString stopped;
    // A fixed seed makes the sequence of kill delays the same on every run of the test.
    QRandomGenerator random(7);
    for (int attempt = 0; attempt < 20 && stopped.isEmpty(); ++attempt) {
        killedAfter(printArgs(f, f.file(QStringLiteral("killed-%1.pdf").arg(attempt))) + records, random.bounded(full));
        // The --runs listing is indexed by position: a run marked 停止 whose column 11 reads 9 still
        // has all nine of its cards to go.
        for (const QStringList &run : logOf(f.programFolder(), {QStringLiteral("--runs")}))
            if (run[2] == QStringLiteral("停止") && run[11] == QStringLiteral("9"))
                stopped = run[0];
    }
    // No attempt landed in the window between the run being noted and its file being complete.
    if (stopped.isEmpty())
        QSKIP("no print was killed after it was noted and before its file was complete");
    const QString resumed = f.file(QStringLiteral("resumed.pdf"));
    r = cli({QStringLiteral("print"), QStringLiteral("--resume"), stopped, QStringLiteral("--program-folder"),
             f.programFolder(), QStringLiteral("--pdf"), resumed});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // All nine rows of the stopped run, 4 to 12.
    expect.rows = {4, 5, 6, 7, 8, 9, 10, 11, 12};
    QVERIFY2(oracle::checkPdf(resumed, expect).isEmpty(), qPrintable(oracle::checkPdf(resumed, expect)));
    // Continued once: nothing more to go.
    r = cli({QStringLiteral("print"), QStringLiteral("--resume"), stopped, QStringLiteral("--program-folder"),
             f.programFolder(), QStringLiteral("--pdf"), f.file(QStringLiteral("twice.pdf"))});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(QStringLiteral("没有还要打印的证件")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(f.file(QStringLiteral("twice.pdf"))));
    // A run number that does not exist ends with exit code 1.
    QCOMPARE(cli({QStringLiteral("print"), QStringLiteral("--resume"), QStringLiteral("999"), QStringLiteral("--program-folder"),
                  f.programFolder(), QStringLiteral("--pdf"), f.file(QStringLiteral("x.pdf"))}).code, 1);
    // --resume and --unprinted together are refused with exit code 2.
    QCOMPARE(cli(printArgs(f, f.file(QStringLiteral("x.pdf"))) + QStringList{QStringLiteral("--resume"), stopped,
                                                                              QStringLiteral("--unprinted")}).code, 2);
}

void TestCliPrintLog::killedRunsAgreeWithTheDisk()
{
    // qEnvironmentVariableIntValue gives 0 for a value that is not a number, which means no kills
    // at all.
    const int kills = qEnvironmentVariableIsSet("KARTOVO_PRINTLOG_KILLS") ? qEnvironmentVariableIntValue("KARTOVO_PRINTLOG_KILLS")
                                                                           : 26;
    // Eight records, so a whole run writes eight entries.
    oracle::Fixture f(8);
    QVERIFY(f.isValid());
    const QStringList single{QStringLiteral("--threads"), QStringLiteral("1")};
    const int pdfTime = timeOf(printArgs(f, f.file(QStringLiteral("timing.pdf"))) + single);
    QVERIFY(pdfTime > 0);
    const QStringList exportArgs{QStringLiteral("export"), QStringLiteral("--template"), f.templatePath(),
                                 QStringLiteral("--table"), QStringLiteral("人员"), QStringLiteral("--threads"),
                                 QStringLiteral("1")};
    const int exportTime = timeOf(exportArgs + QStringList{QStringLiteral("--out"), f.file(QStringLiteral("timing"))});
    QVERIFY(exportTime > 0);
    // Fixed seed, so the kill delays repeat from one run of the test to the next.
    QRandomGenerator random(20261214);
    int pdfsWhole = 0, pdfsNone = 0, oracleChecked = 0, picturesSome = 0, picturesAll = 0, picturesNone = 0;
    for (int k = 0; k < kills; ++k) {
        // PDF: the kill lands anywhere from the start to a little after the usual end.
        const QString pdf = f.file(QStringLiteral("kill-%1.pdf").arg(k));
        // Delays run from 0 to 6/5 of the timed run: for a 1000 ms run, 0 to 1199 ms, so some runs
        // finish before the kill.
        killedAfter(printArgs(f, pdf) + single, random.bounded(pdfTime * 6 / 5));
        Csv rows;
        for (const QStringList &row : logOf(f.programFolder()))
            if (row[Destination] == pdf)
                rows << row;
        // All or nothing: a PDF on disk has all eight entries, and a missing PDF has none.
        if (QFileInfo::exists(pdf)) {
            ++pdfsWhole;
            QCOMPARE(rows.size(), 8);
            // The cards are read back only for the first three whole PDFs; the later ones are
            // checked only by their page count of 2.
            if (oracleChecked < 3) {
                ++oracleChecked;
                QCOMPARE(loggedCopies(rows), frontCodes(pdf, oracle::Run{8}));
            } else {
                QCOMPARE(oracle::pdfPageCount(pdf), 2);
            }
        } else {
            ++pdfsNone;
            QCOMPARE(rows.size(), 0);
        }

        // Pictures: every picture on disk has its entry, and every entry its picture.
        const QString folder = f.file(QStringLiteral("pictures-%1").arg(k));
        // The same delay range is used for the picture export, scaled to its own timed run.
        killedAfter(exportArgs + QStringList{QStringLiteral("--out"), folder}, random.bounded(exportTime * 6 / 5));
        QSet<QString> logged;
        // The '/' after the folder keeps pictures-1 from matching the entries of pictures-10.
        for (const QStringList &row : logOf(f.programFolder()))
            if (row[Destination].startsWith(folder + QLatin1Char('/')))
                logged.insert(row[Destination]);
        const QSet<QString> onDisk = picturesIn(folder);
        // Set equality checks both ways: no picture without an entry, and no entry without its
        // picture.
        QCOMPARE(logged, onDisk);
        (onDisk.isEmpty() ? picturesNone : onDisk.size() == 8 ? picturesAll : picturesSome)++;
    }
    // The outcome counts are only reported, not checked; they show how the kills spread over the
    // runs.
    qInfo("%d kills of each kind: PDF whole %d, none %d; pictures none %d, some %d, all %d", kills, pdfsWhole, pdfsNone,
          picturesNone, picturesSome, picturesAll);
}

void TestCliPrintLog::twoProgramsWriteOneLog()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    // Each round starts two prints at once on the same program folder, so both write to one log at
    // the same time.
    for (int round = 0; round < 3; ++round) {
        QProcess a, b;
        a.start(QStringLiteral(KARTOVO_CLI_PATH), printArgs(f, f.file(QStringLiteral("a%1.pdf").arg(round))));
        b.start(QStringLiteral(KARTOVO_CLI_PATH), printArgs(f, f.file(QStringLiteral("b%1.pdf").arg(round))));
        QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
    }
    const Csv rows = logOf(f.programFolder());
    // Three rounds of two runs, each logging all 13 records.
    QCOMPARE(rows.size(), 6 * 13);
    QSet<QString> runs;
    for (const QStringList &row : rows)
        runs.insert(row[RunId]);
    // Each of the six runs got a run id of its own.
    QCOMPARE(runs.size(), 6);
}

void TestCliPrintLog::damagedLogStopsThePrint()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    const QString logFile = f.file(QStringLiteral("cfg/PrintLog.db"));
    // 4096 '#' bytes, which the program cannot open as a log.
    const QByteArray garbage(4096, '#');
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(garbage) == garbage.size());
    file.close();
    const QString pdf = f.file(QStringLiteral("out.pdf"));
    Run r = cli(printArgs(f, pdf));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("已损坏")), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(pdf));
    // The damaged log has been moved aside under the PrintLog-damaged- prefix, exactly once.
    const QStringList aside = QDir(f.file(QStringLiteral("cfg"))).entryList({QStringLiteral("PrintLog-damaged-*.db")});
    QCOMPARE(aside.size(), 1);
    QFile kept(f.file(QStringLiteral("cfg/") + aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file set aside is byte for byte what was written, so nothing was repaired in place.
    QCOMPARE(kept.readAll(), garbage);
    // The next print starts a new log.
    r = cli(printArgs(f, pdf));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // 13 entries: only the second print, written to a new log.
    QCOMPARE(logOf(f.programFolder()).size(), 13);
}

void TestCliPrintLog::fullLogStopsThePrint()
{
    oracle::Fixture f;
    QVERIFY(f.isValid());
    // The first print leaves 13 entries, whose size and count must survive the failed run.
    QVERIFY(cli(printArgs(f, f.file(QStringLiteral("first.pdf")))).code == 0);
    const QString logFile = f.file(QStringLiteral("cfg/PrintLog.db"));
    const qint64 size = QFileInfo(logFile).size();
    // The disk is full: no file can take more than a few bytes (the log's journal included).
    QProcess p;
    // Runs in the child before the program starts: no file may grow beyond 512 bytes, and with
    // SIGXFSZ ignored, a write past the limit fails with an error instead of killing the process.
    p.setChildProcessModifier([] {
        const rlimit limit{rlim_t(512), rlim_t(512)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    const QString pdf = f.file(QStringLiteral("out.pdf"));
    p.start(QStringLiteral(KARTOVO_CLI_PATH), printArgs(f, pdf) + QStringList{QStringLiteral("--copies"), QStringLiteral("3")});
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("打印记录")), qPrintable(err));
    // Nothing started: no PDF, no half-written file beside it, the log as it was.
    QVERIFY(!QFileInfo::exists(pdf));
    // No .kartovo- temporary file is left in the program folder.
    QCOMPARE(QDir(f.programFolder()).entryList({QStringLiteral(".kartovo-*")}, QDir::Files | QDir::Hidden).size(), 0);
    // The log file has not grown at all, and its entry count is unchanged.
    QCOMPARE(QFileInfo(logFile).size(), size);
    QCOMPARE(logOf(f.programFolder()).size(), 13);
}

QTEST_GUILESS_MAIN(TestCliPrintLog)
#include "tst_cli_printlog.moc"
