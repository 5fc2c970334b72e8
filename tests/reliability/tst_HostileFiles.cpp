// Files made to hurt the readers: .xlsx zip bombs, page content nested 10 000 deep, dataset
// images of another program or a newer version, or whose schema would make every read run
// code of the file's making. Each is refused with a message, nothing large is allocated, and
// no file changes.
#include "support/TestFiles.h"
#include "common/Error.h"
#include "data/TableFields.h"
#include "data/WorkbookReader.h"
#include "document/ContentStream.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/PictureExport.h"
#include "store/ClientDataSet.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <zlib.h>

namespace {

// ru_maxrss is in kilobytes on Linux, so this gives megabytes. It is a peak that never falls, so
// any earlier row's allocation also counts.
qint64 peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A file that fails to open yields the same empty array as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below folder with a digest of its bytes: what "no file changed" compares.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keyed by full path in a QMap, so two snapshots compare equal only with the same files and
    // digests.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256));
    }
    return files;
}

// ---- zip bombs ----------------------------------------------------------------------------

struct Deflated
{
    // Raw deflate with no zlib header, as zip entries store it.
    QByteArray data;   // raw deflate stream
    quint32 crc = 0;
    // Counted over the uncompressed input, and written as the entry's uncompressed size.
    quint64 size = 0;  // bytes it inflates to
};

// head + `fill` bytes of filler + tail, deflated; the filler is produced and compressed in
// pieces, so that the test itself never holds it.
Deflated deflateBomb(const QByteArray &head, qint64 fill, char filler, const QByteArray &tail)
{
    Deflated out;
    z_stream z{};
    // Level 1, negative window bits for raw output, memory level 9.
    deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // Output is drained in 64 KiB pieces, and filler goes in as 1 MiB pieces.
    QByteArray buffer(1 << 16, '\0');
    const QByteArray piece(1 << 20, filler);
    // Updates the CRC and size over the uncompressed input, then calls deflate until the output
    // buffer comes back not full. With Z_FINISH it also continues until all input is taken.
    auto feed = [&](const QByteArray &in, int flush) {
        out.crc = quint32(crc32(out.crc, reinterpret_cast<const Bytef *>(in.constData()), uInt(in.size())));
        out.size += quint64(in.size());
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            // Appends only the bytes deflate produced in this pass.
            out.data.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    feed(head, Z_NO_FLUSH);
    // 240 MiB of filler is fed as 240 whole pieces. A remainder smaller than a piece is cut with
    // left().
    for (qint64 left = fill; left > 0; left -= piece.size())
        feed(left >= piece.size() ? piece : piece.left(left), Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    return out;
}

struct ZipPart
{
    QString name;
    QByteArray text;             // stored deflated as it is, or
    const Deflated *raw = nullptr;   // this stream, written as it is
};

// A raw part is stored with its precomputed CRC and size in raw mode, so its stream is written
// unchanged. A text part is compressed by QuaZip.
void writeZip(const QString &path, const QList<ZipPart> &parts)
{
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const ZipPart &p : parts) {
        QuaZipFile f(&zip);
        if (p.raw) {
            QuaZipNewInfo info(p.name);
            info.uncompressedSize = p.raw->size;
            // The final argument opens the entry in raw mode, so f.write() takes already-deflated
            // bytes.
            QVERIFY(f.open(QIODevice::WriteOnly, info, nullptr, p.raw->crc, Z_DEFLATED, 9, true));
            f.write(p.raw->data);
            f.close();
        } else {
            QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.name)));
            f.write(p.text);
            f.close();
        }
    }
    zip.close();
    QCOMPARE(zip.getZipError(), 0);
}

// Content types, package relationships, and one sheet named 名单. sharedStrings adds an rId2
// relationship. Callers append the sheet and strings entries.
QList<ZipPart> workbookParts(bool sharedStrings)
{
    return {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         QByteArray("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                    "Target=\"worksheets/sheet1.xml\"/>")
             + (sharedStrings ? "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                              : "")
             + "</Relationships>"},
    };
}

// The bomb's filler goes between this head and kSheetTail, inside sheetData.
const QByteArray kSheetHead = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
// One inline-string cell, so a reader that got through the filler would find a valid row.
const QByteArray kSheetTail = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>姓名</t></is></c></row></sheetData></worksheet>";

