// Datasets saved to files and bytes and loaded back: every field type, nesting, size, and
// files that are damaged or not ours.
#include "support/TestFiles.h"
#include "store/ClientDataSet.h"
#include "store/RecordPages.h"
#include "common/Error.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Builds the four-column table most tests start from: a required string of size 20, an integer, a
// float and a blob, created and still empty.
ClientDataSet makeTable()
{
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20, true);
    ds.addFieldDef(QStringLiteral("iAge"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("fScore"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("bPhoto"), FieldType::ftBlob);
    ds.createDataSet();
    return ds;
}

// 512 bytes running 0 to 255 twice, so one blob holds every byte value, zeros included.
QByteArray allBytes()
{
    QByteArray b(512, '\0');
    for (int i = 0; i < b.size(); ++i)
        b[i] = char(i % 256);
    return b;
}

// Compares two cells as a round trip must keep them. Invalid (null) matches only invalid, and
// floats match only on equal bit patterns. Example: 0.0 == -0.0 is true, but their sign bits
// differ, so memcmp reports them as different.
bool sameCell(const QVariant &a, const QVariant &b, FieldType type)
{
    if (a.isValid() != b.isValid())
        return false;
    if (!a.isValid())
        return true;
    if (type == FieldType::ftFloat) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;   // bit for bit, signs of zero included
    }
    // A null QString and an empty one compare equal, so nullness is checked on its own before the
    // general comparison.
    if (type == FieldType::ftString && a.toString().isNull() != b.toString().isNull())
        return false;
    return a == b;
}

// Checks the field definitions (name, type, size, required flag), then the record count, then
// every cell through sameCell.
void compareDataSets(const ClientDataSet &a, const ClientDataSet &b)
{
    QCOMPARE(b.fieldCount(), a.fieldCount());
    for (int c = 0; c < a.fieldCount(); ++c) {
        QCOMPARE(b.fieldDef(c).name, a.fieldDef(c).name);
        QCOMPARE(b.fieldDef(c).type, a.fieldDef(c).type);
        QCOMPARE(b.fieldDef(c).size, a.fieldDef(c).size);
        QCOMPARE(b.fieldDef(c).required, a.fieldDef(c).required);
    }
    QCOMPARE(b.recordCount(), a.recordCount());
    for (int r = 0; r < a.recordCount(); ++r)
        for (int c = 0; c < a.fieldCount(); ++c)
            QVERIFY2(sameCell(a.cell(r, c), b.cell(r, c), a.fieldDef(c).type),
                     qPrintable(QStringLiteral("row %1 col %2: %3 / %4").arg(r).arg(c)
                                    .arg(a.cell(r, c).toString(), b.cell(r, c).toString())));
}

// Runs one statement on a database file with SQLite itself, outside the store.
QString sqliteValue(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QString out;
    // Opens read-write without SQLITE_OPEN_CREATE, so a missing file gives an empty result and
    // does not create a database. Only the first column of the first row is read; an open or
    // prepare failure, or a statement with no row, leaves out empty.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        // sqlite3_finalize and sqlite3_close accept a null handle, so both run whatever failed
        // before.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

} // namespace

