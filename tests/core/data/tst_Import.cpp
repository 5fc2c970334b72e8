// The import engine: records from a folder tree and from workbook sheets appended to a table,
// the table file and the enciphered import settings written all or nothing.
#include "data/ImportJob.h"
#include "data/ImportJournal.h"
#include "data/ImportSettings.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"
#include "support_fixtures.h"

#include <QDir>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds an empty in-memory table with two 255-character string fields and one integer field.
// Tests bind to these fields as "sname" and "INUM", so the binding succeeds only if field lookup
// ignores letter case.
ClientDataSet newTable()
{
    ClientDataSet t;
    t.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 255);
    t.addFieldDef(QStringLiteral("sFile"), FieldType::ftString, 255);
    t.addFieldDef(QStringLiteral("iNum"), FieldType::ftInteger);
    t.createDataSet();
    return t;
}

// Every record as "sName|sFile|iNum" (null shown as "-"), sorted.
QStringList records(const ClientDataSet &t)
{
    QStringList out = tableRows(t);
    out.sort();
    return out;
}

// Creates an empty file, first making any missing parent folders, so that init can list nested
// paths such as "sub/deeper/g.jpg". If the open fails, QVERIFY returns only from this helper, not
// from the calling test.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Copies the rows as given, so a row shorter than the column list stays short. The import then has
// to treat the missing cells as empty. firstRow keeps its default unless a test sets it.
WorkbookSheet sheetOf(const QStringList &columns, const QList<QStringList> &rows)
{
    WorkbookSheet s;
    s.name = QStringLiteral("名单");
    s.columns = columns;
    for (const QStringList &r : rows)
        s.rows.push_back(r);
    return s;
}

} // namespace

// Qt Test calls init before every test function and before every data row, so each case starts
// from a freshly built folder tree.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void splitText_data();
    void splitText();
    void folder_data();
    void folder();
    void sheetRows();
    void integerFieldRefusesText();
    void failedImportWritesNothing();
    void cancelWritesNothing();
    void settingsOfTwoTables();
    void workbookEndToEnd();
    void journalOfAKilledImport_data();
    void journalOfAKilledImport();

private:
    // Replaced in init, which destroys the previous temporary folder and everything written into
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The source tree for folder imports, filled by init.
    QString m_pictures;
    // Table files go here. The import settings file and the journals are expected next to them.
    QString m_tables;
};

void TestImport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_pictures = m_dir->filePath(QStringLiteral("照片"));
    m_tables = m_dir->filePath(QStringLiteral("table"));
    QVERIFY(QDir().mkpath(m_tables));
    // Covers three letter cases of one extension, "jpeg" beside "jpg", a file with no extension, a
    // hidden file, a hidden folder, a name with several dots and two levels of subfolders.
    // folder_data expects neither hidden entry to be imported.
    for (const char *name : {"a.jpg", "B.JPG", "c.Jpg", "d.jpeg", "e.bmp", "noext", ".hidden.jpg",
                             "张.三.2023.jpg", "sub/f.JPG", "sub/deeper/g.jpg", ".cache/h.jpg"})
        touch(m_pictures + QLatin1Char('/') + QString::fromUtf8(name));
}

void TestImport::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    // Empty text gives no pieces at all, not one empty piece. Compare the next rows, where empty
    // pieces between and around commas are kept.
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("three") << "JPG,JPEG,BMP" << QStringList{"JPG", "JPEG", "BMP"};
    QTest::newRow("empty pieces kept") << ",JPG,,BMP," << QStringList{"", "JPG", "", "BMP", ""};
    // The blank is not trimmed. The piece " BMP" later matches no file at all.
    QTest::newRow("blanks kept") << "JPG, BMP" << QStringList{"JPG", " BMP"};
}