// Flips the uncompressed size of every entry, local header and central directory, to n.
QByteArray withDeclaredSize(QByteArray zip, quint32 n)
{
    // Local headers start with PK 03 04 and hold the uncompressed size at offset 22. The search
    // resumes four bytes after each match.
    for (qsizetype i = zip.indexOf("PK\x03\x04"); i >= 0; i = zip.indexOf("PK\x03\x04", i + 4))
        qToLittleEndian<quint32>(n, reinterpret_cast<uchar *>(zip.data()) + i + 22);
    // Central directory entries start with PK 01 02 and hold the uncompressed size at offset 24.
    for (qsizetype i = zip.indexOf("PK\x01\x02"); i >= 0; i = zip.indexOf("PK\x01\x02", i + 4))
        qToLittleEndian<quint32>(n, reinterpret_cast<uchar *>(zip.data()) + i + 24);
    return zip;
}

// ---- content streams nested 10 000 deep ---------------------------------------------------

QByteArray cborText(const QByteArray &utf8)
{
    Q_ASSERT(utf8.size() < 24);
    // A one-byte CBOR text header: major type 3 is 0x60, plus a length below 24. For example,
    // "format" gives 0x66.
    return char(0x60 + utf8.size()) + utf8;
}

// {"format": "kartovo-page", "version": 1, key: value}
QByteArray pageStreamWith(const QByteArray &key, const QByteArray &value)
{
    // 0xA3 opens a map of three pairs, and 0x01 is the integer 1. value must already be encoded
    // CBOR.
    return "\xA3" + cborText("format") + cborText("kartovo-page") + cborText("version") + "\x01" + cborText(key) + value;
}

QByteArray nested(int depth, const QByteArray &open, const QByteArray &innermost)
{
    return open.repeated(depth) + innermost;
}

// ---- dataset images -----------------------------------------------------------------------

// A valid table image changed by SQL run on it with SQLite itself.
QByteArray tableImageChangedBy(const QString &folder, const char *sql)
{
    // Three rows with a string and a blob column, saved, changed by sql, and read back as bytes.
    // The file is removed before saving and after reading.
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 255);
    ds.addFieldDef(QStringLiteral("照片"), FieldType::ftBlob);
    ds.createDataSet();
    ds.appendRow({QStringLiteral("张三"), QByteArray("x")});
    ds.appendRow({QStringLiteral("李四"), QByteArray("y")});
    ds.appendRow({QStringLiteral("王五"), QByteArray("z")});
    const QString path = folder + QStringLiteral("/changed.db");
    QFile::remove(path);
    ds.saveToFile(path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char *error = nullptr;
    // A failing statement only warns, and the image is still returned.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        qWarning("%s", error);
    sqlite3_free(error);
    sqlite3_close(db);
    const QByteArray bytes = bytesOf(path);
    QFile::remove(path);
    return bytes;
}

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xlsxZipBomb_data();
    void xlsxZipBomb();
    void contentNestedTenThousandDeep_data();
    void contentNestedTenThousandDeep();
    void datasetNotOurs_data();
    void datasetNotOurs();

private:
    QTemporaryDir m_dir;
    qint64 m_peakAtStart = 0;
};

void TestHostileFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Taken once, so every row's memory check is against the peak before the first row.
    m_peakAtStart = peakMegabytes();
}

