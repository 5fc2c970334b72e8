// Import speed: a 50 000-row .xlsx into a table, against reading the same rows with the
// workbook reader alone (the import should add at most half the reader's time); the same sheet
// as .ods read against the .xlsx (within 1.5 times); and a folder of 20 000 picture files
// into a table.
#include "data/ImportJob.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Rows below the header in both generated spreadsheets. The header sits in row 1, so the data rows
// run from 2 to kRows + 1, and the import must report exactly kRows added.
constexpr int kRows = 50000;
// Picture files in the folder test, spread over 40 class subfolders. The folder import must report
// exactly this many added.
constexpr int kFiles = 20000;
// Each measurement runs this many times and keeps the fastest, so one slow round from disk caching
// or scheduling does not decide the result.
constexpr int kRounds = 3;

// Any setup or check failure ends the whole run with exit code 1 and a message on standard error,
// so no timing is printed from a broken run.
void die(const char *what)
{
    std::fprintf(stderr, "bench_import: %s\n", what);
    std::exit(1);
}

// A workbook as Excel writes one: shared strings, numbers, dates with a date style.
void writeWorkbook(const QString &path)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Shared strings are numbered by position. The five titles take indices 0 to 4, and each data
    // row then adds two more: its name and its photo path.
    QByteArray strings = "<sst " + ns + ">";
    QByteArray sheet = "<worksheet " + ns + "><sheetData>";
    const char *titles[] = {"学号", "姓名", "照片", "生日", "班级"};
    sheet += "<row r=\"1\">";
    for (int c = 0; c < 5; ++c) {
        strings += QByteArray("<si><t>") + titles[c] + "</t></si>";
        // Each header cell is a shared-string cell (t="s") whose value is the title's index, so
        // column A gets 0 and column E gets 4.
        sheet += "<c r=\"" + QByteArray(1, char('A' + c)) + "1\" t=\"s\"><v>" + QByteArray::number(c) + "</v></c>";
    }
    sheet += "</row>";
    // Index of the next shared string to use. Row 2 takes 5 for its name and 6 for its photo path,
    // row 3 takes 7 and 8, and so on, which is why it grows by two per row.
    int next = 5;
    for (int r = 2; r <= kRows + 1; ++r) {
        const QByteArray n = QByteArray::number(r);
        strings += "<si><t>" + QStringLiteral("持卡人%1").arg(r).toUtf8() + "</t></si>";
        strings += "<si><t>photos/" + n + ".jpg</t></si>";
        // Column D carries style 1, the second cellXfs entry, which has built-in number format 14,
        // so the reader meets a date serial rather than a plain number. The serials run from 38000
        // to 40999 by r % 3000, and the class numbers in column E run from 1 to 40.
        sheet += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + QByteArray::number(20230000 + r) + "</v></c>"
                 "<c r=\"B" + n + "\" t=\"s\"><v>" + QByteArray::number(next) + "</v></c>"
                 "<c r=\"C" + n + "\" t=\"s\"><v>" + QByteArray::number(next + 1) + "</v></c>"
                 "<c r=\"D" + n + "\" s=\"1\"><v>" + QByteArray::number(38000 + r % 3000) + "</v></c>"
                 "<c r=\"E" + n + "\"><v>" + QByteArray::number(r % 40 + 1) + "</v></c></row>";
        next += 2;
    }
    strings += "</sst>";
    sheet += "</sheetData></worksheet>";

    // These are the package parts the reader follows to reach the sheet: the root relationship to
    // the workbook, the workbook's relationships to the sheet, shared strings and styles, and
    // those three parts themselves.
    const QList<std::pair<QString, QByteArray>> parts{
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook " + ns + "><sheets><sheet name=\"学生\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml", "<styleSheet " + ns + "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        die("cannot create the workbook");
    // A part that fails to open, or fails to write all its bytes, ends the run, so a truncated
    // workbook is never timed.
    for (const auto &[name, bytes] : parts) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || f.write(bytes) != bytes.size())
            die("cannot write the workbook");
        f.close();
    }
    zip.close();
}

// The same rows as an OpenDocument spreadsheet as LibreOffice writes one: strings as
// paragraphs, numbers and dates with their value types.
void writeOds(const QString &path)
{
    QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"学生\"><table:table-row>";
    for (const char *title : {"学号", "姓名", "照片", "生日", "班级"})
        content += QByteArray("<table:table-cell office:value-type=\"string\"><text:p>") + title + "</text:p></table:table-cell>";
    content += "</table:table-row>";
    for (int r = 2; r <= kRows + 1; ++r) {
        const QByteArray n = QByteArray::number(r);
        // This is the same day as this row's .xlsx date serial, counted from 1899-12-30 as
        // spreadsheet serials are, so the two files should read as equal rows. For r = 2 that is
        // 38002 days.
        const QDate born = QDate(1899, 12, 30).addDays(38000 + r % 3000);
        content += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" + QByteArray::number(20230000 + r)
                   + "\"><text:p>" + QByteArray::number(20230000 + r) + "</text:p></table:table-cell>"
                   "<table:table-cell office:value-type=\"string\"><text:p>" + QStringLiteral("持卡人%1").arg(r).toUtf8() + "</text:p></table:table-cell>"
                   "<table:table-cell office:value-type=\"string\"><text:p>photos/" + n + ".jpg</text:p></table:table-cell>"
                   "<table:table-cell office:value-type=\"date\" office:date-value=\"" + born.toString(Qt::ISODate).toLatin1()
                   + "\"><text:p>" + born.toString(Qt::ISODate).toLatin1() + "</text:p></table:table-cell>"
                   "<table:table-cell office:value-type=\"float\" office:value=\"" + QByteArray::number(r % 40 + 1) + "\"><text:p>"
                   + QByteArray::number(r % 40 + 1) + "</text:p></table:table-cell></table:table-row>";
    }
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        die("cannot create the .ods");
    for (const auto &[name, bytes] : {std::pair<QString, QByteArray>{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                      std::pair<QString, QByteArray>{"content.xml", content}}) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || f.write(bytes) != bytes.size())
            die("cannot write the .ods");
        f.close();
    }
    zip.close();
}

