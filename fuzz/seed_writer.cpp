// Writes the seed corpus of the fuzz targets from files the system itself writes: templates,
// tables and field lists saved by the dataset store, page streams, an import settings file,
// card pictures in every format the merge reads, CSV text and data editor arguments.
// Workbooks (.xls, .xlsx) come from independent writers in scripts/make-fuzz-corpus.sh.
// Usage: kartovo-fuzz-seeds <corpus folder>
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "data/ImportSettings.h"
#include "document/CardObjects.h"
#include "document/ContentStream.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/JpegIO.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Corpus root from the command line; main sets it before any seed is written.
QString g_root;

// Files go to g_root/target/name; target is the subfolder of the fuzz target the seed feeds. The
// result of mkpath is not checked.
void seed(const char *target, const QString &name, const QByteArray &bytes)
{
    const QString folder = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    WriteFileAtomic(folder + QLatin1Char('/') + name, bytes);
}

// A 24 x 32 picture with a light background, an ellipse head and rectangle shoulders. format lets
// a caller ask for an alpha channel, though the fill stays opaque.
QImage smallPicture(QImage::Format format = QImage::Format_RGB32)
{
    QImage img(24, 32, format);
    img.fill(QColor(0x9fc5e8));
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f4e79));
    p.drawEllipse(QRect(6, 6, 12, 14));
    p.drawRect(QRect(4, 22, 16, 10));
    return img;
}

// Encodes through Qt's image writers into memory. The result of save is not checked, so a format
// without a writer gives an empty array.
QByteArray saved(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// A page with one object of every kind; the image object holds a small JPEG.
void fillPage(TEditor_F &page)
{
    auto text = std::make_unique<TAALabel>();
    text->Caption = QStringLiteral("姓名");
    // Hint is the field name the record merge looks up, as fuzz_picture matches "照片".
    text->Hint = QStringLiteral("姓名");
    text->Font.Name = QStringLiteral("宋体");
    text->Effect.FontEffect.Angle = 30;
    page.addObject(std::move(text));
    auto photo = std::make_unique<TRotateImage>();
    photo->setBounds(QRect(4, 4, 24, 32));
    photo->Picture.loadFromBytes(EncodeJpeg(smallPicture(), 75, 300));
    photo->Hint = QStringLiteral("照片");
    photo->Stretch = true;
    page.addObject(std::move(photo));
    auto code = std::make_unique<TBarCode>();
    code->BarType = barcode::bcCode128B;
    code->SetBarCode(QStringLiteral("A-1001"));
    code->Hint = QStringLiteral("编号");
    page.addObject(std::move(code));
    auto shape = std::make_unique<TShape>();
    shape->Shape = stRoundRect;
    page.addObject(std::move(shape));
    auto line = std::make_unique<TLMDTechnicalLine>();
    line->SignPlaces = spBoth;
    page.addObject(std::move(line));
}

std::vector<FieldEntry> fieldEntries()
{
    // One list serves the template, cdsFieldList.cds and the argument seeds, so those seeds name
    // the same fields.
    return {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("照片"), 255, 1}, {QStringLiteral("编号"), 10, 2}};
}

// One field of each of five types: string, string, integer, float and blob. The three rows mix
// full values, null QVariants, an empty string, a blob holding a zero byte, a relative ".." path
// and an extreme float. Values go in the order of addFieldDef.
ClientDataSet table()
{
    ClientDataSet ds;
    ds.addFieldDef(QStringLiteral("姓名"), FieldType::ftString, 255);
    ds.addFieldDef(QStringLiteral("照片"), FieldType::ftString, 255);
    ds.addFieldDef(QStringLiteral("编号"), FieldType::ftInteger);
    ds.addFieldDef(QStringLiteral("fScore"), FieldType::ftFloat);
    ds.addFieldDef(QStringLiteral("bNote"), FieldType::ftBlob);
    ds.createDataSet();
    ds.appendRow({QStringLiteral("张三"), QStringLiteral("/photos/a/zhang.jpg"), 1001, 0.5, QByteArray("\x00\x01", 2)});
    ds.appendRow({QStringLiteral("李四"), QVariant(), 1002, QVariant(), QByteArray()});
    ds.appendRow({QString(), QStringLiteral("../b.jpg"), QVariant(), -1e300, QVariant()});
    return ds;
}

