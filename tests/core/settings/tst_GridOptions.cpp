// The plain grid options file: defaults, values that are ignored, and saving into an
// existing file.
#include "support/TestFiles.h"
#include "settings/GridOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

} // namespace

// Test slots for GridOptions, which reads and writes cfg/Option.ini below the folder passed to
// load and save; each test uses its own QTemporaryDir as that folder.
class TestGridOptions : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a file relative to the temporary folder, the bytes written there, and the
    // stepX, stepY and show values load must return; the defaults seen throughout are 8, 8 and
    // shown.
    void load_data()
    {
        QTest::addColumn<QString>("file");      // relative to the program folder; empty = none
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("stepX");
        QTest::addColumn<int>("stepY");
        QTest::addColumn<bool>("show");
        // With no file written at all, load returns the defaults instead of failing.
        QTest::newRow("no file") << QString() << QByteArray() << 8 << 8 << true;
        QTest::newRow("all keys") << "Cfg/Option.ini" << QByteArray("[Grid]\r\nStepX=10\r\nStepY=12\r\nShow=0\r\n") << 10 << 12 << false;
        // Folder, file, section and key names match in any letter case, spaces around "=" are
        // allowed, and LF-only line ends read like CRLF.
        QTest::newRow("any letter case") << "CFG/OPTION.INI" << QByteArray("[grid]\nstepx = 5\nSTEPY=6\nshow=1\n") << 5 << 6 << true;
        // Only 0 hides the grid; any other number, 2 here, shows it.
        QTest::newRow("non-zero shows") << "cfg/Option.ini" << QByteArray("[Grid]\r\nShow=2\r\n") << 8 << 8 << true;
        // Steps accept hex with a 0x or $ prefix: 0x10 reads as 16 and $0C as 12.
        QTest::newRow("hex step") << "cfg/Option.ini" << QByteArray("[Grid]\r\nStepX=0x10\r\nStepY=$0C\r\n") << 16 << 12 << true;
        // A value that does not parse, whether it is text, empty or "yes" for Show, keeps that
        // key's default and does not affect the others.
        QTest::newRow("bad values ignored") << "cfg/Option.ini"
            << QByteArray("[Grid]\r\nStepX=abc\r\nStepY=\r\nShow=yes\r\n") << 8 << 8 << true;
        QTest::newRow("only some keys") << "cfg/Option.ini" << QByteArray("[Grid]\r\nStepY=3\r\n") << 8 << 3 << true;
        // Only keys inside [Grid] count: StepX=20 and Show=0 under [View] are ignored, so only
        // StepY=4 applies.
        QTest::newRow("other section") << "cfg/Option.ini"
            << QByteArray("[View]\r\nStepX=20\r\nShow=0\r\n[Grid]\r\nStepY=4\r\n") << 8 << 4 << true;
        // Bytes that are not an INI at all, here starting with NUL and 0xFF, give the defaults.
        QTest::newRow("not an ini") << "cfg/Option.ini" << QByteArray("\x00\xff garbage", 10) << 8 << 8 << true;
    }
    void load()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        // An empty file column means nothing is written, which covers the "no file" row.
        if (!file.isEmpty())
            QVERIFY(writeBytes(dir.filePath(file), content));
        const GridOptions o = GridOptions::load(dir.path());
        QTEST(o.stepX, "stepX");
        QTEST(o.stepY, "stepY");
        QTEST(o.show, "show");
    }

    // Existing folder, section and key spellings are reused: STEPX=4 becomes StepX=20 in place,
    // Other=x stays, the missing StepY and Show go at the end of that section before its blank
    // line, and the comment and the [View] and [Last] sections stay as they were.
    void saveKeepsTheRestOfTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Cfg/Option.ini"));
        QVERIFY(writeBytes(path, "; designer options\r\n[View]\r\nZoom=6\r\n\r\n[grid]\r\nSTEPX=4\r\nOther=x\r\n\r\n[Last]\r\nA=1\r\n"));
        const GridOptions o{20, 16, false};
        o.save(dir.path());
        // Whatever save writes must load back equal, which relies on GridOptions comparing with
        // ==.
        QCOMPARE(GridOptions::load(dir.path()), o);
        QCOMPARE(readBytes(path), QByteArray("; designer options\r\n[View]\r\nZoom=6\r\n\r\n[grid]\r\nStepX=20\r\nOther=x\r\n"
                                            "StepY=16\r\nShow=0\r\n\r\n[Last]\r\nA=1\r\n"));
        // Checks that save wrote into the existing Cfg folder and did not create a lower-case cfg
        // beside it.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("cfg"))));   // no second folder
    }

    // With no folder yet, save creates cfg/Option.ini holding one [Grid] section with StepX, StepY
    // and Show in that order, CRLF line ends, and Show written as 1 or 0.
    void saveCreatesFolderAndFile()
    {
        QTemporaryDir dir;
        GridOptions{2, 255, true}.save(dir.path());
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("cfg/Option.ini"))), QByteArray("[Grid]\r\nStepX=2\r\nStepY=255\r\nShow=1\r\n"));
        QCOMPARE(GridOptions::load(dir.path()), (GridOptions{2, 255, true}));
    }
};

// The macro supplies main() and runs every private slot without a GUI application; the moc include
// provides the meta-object code for the Q_OBJECT class defined in this .cpp file.
QTEST_GUILESS_MAIN(TestGridOptions)
#include "tst_GridOptions.moc"