// The five fields match the workbook's header titles, so bindings built from the sheet's column
// names map each column onto the field of the same name. The student number is an integer; the
// other four are strings of up to 255 characters.
ClientDataSet newTable()
{
    ClientDataSet t;
    t.addFieldDef(QStringLiteral("学号"), FieldType::ftInteger);
    for (const char *name : {"姓名", "照片", "生日", "班级"})
        t.addFieldDef(QString::fromUtf8(name), FieldType::ftString, 255);
    t.createDataSet();
    return t;
}

// Returns the fastest of kRounds runs, in milliseconds. best starts huge so the first round always
// replaces it.
double bestOf(const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        die("no temporary folder");
    // Every file lives in the temporary folder, which QTemporaryDir removes when main returns.
    const QString book = dir.filePath(QStringLiteral("学生.xlsx"));
    const QString tables = dir.filePath(QStringLiteral("table"));
    QDir().mkpath(tables);
    const QString tablePath = tables + QStringLiteral("/学生.DBF");
    writeWorkbook(book);

    WorkbookSheet sheet;
    // This is the baseline: reading sheet 0 alone. The last round's result stays in sheet and
    // supplies both the column names and the rows the .ods is later checked against.
    const double readMs = bestOf([&] { sheet = OpenWorkbook(book)->readSheet(0); });
    std::vector<SheetBinding> bindings;
    for (const QString &c : sheet.columns)
        bindings.push_back({c, c});
    int added = 0;
    // Each round starts from a new empty table saved to disk, then reads the workbook again and
    // imports it. The time therefore covers reader, import and save, and earlier rounds leave no
    // rows behind.
    const double importMs = bestOf([&] {
        ClientDataSet table = newTable();
        table.saveToFile(tablePath);
        const WorkbookSheet s = OpenWorkbook(book)->readSheet(0);
        added = ImportSheetIntoTable(table, tablePath, book, s, bindings).added;
    });
    // added holds the last round's count. Since every round starts with an empty table, it must
    // equal kRows.
    if (added != kRows)
        die("the workbook import lost rows");
    // The 1.5 target means the import and save together may add at most half of the reader's own
    // time.
    const double ratio = importMs / readMs;
    std::printf("xlsx %d rows: reader %.1f ms, reader + import + save %.1f ms, ratio %.2f (target <= 1.50)%s\n",
                kRows, readMs, importMs, ratio, ratio <= 1.5 ? "" : "  ** over target **");

    const QString ods = dir.filePath(QStringLiteral("学生.ods"));
    writeOds(ods);
    WorkbookSheet odsSheet;
    const double odsMs = bestOf([&] { odsSheet = OpenWorkbook(ods)->readSheet(0); });
    // Only the row count and the last row are compared. The last row holds a date cell, so this
    // also catches the two readers disagreeing on dates.
    if (odsSheet.rows.size() != sheet.rows.size() || odsSheet.rows.back() != sheet.rows.back())
        die("the .ods and the .xlsx differ");
    // The .ods read is compared with the .xlsx read of the same rows, not with the import.
    const double odsRatio = odsMs / readMs;
    std::printf("ods %d rows: reader %.1f ms against xlsx %.1f ms, ratio %.2f (target <= 1.50)%s\n",
                kRows, odsMs, readMs, odsRatio, odsRatio <= 1.5 ? "" : "  ** over target **");

    const QString photos = dir.filePath(QStringLiteral("photos"));
    // File i goes to subfolder class(i % 40) under the name 20230000 + i. The first 40 files reach
    // each subfolder once, so creating it only when i < 40 is enough. The files are created empty.
    for (int i = 0; i < kFiles; ++i) {
        const QString sub = photos + QStringLiteral("/class%1").arg(i % 40);
        if (i < 40)
            QDir().mkpath(sub);
        QFile f(sub + QStringLiteral("/%1.jpg").arg(20230000 + i));
        if (!f.open(QIODevice::WriteOnly))
            die("cannot create the picture files");
    }
    // Each round again starts from an empty saved table, so added must equal kFiles after the last
    // round.
    const double folderMs = bestOf([&] {
        ClientDataSet table = newTable();
        table.saveToFile(tablePath);
        added = ImportFolderIntoTable(table, tablePath, {photos, {"JPG"}, QStringLiteral("学号"), QStringLiteral("照片")}).added;
    });
    if (added != kFiles)
        die("the folder import lost files");
    std::printf("folder of %d pictures: import + save %.1f ms\n", kFiles, folderMs);
    return 0;
}