void datasetSeeds()
{
    // The front page carries every object kind. The back page stays empty and has resolution 0.
    TEditor_F front(QStringLiteral("正面"), 96, 64, 300);
    fillPage(front);
    TEditor_F back(QStringLiteral("背面"), 96, 64, 0);
    TemplateFile tpl;
    tpl.sName = QStringLiteral("员工证");
    tpl.sMemo = QStringLiteral("示例");
    tpl.fWidth = 85.6;
    tpl.fHeight = 54;
    tpl.iResolution = 300;
    tpl.hasFieldList = true;
    tpl.fields = fieldEntries();
    tpl.hasPageList = true;
    PageRecord p1;
    p1.sName = front.Caption;
    // bContext holds the page content stream; fuzz_dataset hands it to LoadContent.
    p1.bContext = front.SaveContent();
    p1.iWidth = front.Width;
    p1.iHeight = front.Height;
    p1.iRowCount = 5;
    p1.iColCount = 2;
    p1.fMarginLeft = 10;
    PageRecord p2;
    p2.sName = back.Caption;
    p2.bContext = back.SaveContent();
    tpl.pages = {p1, p2};
    seed("dataset", QStringLiteral("template.tml"), TemplateToBytes(tpl));
    // A template with only a name, for the smallest record the reader accepts from this writer.
    TemplateFile blank;
    blank.sName = QStringLiteral("空模板");
    seed("dataset", QStringLiteral("blank.tml"), TemplateToBytes(blank));

    seed("dataset", QStringLiteral("cdsFieldList.cds"), FieldsToBytes(fieldEntries()));
    ClientDataSet t = table();
    seed("dataset", QStringLiteral("table.DBF"), t.saveToBytes());
    // Saved after emptyDataSet: the same field definitions with no rows.
    t.emptyDataSet();
    seed("dataset", QStringLiteral("empty.DBF"), t.saveToBytes());
}

void contentSeeds()
{
    TEditor_F page(QStringLiteral("正面"), 96, 64, 300);
    fillPage(page);
    // fuzz_content_stream tries every input both as a page and as an object list, so either seed
    // reaches both readers.
    seed("content_stream", QStringLiteral("page.cbor"), page.SaveContent());
    std::vector<const CardObject *> objects;
    // The pointers are borrowed from the page, which stays alive through writeObjects.
    for (const auto &o : page.objects())
        objects.push_back(o.get());
    seed("content_stream", QStringLiteral("objects.cbor"), content::writeObjects(objects));
    TEditor_F empty(QStringLiteral("空"), 10, 10, 0);
    seed("content_stream", QStringLiteral("empty.cbor"), empty.SaveContent());
}

void settingsSeeds()
{
    // The whole settings file is written by SaveImportSettings in a throwaway folder and then read
    // back. One section uses a folder import (type 0) with field names; the other uses a workbook
    // (type 1) with empty names.
    QTemporaryDir dir;
    ImportSettings folderImport{QStringLiteral("/home/user/照片"), 0, QStringLiteral("姓名"), QStringLiteral("照片")};
    SaveImportSettings(dir.path(), QStringLiteral("学生.DBF"), folderImport);
    ImportSettings sheetImport{QStringLiteral("/home/user/名单.xlsx"), 1, QString(), QString()};
    SaveImportSettings(dir.path(), QStringLiteral("教师.DBF"), sheetImport);
    seed("crypini", QStringLiteral("Option.ini"), ReadWholeFile(ImportSettingsFile(dir.path())));

    QTemporaryDir one;
    // A file with a single value, written through TCrypIni with the key fuzz_crypini also uses.
    TCrypIni ini(one.filePath(QStringLiteral("Option.ini")));
    ini.CrypKey = ImportSettingsKey();
    ini.WriteString(QStringLiteral("学生.DBF"), QStringLiteral("sPath"), QStringLiteral("a=b"));
    // Read while `one` still exists; the folder is removed when the function returns.
    seed("crypini", QStringLiteral("one.ini"), ReadWholeFile(ini.fileName()));
}

