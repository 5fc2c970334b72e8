// The recent-template list and its file "History.dat".
#include "settings/RecentList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestRecentList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString historyFile() const { return m_dir.filePath(QStringLiteral("cfg/History.dat")); }

    // A template file that exists, below the temporary program folder.
    QString makeTemplate(const QString &name)
    {
        const QString path = m_dir.filePath(QStringLiteral("template/") + name + QStringLiteral(".tml"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    QStringList fileLines() const
    {
        QFile f(historyFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = f.readAll();
        if (data.isEmpty())
            return {};
        [&] { QVERIFY(data.endsWith("\r\n")); }();
        return QString::fromUtf8(data.chopped(2)).split(QStringLiteral("\r\n"));
    }

    QStringList names(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << makeTemplate(QStringLiteral("t%1").arg(i));
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.filePath(QStringLiteral("cfg")));
    }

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
        QTEST(int(list.entries().size()), "expected");
        QCOMPARE(list.newest(), saved);
        QCOMPARE(fileLines(), list.entries());
        QCOMPARE(list.entries().first(), listed == 8 ? before.at(1) : before.first());
    }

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

    void openingMovesToNewest()
    {
        RecentList list(m_dir.path());
        const QStringList paths = names(1, 3);
        for (const QString &p : paths)
            list.noteOpened(p);
        list.noteOpened(paths.first().toUpper());
        QCOMPARE(list.entries(), (QStringList{paths.at(1), paths.at(2), paths.first().toUpper()}));
        list.removeFromHistory(paths.at(1).toUpper());
        QCOMPARE(fileLines(), (QStringList{paths.at(2), paths.first().toUpper()}));
        list.removeFromHistory(QStringLiteral("/not/listed.tml"));
        QCOMPARE(list.entries().size(), 2);
    }

    void menuEntries()
    {
        RecentList list(m_dir.path());
        const QStringList paths = names(1, 4);
        for (const QString &p : paths)
            list.noteOpened(p);
        QFile::remove(paths.at(1));
        // Newest first; the open template (t4) is not offered; the missing t2 is dropped.
        QCOMPARE(list.menuEntries(QStringLiteral("T4")), (QStringList{paths.at(2), paths.at(0)}));
        QCOMPARE(list.entries(), (QStringList{paths.at(0), paths.at(2), paths.at(3)}));
        QCOMPARE(fileLines(), paths);   // written at the next save only
        list.save();
        QCOMPARE(fileLines(), list.entries());
    }

    void loadReadsLines()
    {
        QFile f(m_dir.filePath(QStringLiteral("CFG/HISTORY.DAT")));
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
        QCOMPARE(f.fileName(), list.filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QStringLiteral("/a/证件.tml\r\n/b/two.tml\r\n/c/three.TML\r\n").toUtf8());
    }

    void loadWithoutFile()
    {
        RecentList list(m_dir.path());
        list.load();
        QVERIFY(list.isEmpty());
        QVERIFY(list.newest().isEmpty());
        QVERIFY(list.menuEntries(QString()).isEmpty());
    }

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

QTEST_GUILESS_MAIN(TestRecentList)
#include "tst_RecentList.moc"
