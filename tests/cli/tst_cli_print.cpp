// kartovo-cli check and the production options of print, run as a process; the PDFs are read
// back with poppler (pdfinfo, pdftotext, pdfimages, pdftoppm) and the codes with ZXing-cpp.
#include "support/TestFiles.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "output/JpegIO.h"
#include "support_cli.h"

#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs an external tool and returns its standard output; on a timeout after 120 seconds or a
// nonzero exit it logs the command and its error output and returns an empty string, so callers
// see a failed parse instead of waiting forever.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning() << program << args << p.exitCode() << p.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads the page count from the "Pages:" line of pdfinfo; MultilineOption lets ^ match at the
// start of any line, and -1 means the line was missing or pdfinfo failed.
int pageCount(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                                          .match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// -f and -l give the same page, so exactly one page is rendered, in greyscale; -singlefile makes
// the output exactly prefix.png rather than a numbered name, so every call overwrites the same
// file and each page must be loaded before the next render.
QImage renderPage(const QString &pdf, int page, int dpi, const QString &folder)
{
    const QString prefix = folder + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The Code 128 on the card whose top-left corner is at (xMm, yMm) on a page rendered at dpi.
QString codeOnCard(const QImage &page, double xMm, double yMm, int dpi)
{
    // Pixels per millimetre: at 600 dpi that is 600 / 25.4 ≈ 23.6.
    const double px = dpi / 25.4;
    // The crop runs from 2 mm left of the card to 42 mm right of it, and from 8 to 24 mm below its
    // top; the code object sits at 10 to 20 mm down (pixels 120 to 240 of the 288-pixel card,
    // which is 24 mm high), so the crop holds the bars with a margin.
    const QImage gray = page.copy(QRectF((xMm - 2) * px, (yMm + 8) * px, 44 * px, 16 * px).toRect())
                            .convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    // bytesPerLine is passed because QImage pads each row to four bytes, so the row stride can be
    // wider than the width.
    const ZXing::Result r = ZXing::ReadBarcode(
        {gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine())}, hints);
    // An empty string means no Code 128 was found in the crop.
    return r.isValid() ? QString::fromStdWString(r.text()) : QString();
}

// Top-left corners of the four slots of the test layout, in millimetres.
QPointF slotCorner(int slot)
{
    // Two columns: the left margin of 60 mm plus a pitch of 50 mm (40 mm card + 10 mm gap); rows
    // start at 20 mm with a pitch of 34 mm (24 + 10). Slot 3 is (110, 54).
    return {60.0 + 50 * (slot % 2), 20.0 + 34 * (slot / 2)};
}

} // namespace