void TestImport::splitText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(SplitText(text, QStringLiteral(",")), pieces);
    // The same lower-cased text must come back as the upper-case pieces. So ImportExtensions
    // splits like SplitText and upper-cases each piece, for example "jpg,jpeg,bmp" gives
    // {"JPG","JPEG","BMP"}.
    QCOMPARE(ImportExtensions(text.toLower()), pieces);
}

void TestImport::folder_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("bindName");
    QTest::addColumn<QStringList>("expected");   // "name|path below the folder"

    // The name is the file name with only its last extension removed, so "张.三.2023.jpg" gives
    // "张.三.2023". "d.jpeg" is absent because JPEG is a different piece from JPG.
    const QStringList jpg{"a|a.jpg", "B|B.JPG", "c|c.Jpg", "张.三.2023|张.三.2023.jpg",
                          "f|sub/f.JPG", "g|sub/deeper/g.jpg"};
    QTest::newRow("JPG in any letter case, nested, many dots") << "JPG" << true << jpg;
    QTest::newRow("a blank after the comma matches nothing") << "JPG, BMP" << true << jpg;
    QTest::newRow("lower-case filter") << "bmp,jpeg" << true << QStringList{"d|d.jpeg", "e|e.bmp"};
    // "BMP," splits into {"BMP", ""}. The empty piece matches "noext", whose name is then the
    // whole file name.
    QTest::newRow("an empty piece matches files without extension") << "BMP," << true
        << QStringList{"e|e.bmp", "noext|noext"};
    // No extensions means no files, not every file.
    QTest::newRow("empty filter") << "" << true << QStringList{};
    // With no name field bound, the name shows empty and only the path is written.
    QTest::newRow("only the full path bound") << "BMP" << false << QStringList{"|e.bmp"};
}

void TestImport::folder()
{
    QFETCH(QString, filter);
    QFETCH(bool, bindName);
    QFETCH(QStringList, expected);

    ClientDataSet table = newTable();
    // An existing row checks that the import appends and leaves earlier rows untouched.
    table.appendRow({QStringLiteral("old"), QString(), 5});
    FolderImport source;
    source.folder = m_pictures + QLatin1Char('/');   // one separator in the paths all the same
    source.extensions = ImportExtensions(filter);
    // Lower-case "sname" must still find the sName field.
    source.fileNameField = bindName ? QStringLiteral("sname") : QString();
    source.fullFileField = QStringLiteral("sFile");
    // added counts only the new rows, never the row that was already there.
    const ImportResult result = ImportFolder(table, source);
    QCOMPARE(result.added, expected.size());

    QStringList want{QStringLiteral("old||5")};
    for (const QString &e : expected) {
        const QStringList parts = e.split(QLatin1Char('|'));
        // Each expected row is its name, then the absolute path made from the folder plus the
        // relative path, then "-". The folder import leaves iNum null.
        want << parts[0] + QLatin1Char('|') + m_pictures + QLatin1Char('/') + parts[1] + QStringLiteral("|-");
    }
    want.sort();
    QCOMPARE(records(table), want);
}

void TestImport::sheetRows()
{
    // Columns bound by name (any letter case), the unbound one skipped, short rows empty;
    // importing twice appends twice.
    const WorkbookSheet sheet = sheetOf({"学号", "姓名", "备注"},
                                        {{"7", "张三", "x"}, {"", "李四"}, {"9"}});
    // An empty field name leaves that column unbound. Traced: {"", "李四"} gives a null iNum shown
    // as "-", and the short row {"9"} gives an empty name, "||9".
    const std::vector<SheetBinding> bindings{{"姓名", "sName"}, {"学号", "INUM"}, {"备注", ""}};
    ClientDataSet table = newTable();
    QCOMPARE(ImportSheetRows(table, sheet, bindings).added, 3);
    // A second identical import is not deduplicated.
    QCOMPARE(ImportSheetRows(table, sheet, bindings).added, 3);
    const QStringList once{"||9", "张三||7", "李四||-"};
    QStringList twice = once + once;
    twice.sort();
    QCOMPARE(records(table), twice);

    // A binding to a field or column that does not exist is an error, not a silent skip.
    QVERIFY_THROWS_EXCEPTION(KartovoError, ImportSheetRows(table, sheet, {{"姓名", "sMissing"}}));
    QVERIFY_THROWS_EXCEPTION(KartovoError, ImportSheetRows(table, sheet, {{"班级", "sName"}}));
    // Still the six rows from the two good imports, so the bad bindings are rejected without
    // adding any row.
    QCOMPARE(table.recordCount(), 6);
}

