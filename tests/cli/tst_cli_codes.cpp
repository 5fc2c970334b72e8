// Two-dimensional codes end to end: a template written as JSON and imported with
// `template import`, a table imported from a workbook, pictures exported at 300 dpi by
// `kartovo-cli export`, and every code read back by ZXing-cpp. Han Xin, which ZXing cannot
// read, is compared module for module with what the zint tool draws for the same value.
#include "support/TestFiles.h"
#include "barcode/MatrixCode.h"
#include "document/CardObjects.h"

// Defined before the ZXing header so that Result::text() yields a UTF-8 std::string, which
// readZXing decodes with QString::fromStdString.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTransform>
#include "support_cli.h"

#include <QtTest>

namespace {

// Every symbology case encodes this one value: Han characters, full-width parentheses and ASCII.
// Table 单人 supplies it as its 标签 column.
const QString kLabel = QStringLiteral("王小明（研发部）No.1234");
// The braces name table fields. composedVCard expects each one replaced by the record's value from
// table 员工, with an empty field leaving its line part empty.
const QString kVCard = QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nN:{姓名}\nFN:{姓名}\nORG:{部门}\nTEL:{电话}\nEND:VCARD");

// The orientation field indexes the four-entry turn and turns arrays, so it must stay within
// toLeftRight..toBottomTop. The modul field is the module size passed to the code object.
struct CodeCase
{
    QString page;
    int type;
    int orientation;
    int modul;
    int encoding;
};

// Every symbology at every orientation and two module sizes, and each once in GB 18030.
QList<CodeCase> codeCases()
{
    QList<CodeCase> cases;
    // The loops assume the symbology and orientation enums are contiguous. Each type yields eight
    // UTF-8 cases and one GB 18030 case; for example, the first type gives p0–p7 and then p8, and
    // the second starts at p9.
    for (int type = barcode::bcQRCode; type <= barcode::bcHanXin; ++type) {
        for (int orientation = toLeftRight; orientation <= toBottomTop; ++orientation) {
            for (int modul : {2, 4})
                cases.append({QStringLiteral("p%1").arg(cases.size()), type, orientation, modul, barcode::veUtf8});
        }
        // Page names come from the running count, so they are unique. This stays true only while
        // codeCases is deterministic, because initTestCase and the data function each rebuild the
        // list.
        cases.append({QStringLiteral("p%1").arg(cases.size()), type, toLeftRight, 3, barcode::veGb18030});
    }
    return cases;
}

// Builds a square white page holding one object, with caption and size given both inside the
// content and in the outer entry.
QJsonObject pageJson(const QString &name, int side, const QJsonObject &object)
{
    const QJsonObject content{{QStringLiteral("format"), QStringLiteral("kartovo-page")},
                              {QStringLiteral("version"), 1},
                              {QStringLiteral("Caption"), name},
                              {QStringLiteral("Width"), side},
                              {QStringLiteral("Height"), side},
                              {QStringLiteral("Color"), 0xFFFFFF},
                              {QStringLiteral("Tag"), 300},
                              {QStringLiteral("objects"), QJsonArray{object}}};
    return {{QStringLiteral("sName"), name}, {QStringLiteral("iWidth"), side}, {QStringLiteral("iHeight"), side},
            {QStringLiteral("content"), content}};
}

QJsonObject codeJson(int type, int orientation, int modul)
{
    // The symbol sits 20 units from the top-left corner; initTestCase adds 40 to the side to leave
    // that margin on both sides.
    return {{QStringLiteral("class"), QStringLiteral("TBarCode")}, {QStringLiteral("Name"), QStringLiteral("码")},
            {QStringLiteral("Left"), 20}, {QStringLiteral("Top"), 20}, {QStringLiteral("BarType"), type},
            {QStringLiteral("Modul"), modul}, {QStringLiteral("Orientation"), orientation},
            {QStringLiteral("AutoWidth"), true}};
}

struct Read
{
    QString text;
    int orientation = 0;
};

Read readZXing(const QImage &image, ZXing::BarcodeFormat format)
{
    // Converted to 8-bit grey so the bytes match ImageFormat::Lum. bytesPerLine is passed as the
    // stride because Qt pads scan lines.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    const ZXing::Result r = ZXing::ReadBarcode(
        {gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine())}, hints);
    if (!r.isValid())
        return {QStringLiteral("<none>")};
    return {QString::fromStdString(r.text()), r.orientation()};
}