void pictureSeeds()
{
    const QImage img = smallPicture();
    seed("picture", QStringLiteral("card.jpg"), EncodeJpeg(img, 75, 300));
    seed("picture", QStringLiteral("card.bmp"), EncodeBmp(img, 300));
    seed("picture", QStringLiteral("alpha.png"), saved(smallPicture(QImage::Format_ARGB32), "PNG"));
    // Conversions to grayscale, indexed and mono give the decoders more pixel layouts than the
    // plain RGB32 picture.
    seed("picture", QStringLiteral("gray.jpg"), saved(img.convertToFormat(QImage::Format_Grayscale8), "JPEG"));
    seed("picture", QStringLiteral("icon.ico"), saved(img, "ICO"));
    seed("picture", QStringLiteral("card.ppm"), saved(img, "PPM"));
    seed("picture", QStringLiteral("card.xpm"), saved(img.convertToFormat(QImage::Format_Indexed8), "XPM"));
    seed("picture", QStringLiteral("mono.xbm"), saved(img.convertToFormat(QImage::Format_Mono), "XBM"));
    // A GIF of one transparent pixel (Qt writes no GIF).
    seed("picture", QStringLiteral("dot.gif"),
         QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b"));
    seed("picture", QStringLiteral("badge.svg"),
         "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='32'>"
         "<rect width='24' height='32' fill='#9fc5e8'/><circle cx='12' cy='12' r='7' fill='#1f4e79'/></svg>");
}

QByteArray csvText(const ClientDataSet &ds, QChar separator)
{
    QString out;
    // Quotes a value only when it holds the separator, a double quote or a newline, and doubles
    // inner quotes. With ',' the value 王, "五" followed by a newline and 二行 becomes "王, ""五""",
    // then the newline, then 二行", with the closing quote after 二行.
    auto field = [&](const QString &v) {
        if (v.contains(separator) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\n')))
            return QLatin1Char('"') + QString(v).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        return v;
    };
    QStringList header;
    // The header comes from the field definitions; rows follow it, each ending in CR LF.
    for (const FieldDef &d : ds.fieldDefs())
        header << field(d.name);
    out += header.join(separator) + QStringLiteral("\r\n");
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ds.fieldCount(); ++c)
            row << field(ds.cell(r, c).toString());
        out += row.join(separator) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

// A flat OpenDocument spreadsheet with every value type, repeats, a merged cell and
// paragraphs with spans.
void fodsSeeds()
{
    // The last row block repeats 1048000 rows of 1024 empty cells, far above the fuzz limits of
    // 20000 rows and 1000 columns.
    seed("fods", QStringLiteral("table.fods"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
         " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
         " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\">"
         "<office:body><office:spreadsheet><table:table table:name=\"名单\">"
         "<table:table-column table:number-columns-repeated=\"4\"/>"
         "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>姓名</text:p></table:table-cell>"
         "<table:table-cell office:value-type=\"string\"><text:p>工号</text:p></table:table-cell>"
         "<table:table-cell office:value-type=\"string\"><text:p>日期</text:p></table:table-cell>"
         "<table:table-cell office:value-type=\"string\"><text:p>比例</text:p></table:table-cell></table:table-row>"
         "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell table:number-columns-spanned=\"2\" "
         "office:value-type=\"string\"><text:p>张<text:span>三</text:span><text:s text:c=\"2\"/>a<text:line-break/>b</text:p>"
         "</table:table-cell><table:covered-table-cell/><table:table-cell office:value-type=\"date\" "
         "office:date-value=\"2024-03-01T08:00:00\"/><table:table-cell office:value-type=\"percentage\" office:value=\"0.5\"/>"
         "</table:table-row><table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1001\" "
         "table:number-columns-repeated=\"3\"/><table:table-cell office:value-type=\"time\" office:time-value=\"PT10H05M\"/>"
         "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/></table:table-row>"
         "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"1024\"/>"
         "</table:table-row></table:table></office:spreadsheet></office:body></office:document>\n");
}

void csvSeeds()
{
    ClientDataSet ds = table();
    // A fourth row puts a separator, quotes and a newline in one field, so every seed below holds
    // a quoted value.
    ds.appendRow({QStringLiteral("王, \"五\"\n二行"), QString(), 7, 1.5, QVariant()});
    const QByteArray utf8 = csvText(ds, QLatin1Char(','));
    seed("csv", QStringLiteral("table.csv"), utf8);
    // The same rows in four forms: plain UTF-8 with ',', UTF-8 with a byte order mark and ';',
    // GB18030 with tabs, and UTF-16LE with its FF FE mark and tabs.
    seed("csv", QStringLiteral("bom.csv"), "\xEF\xBB\xBF" + csvText(ds, QLatin1Char(';')));
    const QString text = QString::fromUtf8(csvText(ds, QLatin1Char('\t')));
    QStringEncoder gb("GB18030");
    seed("csv", QStringLiteral("gb18030.csv"), gb(text));
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    // The encoder result is turned into a QByteArray before being joined to the byte order mark.
    seed("csv", QStringLiteral("utf16.csv"), "\xFF\xFE" + QByteArray(utf16(text)));
}

void argumentSeeds()
{
    const QByteArray fields = FieldsToBytes(fieldEntries());
    // Argument, newline, then field-list bytes, matching the split of fuzz_table_argument at the
    // first '\n'. The %20 blanks and the doubled slashes are left for the decoder.
    seed("table_argument", QStringLiteral("spaces"), "/opt/kartovo/table/my%20cards//class%201/\n" + fields);
    seed("table_argument", QStringLiteral("plain"), "/opt/kartovo/table/员工证/\n" + fields);
    // No newline, so the target only decodes the argument and returns.
    seed("table_argument", QStringLiteral("argument-only"), "table%20a%2020//b");
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QGuiApplication exists; the painting in smallPicture and fillPage needs a GUI
    // application without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kartovo-fuzz-seeds <corpus folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // A constant seed source for TCrypIni, set before the settings seeds are written; fuzz_crypini
    // sets its own.
    TCrypIni::setSeedSource([] { return 0x3C; });
    // The first KartovoError stops the run, and no seed group after the failing one is written.
    try {
        datasetSeeds();
        contentSeeds();
        settingsSeeds();
        pictureSeeds();
        csvSeeds();
        fodsSeeds();
        argumentSeeds();
    } catch (const KartovoError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