void TestImport::integerFieldRefusesText()
{
    WorkbookSheet sheet = sheetOf({"学号", "姓名"}, {{"1", "甲"}, {"2", "乙"}, {"三", "丙"}});
    // Titles sit on sheet row 3, so the data rows are 4, 5 and 6, which is why the error names row
    // 6.
    sheet.firstRow = 3;
    ClientDataSet table = newTable();
    table.appendRow({QStringLiteral("old"), QString(), 5});
    try {
        ImportSheetRows(table, sheet, {{"学号", "iNum"}, {"姓名", "sName"}});
        QFAIL("text went into an integer field");
    } catch (const KartovoError &e) {
        // Sheet row 6: the titles are on row 3, "三" is the third data row.
        QVERIFY2(e.message().contains(QStringLiteral("iNum")) && e.message().contains(QStringLiteral("第 6 行"))
                     && e.message().contains(QStringLiteral("三")),
                 qPrintable(e.message()));
    }
    // The rows "1" and "2", converted before the failure, are not kept. A conversion error undoes
    // the whole import, even in memory.
    QCOMPARE(records(table), QStringList{"old||5"});
}

// ImportSheetIntoTable imports in memory, saves the table file and writes the settings. Each
// failure below must leave the file bytes, the settings and the in-memory rows as they were.
void TestImport::failedImportWritesNothing()
{
    const QString tablePath = m_tables + QStringLiteral("/学生.DBF");
    ClientDataSet table = newTable();
    table.appendRow({QStringLiteral("old"), QString(), 5});
    table.saveToFile(tablePath);
    const QByteArray before = ReadWholeFile(tablePath);

    const WorkbookSheet sheet = sheetOf({"学号"}, {{"1"}, {"x"}});
    QVERIFY_THROWS_EXCEPTION(KartovoError,
                             ImportSheetIntoTable(table, tablePath, QStringLiteral("名单.csv"), sheet, {{"学号", "iNum"}}));
    QCOMPARE(ReadWholeFile(tablePath), before);
    // Not even an empty settings file is created for the folder.
    QVERIFY(!QFileInfo::exists(ImportSettingsFile(m_tables)));
    QCOMPARE(table.recordCount(), 1);

    // The same when the import settings cannot be written: the table file stays as it was.
    const QString blocked = m_dir->filePath(QStringLiteral("blocked"));
    // The rows import fine here because 学号 is bound to a string field, so only the settings write
    // fails, after the table had its new rows.
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/Option.ini")));   // a folder where the file should go
    const QString blockedTable = blocked + QStringLiteral("/学生.DBF");
    // Same one-row table, so its bytes equal those read into before.
    table.saveToFile(blockedTable);
    QVERIFY_THROWS_EXCEPTION(KartovoError,
                             ImportSheetIntoTable(table, blockedTable, QStringLiteral("名单.csv"), sheet, {{"学号", "sName"}}));
    QCOMPARE(ReadWholeFile(blockedTable), before);
    QCOMPARE(table.recordCount(), 1);
    // Hidden entries are listed too, so a leftover journal or temporary file would show up.
    QCOMPARE(QDir(blocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{QStringLiteral("Option.ini"), QStringLiteral("学生.DBF")}));   // no journal left

    // The same when another writer changed the table file after it was loaded: its rows stay.
    FileStamp loaded = FileStamp::of(tablePath);
    ClientDataSet theirs = table;
    theirs.appendRow({QStringLiteral("theirs"), QString(), 6});
    theirs.saveToFile(tablePath);
    const QByteArray changed = ReadWholeFile(tablePath);
    try {
        // The empty braces are the default progress.
        ImportSheetIntoTable(table, tablePath, QStringLiteral("名单.csv"), sheet, {{"学号", "sName"}}, {}, &loaded);
        QFAIL("saved over another writer's rows");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("学生.DBF")), qPrintable(e.message()));
    }
    QCOMPARE(ReadWholeFile(tablePath), changed);
    QVERIFY(!QFileInfo::exists(ImportSettingsFile(m_tables)));
    QCOMPARE(table.recordCount(), 1);
}

