// The OpenDocument reader against spreadsheets written by odfpy (an independent writer) and by
// LibreOffice itself (cell-exact against the .xlsx it was made from): value types, repeated
// rows and columns, merged cells, paragraphs and spans, the flat form, and hostile files.
#include "data/WorkbookReader.h"
#include "common/Error.h"
#include "support_fixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A Python script for odfpy. It writes the document as a zipped file to the first argument and,
// when a second path is given, as flat XML there. The rows cover the value types, a cell made of a
// line break, a span and a second paragraph, a run of spaces, a repeated cell, a two-column merge
// on a row repeated twice, and a very large repeated empty tail.
const char kOdfpyScript[] = R"PY(
import sys
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableRow, TableCell, CoveredTableCell
from odf.text import P, Span, S, LineBreak
doc = OpenDocumentSpreadsheet()
t = Table(name="名单")
def row(cells, repeat=None):
    r = TableRow(numberrowsrepeated=repeat) if repeat else TableRow()
    for c in cells:
        r.addElement(c)
    t.addElement(r)
def text(s, **kw):
    c = TableCell(valuetype="string", **kw); c.addElement(P(text=s)); return c
row([text(h) for h in ["姓名","工号","入职","时间","比例","工资","备注","在职"]])
c_note = TableCell(valuetype="string"); p = P(text="第一行"); p.addElement(LineBreak()); p.addText("第二"); sp = Span(text="行"); p.addElement(sp); c_note.addElement(p); p2 = P(text="另一段"); c_note.addElement(p2)
row([text("张三"), TableCell(valuetype="float", value="1001"), TableCell(valuetype="date", datevalue="2024-03-01"),
     TableCell(valuetype="time", timevalue="PT08H30M05S"), TableCell(valuetype="percentage", value="0.25"),
     TableCell(valuetype="currency", currency="CNY", value="1234.5"), c_note, TableCell(valuetype="boolean", booleanvalue="true")])
c_sp = TableCell(valuetype="string"); p = P(text="a"); p.addElement(S(c=3)); p.addText("b"); c_sp.addElement(p)
row([text("李四"), text("重复", numbercolumnsrepeated=2), TableCell(valuetype="date", datevalue="2024-03-01T14:05:00"), c_sp])
row([text("合并", numbercolumnsspanned=2), CoveredTableCell(), text("后")], repeat=2)
row([TableCell(numbercolumnsrepeated=1024)], repeat=1048000)
doc.spreadsheet.addElement(t)
t2 = Table(name="第二表"); r = TableRow(); r.addElement(text("只有")); t2.addElement(r); doc.spreadsheet.addElement(t2)
doc.save(sys.argv[1])
if len(sys.argv) > 2:
    open(sys.argv[2], "wb").write(doc.xml())
)PY";

// A workbook for LibreOffice to convert: the kinds of value an office sheet holds, blanks
// between them, a cell of two lines, and a second sheet that starts away from A1.
const char kOpenpyxlScript[] = R"PY(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "名单"
ws.append(["学号", "姓名", "分数", "生日", "入学", "在读", "备注"])
ws.append([20230001, "张三", 95.5, datetime.date(2005, 3, 1), datetime.datetime(2023, 9, 1, 8, 30), True, "第一行\n第二行"])
ws.append([20230002, "李四·Ünï", -0.125, datetime.date(2004, 12, 31), None, False, None])
ws.append([None, "王五", 1234567.5, None, datetime.datetime(2024, 2, 29, 0, 0), None, "  空格  "])
ws2 = wb.create_sheet("第二页")
ws2["B3"] = "编号"
ws2["C3"] = "名称"
ws2["B4"] = 7
ws2["C4"] = "七"
wb.save(sys.argv[1])
)PY";

// Lists the header row, then every data row read through value() for each header column, so the
// sheets from two readers can be compared with a single QCOMPARE.
QList<QStringList> cellsOf(const WorkbookSheet &sheet)
{
    QList<QStringList> rows{sheet.columns};
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        QStringList r;
        for (int c = 0; c < sheet.columns.size(); ++c)
            r << sheet.value(int(i), c);
        rows << r;
    }
    return rows;
}

} // namespace

