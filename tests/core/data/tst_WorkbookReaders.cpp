// The .xlsx, .xls and .csv readers against workbooks written by openpyxl and xlwt, packages
// put together by hand for what those writers never produce, and damaged or hostile files.
#include "data/WorkbookFormat.h"
#include "data/WorkbookReader.h"
#include "common/Error.h"
#include "support_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Rows = QList<QStringList>;

// The sheet's data rows, each padded to the number of columns.
Rows dataRows(const WorkbookSheet &sheet)
{
    // Reads every column index through value() rather than copying the stored row, so each
    // returned row has exactly columns.size() entries and missing trailing cells come back as
    // empty strings.
    Rows rows;
    // The index is size_t because rows is compared with size() and tested with empty() elsewhere;
    // it is narrowed to int only for the value() call.
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        QStringList r;
        for (int c = 0; c < sheet.columns.size(); ++c)
            r << sheet.value(int(i), c);
        rows << r;
    }
    return rows;
}

// Writes two workbooks, to argv[1] and argv[2]. The first sheet leaves row 4 empty and row 5
// sparse, which is why the expected table has an all-empty third row. It stores 0.1 + 0.2, which
// must read back as "0.3", and gives E5 a thousands format that must not appear in the text. The
// second sheet starts at B3 and leaves C3 blank. The second workbook uses the 1904 epoch.
const char *kOpenpyxlScript = R"PY(
import sys, datetime, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "学生"
ws.append(["学号", "姓名", "分数", "生日", "入学", "到校", "在读", "备注"])
ws.append([20230001, "张三", 95.5, datetime.date(2005, 3, 1), datetime.datetime(2023, 9, 1, 8, 30),
           datetime.time(7, 45, 10), True, "甲"])
ws.append([20230002, "李四·Ünï", 0.1 + 0.2, datetime.date(2004, 12, 31), None, None, False, None])
ws["D3"].number_format = 'yyyy"年"m"月"d"日"'
ws["A5"] = -12.25
ws["C5"] = 1.5e20
ws["E5"] = 45000.75
ws["E5"].number_format = "#,##0.00"
ws["H5"] = "  空格  "
ws2 = wb.create_sheet("第二页")
ws2["B3"] = "编号"
ws2["D3"] = "名称"
ws2["B4"] = 7
ws2["D4"] = "七"
ws2["C6"] = "only"
wb.save(sys.argv[1])

mac = openpyxl.Workbook()
mac.epoch = CALENDAR_MAC_1904
ws = mac.active
ws.append(["日期", "时刻"])
ws.append([datetime.date(2020, 2, 29), datetime.datetime(1904, 1, 1, 12, 0)])
mac.save(sys.argv[2])
)PY";

// Writes only a BIFF .xls to argv[1]. Dates, datetimes and times each get an explicit format,
// since xlwt stores them as plain serial numbers. The second row stops after column C, so its last
// three cells must read back empty.
const char *kXlwtScript = R"PY(
import sys, datetime, xlwt

wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("学生")
for c, h in enumerate(["学号", "姓名", "分数", "生日", "入学", "到校"]):
    ws.write(0, c, h)
ds = xlwt.easyxf(num_format_str="YYYY-MM-DD")
dts = xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS")
ts = xlwt.easyxf(num_format_str="HH:MM:SS")
ws.write(1, 0, 20230001)
ws.write(1, 1, "张三")
ws.write(1, 2, 95.5)
ws.write(1, 3, datetime.date(2005, 3, 1), ds)
ws.write(1, 4, datetime.datetime(2023, 9, 1, 8, 30), dts)
ws.write(1, 5, datetime.time(7, 45, 10), ts)
ws.write(2, 0, 20230002)
ws.write(2, 1, "李四")
ws.write(2, 2, 0.1 + 0.2)
ws2 = wb.add_sheet("第二页")
ws2.write(0, 0, "编号")
ws2.write(1, 0, 7)
ws2.write(1, 1, "七")
wb.save(sys.argv[1])
)PY";