// Cancelling must return with cancelled set rather than throw, and must write nothing, like a
// failure.
void TestImport::cancelWritesNothing()
{
    const QString tablePath = m_tables + QStringLiteral("/学生.DBF");
    ClientDataSet table = newTable();
    table.saveToFile(tablePath);
    const QByteArray before = ReadWholeFile(tablePath);

    QList<QStringList> rows;
    // 2000 rows give the import room to report progress before it ends. The callback asserts that
    // done lies strictly between 0 and the total.
    for (int i = 0; i < 2000; ++i)
        rows << QStringList{QString::number(i)};
    // The import reads the flag through progress.cancel, so setting it inside report stops the
    // import at its next check.
    std::atomic<bool> cancel = false;
    qint64 reports = 0;
    ImportProgress progress;
    progress.cancel = &cancel;
    progress.report = [&](qint64 done, qint64 total) {
        ++reports;
        QVERIFY(done > 0 && done < total && total == 2000);
        cancel = true;   // as if the user pressed "取消" at the first progress step
    };
    const ImportResult r = ImportSheetIntoTable(table, tablePath, QStringLiteral("x.csv"),
                                                sheetOf({"学号"}, rows), {{"学号", "iNum"}}, progress);
    QVERIFY(r.cancelled);
    // Exactly one report means the import stopped before reporting again.
    QCOMPARE(reports, 1);
    QCOMPARE(table.recordCount(), 0);
    QCOMPARE(ReadWholeFile(tablePath), before);
    QVERIFY(!QFileInfo::exists(ImportSettingsFile(m_tables)));

    // A folder walk stops the same way.
    for (int i = 0; i < 600; ++i)
        touch(m_pictures + QStringLiteral("/many/%1.jpg").arg(i));
    cancel = false;
    reports = 0;
    // The folder walk reports its total as -1.
    progress.report = [&](qint64, qint64 total) {
        QCOMPARE(total, -1);
        cancel = true;
    };
    // The fields are the folder, the extensions, the name field and the full-path field, in that
    // order. The 600 files make sure the walk reaches a report before it ends.
    const ImportResult f = ImportFolderIntoTable(table, tablePath, {m_pictures, {"JPG"}, "sName", ""}, progress);
    QVERIFY(f.cancelled);
    QCOMPARE(table.recordCount(), 0);
    QCOMPARE(ReadWholeFile(tablePath), before);
}