class TestWorkbookOds : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_python;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // findPython is given the modules that must be importable; an empty result makes the odfpy
        // test skip itself.
        m_python = findPython({QStringLiteral("odf")});
    }

    // Both forms of the same document give the same cells.
    void fromOdfpy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("ods") << QStringLiteral("名单.ods");
        QTest::newRow("fods") << QStringLiteral("名单.FODS");
    }

    void fromOdfpy()
    {
        if (m_python.isEmpty())
            QSKIP("python3 with odfpy is not installed (Debian package python3-odf)");
        QFETCH(QString, file);
        const QString ods = m_dir.filePath(QStringLiteral("名单.ods"));
        const QString fods = m_dir.filePath(QStringLiteral("名单.FODS"));
        // Only the first data row runs the script, and that run writes both forms.
        if (!QFileInfo::exists(ods)) {
            QString error;
            QVERIFY2(runPython(m_python, QString::fromUtf8(kOdfpyScript), {ods, fods}, &error), qPrintable(error));
        }
        auto reader = OpenWorkbook(m_dir.filePath(file));
        QCOMPARE(reader->sheetNames(), (QStringList{QStringLiteral("名单"), QStringLiteral("第二表")}));
        const WorkbookSheet s = reader->readSheet(0);
        QCOMPARE(s.columns, (QStringList{QStringLiteral("姓名"), QStringLiteral("工号"), QStringLiteral("入职"), QStringLiteral("时间"),
                                         QStringLiteral("比例"), QStringLiteral("工资"), QStringLiteral("备注"), QStringLiteral("在职")}));
        // The million empty rows the writer repeats at the end are no rows.
        QCOMPARE(int(s.rows.size()), 4);
        // By these texts: a date alone reads as an ISO date and a time as hh:mm:ss; a percentage
        // gets "%"; a currency reads as its plain number and a boolean as TRUE. Paragraphs and
        // line breaks are joined with "\n", S(c=3) gives three spaces, a repeated cell is copied
        // into each column, and a cell covered by a merge is empty.
        const QList<QStringList> expected{
            {QStringLiteral("张三"), QStringLiteral("1001"), QStringLiteral("2024-03-01"), QStringLiteral("08:30:05"), QStringLiteral("25%"),
             QStringLiteral("1234.5"), QStringLiteral("第一行\n第二行\n另一段"), QStringLiteral("TRUE")},
            {QStringLiteral("李四"), QStringLiteral("重复"), QStringLiteral("重复"), QStringLiteral("2024-03-01 14:05:00"), QStringLiteral("a   b"),
             QString(), QString(), QString()},
            {QStringLiteral("合并"), QString(), QStringLiteral("后"), QString(), QString(), QString(), QString(), QString()},
            {QStringLiteral("合并"), QString(), QStringLiteral("后"), QString(), QString(), QString(), QString(), QString()},
        };
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < expected[r].size(); ++c)
                QCOMPARE(s.value(r, c), expected[r][c]);
        // A sheet can also be read by name; a sheet that holds only a header row has columns and
        // no rows.
        const WorkbookSheet second = reader->readSheet(QStringLiteral("第二表"));
        QCOMPARE(second.columns, QStringList{QStringLiteral("只有")});
        QVERIFY(second.rows.empty());
        QVERIFY(WorkbookFileSuffixes().contains(QStringLiteral("ods")));
    }

    // LibreOffice (headless) converts an openpyxl workbook to .ods and .fods; both read
    // cell for cell as the .xlsx does.
    void fromLibreOffice()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed (Debian package libreoffice-calc-nogui)");
        const QString python = findPython({QStringLiteral("openpyxl")});
        if (python.isEmpty())
            QSKIP("python3 with openpyxl is not installed (Debian package python3-openpyxl)");
        QTemporaryDir dir;
        const QString xlsx = dir.filePath(QStringLiteral("名单.xlsx"));
        QString error;
        QVERIFY2(runPython(python, QString::fromUtf8(kOpenpyxlScript), {xlsx}, &error), qPrintable(error));
        // Each format gets its own conversion; soffice names its output after the input, inside
        // --outdir.
        for (const QString format : {QStringLiteral("ods"), QStringLiteral("fods")}) {
            QProcess office;
            office.setProcessChannelMode(QProcess::MergedChannels);
            // A profile of its own: no first-start dialogs, no clash with a running office.
            office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                                   QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                                   QStringLiteral("--outdir"), dir.path(), xlsx});
            // The wait is in milliseconds, three minutes, because a first start with a fresh
            // profile can be slow.
            QVERIFY(office.waitForFinished(180000));
            const QString converted = dir.filePath(QStringLiteral("名单.") + format);
            // If no file was written, the converter's merged output becomes the failure message.
            QVERIFY2(QFileInfo::exists(converted), office.readAll().constData());
            auto fromOffice = OpenWorkbook(converted);
            auto original = OpenWorkbook(xlsx);
            QCOMPARE(fromOffice->sheetNames(), original->sheetNames());
            for (int i = 0; i < original->sheetNames().size(); ++i) {
                const WorkbookSheet a = fromOffice->readSheet(i), b = original->readSheet(i);
                QCOMPARE(cellsOf(a), cellsOf(b));
                // firstRow is compared as well, since the second sheet starts at B3 and both
                // readers must agree on where its header sits.
                QCOMPARE(a.firstRow, b.firstRow);
            }
        }
    }

    // Damaged and hostile documents are refused with the readers' own messages.
    void hostile()
    {
        // %1 takes the rows of the single table "A".
        const QString content = QStringLiteral(
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
            " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
            " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
            "<table:table table:name=\"A\">%1</table:table></office:spreadsheet></office:body></office:document-content>");
        // Writes a zip holding the mimetype entry and the given content.xml under the test folder;
        // it returns that path, or an empty string if writing failed.
        const auto zip = [&](const QString &name, const QByteArray &xml) {
            const QString path = m_dir.filePath(name);
            return writeZip(path, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                                   {QStringLiteral("content.xml"), xml}})
                       ? path
                       : QString();
        };
        // Entities that would grow a few bytes into gigabytes.
        const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                + content.arg(QStringLiteral("<table:table-row><table:table-cell><text:p>&b;</text:p></table:table-cell></table:table-row>")).toUtf8();
        // The entity expansion is refused, and its message contains "损坏", rather than being
        // expanded.
        QVERIFY(readError(zip(QStringLiteral("bomb.ods"), bomb)).contains(QStringLiteral("损坏")));
        // No content part, cut XML, not a zip at all.
        const QString noContent = m_dir.filePath(QStringLiteral("empty.ods"));
        QVERIFY(writeZip(noContent, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"}}));
        QVERIFY(!readError(noContent).isEmpty());
        // Taking only the first 300 bytes cuts the XML in the middle of the document.
        QVERIFY(!readError(zip(QStringLiteral("cut.ods"), content.arg(QStringLiteral("<table:table-row>")).toUtf8().left(300))).isEmpty());
        const QString text = m_dir.filePath(QStringLiteral("text.ods"));
        QVERIFY(writeBytes(text, "not a zip"));
        QVERIFY(!readError(text).isEmpty());
        // A value repeated beyond the row limit, and content beyond the byte budget.
        WorkbookLimits limits;
        // Only the row limit is lowered, to 1000, for the first check.
        limits.maxRows = 1000;
        const QString many = zip(QStringLiteral("many.ods"),
                                 content.arg(QStringLiteral("<table:table-row table:number-rows-repeated=\"5000\"><table:table-cell>"
                                                            "<text:p>x</text:p></table:table-cell></table:table-row>")).toUtf8());
        // 5000 repeated rows exceed the 1000-row limit, yet the same file reads without error
        // under the default limits.
        QVERIFY(!readError(many, limits).isEmpty());
        QVERIFY(readError(many).isEmpty());
        // The limits are reset to their defaults, so only the 100-byte budget for unpacked content
        // applies and the same file is refused.
        limits = {};
        limits.maxUnpackedBytes = 100;
        QVERIFY(!readError(many, limits).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWorkbookOds)
#include "tst_WorkbookOds.moc"
