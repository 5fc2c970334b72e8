// The pure parts of the data tables: the folder argument, table names, cell names and the
// clipboard text.
#include "data/TableCellNames.h"
#include "data/TableClipboard.h"
#include "data/TableFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Rows = QList<QStringList>;

// Each slot is one Qt Test case; a slot with a matching _data slot runs once per row added there,
// and QFETCH reads that row's columns by name.
class tst_TableFiles : public QObject
{
    Q_OBJECT

private slots:
    void decodeFolderArgument_data();
    void decodeFolderArgument();
    void listTableNames();
    void tableFileLookupIgnoresCase();
    void tableNameProblem_data();
    void tableNameProblem();
    void columnLetters_data();
    void columnLetters();
    void selectionDescription();
    void clipboardText_data();
    void clipboardText();
    void clipboardRoundTrip();
};

// The rows pin the decoding: every %20 becomes a blank, even one that was meant literally, and
// each pair of slashes becomes one. Pairs are counted left to right, so "///" leaves "//" rather
// than "/".
void tst_TableFiles::decodeFolderArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "/data/table/学生/证件" << "/data/table/学生/证件";
    QTest::newRow("blanks") << "/data/my%20cards/class%201" << "/data/my cards/class 1";
    QTest::newRow("a literal %20 is a blank too") << "/data/50%20off" << "/data/50 off";
    QTest::newRow("doubled separator") << "/data//table//x" << "/data/table/x";
    QTest::newRow("leading pair") << "//share/x" << "/share/x";
    QTest::newRow("three in a row, pairs counted left to right") << "/a///b" << "/a//b";
    // "/a%20//b" gives "/a /b": the blank is decoded and the slash pair is collapsed, and neither
    // step disturbs the other.
    QTest::newRow("blank then separator") << "/a%20//b" << "/a /b";
    // An empty argument stays empty; it does not become some default folder.
    QTest::newRow("empty") << "" << "";
}

void tst_TableFiles::decodeFolderArgument()
{
    QFETCH(QString, argument);
    QFETCH(QString, folder);
    QCOMPARE(DecodeTableFolderArgument(argument), folder);
}

void tst_TableFiles::listTableNames()
{
    // QTemporaryDir removes itself and its contents when it goes out of scope, so each test starts
    // with a fresh folder.
    QTemporaryDir dir;
    QDir d(dir.path());
    QVERIFY(d.mkpath(QStringLiteral("sub")));
    // The names check that the suffix is matched whatever its letter case, that only the last dot
    // starts the suffix ("x.y.Dbf" lists as "x.y"), and that a hidden file, a file without a
    // suffix, a .txt file and a file in a sub-folder are all left out.
    for (const char *name : {"a.DBF", "b.dbf", "c.txt", "x.y.Dbf", ".hidden.DBF", "noext", "sub/d.DBF"}) {
        QFile f(d.filePath(QString::fromUtf8(name)));
        // Opening for writing creates the empty file; QFile closes it when the loop body ends.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name ends in the table suffix must not be listed as a table either.
    QVERIFY(d.mkpath(QStringLiteral("folder.DBF")));
    QStringList names = ListTableNames(dir.path());
    // The sort makes the comparison independent of the order in which files are listed.
    names.sort();
    // Sub-folders belong to other templates: d is not listed.
    QCOMPARE(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("x.y")}));
    // A folder that does not exist gives an empty list, not an exception.
    QVERIFY(ListTableNames(dir.path() + QStringLiteral("/missing")).isEmpty());
}

void tst_TableFiles::tableFileLookupIgnoresCase()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("b.dbf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is closed so that it exists on disk before the lookups run.
    f.close();
    // For an existing table, the path keeps the file's own spelling of the suffix, here lower-case
    // ".dbf".
    QCOMPARE(TableFilePath(dir.path(), QStringLiteral("b")), dir.filePath(QStringLiteral("b.dbf")));
    QVERIFY(TableFileExists(dir.path(), QStringLiteral("B")));
    // When no file exists, the path is built with an upper-case ".DBF".
    QCOMPARE(TableFilePath(dir.path(), QStringLiteral("new")), dir.filePath(QStringLiteral("new.DBF")));
    QVERIFY(!TableFileExists(dir.path(), QStringLiteral("new")));
}