void TestHostileFiles::xlsxZipBomb_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("opens");        // the refusal comes with the sheet, not the sheet list
    QTest::addColumn<QString>("reason");

    // 240 MB of XML each, a megabyte or two packed; the reader's budget is 200 MB.
    const qint64 bomb = 240LL * 1024 * 1024;
    // Spaces fill the sheet between head and tail. The strings bomb below is one shared string of
    // 'A's.
    const Deflated sheet = deflateBomb(kSheetHead, bomb, ' ', kSheetTail);
    const Deflated strings = deflateBomb(
        "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>", bomb,
        'A', "</t></si></sst>");
    // Fragments of the expected messages; the test checks only that the message contains them.
    const QString tooLarge = QStringLiteral("的数据超过 200 MB，拒绝读取");
    const QString damaged = QStringLiteral("已损坏或不是有效的工作簿");

    const QString inSheet = m_dir.filePath(QStringLiteral("sheet-bomb.xlsx"));
    // The sheet entry is the raw deflated bomb.
    writeZip(inSheet, workbookParts(false) << ZipPart{QStringLiteral("xl/worksheets/sheet1.xml"), {}, &sheet});
    QTest::newRow("sheet of 240 MB") << inSheet << true << tooLarge;

    const QString inStrings = m_dir.filePath(QStringLiteral("strings-bomb.xlsx"));
    writeZip(inStrings, workbookParts(true) << ZipPart{QStringLiteral("xl/worksheets/sheet1.xml"), kSheetHead + kSheetTail}
                                            << ZipPart{QStringLiteral("xl/sharedStrings.xml"), {}, &strings});
    // opens is false because the shared strings are refused while the workbook opens.
    QTest::newRow("one shared string of 240 MB") << inStrings << false << tooLarge;

    // The sizes in the zip directory say 1 000 bytes: the reader must not trust them.
    const QString lying = m_dir.filePath(QStringLiteral("lying-bomb.xlsx"));
    // The same bytes as the sheet bomb with only the declared sizes changed. The expected reason
    // is "damaged", not "too large".
    QVERIFY(writeBytes(lying, withDeclaredSize(bytesOf(inSheet), 1000)));
    QTest::newRow("sheet of 240 MB declared as 1 000 bytes") << lying << true << damaged;

    // "Billion laughs": entities that expand to each other, ten times over.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY l0 \"hahahahahahahahahaha\">";
    // l0 has 20 characters, and each later entity is ten references to the one before. l9 would
    // therefore expand to 20 × 10^9 characters.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10)).toUtf8();
    laughs += "]><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&l9;</t></si></sst>";
    const QString entities = m_dir.filePath(QStringLiteral("entity-bomb.xlsx"));
    writeZip(entities, workbookParts(true) << ZipPart{QStringLiteral("xl/worksheets/sheet1.xml"), kSheetHead + kSheetTail}
                                           << ZipPart{QStringLiteral("xl/sharedStrings.xml"), laughs});
    QTest::newRow("entities expanding to 20 GB") << entities << false << damaged;
}

void TestHostileFiles::xlsxZipBomb()
{
    QFETCH(QString, path);
    QFETCH(bool, opens);
    QFETCH(QString, reason);
    // Taken before the reader runs and compared after, whichever path the row takes.
    const auto before = snapshot(m_dir.path());
    try {
        const std::unique_ptr<WorkbookReader> reader = OpenWorkbook(path);
        // Reached only when OpenWorkbook returned, which rows with opens false must not do.
        QVERIFY2(opens, "the sheet list was read");
        QCOMPARE(reader->sheetNames(), QStringList{QStringLiteral("名单")});
        reader->readSheet(0);
        QFAIL("the sheet was read");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(path) && e.message().contains(reason), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(m_dir.path()), before);
    // The limit is 250 MB of peak growth against 240 MB of XML in each bomb.
    QVERIFY2(peakMegabytes() - m_peakAtStart < 250,
             qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(peakMegabytes() - m_peakAtStart)));
}

void TestHostileFiles::contentNestedTenThousandDeep_data()
{
    QTest::addColumn<QByteArray>("stream");
    const int depth = 10000;
    // 0x81 is an array of one element, repeated 10 000 times, with 0x00, the integer 0, innermost.
    QTest::newRow("arrays in the object list") << pageStreamWith("objects", nested(depth, "\x81", "\x00"));
    // An array of one holding maps of one pair, each keyed "Font", nested 10 000 deep.
    QTest::newRow("maps in the object list")
        << pageStreamWith("objects", "\x81" + nested(depth, "\xA1" + cborText("Font"), "\x00"));
    // 0xC6 is tag 6, repeated before the caption's text.
    QTest::newRow("tags on the caption") << pageStreamWith("Caption", nested(depth, "\xC6", cborText("x")));
    // 0x9F opens an array of unknown length. None of the 10 000 is ever closed by a break byte.
    QTest::newRow("arrays of unknown length") << pageStreamWith("objects", nested(depth, "\x9F", "\x00"));
}