// Each private slot is one Qt Test case. m_dir is one temporary folder shared by all of them, so a
// file name used in two slots is overwritten by the later one.
class TestDataSetFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void everyFieldTypeRoundTrips()
    {
        ClientDataSet ds = makeTable();
        const double inf = std::numeric_limits<double>::infinity();
        // Each row aims at an edge: non-Latin text with every byte value, null cells, int minimum
        // and maximum, a denormal, both infinities, negative zero, an empty blob, and a name with
        // quotes, a semicolon, SQL comment dashes and a character outside the Basic Multilingual
        // Plane.
        ds.appendRow({QStringLiteral("张三"), 30, 98.5, allBytes()});
        ds.appendRow({QStringLiteral("Null fields"), QVariant(), QVariant(), QVariant()});
        ds.appendRow({QStringLiteral(""), std::numeric_limits<int>::min(), 0.1, QByteArray("")});
        ds.appendRow({QStringLiteral("max"), std::numeric_limits<int>::max(), -1e300, QByteArray(1, '\0')});
        ds.appendRow({QStringLiteral("tiny"), 0, std::numeric_limits<double>::denorm_min(), QByteArray("\xff\xfe", 2)});
        ds.appendRow({QStringLiteral("inf"), -1, inf, QByteArray()});
        ds.appendRow({QStringLiteral("-inf -0"), 1, -0.0, QByteArray()});
        ds.appendRow({QStringLiteral("𠀀 and ' \" ;--"), 2, -inf, QByteArray()});
        // append leaves this record unposted; saveToFile must post it, which is why Browse state
        // and nine records are expected afterwards.
        ds.append();   // an unposted record is posted by the save
        ds.fieldByName(QStringLiteral("sName")).setAsString(QStringLiteral("last"));

        // A non-ASCII file name with an upper-case extension.
        const QString path = m_dir.filePath(QStringLiteral("表.DBF"));
        ds.saveToFile(path);
        QCOMPARE(ds.state(), ClientDataSet::State::Browse);
        QCOMPARE(ds.recordCount(), 9);
        const QByteArray bytes = ds.saveToBytes();
        // The file written and the bytes returned must be the same image.
        QCOMPARE(readBytes(path), bytes);

        ClientDataSet back;
        back.loadFromFile(path);
        compareDataSets(ds, back);
        QVERIFY(back.active());
        // A load leaves the dataset active with the cursor on the first record.
        QCOMPARE(back.recNo(), 0);
        QCOMPARE(back.saveToBytes(), bytes);   // save, load, save: byte for byte

        ClientDataSet fromBytes;
        fromBytes.loadFromBytes(bytes);
        compareDataSets(ds, fromBytes);
        // first() puts the cursor on row 0, which fieldByName then reads.
        fromBytes.first();
        QCOMPARE(fromBytes.fieldByName(QStringLiteral("bPhoto")).asBytes(), allBytes());
    }

    // With definitions and no records, bytes still carry every field; the loaded copy is empty and
    // at eof.
    void emptyDataSetKeepsDefinitions()
    {
        ClientDataSet ds = makeTable();
        ClientDataSet back;
        back.loadFromBytes(ds.saveToBytes());
        compareDataSets(ds, back);
        QVERIFY(back.eof());
        QVERIFY(back.isEmpty());
    }

    // Columns: field size, text written, text expected after cutting. The rows count a Han
    // character, and a supplementary-plane one, as two units against the size: size 5 keeps "中文"
    // (4 units) because a third character would make 6, and size 3 keeps "a𠀀" (1 + 2). Size 0 sets
    // no limit.
    void stringsCutAtSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ascii") << 5 << "abcdefg" << "abcde";
        QTest::newRow("CJK two each") << 5 << "中文字段" << "中文";
        QTest::newRow("mixed") << 4 << "a中文" << "a中";
        QTest::newRow("exact fit") << 4 << "中文" << "中文";
        QTest::newRow("supplementary plane") << 3 << "a𠀀𠀀" << "a𠀀";
        QTest::newRow("no size, no limit") << 0 << QString(300, QLatin1Char('x')) << QString(300, QLatin1Char('x'));
    }
    // Three ways of writing must cut the same way: a field setter followed by post, appendRow, and
    // setCell; the loaded copy keeps the cut text and the declared size.
    void stringsCutAtSize()
    {
        QFETCH(int, size);
        QFETCH(QString, input);
        QFETCH(QString, stored);
        ClientDataSet ds;
        ds.addFieldDef(QStringLiteral("sText"), FieldType::ftString, size);
        ds.createDataSet();
        ds.append();
        ds.field(0).setAsString(input);
        ds.post();
        ds.appendRow({input});
        // Overwrites the row appendRow just added, so setCell is checked on its own.
        ds.setCell(1, 0, input);
        QCOMPARE(ds.cell(0, 0).toString(), stored);
        QCOMPARE(ds.cell(1, 0).toString(), stored);
        ClientDataSet back;
        back.loadFromBytes(ds.saveToBytes());
        back.first();
        QCOMPARE(back.field(0).asString(), stored);
        QCOMPARE(back.fieldDef(0).size, size);
    }

    // Each level's whole saved image is a blob cell in the level above; reading goes down by
    // loading each blob into a fresh dataset.
    void threeLevelsOfNesting()
    {
        ClientDataSet inner;
        inner.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20);
        inner.addFieldDef(QStringLiteral("bData"), FieldType::ftBlob);
        inner.createDataSet();
        inner.appendRow({QStringLiteral("照片"), allBytes()});

        ClientDataSet middle;
        middle.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20);
        middle.addFieldDef(QStringLiteral("bContext"), FieldType::ftBlob);
        middle.createDataSet();
        middle.appendRow({QStringLiteral("第一页"), inner.saveToBytes()});
        // The second page has a null blob, so not every nested cell holds a dataset.
        middle.appendRow({QStringLiteral("第二页"), QVariant()});

        ClientDataSet outer;
        outer.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20);
        outer.addFieldDef(QStringLiteral("bPage"), FieldType::ftBlob);
        outer.createDataSet();
        outer.appendRow({QStringLiteral("工作证"), middle.saveToBytes()});
        const QString path = m_dir.filePath(QStringLiteral("工作证.tml"));
        outer.saveToFile(path);

        ClientDataSet o, m, i;
        o.loadFromFile(path);
        compareDataSets(outer, o);
        m.loadFromBytes(o.fieldByName(QStringLiteral("bPage")).asBytes());
        compareDataSets(middle, m);
        // locate moves the cursor to the matching row, which the following fieldByName reads.
        QVERIFY(m.locate(QStringLiteral("sName"), QStringLiteral("第一页")));
        i.loadFromBytes(m.fieldByName(QStringLiteral("bContext")).asBytes());
        compareDataSets(inner, i);
    }

    // 100000 rows of a name and an integer, checked in the file by SQLite itself, then loaded
    // back.
    void hundredThousandRecords()
    {
        ClientDataSet ds;
        ds.addFieldDef(QStringLiteral("sName"), FieldType::ftString, 20);
        ds.addFieldDef(QStringLiteral("iNo"), FieldType::ftInteger);
        ds.createDataSet();
        const int n = 100000;
        for (int r = 0; r < n; ++r)
            ds.appendRow({QStringLiteral("持卡人%1").arg(r), r});
        const QString path = m_dir.filePath(QStringLiteral("big.DBF"));
        ds.saveToFile(path);

        // An independent reader agrees on the file.
        QCOMPARE(sqliteValue(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(sqliteValue(path, "SELECT count(*) FROM records"), QString::number(n));

        ClientDataSet back;
        back.loadFromFile(path);
        QCOMPARE(back.recordCount(), n);
        qint64 sum = 0;
        for (back.first(); !back.eof(); back.next())
            sum += back.field(1).asInteger();
        // The integers are 0 to n-1, so their sum is n(n-1)/2 = 100000 * 99999 / 2 = 4999950000,
        // more than an int holds; hence qint64.
        QCOMPARE(sum, qint64(n) * (n - 1) / 2);
        // Spot checks: the first row, one in the middle and the last.
        for (int r : {0, 4711, n - 1})
            QCOMPARE(back.cell(r, 0).toString(), QStringLiteral("持卡人%1").arg(r));
    }

    // Records are written as finished pages unless one is too large for a page: SQLite reads
    // either kind whole (integrity check, storage classes) and the store reads back every value.
    void recordPagesForEverySize_data()
    {
        // Number of records to write; the row names give the shape of page tree each count is
        // expected to produce.
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("longText");   // characters of the longest name; 0: short ones
        QTest::newRow("one record") << 1 << 0;
        QTest::newRow("one leaf") << 40 << 0;
        QTest::newRow("two leaves") << 80 << 0;
        QTest::newRow("two levels") << 3000 << 0;
        QTest::newRow("three levels") << 120000 << 0;
        QTest::newRow("nearly a page a record") << 300 << 1580;
        QTest::newRow("a record over a page") << 300 << 1700;
    }

    void recordPagesForEverySize()
    {
        QFETCH(int, records);
        QFETCH(int, longText);
        // Starts from makeTable, then closes and replaces the definitions so the string has no
        // size and long names are not cut.
        ClientDataSet ds = makeTable();
        ds.close();
        ds.clearFieldDefs();
        ds.addFieldDef(QStringLiteral("sName"), FieldType::ftString);
        ds.addFieldDef(QStringLiteral("iNo"), FieldType::ftInteger);
        ds.addFieldDef(QStringLiteral("fScore"), FieldType::ftFloat);
        ds.addFieldDef(QStringLiteral("bPhoto"), FieldType::ftBlob);
        ds.createDataSet();
        // Integers at every width's edges, texts of one to three UTF-8 bytes a character.
        const int edges[] = {0, 1, -1, 127, 128, -128, -129, 32767, 32768, -32768, -32769, 8388607, 8388608,
                             -8388608, -8388609, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
        // Seeded with the record count, so each data row draws the same lengths on every run.
        QRandomGenerator random(records);
        qint64 sum = 0;
        for (int r = 0; r < records; ++r) {
            const int n = edges[r % std::size(edges)];
            // Only the middle record gets the long name, and only when longText is set; the others
            // take 0 to 11 characters.
            const int length = longText && r == records / 2 ? longText : int(random.bounded(12));
            // The four-character pattern mixes three-byte and one-byte UTF-8 characters; it is
            // repeated, cut to length, and followed by the row number so every name differs.
            // Example: length 6 gives two repeats of 8 characters, cut to 6.
            QString name = QStringLiteral("持卡人a").repeated(length / 4 + 1).left(length) + QString::number(r);
            // Every fifth record has a null photo; the others get 0 to 39 bytes, all equal to the
            // row's low byte.
            QVariant photo = r % 5 == 0 ? QVariant() : QVariant(QByteArray(int(random.bounded(40)), char(r)));
            // Each column is null at its own rate (r % 7 == 3, r % 11 == 5, r % 13 == 0), so rows
            // mix null and non-null cells in varying ways.
            ds.appendRow({r % 7 == 3 ? QVariant() : QVariant(name), r % 11 == 5 ? QVariant() : QVariant(n),
                          r % 13 == 0 ? QVariant() : QVariant(r * 0.25), photo});
            // Only non-null integers are added, to match SQL sum(c1), which skips nulls.
            if (r % 11 != 5)
                sum += n;
        }
        const QString path = m_dir.filePath(QStringLiteral("pages.DBF"));
        ds.saveToFile(path);
        QCOMPARE(sqliteValue(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(sqliteValue(path, "SELECT count(*) FROM records"), QString::number(records));
        // The row ids must run without gaps from 1 to the record count.
        QCOMPARE(sqliteValue(path, "SELECT min(rowid) || ' ' || max(rowid) FROM records"),
                 QStringLiteral("1 %1").arg(records));
        // Every cell of c0 to c3 must have the SQLite storage class matching its field type, or be
        // null.
        QCOMPARE(sqliteValue(path, "SELECT count(*) FROM records WHERE typeof(c0) NOT IN ('text', 'null')"
                                   " OR typeof(c1) NOT IN ('integer', 'null') OR typeof(c2) NOT IN ('real', 'null')"
                                   " OR typeof(c3) NOT IN ('blob', 'null')"),
                 QStringLiteral("0"));
        QCOMPARE(sqliteValue(path, "SELECT sum(c1) FROM records"), QString::number(sum));
        ClientDataSet back;
        back.loadFromFile(path);
        compareDataSets(ds, back);
        // Saving the loaded copy must reproduce the file exactly.
        QCOMPARE(back.saveToBytes(), readBytes(path));

        // Cells made ahead for a few records, half or all of them give the same image; so do
        // cells whose records changed afterwards, once those are forgotten from the change on.
        const QByteArray whole = readBytes(path);
        // encodeAhead adds at most 97 records per call until ahead are encoded or it returns
        // false; the condition does all the work. With one record, records / 2 is 0, so that pass
        // saves with no cells made ahead.
        for (const int ahead : {1, records / 2, records}) {
            dataset_codec::RecordCells cells(ds.fieldDefs());
            while (int(cells.count()) < ahead && ds.encodeAhead(cells, std::min(97, ahead - int(cells.count())))) {
            }
            QCOMPARE(ds.saveToBytes(cells), whole);
        }
        // Encodes every record, then changes one integer and drops the cells from that record on.
        // The save must equal a fresh save and differ from the old image, since 4242 is none of
        // the edge values.
        dataset_codec::RecordCells cells(ds.fieldDefs());
        while (ds.encodeAhead(cells, 1000)) {
        }
        const int changed = records / 3;
        ds.setCell(changed, 1, 4242);
        cells.truncate(size_t(changed));
        const QByteArray afterChange = ds.saveToBytes(cells);
        QCOMPARE(afterChange, ds.saveToBytes());
        QCOMPARE(afterChange == whole, false);
    }

    // Whatever is wrong with the file, the message names it and the dataset keeps what it had.
    void badFiles_data()
    {
        // Each row: the bytes to load and a fragment the error message must contain.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");

        ClientDataSet good = makeTable();
        good.appendRow({QStringLiteral("a"), 1, 1.0, QByteArray(20000, 'p')});
        good.appendRow({QStringLiteral("b"), 2, 2.0, QByteArray(30000, 'q')});   // ends in overflow pages
        const QByteArray valid = good.saveToBytes();
        // The image must exceed 8 pages of 4096 bytes, so cutting half of it, or its last 4096
        // bytes, leaves part of the data in place.
        QVERIFY(valid.size() > 8 * 4096);

        QTest::newRow("empty") << QByteArray() << QStringLiteral("文件为空");
        QTest::newRow("text") << QByteArray("sName,iAge\r\n张三,30\r\n") << QStringLiteral("不是本系统的数据集文件");
        // 8192 random bytes from a fixed seed, written as 2048 32-bit words.
        QByteArray noise(8192, '\0');
        QRandomGenerator rng(7);
        rng.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::newRow("noise") << noise << QStringLiteral("不是本系统的数据集文件");
        QTest::newRow("header only") << valid.left(100) << QStringLiteral("不是本系统的数据集文件");
        QTest::newRow("truncated mid-page") << valid.left(valid.size() / 2 + 100) << QStringLiteral("损坏");
        QTest::newRow("truncated at a page") << valid.left(valid.size() - 4096) << QStringLiteral("损坏");
        QByteArray damaged = valid;
        // Overwrites the second 4096-byte block with 0xff bytes.
        damaged.replace(4096, 4096, QByteArray(4096, '\xff'));
        QTest::newRow("damaged page") << damaged << QStringLiteral("");

        // Other SQLite databases: someone else's, and one of ours from a newer version.
        const QString foreign = m_dir.filePath(QStringLiteral("foreign.db"));
        const QString newer = m_dir.filePath(QStringLiteral("newer.db"));
        QFile::remove(foreign);
        QVERIFY(sqliteValue(foreign, "select 1").isEmpty());   // file not there yet
        sqlite3 *db = nullptr;
        // sqlite3_open creates the file if it is missing, unlike the helper above.
        sqlite3_open(foreign.toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE people(name TEXT); INSERT INTO people VALUES('x');", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QTest::newRow("foreign database") << readBytes(foreign) << QStringLiteral("不是本系统的数据集文件");
        QVERIFY(writeBytes(newer, valid));
        // Gives an otherwise valid image a version number of 99 in its meta table.
        sqliteValue(newer, "UPDATE meta SET value = 99 WHERE key = 'version' RETURNING value");
        QTest::newRow("newer version") << readBytes(newer) << QStringLiteral("不支持的格式版本 99");
    }
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Two records with the cursor on the last; the copy taken next is what every failed load
        // must leave in place.
        ClientDataSet ds = makeTable();
        ds.appendRow({QStringLiteral("old"), 7, 0.5, QByteArray("kept")});
        ds.appendRow({QStringLiteral("older"), 8, 0.25, QVariant()});
        ds.last();
        const ClientDataSet before = ds;

        const QString path = m_dir.filePath(QStringLiteral("坏的.DBF"));
        QVERIFY(writeBytes(path, bytes));
        try {
            ds.loadFromFile(path);
            QFAIL("loaded");
        } catch (const KartovoError &e) {
            // A file error must name the path and the expected reason; afterwards the dataset is
            // unchanged, still active and still on row 1.
            QVERIFY2(e.message().contains(path) && e.message().contains(reason), qPrintable(e.message()));
        }
        compareDataSets(before, ds);
        QCOMPARE(ds.recNo(), 1);
        QVERIFY(ds.active());

        try {
            ds.loadFromBytes(bytes);
            QFAIL("loaded");
        } catch (const KartovoError &e) {
            // Errors from bytes name the stream instead of a path.
            QVERIFY2(e.message().contains(QStringLiteral("数据流")), qPrintable(e.message()));
        }
        compareDataSets(before, ds);
    }

    void missingFileAndUnwritableTarget()
    {
        ClientDataSet ds = makeTable();
        const QString missing = m_dir.filePath(QStringLiteral("none.DBF"));
        // A file that does not exist throws on load.
        QVERIFY_THROWS_EXCEPTION(KartovoError, ds.loadFromFile(missing));
        const QString noFolder = m_dir.filePath(QStringLiteral("no/such/t.DBF"));
        try {
            // Saving into a folder that does not exist throws, and the message names the target
            // path.
            ds.saveToFile(noFolder);
            QFAIL("saved");
        } catch (const KartovoError &e) {
            QVERIFY2(e.message().contains(noFolder), qPrintable(e.message()));
        }
    }

    void saveOverwrites()
    {
        const QString path = m_dir.filePath(QStringLiteral("t.DBF"));
        ClientDataSet ds = makeTable();
        ds.appendRow({QStringLiteral("one"), 1, 1.0, QVariant()});
        ds.saveToFile(path);
        // The second save replaces the file's contents: no records, all four definitions kept.
        ds.emptyDataSet();
        ds.saveToFile(path);
        ClientDataSet back;
        back.loadFromFile(path);
        QCOMPARE(back.recordCount(), 0);
        QCOMPARE(back.fieldCount(), 4);
    }
};

// QTEST_GUILESS_MAIN runs the cases without a GUI application; the moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TestDataSetFiles)
#include "tst_DataSetFiles.moc"