// A package as Excel writes it, with what openpyxl cannot write: inline strings, rich-text
// runs with a phonetic reading, "_xHHHH_" escapes, cells without references, the 1904 date
// system, sheet order from workbook.xml (not from part names) and an absolute target.
QList<std::pair<QString, QByteArray>> handMadePackage(const QByteArray &sheetB, const QByteArray &sheetA)
{
    // Both namespace declarations are spliced into workbook.xml, sharedStrings.xml and styles.xml,
    // so r:id resolves in workbook.xml.
    const QByteArray ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The first argument lands in sheet2.xml, which workbook.xml lists first under the name B表.
    // readSheet(0) therefore reads whatever sheet a caller passes first, and callers in damaged()
    // and limits() use this to put the sheet under test there.
    return {
        {QStringLiteral("[Content_Types].xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns + "><workbookPr date1904=\"1\"/><sheets>"
         "<sheet name=\"B表\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"A表\" sheetId=\"1\" r:id=\"rId1\"/>"
         "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId4\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst " + ns + " count=\"3\" uniqueCount=\"3\">"
         "<si><t>名称</t></si>"
         "<si><r><t xml:space=\"preserve\">加 </t></r><r><rPr><b/><sz val=\"11\"/></rPr><t>粗</t></r>"
         "<rPh sb=\"0\" eb=\"1\"><t>ジャ</t></rPh></si>"
         "<si><t>a_x000A_b</t></si></sst>"},
        {QStringLiteral("xl/styles.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet " + ns + ">"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"22\"/></cellStyleXfs>"
         "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs>"
         "</styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetA},
        {QStringLiteral("xl/worksheets/sheet2.xml"), sheetB},
    };
}

// Wraps row elements in a worksheet with the main namespace and a sheetData element, leaving out
// dimension and column info.
QByteArray sheetXml(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>" + rows + "</sheetData></worksheet>";
}

// Header row: shared string 0, an inline string, shared string 1 (two runs plus a phonetic reading
// that must be dropped to give "加 粗") and a formula whose cached text is read. The data row has no
// cell references after A2, so cells are placed in order. It holds an "_x000A_" escape, rich
// inline runs, style 1 (numFmtId 14, a date) on serial 1, which the 1904 system makes 1904-01-02,
// and an error value kept as text.
const QByteArray kHandSheetB = sheetXml(
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>内联</t></is></c>"
    "<c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"str\"><f>A1</f><v>公式</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c t=\"inlineStr\"><is><r><t>富</t></r><r><rPr><i/></rPr><t>文本</t></r></is></c>"
    "<c s=\"1\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c></row>");
// A single boolean cell, so the sheet has the header "TRUE" and no data rows.
const QByteArray kHandSheetA = sheetXml("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c></row>");

} // namespace

// Each slot is a separate Qt Test function. initTestCase runs once before them and fills the
// fixture paths the others read or skip on.
class TestWorkbookReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void xlsxFromOpenpyxl();
    void xlsxHandMade();
    void xlsFromXlwt();
    void csv_data();
    void csv();
    void damaged_data();
    void damaged();
    void limits_data();
    void limits();
    void fileKinds();
    void formatting_data();
    void formatting();

private:
    // Every file a test writes goes inside the temporary directory, which is removed with the
    // object.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Interpreter that has openpyxl, or empty when findPython finds none, which leaves m_xlsx and
    // m_xlsx1904 empty.
    QString m_python;
    QString m_xlwtPython;
    QTemporaryDir m_dir;
    // Generated workbook paths, empty when their generator was missing. The tests that need them
    // skip, and damaged() skips the rows that cut them.
    QString m_xlsx, m_xlsx1904, m_xls;
};

void TestWorkbookReaders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The two modules are looked up separately, so one missing package skips only the tests that
    // depend on it.
    m_python = findPython({QStringLiteral("openpyxl")});
    m_xlwtPython = findPython({QStringLiteral("xlwt")});
    QString error;
    if (!m_python.isEmpty()) {
        // The non-ASCII file name also exercises opening paths outside ASCII.
        m_xlsx = path(QStringLiteral("学生.xlsx"));
        m_xlsx1904 = path(QStringLiteral("mac.xlsx"));
        QVERIFY2(runPython(m_python, QString::fromUtf8(kOpenpyxlScript), {m_xlsx, m_xlsx1904}, &error), qPrintable(error));
    }
    if (!m_xlwtPython.isEmpty()) {
        m_xls = path(QStringLiteral("学生.xls"));
        QVERIFY2(runPython(m_xlwtPython, QString::fromUtf8(kXlwtScript), {m_xls}, &error), qPrintable(error));
    }
}