void tst_TableFiles::tableNameProblem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("chinese") << "三年级二班" << true;
    QTest::newRow("blank and dot inside") << "class 2.b" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("separator") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("parent path") << "../x" << false;
    QTest::newRow("dots inside") << "a..b" << false;
    QTest::newRow("hidden") << ".x" << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("star") << "a*" << false;
    QTest::newRow("trailing dot") << "x." << false;
    QTest::newRow("control character") << QStringLiteral("a\tb") << false;
    QTest::newRow("too long for a file") << QString(253, QLatin1Char('n')) << false;
}

void tst_TableFiles::tableNameProblem()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // An empty problem text means the name is accepted. A refused name must appear inside the
    // text, so the user sees which name was meant.
    const QString problem = TableNameProblem(name);
    QCOMPARE(problem.isEmpty(), accepted);
    if (!accepted)
        QVERIFY(problem.contains(name));
}

// Columns are zero-based and turned into letters counting in base 26 with no zero digit: 25 is Z,
// 26 is AA, 51 is AZ, 52 is BA, 701 is ZZ (26 + 676 − 1), and 702 is AAA. Rows are zero-based and
// printed one-based, so 99999 gives 100000.
void tst_TableFiles::columnLetters_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("reference");
    QTest::newRow("A1") << 0 << 0 << "A1";
    QTest::newRow("B3") << 1 << 2 << "B3";
    QTest::newRow("Z") << 25 << 9 << "Z10";
    QTest::newRow("AA") << 26 << 0 << "AA1";
    QTest::newRow("AZ") << 51 << 0 << "AZ1";
    QTest::newRow("BA") << 52 << 0 << "BA1";
    QTest::newRow("ZZ") << 701 << 0 << "ZZ1";
    QTest::newRow("AAA") << 702 << 99999 << "AAA100000";
}

void tst_TableFiles::columnLetters()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, reference);
    QCOMPARE(CellReference(col, row), reference);
}

void tst_TableFiles::selectionDescription()
{
    // The description shows the rectangle's x and y as plain numbers, not letters; a one-cell
    // rectangle gives a single pair.
    QCOMPARE(SelectionDescription(QRect(3, 7, 1, 1)), QStringLiteral("单元格 [3, 7]"));
    // A larger rectangle gives its top-left and bottom-right corners, both inclusive, joined by a
    // colon.
    QCOMPARE(SelectionDescription(QRect(QPoint(1, 0), QPoint(3, 4))), QStringLiteral("单元格 [1, 0 : 3, 4]"));
}

// Tabs separate cells, and either "\r\n" or "\n" ends a row; a final line break adds no row. A
// quote opens a quoted cell only at the start of a cell. Inside quotes, "" stands for one quote
// and line breaks stay in the cell. An opening quote that is never closed is kept as text.
void tst_TableFiles::clipboardText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("office lines") << "a\tb\r\nc\td\r\n" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("unix lines, no final break") << "a\tb\nc\td" << Rows{{"a", "b"}, {"c", "d"}};
    // A leading tab gives an empty first cell, and a trailing tab gives an empty last cell.
    QTest::newRow("empty cells") << "\tx\t\r\n" << Rows{{"", "x", ""}};
    QTest::newRow("one value") << "张三" << Rows{{"张三"}};
    // An empty line between two rows becomes a row with a single empty cell.
    QTest::newRow("empty line inside") << "a\n\nb\n" << Rows{{"a"}, {""}, {"b"}};
    QTest::newRow("quoted cell with a line break") << "\"x\ny\"\tz\r\n" << Rows{{"x\ny", "z"}};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\"\t1\n" << Rows{{"say \"hi\"", "1"}};
    QTest::newRow("quote inside a cell is text") << "5\" pipe\t2\n" << Rows{{"5\" pipe", "2"}};
    QTest::newRow("unclosed quote is text") << "\"abc\tx\n" << Rows{{"\"abc", "x"}};
}

void tst_TableFiles::clipboardText()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QCOMPARE(ClipboardTextToCells(text), rows);
}

void tst_TableFiles::clipboardRoundTrip()
{
    // The cells hold a tab, a line break and quotes, so the writer has to quote them for reading
    // back to give the same cells.
    const Rows rows{{"plain", "", "tab\there"}, {"line\nbreak", "\"quoted\"", "尾"}};
    const QString text = CellsToClipboardText(rows);
    // Two "\r\n" for two rows shows that each row, the last one included, ends in "\r\n", and that
    // the "\n" inside a cell is not turned into "\r\n".
    QCOMPARE(text.count(QLatin1String("\r\n")), 2);
    QCOMPARE(ClipboardTextToCells(text), rows);
}

// QTEST_GUILESS_MAIN builds a main that runs the slots under a QCoreApplication; the .moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_TableFiles)
#include "tst_TableFiles.moc"
