// A process saving a template, a table and a settings file over and over is killed with
// SIGKILL at random moments. After every kill each file opens and holds one whole generation:
// the one it held before or a newer one, never a mix, never an error.
// An import's table and its settings, killed the same way, are a pair again once the folder
// is next opened: both of the old generation or both of the new, with nothing left beside them.
// KARTOVO_CRASH_KILLS sets the number of kills (20 by default; scripts/crash-safety.sh: 200).
#include "support_generations.h"

#include "common/Error.h"
#include "data/ImportJournal.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <dirent.h>
#include <unistd.h>
#include <map>

using generations::Kind;

namespace {

// True when process pid has a file below folder open (a save in progress: the temporary file
// it writes before the rename). Only counted, for the report.
bool writingInto(qint64 pid, const QString &folder)
{
    const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd";
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    DIR *dir = ::opendir(fds.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        char target[4096];
        const QByteArray link = fds + '/' + entry->d_name;
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, int(n)).startsWith(prefix)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving();
    void killedBetweenTableAndSettings();
};

void TestCrashSafety::killedWhileSaving()
{
    const int kills = qEnvironmentVariableIsSet("KARTOVO_CRASH_KILLS")
                          ? qEnvironmentVariableIntValue("KARTOVO_CRASH_KILLS")
                          : 20;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    generations::writeAll(folder, 0);

    const Kind kinds[] = {Kind::Template, Kind::Table, Kind::Settings};
    std::map<Kind, int> held = {{Kind::Template, 0}, {Kind::Table, 0}, {Kind::Settings, 0}};
    int next = 1;
    int mixed = 0;   // kills after which the files held different generations
    int strays = 0;  // temporary files left beside the three (QSaveFile links, then renames)
    int midWrite = 0;  // kills that found a file of the folder open in the saver
    QRandomGenerator random(20261213);
    for (int k = 0; k < kills; ++k) {
        QProcess saver;
        saver.start(QStringLiteral(KARTOVO_RELIABILITY_HELPER),
                    {QStringLiteral("save-loop"), folder, QString::number(next)});
        QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
        QVERIFY(saver.waitForReadyRead(30000));
        QCOMPARE(saver.readLine().trimmed(), QByteArray("ready"));
        if (k % 2 == 0) {
            // Any moment from before the first save has finished to well into the third
            // generation (most of a save is making the bytes, not writing them).
            QThread::usleep(random.bounded(1000, 250000));
            if (writingInto(saver.processId(), folder))
                ++midWrite;
        } else {
            // The moment a file is open for writing, after a random number of saves.
            QThread::usleep(random.bounded(0, 60000));
            QDeadlineTimer patience(1500);
            while (!writingInto(saver.processId(), folder) && !patience.hasExpired())
                ;
            if (!patience.hasExpired())
                ++midWrite;
        }
        QCOMPARE(saver.state(), QProcess::Running);
        ::kill(pid_t(saver.processId()), SIGKILL);
        QVERIFY(saver.waitForFinished(30000));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        std::map<int, int> seen;
        for (Kind kind : kinds) {
            int g = -1;
            try {
                g = generations::read(folder, kind);
            } catch (const KartovoError &e) {
                QFAIL(qPrintable(QStringLiteral("kill %1: %2").arg(k + 1).arg(e.message())));
            }
            QVERIFY2(g >= held[kind], qPrintable(QStringLiteral("kill %1: the %2 went back from generation %3 to %4")
                                                     .arg(k + 1).arg(generations::kindName(kind)).arg(held[kind]).arg(g)));
            held[kind] = g;
            ++seen[g];
        }
        if (seen.size() > 1)
            ++mixed;
        strays = std::max(strays, int(QDir(folder).entryList(QDir::Files | QDir::Hidden).size()) - 3);
        next = std::max({held[Kind::Template], held[Kind::Table], held[Kind::Settings]}) + 1;
    }
    qInfo("%d kills survived, files intact after each; %d kills came while a file was open for writing, "
          "%d between the saves of one generation; %d generations written; %d temporary files left behind",
          kills, midWrite, mixed, next - 1, strays);
}

void TestCrashSafety::killedBetweenTableAndSettings()
{
    const int kills = qEnvironmentVariableIsSet("KARTOVO_CRASH_KILLS")
                          ? qEnvironmentVariableIntValue("KARTOVO_CRASH_KILLS")
                          : 20;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    generations::writeImportPair(folder, 0);
    const QString journal = ImportJournalPath(generations::filePath(folder, Kind::Table));
    const QStringList pair = {QStringLiteral("Option.ini"), QStringLiteral("学生.DBF")};

    int held = 0;
    int halfDone = 0;   // kills that left a journal to settle
    QRandomGenerator random(20261214);
    for (int k = 0; k < kills; ++k) {
        QProcess importer;
        importer.start(QStringLiteral(KARTOVO_RELIABILITY_HELPER),
                       {QStringLiteral("import-loop"), folder, QString::number(held + 1)});
        QVERIFY2(importer.waitForStarted(), qPrintable(importer.errorString()));
        QVERIFY(importer.waitForReadyRead(30000));
        QCOMPARE(importer.readLine().trimmed(), QByteArray("ready"));
        QThread::usleep(random.bounded(1000, 200000));
        QCOMPARE(importer.state(), QProcess::Running);
        ::kill(pid_t(importer.processId()), SIGKILL);
        QVERIFY(importer.waitForFinished(30000));

        if (QFileInfo::exists(journal))
            ++halfDone;
        RecoverTableFolder(folder);
        std::pair<int, int> g;
        try {
            g = generations::readImportPair(folder);
        } catch (const KartovoError &e) {
            QFAIL(qPrintable(QStringLiteral("kill %1: %2").arg(k + 1).arg(e.message())));
        }
        QVERIFY2(g.first == g.second, qPrintable(QStringLiteral("kill %1: table of generation %2, settings of %3")
                                                    .arg(k + 1).arg(g.first).arg(g.second)));
        QVERIFY(g.first >= held);
        held = g.first;
        // The journal, the dead importer's lock and any temporary file are gone.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), pair);
    }
    qInfo("%d kills, each left a whole pair; %d left a half-done import that the next opening "
          "settled; %d generations committed",
          kills, halfDone, held);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_CrashSafety.moc"