void TestWorkbookReaders::xlsxFromOpenpyxl()
{
    if (m_xlsx.isEmpty())
        QSKIP("python3 with openpyxl is not installed (Debian package python3-openpyxl)");
    auto reader = OpenWorkbook(m_xlsx);
    QCOMPARE(reader->sheetNames(), QStringList({QStringLiteral("学生"), QStringLiteral("第二页")}));

    // The header is worksheet row 1, so rowNumber(0) is 2 for the first data row.
    const WorkbookSheet s = reader->readSheet(0);
    QCOMPARE(s.name, QStringLiteral("学生"));
    QCOMPARE(s.columns, QStringList({"学号", "姓名", "分数", "生日", "入学", "到校", "在读", "备注"}));
    const Rows expected{
        {"20230001", "张三", "95.5", "2005-03-01", "2023-09-01 08:30:00", "07:45:10", "TRUE", "甲"},
        {"20230002", "李四·Ünï", "0.3", "2004-12-31", "", "", "FALSE", ""},
        {"", "", "", "", "", "", "", ""},
        {"-12.25", "", "1.5E+20", "", "45000.75", "", "", "  空格  "},
    };
    QCOMPARE(dataRows(s), expected);
    QCOMPARE(s.rowNumber(0), 2);

    // The used range of the second sheet starts at B3; an empty title is named by position.
    const WorkbookSheet s2 = reader->readSheet(QStringLiteral("第二页"));
    // Used range B..D gives B title 编号, C no title, so position 2 within the range yields "F2",
    // and D 名称. Row 5 is blank and row 6 holds C6.
    QCOMPARE(s2.columns, QStringList({"编号", "F2", "名称"}));
    QCOMPARE(dataRows(s2), Rows({{"7", "", "七"}, {"", "", ""}, {"", "only", ""}}));
    QCOMPARE(s2.rowNumber(0), 4);

    // Both cells must come out as in the 1900 file, so the epoch is read from the workbook rather
    // than assumed.
    const WorkbookSheet mac = OpenWorkbook(m_xlsx1904)->readSheet(0);
    QCOMPARE(dataRows(mac), Rows({{"2020-02-29", "1904-01-01 12:00:00"}}));
}

void TestWorkbookReaders::xlsxHandMade()
{
    const QString file = path(QStringLiteral("hand.xlsx"));
    // Sheet names must follow workbook.xml order, B表 then A表, even though A表 has the lower sheetId
    // and part number.
    QVERIFY(writeZip(file, handMadePackage(kHandSheetB, kHandSheetA)));
    auto reader = OpenWorkbook(file);
    QCOMPARE(reader->sheetNames(), QStringList({QStringLiteral("B表"), QStringLiteral("A表")}));
    const WorkbookSheet b = reader->readSheet(0);
    QCOMPARE(b.columns, QStringList({"名称", "内联", "加 粗", "公式"}));
    QCOMPARE(dataRows(b), Rows({{"a\nb", "富文本", "1904-01-02", "#N/A"}}));
    const WorkbookSheet a = reader->readSheet(1);
    QCOMPARE(a.columns, QStringList({"TRUE"}));
    QVERIFY(a.rows.empty());
}

