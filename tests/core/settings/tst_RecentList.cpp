// The recent-template list and its file "History.dat".
#include "settings/RecentList.h"

#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Test slots for RecentList, which keeps recently used template paths in cfg/History.dat below a
// program folder; m_dir is that folder, and init wipes it before each slot.
class TestRecentList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The history file location the tests expect RecentList to use.
    QString historyFile() const { return m_dir.filePath(QStringLiteral("cfg/History.dat")); }

    // A template file that exists, below the temporary program folder.
    QString makeTemplate(const QString &name)
    {
        // The name may contain subfolders, as in "证件/工作证"; mkpath creates them, and opening the
        // file WriteOnly creates it empty, so the template exists on disk.
        const QString path = m_dir.filePath(QStringLiteral("template/") + name + QStringLiteral(".tml"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    // The file's lines as written (paths below the program folder relative to it).
    QStringList rawLines() const
    {
        QFile f(historyFile());
        // A missing file and an empty file both give no lines.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = f.readAll();
        if (data.isEmpty())
            return {};
        // QVERIFY returns from the function it is in, so it is wrapped in an immediately called
        // lambda to record a failure while still returning the lines.
        [&] { QVERIFY(data.endsWith("\r\n")); }();
        // Every line, the last included, must end in CRLF; cutting the final two bytes before
        // splitting avoids a trailing empty element: "a\r\nb\r\n" gives {a, b}.
        return QString::fromUtf8(data.chopped(2)).split(QStringLiteral("\r\n"));
    }

    // The file's lines as full paths.
    QStringList fileLines() const
    {
        QStringList out;
        for (const QString &line : rawLines())
            out << paths::fromStoredPath(line, m_dir.path());
        return out;
    }

    // Creates templates t<from> to t<to>, both included, and returns their full paths in that
    // order; names(1, 10) gives ten files.
    QStringList names(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << makeTemplate(QStringLiteral("t%1").arg(i));
        return out;
    }

private slots:
    // removeRecursively also deletes m_dir itself, and mkpath recreates it together with cfg, so
    // each slot starts without a history file.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.filePath(QStringLiteral("cfg")));
    }

    // noteOpened writes the file on every call and trims nothing, so all ten opens are kept.
    void tenOpensThenSaveAs()
    {
        RecentList list(m_dir.path());
        const QStringList opened = names(1, 10);
        for (const QString &p : opened)
            list.noteOpened(p);
        QCOMPARE(fileLines(), opened);   // opening applies no limit
        // Save As of the open template t10 under a new name.
        list.removeFromHistory(opened.last());
        list.addToHistory(makeTemplate(QStringLiteral("new")));
        QCOMPARE(fileLines(), opened.mid(1, 8) + QStringList{makeTemplate(QStringLiteral("new"))});
        // Past the limit, each further save drops exactly one.
        list.addToHistory(makeTemplate(QStringLiteral("another")));
        QCOMPARE(fileLines().size(), 9);
        list.addToHistory(makeTemplate(QStringLiteral("third")));
        QCOMPARE(fileLines().size(), 9);
        QCOMPARE(fileLines().first(), opened.at(3));
    }

    // "listed" is the number of opened templates before one save, and "expected" is the entry
    // count after it; eight is the limit, so 8 listed plus one save stays at 8.
    void addToHistory_data()
    {
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("expected");
        QTest::newRow("below the limit") << 3 << 4;
        QTest::newRow("reaching the limit") << 7 << 8;
        QTest::newRow("at the limit") << 8 << 8;
    }
    void addToHistory()
    {
        QFETCH(int, listed);
        const QStringList before = names(1, listed);
        RecentList list(m_dir.path());
        for (const QString &p : before)
            list.noteOpened(p);
        const QString saved = makeTemplate(QStringLiteral("saved"));
        list.addToHistory(saved);
        // entries are ordered oldest first, and newest is the last one.
        QTEST(int(list.entries().size()), "expected");
        QCOMPARE(list.newest(), saved);
        // addToHistory writes the file at once, in the same order as entries.
        QCOMPARE(fileLines(), list.entries());
        // Only at the limit is the oldest, t1, dropped, which leaves t2 first.
        QCOMPARE(list.entries().first(), listed == 8 ? before.at(1) : before.first());
    }

    // Adding a path that is already listed, compared without regard to case, neither moves it nor
    // writes the file; deleting the file beforehand shows that no write happened.
    void savingAListedPathChangesNothing()
    {
        RecentList list(m_dir.path());
        const QStringList paths = names(1, 3);
        for (const QString &p : paths)
            list.noteOpened(p);
        QFile::remove(historyFile());
        list.addToHistory(paths.first().toUpper());   // paths compare without regard to case
        QCOMPARE(list.entries(), paths);               // not moved
        QVERIFY(!QFile::exists(historyFile()));        // not written
    }

    // Reopening a listed path in another case removes the old entry and appends the new spelling
    // at the newest end.
    void openingMovesToNewest()
    {
        RecentList list(m_dir.path());
        const QStringList paths = names(1, 3);
        for (const QString &p : paths)
            list.noteOpened(p);
        list.noteOpened(paths.first().toUpper());
        QCOMPARE(list.entries(), (QStringList{paths.at(1), paths.at(2), paths.first().toUpper()}));
        // removeFromHistory matches without regard to case and writes the file; a path that is not
        // listed leaves both list and file unchanged.
        list.removeFromHistory(paths.at(1).toUpper());
        QCOMPARE(fileLines(), (QStringList{paths.at(2), paths.first().toUpper()}));
        list.removeFromHistory(QStringLiteral("/not/listed.tml"));
        QCOMPARE(list.entries().size(), 2);
    }

    // menuEntries is given the open template, here as "T4", and leaves out the entry for t4
    // regardless of case; entries whose file is gone are removed from memory but not from disk.
    void menuEntries()
    {
        RecentList list(m_dir.path());
        const QStringList paths = names(1, 4);
        for (const QString &p : paths)
            list.noteOpened(p);
        QFile::remove(paths.at(1));
        // Newest first; the open template (t4) is not offered; the missing t2 is dropped.
        QCOMPARE(list.menuEntries(QStringLiteral("T4")), (QStringList{paths.at(2), paths.at(0)}));
        // t2 is gone from entries while t4 remains, because it was only hidden from the menu.
        QCOMPARE(list.entries(), (QStringList{paths.at(0), paths.at(2), paths.at(3)}));
        QCOMPARE(fileLines(), paths);   // written at the next save only
        list.save();
        QCOMPARE(fileLines(), list.entries());
    }

    // The history file is found under an upper-case CFG/HISTORY.DAT; load accepts CRLF or LF line
    // ends, skips blank lines, needs no final line end and reads UTF-8.
    void loadReadsLines()
    {
        QFile f(m_dir.filePath(QStringLiteral("CFG/HISTORY.DAT")));
        // The empty cfg that init created is removed, so only the upper-case folder exists.
        QDir(m_dir.path()).rmdir(QStringLiteral("cfg"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("CFG")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("/a/证件.tml\r\n\r\n/b/two.tml\n/c/three.TML");
        f.close();
        RecentList list(m_dir.path());
        list.load();
        QCOMPARE(list.entries(), (QStringList{QStringLiteral("/a/证件.tml"), QStringLiteral("/b/two.tml"), QStringLiteral("/c/three.TML")}));
        QCOMPARE(list.newest(), QStringLiteral("/c/three.TML"));
        list.save();
        // filePath reports the existing upper-case spelling, and save rewrites that file with CRLF
        // after every line and the blank line dropped.
        QCOMPARE(f.fileName(), list.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QStringLiteral("/a/证件.tml\r\n/b/two.tml\r\n/c/three.TML\r\n").toUtf8());
    }

    // Paths below the program folder are written relative to it, so that a moved program
    // folder keeps its list; other paths stay full.
    void storedRelativeToTheProgramFolder()
    {
        RecentList list(m_dir.path());
        const QString inside = makeTemplate(QStringLiteral("证件/工作证"));
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("x.tml"));
        // The template outside the program folder is stored as a full path, the one inside as a
        // relative path starting at template/.
        list.noteOpened(outside);
        list.noteOpened(inside);
        QCOMPARE(rawLines(), (QStringList{outside, QStringLiteral("template/证件/工作证.tml")}));

        QTemporaryDir moved;
        // Only cfg is moved and the template files stay behind, yet after load the relative line
        // resolves against the new folder; load does not check that the file exists.
        QVERIFY(QDir().rename(m_dir.filePath(QStringLiteral("cfg")), moved.filePath(QStringLiteral("cfg"))));
        RecentList again(moved.path());
        again.load();
        QCOMPARE(again.entries(), (QStringList{outside, moved.filePath(QStringLiteral("template/证件/工作证.tml"))}));
    }

    // A list written with full paths still loads; one file listed under two spellings (full
    // and relative, or another letter case) becomes one entry at its newest place.
    void oldFullPathsAndDuplicates()
    {
        const QString a = makeTemplate(QStringLiteral("a"));
        const QString b = makeTemplate(QStringLiteral("b"));
        QFile f(historyFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The same file appears as full path a and again, later, as relative "template/A.tml" in
        // another case; load keeps one entry at the later place, spelled as that later line.
        f.write((a + QStringLiteral("\r\n") + b + QStringLiteral("\r\ntemplate/A.tml\r\n")).toUtf8());
        f.close();
        RecentList list(m_dir.path());
        list.load();
        QCOMPARE(list.entries(), (QStringList{b, m_dir.filePath(QStringLiteral("template/A.tml"))}));
        // Passing an empty string excludes no open template, so the one entry dropped is the A.tml
        // spelling that menuEntries does not find on disk.
        QCOMPARE(list.menuEntries(QString()).size(), 1);   // template/A.tml does not exist by that case
        list.noteOpened(a);
        list.noteOpened(b);
        // Reopening a and then b moves each to the newest end and rewrites both in relative form
        // with the case given, replacing the A.tml spelling.
        QCOMPARE(rawLines(), (QStringList{QStringLiteral("template/a.tml"), QStringLiteral("template/b.tml")}));
    }

    // A caption is the file name without its extension; entries whose names clash, ignoring case,
    // get as many parent folders in front as it takes to tell them apart, while names without a
    // clash stay bare.
    void menuCaptions_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("names apart") << QStringList{QStringLiteral("示例/员工证.tml"), QStringLiteral("学生证.tml")}
                                     << QStringList{QStringLiteral("员工证"), QStringLiteral("学生证")};
        QTest::newRow("same name, other folders")
            << QStringList{QStringLiteral("2024/员工证.tml"), QStringLiteral("2025/员工证.tml"), QStringLiteral("学生证.tml")}
            << QStringList{QStringLiteral("2024/员工证"), QStringLiteral("2025/员工证"), QStringLiteral("学生证")};
        // The parent folder 正式 is the same for both, so one more level is needed: 甲/正式 and 乙/正式.
        QTest::newRow("same folder name deeper")
            << QStringList{QStringLiteral("甲/正式/员工证.tml"), QStringLiteral("乙/正式/员工证.tml")}
            << QStringList{QStringLiteral("甲/正式/员工证"), QStringLiteral("乙/正式/员工证")};
        // Card and card clash, so both get their folder; each caption keeps its own case and loses
        // the extension in either case.
        QTest::newRow("letter case counts as the same name")
            << QStringList{QStringLiteral("a/Card.tml"), QStringLiteral("b/card.TML")}
            << QStringList{QStringLiteral("a/Card"), QStringLiteral("b/card")};
    }
    void menuCaptions()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, captions);
        RecentList list(m_dir.path());
        QStringList full;
        for (const QString &e : entries)
            full << m_dir.filePath(QStringLiteral("template/") + e);
        // Paths are passed in full, yet captions never include the program folder or template/,
        // only the folders needed to tell entries apart.
        QCOMPARE(list.menuCaptions(full), captions);
        // Outside the template folder the folders above count the same way.
        QCOMPARE(list.menuCaptions({QStringLiteral("/u/x/卡.tml"), QStringLiteral("/u/y/卡.tml")}),
                 (QStringList{QStringLiteral("x/卡"), QStringLiteral("y/卡")}));
    }

    // A missing history file gives an empty list, an empty newest() and no menu entries, with no
    // error.
    void loadWithoutFile()
    {
        RecentList list(m_dir.path());
        list.load();
        QVERIFY(list.isEmpty());
        QVERIFY(list.newest().isEmpty());
        QVERIFY(list.menuEntries(QString()).isEmpty());
    }

    // templateNameOf drops the folders and a .tml extension in any case; a name without an
    // extension is returned whole.
    void templateName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/p/template/员工/工作证.tml" << "工作证";
        QTest::newRow("upper case") << "/p/A.TML" << "A";
        QTest::newRow("no extension") << "/p/A" << "A";
    }
    void templateName()
    {
        QFETCH(QString, path);
        QTEST(RecentList::templateNameOf(path), "name");
    }
};

// The macro supplies main() and runs the slots without a GUI application; the moc include is
// needed for a Q_OBJECT class in a .cpp file.
QTEST_GUILESS_MAIN(TestRecentList)
#include "tst_RecentList.moc"
