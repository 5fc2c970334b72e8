// Table listing, folder walks and deletion, GUID text, LastCharPos and whole-file helpers.
#include "common/AtomicFile.h"
#include "common/Common_U.h"
#include "common/Error.h"
#include "common/FolderWalk.h"
#include "common/NumberText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the missing parent folders first, then writes one byte unless told otherwise. A failed
// QVERIFY here returns from this helper only, and the calling test goes on with the failure
// recorded.
void touch(const QString &path, const QByteArray &data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

// Each slot ending in _data supplies the rows for its namesake.
class TestCommonHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Typed numbers: the locale's decimal mark or a point; nothing that only looks like a number.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");   // NaN: not a number
        // NaN marks a row that must be refused, since no accepted text reads as NaN.
        const double none = qQNaN();
        QTest::newRow("point") << "zh_CN" << " 85.6 " << 85.6;
        QTest::newRow("negative") << "zh_CN" << "-3" << -3.0;
        // Under zh_CN the comma is not a decimal mark, so "85,6" is refused.
        QTest::newRow("comma where the locale writes a point") << "zh_CN" << "85,6" << none;
        QTest::newRow("comma where the locale writes one") << "de_DE" << "85,6" << 85.6;
        // A point is accepted even where the locale writes a comma.
        QTest::newRow("point where the locale writes a comma") << "de_DE" << "85.6" << 85.6;
        // Grouping marks are refused, even in a locale that writes them.
        QTest::newRow("grouping") << "de_DE" << "1.000,5" << none;
        QTest::newRow("exponent") << "zh_CN" << "1e3" << none;
        QTest::newRow("hexadecimal") << "zh_CN" << "0x10" << none;
        QTest::newRow("two marks") << "zh_CN" << "1.2.3" << none;
        QTest::newRow("sign inside") << "zh_CN" << "1-2" << none;
        QTest::newRow("empty") << "zh_CN" << "  " << none;
        QTest::newRow("infinity") << "zh_CN" << "inf" << none;
        // Full-width digits are refused even though they stand for numbers.
        QTest::newRow("full-width digits") << "zh_CN" << "８５" << none;
    }
    void typedNumbers()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> read = ReadTypedNumber(text, QLocale(locale));
        // Whether a value was read must match whether the row expects one. The values are compared
        // only when read, since NaN never equals itself.
        QCOMPARE(read.has_value(), !qIsNaN(value));
        if (read)
            QCOMPARE(*read, value);
    }

    // NumberProblem returns an empty text when the input fits the box and a message naming the box
    // otherwise. On success it writes the number through the pointer.
    void numberBoxes()
    {
        double v = 0;
        // "12" is over CountBox's limit of 10, so it is refused with the range 1 to 10.
        QCOMPARE(NumberProblem(QStringLiteral("12"), CountBox(QStringLiteral("行数"), 10), &v),
                 QStringLiteral("“行数”必须在 1 到 10 之间，请重新输入！"));
        QCOMPARE(NumberProblem(QStringLiteral("0"), SizeMmBox(QStringLiteral("宽")), &v),
                 QStringLiteral("“宽”必须大于 0 且不大于 10000，请重新输入！"));
        QCOMPARE(v, 0.0);   // untouched on a problem
        // A size just above 0 is accepted and written to v.
        QCOMPARE(NumberProblem(QStringLiteral("0.01"), SizeMmBox(QStringLiteral("宽")), &v), QString());
        QCOMPARE(v, 0.01);
        // Positions may be negative, down to at least -10000.
        QCOMPARE(NumberProblem(QStringLiteral("-10000"), PositionMmBox(QStringLiteral("左")), &v), QString());
        // ResolutionBox wants a whole number, and the pointer may be left out when only the check
        // is needed.
        QCOMPARE(NumberProblem(QStringLiteral("2.5"), ResolutionBox(QStringLiteral("像素"))),
                 QStringLiteral("“像素”必须是整数，请重新输入！"));
    }

    void listDataTables()
    {
        QTemporaryDir dir;
        // Only names ending in .dbf in any case are listed, by the part before the last dot, so
        // "x.y.dbf" gives "x.y". "c.txt", "nodot" and ".hidden.dbf" are not listed.
        for (const char *name : {"a.DBF", "b.dbf", "c.txt", "sub/d.Dbf", "x.y.dbf", ".hidden.dbf", "sub/deeper/e.dbf", "nodot"})
            touch(dir.filePath(QString::fromLatin1(name)));
        QDir().mkpath(dir.filePath(QStringLiteral("folder.dbf")));   // a folder is searched, not listed
        QStringList list{QStringLiteral("kept")};
        ListDataTables(dir.path(), list);
        QCOMPARE(list.first(), QStringLiteral("kept"));   // appended to, not cleared
        // Sorted apart from "kept", because the listing order follows the folder walk.
        QStringList found = list.mid(1);
        found.sort();
        QCOMPARE(found, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d"),
                                     QStringLiteral("e"), QStringLiteral("x.y")}));
        // The subfolder's tables come together, where the subfolder was met (depth first).
        const qsizetype d = list.indexOf(QStringLiteral("d"));
        // "d" from sub and "e" from sub/deeper must sit next to each other in the list.
        QVERIFY(qAbs(d - list.indexOf(QStringLiteral("e"))) == 1);

        // A missing folder adds nothing, leaving "kept" and the five tables, six entries in all.
        ListDataTables(dir.filePath(QStringLiteral("missing")), list);
        QCOMPARE(list.size(), 6);
    }

    // Every entry once, a folder's entries between the folder and its leaving; hidden names,
    // skipped folders and a link back up the tree are not walked; a stop ends the walk.
    void walkFolderTree_data()
    {
        // The visitor answers Skip for the skip path and Stop for the stop path. visited and left
        // are the relative paths expected on the two callbacks, and whole is what WalkFolderTree
        // must return.
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QStringList>("visited");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("whole");
        // Nothing under .hidden appears. a/back is visited and left, yet nothing under it is
        // walked.
        const QStringList all{"a", "a/back", "a/deep", "a/deep/y.txt", "a/x.tml", "b.txt"};
        QTest::newRow("whole tree") << "" << "" << all << QStringList{"a", "a/back", "a/deep"} << true;
        // Skipping "a" hides its entries and gets no leave call for it. Only "b.txt" remains at
        // the root.
        QTest::newRow("folder skipped") << "a" << "" << QStringList{"a", "b.txt"} << QStringList{} << true;
        // Stopping makes the walk return false. The lists stay empty because the stop branch below
        // checks only the events.
        QTest::newRow("stopped at a folder") << "" << "a/deep" << QStringList{} << QStringList{} << false;
    }

    void walkFolderTree()
    {
        QFETCH(QString, skip);
        QFETCH(QString, stop);
        QFETCH(QStringList, visited);
        QFETCH(QStringList, left);
        QFETCH(bool, whole);
        QTemporaryDir dir;
        const QDir root(dir.path());
        touch(root.filePath(QStringLiteral("a/x.tml")));
        touch(root.filePath(QStringLiteral("a/deep/y.txt")));
        touch(root.filePath(QStringLiteral(".hidden/z.txt")));
        touch(root.filePath(QStringLiteral("b.txt")));
        // A link from inside the tree back to its root, which a walk that followed it would never
        // leave.
        QVERIFY(QFile::link(dir.path(), root.filePath(QStringLiteral("a/back"))));

        QStringList events;
        const bool walked = WalkFolderTree(
            dir.path(),
            [&](const QFileInfo &fi) {
                const QString path = root.relativeFilePath(fi.filePath());
                events << path;
                // Stop is checked before Skip, so a path named in both would stop the walk.
                if (path == stop)
                    return WalkStep::Stop;
                return path == skip ? WalkStep::Skip : WalkStep::Enter;
            },
            [&](const QFileInfo &fi) { events << QStringLiteral("left ") + root.relativeFilePath(fi.filePath()); });
        QCOMPARE(walked, whole);
        if (!stop.isEmpty()) {
            // Nothing after the stop, which came where the file system listed the folder.
            QCOMPARE(events.last(), stop);
            QVERIFY(!events.contains(QStringLiteral("a/deep/y.txt")));
            return;
        }
        QStringList seen, leftSeen;
        for (const QString &e : std::as_const(events))
            (e.startsWith(QLatin1String("left ")) ? leftSeen << e.mid(5) : seen << e);
        // Compared before sorting, so an entry reported twice makes the counts differ.
        QCOMPARE(seen.size(), visited.size());   // nothing twice
        seen.sort();
        leftSeen.sort();
        QCOMPARE(seen, visited);
        QCOMPARE(leftSeen, left);
        // A folder's entries come after it and before it is left.
        for (const QString &e : std::as_const(events)) {
            // Top-level entries have no slash and so no parent to check.
            const int slash = e.lastIndexOf(QLatin1Char('/'));
            if (e.startsWith(QLatin1String("left ")) || slash < 0)
                continue;
            const QString parent = e.left(slash);
            QVERIFY(events.indexOf(parent) < events.indexOf(e));
            // A skipped folder has no leave event, so only the first order is checked for its
            // entries.
            if (events.contains(QStringLiteral("left ") + parent))
                QVERIFY(events.indexOf(e) < events.indexOf(QStringLiteral("left ") + parent));
        }
    }

    void deleteFolderTree_data()
    {
        QTest::addColumn<bool>("removeFolder");
        QTest::newRow("files only") << false;
        QTest::newRow("with folders") << true;
    }
    void deleteFolderTree()
    {
        QFETCH(bool, removeFolder);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("tmp"));
        touch(root + QStringLiteral("/card1.jpg"));
        touch(root + QStringLiteral("/.keep"));
        touch(root + QStringLiteral("/sub/readonly.jpg"));
        touch(root + QStringLiteral("/sub/inner/x.jpg"));
        // Makes one file read-only for the owner.
        QFile::setPermissions(root + QStringLiteral("/sub/readonly.jpg"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
        // The read-only file needs the permission fix only where a file's own read-only flag
        // forbids deleting it (Windows). On Linux and other POSIX systems only the folder's
        // permissions decide, so there the file goes with or without the fix and this case
        // cannot tell them apart. Where the flag does block a plain deletion, the probe below
        // proves it, so that the case then really depends on the fix.
#ifdef Q_OS_WIN
        touch(root + QStringLiteral("/probe.jpg"));
        QFile::setPermissions(root + QStringLiteral("/probe.jpg"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
        // A plain removal of a read-only file must fail here, or this case would not depend on
        // DeleteFolderTree clearing the flag.
        QVERIFY(!QFile::remove(root + QStringLiteral("/probe.jpg")));
        QFile::setPermissions(root + QStringLiteral("/probe.jpg"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(QFile::remove(root + QStringLiteral("/probe.jpg")));
#endif

        // Names beginning with "." are skipped: the folder holding one cannot be removed, so
        // removing folders reports failure while deleting files only succeeds.
        QCOMPARE(DeleteFolderTree(root, removeFolder), !removeFolder);
        QVERIFY(!QFile::exists(root + QStringLiteral("/card1.jpg")));
        QVERIFY(!QFile::exists(root + QStringLiteral("/sub/readonly.jpg")));
        QVERIFY(!QFile::exists(root + QStringLiteral("/sub/inner/x.jpg")));
        // ".keep" starts with a dot, so it survives both runs.
        QVERIFY(QFile::exists(root + QStringLiteral("/.keep")));
        if (removeFolder) {
            // With folders removed, sub and everything under it are gone. tmp stays because
            // ".keep" is in it.
            QVERIFY(!QFileInfo::exists(root + QStringLiteral("/sub")));
        } else {
            // Deleting files only leaves even empty folders such as sub/inner.
            QVERIFY(QFileInfo(root + QStringLiteral("/sub/inner")).isDir());
        }
        // A missing folder gives false in both modes.
        QVERIFY(!DeleteFolderTree(dir.filePath(QStringLiteral("missing")), removeFolder));
    }

    void deleteFolderTreeRemovesTheFolder()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("tmp"));
        touch(root + QStringLiteral("/a/b/c.jpg"));
        touch(root + QStringLiteral("/d.jpg"));
        // With no dot-names inside, the root folder itself goes too, while its parent stays.
        QVERIFY(DeleteFolderTree(root, true));
        QVERIFY(!QFileInfo::exists(root));
        QVERIFY(QFileInfo(dir.path()).isDir());
    }

    void newGuidText()
    {
        // Uppercase hex digits in the 8-4-4-4-12 groups, wrapped in braces.
        const QRegularExpression shape(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
        const QString a = NewGuidText();
        const QString b = NewGuidText();
        // 32 hex digits + 4 hyphens + 2 braces = 38.
        QCOMPARE(a.size(), 38);
        QVERIFY2(shape.match(a).hasMatch(), qPrintable(a));
        // Two calls in a row must not give the same text.
        QVERIFY(a != b);
    }

    void lastCharPos_data()
    {
        QTest::addColumn<QChar>("ch");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        // Positions count from 1: the last '/' in "/pics/2024/photo.jpg" is at index 10, so 11 is
        // returned. -1 means not found.
        QTest::newRow("last separator") << QChar('/') << "/pics/2024/photo.jpg" << 11;
        QTest::newRow("first char") << QChar('a') << "abc" << 1;
        QTest::newRow("last char") << QChar('.') << "name." << 5;
        QTest::newRow("absent") << QChar('x') << "abc" << -1;
        QTest::newRow("empty text") << QChar('a') << "" << -1;
        // Counts characters, not bytes, so the last 照 of five characters is at 5.
        QTest::newRow("CJK") << QChar(u'照') << "证件照片照" << 5;
    }
    void lastCharPos()
    {
        QFETCH(QChar, ch);
        QFETCH(QString, text);
        QTEST(LastCharPos(ch, text), "pos");
    }

    void chooseValue()
    {
        QCOMPARE(ChooseValue(true, "是", "否"), QStringLiteral("是"));
        QCOMPARE(ChooseValue(false, "是", "否"), QStringLiteral("否"));
        // Works for types other than text too.
        QCOMPARE(ChooseValue(false, 1, 2), 2);
    }

    void wholeFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.bin"));
        // 70000 bytes, more than 65536, filled with i * 7 wrapping in a char, so the bytes vary
        // and include zeros.
        QByteArray data(70000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        WriteFileAtomic(path, data);
        QCOMPARE(ReadWholeFile(path), data);
        // Rewriting with shorter content must leave no tail of the old 70000 bytes.
        WriteFileAtomic(path, "short");
        QCOMPARE(ReadWholeFile(path), QByteArray("short"));

        // The parent folders do not exist, and both helpers must throw a KartovoError naming the
        // full path.
        const QString missing = dir.filePath(QStringLiteral("no/such/folder/b.bin"));
        for (const auto &op : std::initializer_list<std::function<void()>>{
                 [&] { WriteFileAtomic(missing, "x"); }, [&] { ReadWholeFile(missing); }}) {
            try {
                op();
                // Reached only if the operation threw nothing.
                QFAIL("no error");
            } catch (const KartovoError &e) {
                QVERIFY2(e.message().contains(missing), qPrintable(e.message()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestCommonHelpers)
#include "tst_CommonHelpers.moc"