void TestWorkbookReaders::xlsFromXlwt()
{
    if (m_xls.isEmpty())
        QSKIP("python3 with xlwt is not installed (Debian package python3-xlwt)");
    auto reader = OpenWorkbook(m_xls);
    QCOMPARE(reader->sheetNames(), QStringList({QStringLiteral("学生"), QStringLiteral("第二页")}));
    const WorkbookSheet s = reader->readSheet(0);
    QCOMPARE(s.columns, QStringList({"学号", "姓名", "分数", "生日", "入学", "到校"}));
    QCOMPARE(dataRows(s), Rows({{"20230001", "张三", "95.5", "2005-03-01", "2023-09-01 08:30:00", "07:45:10"},
                                {"20230002", "李四", "0.3", "", "", ""}}));
    const WorkbookSheet s2 = reader->readSheet(1);
    // Only A1 has a title on the second .xls sheet, so the column B that B2 occupies is named by
    // position.
    QCOMPARE(s2.columns, QStringList({"编号", "F2"}));
    QCOMPARE(dataRows(s2), Rows({{"7", "七"}}));
}

void TestWorkbookReaders::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<Rows>("rows");

    // The sheet name is taken from the file base name, so every row expects 名单. The cases vary
    // encoding, separator, line breaks and quoting independently.
    QTest::newRow("UTF-8 with BOM, comma, CRLF")
        << QByteArray("\xEF\xBB\xBF学号,姓名\r\n1,张三\r\n2,李四\r\n")
        << QStringList{"学号", "姓名"} << Rows{{"1", "张三"}, {"2", "李四"}};
    QTest::newRow("UTF-8 without BOM, semicolon, no final break")
        << QByteArray("名称;数量;备注\n苹果;3;\n梨;;好")
        << QStringList{"名称", "数量", "备注"} << Rows{{"苹果", "3", ""}, {"梨", "", "好"}};
    QTest::newRow("GB18030, tab")
        << QByteArray("\xD1\xA7\xBA\xC5\t\xD0\xD5\xC3\xFB\n1\t\xD5\xC5\xC8\xFD\n")
        << QStringList{"学号", "姓名"} << Rows{{"1", "张三"}};
    QTest::newRow("quotes: separators, doubled quotes, line breaks")
        << QByteArray("名称,备注\r\n\"a,b\",\"他说\"\"好\"\"\r\n第二行\"\r\n\"\",x\r\n")
        << QStringList{"名称", "备注"} << Rows{{"a,b", "他说\"好\"\n第二行"}, {"", "x"}};
    // 张三;1,5 has one semicolon and one comma, and the header settles the choice: both lines must
    // split on semicolons, keeping "1,5" whole.
    QTest::newRow("semicolon beats the comma inside values")
        << QByteArray("姓名;金额\n张三;1,5\n") << QStringList{"姓名", "金额"} << Rows{{"张三", "1,5"}};
    // A leading blank line is skipped, the untitled first column becomes F1 and trailing blank
    // lines add no rows.
    QTest::newRow("blank lines around, empty title")
        << QByteArray("\n,名称\n1,x\n\n\n") << QStringList{"F1", "名称"} << Rows{{"1", "x"}};
    // The explicit length 16 is needed because the literal holds NUL bytes, which would otherwise
    // end the array at the first one. Note there is no final line break.
    QTest::newRow("UTF-16 with BOM")
        << QByteArray("\xFF\xFE" "a\0,\0b\0\n\0" "1\0,\0" "2\0", 16)
        << QStringList{"a", "b"} << Rows{{"1", "2"}};
    // An empty file still opens as one sheet, with no columns and no rows.
    QTest::newRow("empty file") << QByteArray() << QStringList{} << Rows{};
}

void TestWorkbookReaders::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, columns);
    QFETCH(Rows, rows);
    const QString file = path(QStringLiteral("名单.csv"));
    QVERIFY(writeBytes(file, bytes));
    auto reader = OpenWorkbook(file);
    QCOMPARE(reader->sheetNames(), QStringList{QStringLiteral("名单")});
    const WorkbookSheet s = reader->readSheet(0);
    QCOMPARE(s.columns, columns);
    QCOMPARE(dataRows(s), rows);
}