// All tests share one template with a front page 正面 and a back page 背面, and two tables imported in
// initTestCase: 员工 with five clean records and 有问题 with one problem of each kind.
class TestCliPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_template;

    QStringList base(const QString &command, const QString &table) const
    {
        return {command, QStringLiteral("--template"), m_template, QStringLiteral("--table"), table};
    }

    // Writes the CSV and binds every header column to the field of the same name; the header is
    // the text before the first newline, so "姓名,编号,照片" gives three binds.
    void importTable(const QString &table, const QByteArray &csv)
    {
        const QString file = m_dir.filePath(table + QStringLiteral(".csv"));
        QVERIFY(writeBytes(file, csv));
        QStringList args = base(QStringLiteral("import"), table) + QStringList{QStringLiteral("--workbook"), file};
        for (const QByteArray &column : csv.left(csv.indexOf('\n')).split(','))
            args << QStringLiteral("--bind") << QString::fromUtf8(column) + u'=' + QString::fromUtf8(column);
        const Run r = cli(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Raises the limit, counted in megabytes, to 512 so the whole-page renders at 600 dpi can
        // be loaded.
        QImageReader::setAllocationLimit(512);   // whole pages at 600 dpi
        m_template = m_dir.filePath(QStringLiteral("prog/template/证件/工卡.tml"));
        TemplateFile tpl;
        tpl.sName = QStringLiteral("工卡");
        tpl.iResolution = 300;
        tpl.hasFieldList = true;
        tpl.fields = {{QStringLiteral("姓名"), 20, 0}, {QStringLiteral("编号"), 10, 0}, {QStringLiteral("照片"), 255, 1}};
        tpl.hasPageList = true;

        // The front: name, a Code 128 of the number and the photo; the back: the number.
        TEditor_F front(QStringLiteral("正面"), 480, 288, 300);
        front.Color = clWhite;
        auto name = std::make_unique<TAALabel>();
        name->setBounds(QRect(10, 10, 200, 40));
        name->Hint = QStringLiteral("姓名");
        name->Font.Size = 7;
        name->Effect.Transparent = true;
        front.addObject(std::move(name));
        auto code = std::make_unique<TBarCode>();
        // Modul 3 makes each bar module 3 pixels wide, so the 303 pixels of bars fit inside the
        // 320-pixel box.
        code->setBounds(QRect(10, 120, 320, 120));   // the bars of "100004" in Code 128 B: 303 pixels
        code->Hint = QStringLiteral("编号");
        code->BarType = barcode::bcCode128B;
        code->Modul = 3;
        code->Color = clWhite;
        code->BevelOuter = bvNone;
        // A placeholder value; each record's 编号 is what the test decodes from the printed card.
        code->SetBarCode(QStringLiteral("0"));
        front.addObject(std::move(code));
        auto photo = std::make_unique<TRotateImage>();
        photo->setBounds(QRect(360, 10, 110, 150));
        photo->Hint = QStringLiteral("照片");
        photo->Stretch = true;
        photo->UniqueSize = false;
        front.addObject(std::move(photo));
        TEditor_F back(QStringLiteral("背面"), 480, 288, 300);
        back.Color = clWhite;
        auto number = std::make_unique<TAALabel>();
        number->setBounds(QRect(10, 10, 300, 40));
        number->Hint = QStringLiteral("编号");
        back.addObject(std::move(number));
        // Both pages are stored with the same grid, so each back uses the same slots as its front.
        for (TEditor_F *page : {&front, &back}) {
            PageRecord rec;
            rec.sName = page->Caption;
            rec.bContext = page->SaveContent();
            rec.iWidth = 480;
            rec.iHeight = 288;
            // 2 x 2 cards of 40 x 24 mm, centred across the A4 sheet.
            rec.iRowCount = 2;
            rec.iColCount = 2;
            rec.fReportWidth = 40;
            rec.fReportHeight = 24;
            rec.fColumnGap = 10;
            rec.fRowGap = 10;
            rec.fMarginLeft = 60;
            rec.fMarginTop = 20;
            tpl.pages.push_back(rec);
        }
        QDir().mkpath(QFileInfo(m_template).absolutePath());
        WriteTemplateFile(m_template, tpl);

        // Photos of their own sizes, one per record.
        QByteArray csv = "姓名,编号,照片\n";
        const char *names[] = {"王小明", "李四", "张三", "赵六", "孙七"};
        for (int i = 0; i < 5; ++i) {
            // Widths of 90, 100, 110, 120 and 130 pixels, so each photo can be told apart by its
            // size in the PDF.
            QImage img(90 + 10 * i, 120, QImage::Format_RGB32);
            img.fill(QColor::fromHsv(i * 70, 200, 200));
            const QString path = m_dir.filePath(QStringLiteral("photos/%1.jpg").arg(i));
            QVERIFY(writeBytes(path, EncodeJpeg(img, 90, 300)));
            // Numbers run from 100000 to 100004, each one the record's index added to 100000.
            csv += QByteArray(names[i]) + ",10000" + QByteArray::number(i) + "," + path.toUtf8() + "\n";
        }
        importTable(QStringLiteral("员工"), csv);
        // One problem of each kind the check finds through the command line.
        importTable(QStringLiteral("有问题"), "姓名,编号,照片\n"
                                              "王小明,100001," + m_dir.filePath(QStringLiteral("photos/0.jpg")).toUtf8() + "\n"
                                              ",100002," + m_dir.filePath(QStringLiteral("photos/缺.jpg")).toUtf8() + "\n"
                                              "李四,编号,\n");
    }

    void checkListsProblems()
    {
        // A table without problems gives exit code 0 and only the header line, ended by CRLF.
        const Run clean = cli(base(QStringLiteral("check"), QStringLiteral("员工")) + QStringList{QStringLiteral("--back"), QStringLiteral("背面")});
        QCOMPARE(clean.code, 0);
        QCOMPARE(clean.out, QByteArray("记录,字段,问题\r\n"));

        const Run found = cli(base(QStringLiteral("check"), QStringLiteral("有问题")));
        QCOMPARE(found.code, 3);
        const QStringList lines = QString::fromUtf8(found.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The header plus four problems, listed by record and then by field in the order of the
        // template.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.at(1).startsWith(QStringLiteral("2,姓名,字段为空")));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("2,照片,图片文件不存在")));
        QVERIFY2(lines.at(3).startsWith(QStringLiteral("3,编号,条码无法编码")), qPrintable(lines.at(3)));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("3,照片,字段为空")));
        // Records 1 and 3 only: the third still has its two.
        const Run some = cli(base(QStringLiteral("check"), QStringLiteral("有问题")) + QStringList{QStringLiteral("--records"), QStringLiteral("1,3")});
        QCOMPARE(some.code, 3);
        QCOMPARE(QString::fromUtf8(some.out).count(QStringLiteral("\r\n3,")), 2);

        // --strict stops before anything is written.
        const QString pdf = m_dir.filePath(QStringLiteral("strict.pdf"));
        // --strict runs the check first and stops with its exit code 3 before the PDF is created.
        const Run strict = cli(base(QStringLiteral("print"), QStringLiteral("有问题")) + QStringList{QStringLiteral("--pdf"), pdf, QStringLiteral("--strict")});
        QCOMPARE(strict.code, 3);
        QVERIFY2(strict.err.contains(QStringLiteral("没有打印")), qPrintable(strict.err));
        QVERIFY(!QFileInfo::exists(pdf));
        // The same holds for export: the output folder is never created.
        const Run exported = cli(base(QStringLiteral("export"), QStringLiteral("有问题")) + QStringList{QStringLiteral("--out"), m_dir.filePath(QStringLiteral("strict")), QStringLiteral("--strict")});
        QCOMPARE(exported.code, 3);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("strict"))));
    }

    // Code 2 marks options that are wrong in themselves, code 1 values that do not fit this table
    // or template.
    void wrongOptions_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("needle");
        // Records 4-9 run past the five records; the message states the total.
        QTest::newRow("range beyond the table") << QStringList{QStringLiteral("--records"), QStringLiteral("4-9")} << 1 << QStringLiteral("共 5 条记录");
        QTest::newRow("range not a number") << QStringList{QStringLiteral("--records"), QStringLiteral("a")} << 1 << QStringLiteral("\"a\"");
        // The sheet has four slots, so slot 5 does not fit it (code 1), while slot 0 is no valid
        // slot number at all (code 2).
        QTest::newRow("start slot past the sheet") << QStringList{QStringLiteral("--start-slot"), QStringLiteral("5")} << 1 << QStringLiteral("起始位置 5");
        QTest::newRow("start slot 0") << QStringList{QStringLiteral("--start-slot"), QStringLiteral("0")} << 2 << QStringLiteral("--start-slot");
        QTest::newRow("offset with one number") << QStringList{QStringLiteral("--offset"), QStringLiteral("1.5")} << 1 << QStringLiteral("--offset");
        QTest::newRow("scale far off") << QStringList{QStringLiteral("--scale"), QStringLiteral("10,100")} << 1 << QStringLiteral("50%");
        QTest::newRow("turn without back") << QStringList{QStringLiteral("--turn"), QStringLiteral("short")} << 2 << QStringLiteral("--back");
        QTest::newRow("unknown turn") << QStringList{QStringLiteral("--back"), QStringLiteral("背面"), QStringLiteral("--turn"), QStringLiteral("up")} << 2 << QStringLiteral("long");
        // 反面 is not a page of the template; the message names the page that exists, 背面.
        QTest::newRow("unknown back page") << QStringList{QStringLiteral("--back"), QStringLiteral("反面")} << 1 << QStringLiteral("背面");
    }
    void wrongOptions()
    {
        QFETCH(QStringList, extra);
        QFETCH(int, code);
        QFETCH(QString, needle);
        const QString pdf = m_dir.filePath(QStringLiteral("wrong.pdf"));
        const Run r = cli(base(QStringLiteral("print"), QStringLiteral("员工")) + QStringList{QStringLiteral("--pdf"), pdf} + extra);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(needle), qPrintable(r.err));
        // All rows share wrong.pdf, so a file left by one row would also fail every later row.
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // Fronts and backs alternate; three cards reprinted from slot 2; text, codes and photos
    // of the vector path read back by independent tools.
    void vectorSheetPairs()
    {
        // Only pdfimages and pdftotext are checked here; the render later in this test also needs
        // pdftoppm.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        const QString pdf = m_dir.filePath(QStringLiteral("vector.pdf"));
        // Records 1, 3 and 4 (王小明, 张三, 赵六) go into slots 2 to 4, counted from 1; --strict passes
        // because 员工 has no problems.
        const Run r = cli(base(QStringLiteral("print"), QStringLiteral("员工")) + QStringList{
            QStringLiteral("--page"), QStringLiteral("正面"), QStringLiteral("--pdf"), pdf, QStringLiteral("--vector"),
            QStringLiteral("--back"), QStringLiteral("背面"), QStringLiteral("--records"), QStringLiteral("1,3-4"),
            QStringLiteral("--start-slot"), QStringLiteral("2"), QStringLiteral("--strict")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Two pages: one front sheet and its back.
        QCOMPARE(pageCount(pdf), 2);   // slots 2-4 of one sheet, and its back

        // Text is text: the names on the front, the numbers on the back, nothing else.
        const QString front = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
        const QString back = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), pdf, QStringLiteral("-")});
        for (const char *n : {"王小明", "张三", "赵六"})
            QVERIFY2(front.contains(QString::fromUtf8(n)), qPrintable(front));
        // Record 2 (李四) was not selected, so its name must not appear.
        QVERIFY(!front.contains(QStringLiteral("李四")));
        for (const char *n : {"100000", "100002", "100003"})
            QVERIFY2(back.contains(QString::fromUtf8(n)), qPrintable(back));

        // Each photo once, at its own size; no picture of a whole card.
        const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n')).mid(2);
        QStringList sizes;
        for (const QString &line : images) {
            const QStringList f = line.simplified().split(QLatin1Char(' '));
            if (f.size() > 4 && f.at(2) == QLatin1String("image"))
                sizes << f.at(3) + u'x' + f.at(4);
        }
        sizes.sort();
        // Records 0, 2 and 3 have widths 90, 120 and 110; the sort is by string, which puts
        // "90x120" last.
        QCOMPARE(sizes, (QStringList{QStringLiteral("110x120"), QStringLiteral("120x120"), QStringLiteral("90x120")}));
        // ... and as the photo file's own bytes, not encoded a second time.
        run(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdf, m_dir.filePath(QStringLiteral("img"))});
        auto bytesOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QList<QByteArray> embedded;
        for (const QString &name : QDir(m_dir.path()).entryList({QStringLiteral("img-*.jpg")}, QDir::Files))
            embedded << bytesOf(m_dir.filePath(name));
        QList<QByteArray> originals;
        for (int i : {0, 2, 3})
            originals << bytesOf(m_dir.filePath(QStringLiteral("photos/%1.jpg").arg(i)));
        // Both lists are sorted so they are compared as sets, whatever order the images have in
        // the PDF.
        std::sort(embedded.begin(), embedded.end());
        std::sort(originals.begin(), originals.end());
        QVERIFY(embedded == originals);

        // The codes are sharp vector bars: every one decodes from the page at 600 dpi.
        const QImage page = renderPage(pdf, 1, 600, m_dir.path());
        QVERIFY(!page.isNull());
        const QStringList expected{QStringLiteral("100000"), QStringLiteral("100002"), QStringLiteral("100003")};
        // With start slot 2, record k lands in the zero-based slot k + 1.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(codeOnCard(page, slotCorner(k + 1).x(), slotCorner(k + 1).y(), 600), expected.at(k));
    }

    // The same run on the picture path: the backs land behind their fronts when the sheet is
    // turned about its long edge, so the back of a card reads at the mirrored slot.
    void pictureSheetPairsMirror()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("pairs.pdf"));
        // No --vector and no --records: all five records on the picture path, four slots per
        // sheet, so two sheets of front and back, four pages.
        const Run r = cli(base(QStringLiteral("print"), QStringLiteral("员工")) + QStringList{
            QStringLiteral("--pdf"), pdf, QStringLiteral("--back"), QStringLiteral("背面")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(pageCount(pdf), 4);
        // Page 3 (the second sheet's front) holds record 5 alone in slot 0 on the left; its
        // back, page 4, has it in the right column of row 0.
        const QImage back = renderPage(pdf, 4, 300, m_dir.path());
        const QImage front = renderPage(pdf, 3, 600, m_dir.path());
        const double pxPerMm = 300 / 25.4;
        QCOMPARE(codeOnCard(front, slotCorner(0).x(), slotCorner(0).y(), 600), QStringLiteral("100004"));
        // Only record 5 is left for the second sheet, so slot 1 of its front is empty.
        QCOMPARE(codeOnCard(front, slotCorner(1).x(), slotCorner(1).y(), 600), QString());
        // The right column starts at 110 mm; the crop begins 1 mm inside the card and covers 38 x
        // 24 mm of row 0.
        const QRect rightCol(int((110 + 1) * pxPerMm), int(20 * pxPerMm), int(38 * pxPerMm), int(24 * pxPerMm));
        const QImage backRight = back.copy(rightCol);
        // Shifted 50 mm to the left, the same crop covers the left column's card of row 0.
        const QImage backLeft = back.copy(rightCol.translated(int(-50 * pxPerMm), 0));
        // Counts dark pixels, sampling every second pixel in each direction.
        auto inked = [](const QImage &img) {
            int n = 0;
            for (int y = 0; y < img.height(); y += 2)
                for (int x = 0; x < img.width(); x += 2)
                    n += qGray(img.pixel(x, y)) < 128;
            return n;
        };
        // Record 5, which sits on the left of its front, prints on the right of the back and
        // leaves the left column blank, as a long-edge turn of the sheet requires.
        QVERIFY(inked(backRight) > 50);
        QCOMPARE(inked(backLeft), 0);
    }
};

QTEST_MAIN(TestCliPrint)
#include "tst_cli_print.moc"