// A template whose page holds the stream opens (pages are read when they are shown); the page
// itself is refused by the designer, by the output engine and by picture export, and nothing
// is written.
void TestHostileFiles::contentNestedTenThousandDeep()
{
    QFETCH(QByteArray, stream);
    TEditor_F page(QStringLiteral("正面"), 200, 100, 300);
    // The page's content before the load, compared after, so a refused stream leaves the page
    // unchanged.
    const QByteArray before = content::writePage(page);
    try {
        page.LoadContent(stream);
        QFAIL("the stream was read");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("页面内容已损坏")), qPrintable(e.message()));
    }
    QCOMPARE(content::writePage(page), before);

    QTemporaryDir dir;
    TemplateFile tpl;
    tpl.sName = QStringLiteral("深");
    tpl.hasPageList = true;
    PageRecord p;
    p.sName = QStringLiteral("正面");
    p.bContext = stream;
    tpl.pages = {p};
    const QString tml = dir.filePath(QStringLiteral("深.tml"));
    WriteTemplateFile(tml, tpl);
    // The template file stores and returns the page bytes as they are, so writing and reading it
    // does not refuse the stream.
    QCOMPARE(ReadTemplateFile(tml).pages.at(0).bContext, stream);

    ClientDataSet table;
    table.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 255);
    table.createDataSet();
    table.appendRow({QStringLiteral("张三")});
    table.saveToFile(dir.filePath(QStringLiteral("学生.DBF")));
    // Taken after the table and template exist, so the export must add or change no file.
    const auto files = snapshot(dir.path());
    PictureExportRequest request;
    request.pages = tpl.pages;
    request.checkedPages = {QStringLiteral("正面")};
    request.tableFolder = dir.path();
    request.tableName = QStringLiteral("学生");
    request.exportFolder = dir.filePath(QStringLiteral("out"));
    request.fileNameField = QStringLiteral("姓名");
    try {
        ExportPictures(request);
        QFAIL("cards were made from the page");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("页面“正面”无法读取")), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(dir.path()), files);
}

void TestHostileFiles::datasetNotOurs_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("reason");
    const QString folder = m_dir.path();
    const QString notOurs = QStringLiteral("不是本系统的数据集文件");

    {
        const QString path = folder + QStringLiteral("/other.db");
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        // A valid SQLite database that lacks the dataset's own tables.
        sqlite3_exec(db, "CREATE TABLE people(name TEXT, photo BLOB); INSERT INTO people VALUES('张三', x'00');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QTest::newRow("another program's database") << bytesOf(path) << notOurs;
    }
    QTest::newRow("newer format version")
        << tableImageChangedBy(folder, "UPDATE meta SET value = 2 WHERE key = 'version'")
        << QStringLiteral("不支持的格式版本 2");
    QTest::newRow("meta as a view")
        << tableImageChangedBy(folder, "DROP TABLE meta; CREATE VIEW meta(key, value) AS "
                                       "SELECT 'format', 'kartovo-dataset' UNION ALL SELECT 'version', 1")
        << notOurs;
    // Every read of a record would compute a 300 MB blob.
    QTest::newRow("records with a computed column")
        << tableImageChangedBy(folder, "ALTER TABLE records RENAME TO old;"
                                       "CREATE TABLE records(c0, c1 AS (zeroblob(300000000)));"
                                       "INSERT INTO records(c0) SELECT c0 FROM old; DROP TABLE old")
        << notOurs;
    // A trigger on the records table.
    QTest::newRow("a trigger") << tableImageChangedBy(folder, "CREATE TRIGGER t AFTER INSERT ON records BEGIN "
                                                              "DELETE FROM records; END")
                               << notOurs;
    QTest::newRow("an index on the records")
        << tableImageChangedBy(folder, "CREATE INDEX i ON records(c0)") << notOurs;
}

// As a data table (the data editor loads it and would write the fields it lacks back) and as a
// template: refused with the file's name, and the file stays as it was.
void TestHostileFiles::datasetNotOurs()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString tablePath = dir.filePath(QStringLiteral("学生.DBF"));
    const QString templatePath = dir.filePath(QStringLiteral("员工证.tml"));
    QVERIFY(writeBytes(tablePath, image));
    QVERIFY(writeBytes(templatePath, image));
    ClientDataSet table;
    try {
        // The field list names a field, 新字段, that the table lacks.
        LoadTableFile(table, tablePath, {{QStringLiteral("姓名"), 0, 0}, {QStringLiteral("新字段"), 0, 0}});
        QFAIL("the table was loaded");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(tablePath) && e.message().contains(reason), qPrintable(e.message()));
    }
    // A refused load leaves the dataset inactive.
    QVERIFY(!table.active());
    try {
        ReadTemplateFile(templatePath);
        QFAIL("the template was read");
    } catch (const KartovoError &e) {
        QVERIFY2(e.message().contains(templatePath) && e.message().contains(reason), qPrintable(e.message()));
    }
    // Both refusals leave the files' bytes exactly as written.
    QCOMPARE(bytesOf(tablePath), image);
    QCOMPARE(bytesOf(templatePath), image);
    QVERIFY2(peakMegabytes() - m_peakAtStart < 250,
             qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(peakMegabytes() - m_peakAtStart)));
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_HostileFiles.moc"