void TestWorkbookReaders::damaged_data()
{
    QTest::addColumn<QString>("name");
    // Besides a path, source can be one of the keywords zip, badxml, badindex, pastlast or none,
    // handled in damaged().
    QTest::addColumn<QString>("source");   // a generated workbook to cut, or empty
    QTest::addColumn<QByteArray>("bytes");

    // The length is given explicitly because the bytes contain NULs.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);
    // m_xls and m_xlsx are empty when their generator was missing. These rows then reach damaged()
    // with empty source and bytes and skip there.
    QTest::newRow("truncated xls") << "cut.xls" << m_xls << QByteArray();
    QTest::newRow("picture named xls") << "picture.xls" << QString() << png;
    // libfreexl frees memory it never allocated while opening this file.
    QFile crasher(qEnvironmentVariable("KARTOVO_SOURCE_DIR") + QStringLiteral("/fuzz/regressions/xls/freexl-invalid-free.xls"));
    QVERIFY(crasher.open(QIODevice::ReadOnly));
    QTest::newRow("xls that crashes libfreexl") << "crasher.xls" << QString() << crasher.readAll();
    QTest::newRow("truncated xlsx") << "cut.xlsx" << m_xlsx << QByteArray();
    QTest::newRow("text named xlsx") << "text.xlsx" << QString() << QByteArray("学号,姓名\n1,张三\n");
    QTest::newRow("zip without workbook") << "other.xlsx" << QStringLiteral("zip") << QByteArray();
    QTest::newRow("broken sheet XML") << "broken.xlsx" << QStringLiteral("badxml") << QByteArray();
    QTest::newRow("shared string out of range") << "badindex.xlsx" << QStringLiteral("badindex") << QByteArray();
    QTest::newRow("shared string one past the last") << "pastlast.xlsx" << QStringLiteral("pastlast") << QByteArray();
    QTest::newRow("zip named csv") << "zip.csv" << QStringLiteral("zip") << QByteArray();
    QTest::newRow("missing file") << "none.xlsx" << QStringLiteral("none") << QByteArray();
}

void TestWorkbookReaders::damaged()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(QByteArray, bytes);
    const QString file = path(name);
    // Each keyword builds its damaged file differently. The final branches either halve a
    // generated workbook or write the given bytes verbatim.
    if (source == QLatin1String("zip")) {
        QVERIFY(writeZip(file, {{QStringLiteral("hello.txt"), QByteArray("hello")}}));
    } else if (source == QLatin1String("badxml")) {
        // Only the first half of sheet B's XML is kept, so its elements are left unclosed.
        QVERIFY(writeZip(file, handMadePackage(kHandSheetB.left(kHandSheetB.size() / 2), kHandSheetA)));
    } else if (source == QLatin1String("badindex")) {
        // The package has three shared strings, so index 99 is far past the end, while pastlast
        // tests the off-by-one boundary.
        QVERIFY(writeZip(file, handMadePackage(sheetXml("<row><c t=\"s\"><v>99</v></c></row>"), kHandSheetA)));
    } else if (source == QLatin1String("pastlast")) {
        // The hand-made package holds three shared strings, 0 to 2.
        QVERIFY(writeZip(file, handMadePackage(sheetXml("<row><c t=\"s\"><v>3</v></c></row>"), kHandSheetA)));
    } else if (source == QLatin1String("none")) {
        // nothing written
    } else if (!source.isEmpty() || bytes.isEmpty()) {
        // An empty source with empty bytes means the workbook to cut was never generated.
        if (source.isEmpty())
            QSKIP("the workbook to cut needs python3 with openpyxl and xlwt");
        QFile in(source);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        // Keeping the first half of the file cuts the zip central directory or the BIFF streams.
        QVERIFY(writeBytes(file, all.left(all.size() / 2)));
    } else {
        QVERIFY(writeBytes(file, bytes));
    }
    // An empty message means the file was read without error. The message must also name the file
    // so users can tell which one failed.
    const QString message = readError(file);
    QVERIFY2(!message.isEmpty(), "a damaged file was read without complaint");
    QVERIFY2(message.contains(name), qPrintable(message));
}