// The dark modules of a symbol on a card, turned back upright, one "0"/"1" string per row
// without trailing light modules (as zintRows).
QStringList sampleModules(const QImage &card, int modul, int orientation)
{
    const QImage gray = card.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    // The bounding box of every pixel darker than 80 excludes the light quiet zone. This relies on
    // the symbol being the only dark thing on the white card.
    for (int y = 0; y < gray.height(); ++y) {
        for (int x = 0; x < gray.width(); ++x) {
            if (gray.constScanLine(y)[x] < 80)
                box |= QRect(x, y, 1, 1);
        }
    }
    const int turn[] = {0, 180, 90, -90};
    // Rotating by the negative of the orientation's turn (0, 180, 90, −90) undoes it, so rows read
    // upright as zint dumps them.
    const QImage upright = gray.copy(box).transformed(QTransform().rotate(-turn[orientation]));
    QStringList rows;
    // Sampling starts at the centre of each module and steps one module; with modul 4 that is
    // pixels 2, 6, 10 and so on, thresholded at 128.
    for (int y = modul / 2; y < upright.height(); y += modul) {
        QString bits;
        for (int x = modul / 2; x < upright.width(); x += modul)
            bits += upright.constScanLine(y)[x] < 128 ? u'1' : u'0';
        // Trailing light modules are trimmed on both sides, so padding differences between the two
        // sources do not count.
        while (bits.endsWith(u'0'))
            bits.chop(1);
        rows << bits;
    }
    return rows;
}

QStringList zintRows(const QString &value, int encoding)
{
    QProcess p;
    // ECI 32 selects GB 18030 and ECI 26 selects UTF-8. If zint is missing, no output is read and
    // the row list is empty, so the comparison fails.
    p.start(QStringLiteral("zint"), {QStringLiteral("-b"), QStringLiteral("HANXIN"), QStringLiteral("--dump"),
                                     QStringLiteral("--eci=%1").arg(encoding == barcode::veGb18030 ? 32 : 26),
                                     QStringLiteral("-d"), value});
    p.waitForFinished(60000);
    QStringList rows;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        QString bits;
        for (QChar c : line) {
            bool ok = false;
            // Characters that are not hex digits are skipped. Each hex digit becomes four bits,
            // padded with zeros, so 'A' gives "1010".
            const int v = QString(c).toInt(&ok, 16);
            if (ok)
                bits += QStringLiteral("%1").arg(v, 4, 2, QLatin1Char('0'));
        }
        while (bits.endsWith(u'0'))
            bits.chop(1);
        rows << bits;
    }
    return rows;
}

ZXing::BarcodeFormat zxingFormat(int type)
{
    switch (type) {
    case barcode::bcQRCode: return ZXing::BarcodeFormat::QRCode;
    case barcode::bcDataMatrix: return ZXing::BarcodeFormat::DataMatrix;
    case barcode::bcPDF417: return ZXing::BarcodeFormat::PDF417;
    // Han Xin also falls to this branch, but everyCodeReadsBack returns before calling readZXing
    // for it.
    default: return ZXing::BarcodeFormat::Aztec;
    }
}

} // namespace

// Needed for QTest::addColumn<CodeCase> and QFETCH.
Q_DECLARE_METATYPE(CodeCase)