void TestImport::settingsOfTwoTables()
{
    // A folder import into one table and a sheet import into another of the same folder: two
    // sections in one enciphered file, read back with the settings class itself.
    const QString pathA = m_tables + QStringLiteral("/照片.DBF");
    const QString pathB = m_tables + QStringLiteral("/名单.DBF");
    ClientDataSet a = newTable();
    ClientDataSet b = newTable();
    a.saveToFile(pathA);
    b.saveToFile(pathB);

    // Six JPG files are found, and only the full-path field is bound.
    QCOMPARE(ImportFolderIntoTable(a, pathA, {m_pictures, {"JPG"}, "", "sFile"}).added, 6);
    QCOMPARE(ImportSheetIntoTable(b, pathB, QStringLiteral("/data/名单.xlsx"),
                                  sheetOf({"姓名"}, {{"甲"}}), {{"姓名", "sName"}}).added, 1);

    // The key must be set before reading, or the enciphered values cannot be read back.
    TCrypIni ini(m_tables + QStringLiteral("/Option.ini"));
    ini.CrypKey = QStringLiteral("qmv");
    QCOMPARE(ini.ReadString(QStringLiteral("照片.DBF"), QStringLiteral("sPath"), QStringLiteral("?")), m_pictures);
    QCOMPARE(ini.ReadInteger(QStringLiteral("照片.DBF"), QStringLiteral("iType"), -1), 0);
    // The "?" default coming back shows that an unbound field is not written at all.
    QCOMPARE(ini.ReadString(QStringLiteral("照片.DBF"), QStringLiteral("fileNameField"), QStringLiteral("?")), QStringLiteral("?"));
    QCOMPARE(ini.ReadString(QStringLiteral("照片.DBF"), QStringLiteral("fullFileField"), QString()), QStringLiteral("sFile"));
    QCOMPARE(ini.ReadString(QStringLiteral("名单.DBF"), QStringLiteral("sPath"), QString()), QStringLiteral("/data/名单.xlsx"));
    // iType is 0 after a folder import and 1 after a sheet import.
    QCOMPARE(ini.ReadInteger(QStringLiteral("名单.DBF"), QStringLiteral("iType"), -1), 1);

    // A second import replaces the table's values; still one section per table.
    QCOMPARE(ImportFolderIntoTable(a, pathA, {m_pictures, {"BMP"}, "sName", "sFile"}).added, 1);
    const ImportSettings s = ReadImportSettings(m_tables, QStringLiteral("照片.DBF"));
    QCOMPARE(s.fileNameField, QStringLiteral("sName"));
    QCOMPARE(s.fullFileField, QStringLiteral("sFile"));
    const QStringList lines = QString::fromUtf8(ReadWholeFile(ini.fileName())).split(QStringLiteral("\r\n"));
    // Section headers are stored as upper-case hex. Two of them means each table kept a single
    // section after its second import.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\[[0-9A-F]+\\]$"))).size(), 2);

    // The table files hold what was imported, the second import appended to the first.
    ClientDataSet reread;
    reread.loadFromFile(pathA);
    // 6 JPG rows plus 1 BMP row gives 7.
    QCOMPARE(reread.recordCount(), 7);
    reread.loadFromFile(pathB);
    QCOMPARE(records(reread), QStringList{"甲||-"});
}