void TestWorkbookReaders::limits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("sheet");     // xlsx sheet XML, or the CSV text
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("maxCells");
    QTest::addColumn<QString>("expected");

    // 400 rows push the sheet XML far past the 4096-byte unpacked limit of the first row below.
    QByteArray manyRows;
    for (int r = 1; r <= 400; ++r)
        manyRows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r) + "</v></c></row>";
    QTest::newRow("xlsx parts beyond the unpacked limit") << "big.xlsx" << sheetXml(manyRows) << 4096 << 1048576 << 25'000'000 << "MB";
    // Row 1048577 is one past the maxRows limit given.
    QTest::newRow("xlsx row beyond 1048576") << "tall.xlsx"
        << sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1048577\"><c r=\"A1048577\"><v>2</v></c></row>")
        << 200 * 1024 * 1024 << 1048576 << 25'000'000 << "1048576";
    // XFD is column 16384 (24×676 + 6×26 + 4), so XFE is 16385, one past the limit.
    QTest::newRow("xlsx column beyond XFD") << "wide.xlsx" << sheetXml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")
        << 200 * 1024 * 1024 << 1048576 << 25'000'000 << "16384";
    // A1 to ZZ2000 spans 702 columns × 2000 rows = 1,404,000 cells against a 1000-cell limit,
    // though only two cells exist.
    QTest::newRow("xlsx cells far apart") << "sparse.xlsx"
        << sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2000\"><c r=\"ZZ2000\"><v>2</v></c></row>")
        << 200 * 1024 * 1024 << 1048576 << 1000 << "过大";
    // Five lines against a row limit of 4. 5000 bytes against a 1024-byte limit in the next row.
    QTest::newRow("csv rows beyond the limit") << "tall.csv" << QByteArray("a\n1\n2\n3\n4\n") << 1024 << 4 << 25'000'000 << "4";
    QTest::newRow("csv beyond the size limit") << "big.csv" << QByteArray(5000, 'x') << 1024 << 1048576 << 25'000'000 << "MB";
}

void TestWorkbookReaders::limits()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, sheet);
    QFETCH(int, maxBytes);
    QFETCH(int, maxRows);
    QFETCH(int, maxCells);
    QFETCH(QString, expected);
    const QString file = path(name);
    // CSV text is written raw. Sheet XML becomes the first sheet of the hand-made package, so the
    // limit trips on the sheet that readSheet(0) would read.
    if (name.endsWith(QLatin1String(".csv")))
        QVERIFY(writeBytes(file, sheet));
    else
        QVERIFY(writeZip(file, handMadePackage(sheet, kHandSheetA)));
    WorkbookLimits limits;
    limits.maxUnpackedBytes = maxBytes;
    limits.maxRows = maxRows;
    limits.maxCells = maxCells;
    const QString message = readError(file, limits);
    // The message must name the file and carry the fragment that identifies which limit was
    // exceeded.
    QVERIFY2(message.contains(name) && message.contains(expected), qPrintable(message));
}

void TestWorkbookReaders::fileKinds()
{
    // The extension picks the reader whatever its letter case; other kinds are refused.
    const QString upper = path(QStringLiteral("HAND.XLSX"));
    QVERIFY(writeZip(upper, handMadePackage(kHandSheetB, kHandSheetA)));
    QCOMPARE(OpenWorkbook(upper)->sheetNames().size(), 2);
    const QString csv = path(QStringLiteral("LIST.CSV"));
    QVERIFY(writeBytes(csv, "a,b\n"));
    QCOMPARE(OpenWorkbook(csv)->readSheet(0).columns, QStringList({"a", "b"}));
    const QString text = path(QStringLiteral("list.txt"));
    QVERIFY(writeBytes(text, "a,b\n"));
    // A .txt file is refused with an error naming it, although its content is valid CSV.
    QVERIFY(readError(text).contains(QStringLiteral("list.txt")));
    QVERIFY(WorkbookFileFilter().contains(QStringLiteral("*.xlsx")));
}