class TestCliCodes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_template;
    QString m_out;

    // Needs the template already imported. Each header column is bound to the field of the same
    // name, so every column must be among the template's fields. A failed QVERIFY returns only
    // from this helper.
    void importTable(const QString &table, const QByteArray &csv)
    {
        const QString file = m_dir.filePath(table + QStringLiteral(".csv"));
        QVERIFY(writeBytes(file, csv));
        QStringList args{QStringLiteral("import"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                         table, QStringLiteral("--workbook"), file};
        for (const QByteArray &column : csv.left(csv.indexOf('\n')).split(','))
            args << QStringLiteral("--bind") << QString::fromUtf8(column) + u'=' + QString::fromUtf8(column);
        const Run r = cli(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The parent directories are created just before the import.
        m_template = m_dir.filePath(QStringLiteral("prog/template/证件/码.tml"));
        m_out = m_dir.filePath(QStringLiteral("out"));

        QJsonArray pages;
        for (const CodeCase &c : codeCases()) {
            // Room for the symbol in any orientation.
            const barcode::MatrixSymbol s = barcode::encodeMatrix(c.type, kLabel, barcode::kEcDefault, c.encoding);
            // Uses the larger of width and height so the symbol fits after a quarter turn. For
            // example, 25 × 25 modules with a quiet zone of 4 at modul 2 gives 40 + 2 × (25 + 8) =
            // 106.
            const int side = 40 + c.modul * (std::max(s.columns, s.heightModules()) + 2 * s.quietModules);
            QJsonObject code = codeJson(c.type, c.orientation, c.modul);
            // The code takes its value from field 标签, which table 单人 fills with kLabel.
            code.insert(QStringLiteral("Hint"), QStringLiteral("标签"));
            // The key is left out for UTF-8, so those cases exercise the default encoding.
            if (c.encoding != barcode::veUtf8)
                code.insert(QStringLiteral("Encoding"), c.encoding);
            pages.append(pageJson(c.page, side, code));
        }
        QJsonObject vcard = codeJson(barcode::bcQRCode, toLeftRight, 3);
        vcard.insert(QStringLiteral("Pattern"), kVCard);
        vcard.insert(QStringLiteral("ECLevel"), 2);
        pages.append(pageJson(QStringLiteral("名片"), 400, vcard));

        QJsonArray fields;
        // All five columns used by either table must be declared here, or their bindings have
        // nothing to attach to.
        for (const char *name : {"工号", "姓名", "部门", "电话", "标签"})
            fields.append(QJsonObject{{QStringLiteral("sName"), QString::fromUtf8(name)}, {QStringLiteral("iSize"), 60},
                                      {QStringLiteral("iControlType"), 0}});
        const QJsonObject root{{QStringLiteral("format"), QStringLiteral("kartovo-template-json")},
                               {QStringLiteral("version"), 1}, {QStringLiteral("sName"), QStringLiteral("码")},
                               {QStringLiteral("iResolution"), 300}, {QStringLiteral("fields"), fields},
                               {QStringLiteral("pages"), pages}};
        const QString json = m_dir.filePath(QStringLiteral("码.json"));
        QVERIFY(writeBytes(json, QJsonDocument(root).toJson()));
        QDir().mkpath(QFileInfo(m_template).absolutePath());
        const Run imported = cli({QStringLiteral("template"), QStringLiteral("import"), json, m_template});
        QVERIFY2(imported.code == 0, qPrintable(imported.err));

        importTable(QStringLiteral("单人"), "工号,标签\n1001," + kLabel.toUtf8() + "\n");
        // 李四 has an empty department, which composedVCard checks as an empty ORG part.
        importTable(QStringLiteral("员工"), "工号,姓名,部门,电话\n1001,王小明,研发部,13800000000\n1002,李四,,010-1234\n");

        QStringList codePages;
        for (const CodeCase &c : codeCases())
            codePages << c.page;
        // With --name-field 工号 the pictures are named 1001_<page>.bmp, which is what
        // everyCodeReadsBack opens.
        const Run codes = cli({QStringLiteral("export"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                               QStringLiteral("单人"), QStringLiteral("--out"), m_out, QStringLiteral("--pages"),
                               codePages.join(u','), QStringLiteral("--format"), QStringLiteral("bmp"),
                               QStringLiteral("--name-field"), QStringLiteral("工号")});
        QVERIFY2(codes.code == 0, qPrintable(codes.err));
        // No --format is given here, and composedVCard reads these cards back as .jpg files.
        const Run cards = cli({QStringLiteral("export"), QStringLiteral("--template"), m_template, QStringLiteral("--table"),
                               QStringLiteral("员工"), QStringLiteral("--out"), m_out + QStringLiteral("/名片"),
                               QStringLiteral("--pages"), QStringLiteral("名片"), QStringLiteral("--name-field"),
                               QStringLiteral("工号")});
        QVERIFY2(cards.code == 0, qPrintable(cards.err));
    }

    void everyCodeReadsBack_data()
    {
        QTest::addColumn<CodeCase>("c");
        const char *turns[] = {"left-right", "right-left", "top-bottom", "bottom-top"};
        for (const CodeCase &c : codeCases()) {
            const QString name = QStringLiteral("%1, %2, modul %3%4")
                                     .arg(barcode::printedName(c.type), QLatin1String(turns[c.orientation]))
                                     .arg(c.modul)
                                     .arg(c.encoding == barcode::veGb18030 ? QStringLiteral(", GB 18030") : QString());
            QTest::newRow(qPrintable(name)) << c;
        }
    }

    void everyCodeReadsBack()
    {
        QFETCH(CodeCase, c);
        const QImage card(m_out + QStringLiteral("/1001_%1.bmp").arg(c.page));
        QVERIFY(!card.isNull());
        // dotsPerMeter × 0.0254 converts to dpi; 300 dpi is about 11811 dots per metre.
        QCOMPARE(qRound(card.dotsPerMeterX() * 0.0254), 300);
        // Han Xin is compared module for module with zint's drawing instead of being decoded.
        if (c.type == barcode::bcHanXin) {
            QCOMPARE(sampleModules(card, c.modul, c.orientation), zintRows(kLabel, c.encoding));
            return;
        }
        const Read read = readZXing(card, zxingFormat(c.type));
        QCOMPARE(read.text, kLabel);
        const int turn[] = {0, 180, 90, -90};
        // Both sides are normalised modulo 360, so −90 and 270 compare equal.
        QCOMPARE((read.orientation + 360) % 360, (turn[c.orientation] + 360) % 360);
    }

    // A QR code composed from four fields: each card reads back as its holder's vCard; an
    // empty department gives an empty line part.
    void composedVCard()
    {
        const QString expected[] = {
            QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nN:王小明\nFN:王小明\nORG:研发部\nTEL:13800000000\nEND:VCARD"),
            QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nN:李四\nFN:李四\nORG:\nTEL:010-1234\nEND:VCARD")};
        const QString names[] = {QStringLiteral("1001.jpg"), QStringLiteral("1002.jpg")};
        for (int i = 0; i < 2; ++i) {
            const QImage card(m_out + QStringLiteral("/名片/") + names[i]);
            QVERIFY(!card.isNull());
            QCOMPARE(readZXing(card, ZXing::BarcodeFormat::QRCode).text, expected[i]);
        }
    }
};

// GUI-less main: QImage and QProcess need no display.
QTEST_GUILESS_MAIN(TestCliCodes)
#include "tst_cli_codes.moc"