void TestImport::workbookEndToEnd()
{
    // The end-to-end case needs a real workbook written by openpyxl, so it is skipped when no such
    // interpreter is found.
    const QString python = findPython({QStringLiteral("openpyxl")});
    if (python.isEmpty())
        QSKIP("python3 with openpyxl is not installed (Debian package python3-openpyxl)");
    const QString book = m_dir->filePath(QStringLiteral("名单.xlsx"));
    QString error;
    QVERIFY2(runPython(python, QStringLiteral(R"PY(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "一班"
ws.append(["学号", "姓名", "照片", "生日"])
ws.append([101, "王五", "p/101.jpg", datetime.date(2010, 5, 4)])
ws.append([102, None, None, None])
wb.create_sheet("二班").append(["学号"])
wb.save(sys.argv[1])
)PY"), {book}, &error), qPrintable(error));

    const QString tablePath = m_tables + QStringLiteral("/学生.DBF");
    ClientDataSet table = newTable();
    table.saveToFile(tablePath);
    // Only the first sheet is read. The second sheet, with its title row alone, is there so the
    // book has more than one sheet.
    const WorkbookSheet sheet = OpenWorkbook(book)->readSheet(QStringLiteral("一班"));
    const ImportResult r = ImportSheetIntoTable(table, tablePath, book, sheet,
                                                {{"学号", "iNum"}, {"姓名", "sName"}, {"生日", "sFile"}});
    QCOMPARE(r.added, 2);
    ClientDataSet reread;
    reread.loadFromFile(tablePath);
    // Numbers go into the integer field, and the date reaches the string field as "2010-05-04".
    // The empty cells of the second row give an empty name and path.
    QCOMPARE(records(reread), QStringList({"||102", "王五|2010-05-04|101"}));
    QCOMPARE(ReadImportSettings(m_tables, QStringLiteral("学生.DBF")).sPath, book);
}

// An import killed between its journal and its last file: the next opening of the folder
// finishes the pair when the table is already the new one, and leaves the old settings when
// the table is still the old one. The journal goes either way.
void TestImport::journalOfAKilledImport_data()
{
    QTest::addColumn<bool>("tableReplaced");
    QTest::addColumn<QString>("hashKind");   // earlier versions' journals carry other hashes
    // Each of the three hash keys is paired with both outcomes, giving six rows.
    for (const char *kind : {"xxh3", "blake2b", "sha256"}) {
        QTest::addRow("%s, killed before the table was replaced", kind) << false << QString::fromLatin1(kind);
        QTest::addRow("%s, killed after the table was replaced", kind) << true << QString::fromLatin1(kind);
    }
}

void TestImport::journalOfAKilledImport()
{
    QFETCH(bool, tableReplaced);
    QFETCH(QString, hashKind);
    const QString tablePath = m_tables + QStringLiteral("/学生.DBF");
    ClientDataSet table = newTable();
    table.saveToFile(tablePath);
    const QByteArray oldTable = ReadWholeFile(tablePath);
    table.appendRow({QStringLiteral("张三"), QStringLiteral("a.jpg"), 1});
    // These are the bytes the import would write. The journal carries their hash, so recovery can
    // tell whether the table already holds them.
    const QByteArray newBytes = table.saveToBytes();
    ImportSettings old;
    old.sPath = QStringLiteral("旧的.xlsx");
    old.iType = 1;
    SaveImportSettings(m_tables, QStringLiteral("学生.DBF"), old);
    const QByteArray oldSettings = ReadWholeFile(ImportSettingsFile(m_tables));

    // The journal as the import writes it before it replaces the table.
    const QJsonObject journal{{QStringLiteral("table"), QStringLiteral("学生.DBF")},
                              {hashKind, QString::fromLatin1((hashKind == QLatin1String("sha256")
                                                                  ? QCryptographicHash::hash(newBytes, QCryptographicHash::Sha256)
                                                              : hashKind == QLatin1String("blake2b")
                                                                  ? QCryptographicHash::hash(newBytes, QCryptographicHash::Blake2b_256)
                                                                  : FileStamp::hashOf(newBytes)).toHex())},
                              {QStringLiteral("sPath"), QStringLiteral("新的.xlsx")},
                              {QStringLiteral("iType"), 1},
                              {QStringLiteral("fileNameField"), QString()},
                              {QStringLiteral("fullFileField"), QString()}};
    // The journal is written before the table is replaced, the same order the import uses.
    // Recovery then always finds it.
    WriteFileAtomic(ImportJournalPath(tablePath), QJsonDocument(journal).toJson());
    if (tableReplaced)
        WriteFileAtomic(tablePath, newBytes);

    // Recovery works on the whole folder, knowing only the table name the journal gives.
    RecoverTableFolder(m_tables);
    QVERIFY(!QFile::exists(ImportJournalPath(tablePath)));
    QCOMPARE(ReadWholeFile(tablePath), tableReplaced ? newBytes : oldTable);
    QCOMPARE(ReadImportSettings(m_tables, QStringLiteral("学生.DBF")).sPath,
             tableReplaced ? QStringLiteral("新的.xlsx") : QStringLiteral("旧的.xlsx"));
    // When the table was never replaced, the settings file keeps the same bytes, not just the same
    // value.
    if (!tableReplaced)
        QCOMPARE(ReadWholeFile(ImportSettingsFile(m_tables)), oldSettings);
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_Import.moc"