void TestWorkbookReaders::formatting_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Format codes: only real date and time letters count.
    QTest::newRow("General") << "kind" << "General" << "number";
    QTest::newRow("exponent") << "kind" << "0.00E+00" << "number";
    QTest::newRow("colour, negative section") << "kind" << "#,##0_);[Red](#,##0)" << "number";
    // A quoted literal and a backslash-escaped letter hide d and y, so both codes stay plain
    // numbers.
    QTest::newRow("quoted d") << "kind" << "0\" days\"" << "number";
    QTest::newRow("escaped y") << "kind" << "0\\y" << "number";
    // The [$-804] locale prefix is skipped before the date letters are looked for.
    QTest::newRow("Chinese date with locale") << "kind" << "[$-804]yyyy\"年\"m\"月\"d\"日\"" << "date";
    QTest::newRow("month only") << "kind" << "mmm" << "date";
    QTest::newRow("AM/PM") << "kind" << "h:mm AM/PM" << "time";
    // m next to s is minutes, not month, so this code is a time, not a date.
    QTest::newRow("minutes and seconds") << "kind" << "mm:ss" << "time";
    QTest::newRow("elapsed hours") << "kind" << "[h]:mm" << "time";
    QTest::newRow("date and time") << "kind" << "yyyy/m/d h:mm" << "datetime";

    // Built-in format ids, which a cell's style names without a code.
    QTest::newRow("id 0 General") << "id" << "0" << "number";
    QTest::newRow("id 14 m/d/yyyy") << "id" << "14" << "date";
    QTest::newRow("id 17 mmm-yy") << "id" << "17" << "date";
    QTest::newRow("id 18 h:mm AM/PM") << "id" << "18" << "time";
    QTest::newRow("id 22 m/d/yyyy h:mm") << "id" << "22" << "datetime";

    // General numbers.
    QTest::newRow("sum with binary error") << "general" << "0.30000000000000004" << "0.3";
    QTest::newRow("integer") << "general" << "1234567890123" << "1234567890123";
    QTest::newRow("negative decimal") << "general" << "-12.25" << "-12.25";
    // 123456789.123456789 keeps 15 significant digits, 9 before the point and 6 after, rounding to
    // 123456789.123457.
    QTest::newRow("15 significant digits") << "general" << "123456789.123456789" << "123456789.123457";
    QTest::newRow("large") << "general" << "1e20" << "1E+20";
    QTest::newRow("tiny") << "general" << "1.5e-12" << "1.5E-12";

    // Serials of the 1900 system around Excel's phantom leap day, and of the 1904 system.
    QTest::newRow("serial 1") << "1900" << "1" << "1900-01-01";
    QTest::newRow("serial 59") << "1900" << "59" << "1900-02-28";
    // Serial 60 maps to the nonexistent 1900-02-29, and later serials stay aligned with it.
    QTest::newRow("serial 60") << "1900" << "60" << "1900-02-29";
    QTest::newRow("serial 61") << "1900" << "61" << "1900-03-01";
    QTest::newRow("serial 45000") << "1900" << "45000" << "2023-03-15";
    QTest::newRow("1904 serial 0") << "1904" << "0" << "1904-01-01";
    // 0.99999999 days is 86399.999 s, which rounds to 86400 and wraps to 00:00:00 instead of
    // 23:59:60.
    QTest::newRow("rounded to the second") << "time" << "0.99999999" << "00:00:00";
    // A serial outside the supported range yields empty text.
    QTest::newRow("out of range") << "1900" << "3000000" << "";
}

void TestWorkbookReaders::formatting()
{
    QFETCH(QString, what);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The enum's integer value indexes these words, in the order number, date, time, datetime.
    static const char *names[] = {"number", "date", "time", "datetime"};
    if (what == QLatin1String("kind")) {
        QCOMPARE(QString::fromLatin1(names[int(FormatCodeKind(input))]), expected);
    } else if (what == QLatin1String("id")) {
        QCOMPARE(QString::fromLatin1(names[int(BuiltInFormatKind(input.toInt()))]), expected);
    } else if (what == QLatin1String("general")) {
        QCOMPARE(GeneralNumberText(input.toDouble()), expected);
    } else {
        // Rows tagged "1900", "1904" and "time" all take this path. Only "time" asks for a time,
        // and only "1904" switches the epoch.
        const CellFormatKind kind = what == QLatin1String("time") ? CellFormatKind::Time : CellFormatKind::Date;
        QCOMPARE(SerialDateText(input.toDouble(), kind, what == QLatin1String("1904")), expected);
    }
}

// Runs the tests under a core application without a GUI. The moc include that follows is required
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestWorkbookReaders)
#include "tst_WorkbookReaders.moc"
