// The two corrections a vector PDF gets once it is written: photos take their own JPEG bytes
// only where the engine's picture is the whole photo, and the text maps name ideographs
// instead of radicals in every form of a map entry. The corrected files are checked by qpdf
// and read back by poppler; a file the corrections cannot read is kept as the engine wrote it.
#include "support_output.h"

#include "core/output_report/support_Poppler.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/JpegIO.h"
#include "output/PdfFile.h"
#include "output/PdfImages.h"
#include "output/PdfTextMap.h"
#include "output/ReportBuild.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The code as the map writes it: four upper-case hex digits.
QByteArray hex4(char16_t c)
{
    return QByteArray::number(uint(c), 16).toUpper().rightJustified(4, '0');
}

// The ideograph a Kangxi radical decomposes to (NFKC): the reference for the rewritten map.
char16_t ideograph(char16_t radical)
{
    return QString(QChar(radical)).normalized(QString::NormalizationForm_KC).at(0).unicode();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Empty when qpdf finds pdf clean; what it said otherwise.
QString qpdfProblems(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    if (!p.waitForFinished(60000))
        return QStringLiteral("qpdf did not finish");
    const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    const bool clean = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && said.contains(QLatin1String("No syntax or stream encoding errors found"));
    return clean ? QString() : said;
}

// The photos a card shows: JPEG photos keep their bytes in the file, PNG photos do not.
const QColor kPhotoColors[] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 60, 200)};

QString writePngPhoto(const QString &path, const QColor &color)
{
    QImage img(60, 80, QImage::Format_RGB32);
    img.fill(color);
    return img.save(path, "PNG") ? path : QString();
}

} // namespace

class TestPdfParts : public QObject
{
    Q_OBJECT

private slots:
    void photoBytesOnlyForTheWholePhoto_data()
    {
        QTest::addColumn<QSize>("need");
        QTest::addColumn<int>("passThrough");
        QTest::newRow("decoded whole") << QSize() << 1;
        QTest::newRow("decoded at a quarter") << QSize(100, 75) << 0;
    }

    void photoBytesOnlyForTheWholePhoto()
    {
        QFETCH(QSize, need);
        QFETCH(int, passThrough);
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(QColor(30, 120, 200));
        const QByteArray jpeg = EncodeJpeg(photo, 90);
        auto image = std::make_unique<TRotateImage>();
        image->setBounds(QRect(0, 0, 100, 75));
        PictureRequest request;
        if (need.isValid())
            request.neededSize = [need](QSize, const std::optional<QRectF> &) { return need; };
        image->Picture.loadFromBytes(jpeg, request);
        QCOMPARE(image->Picture.image().size(), need.isValid() ? need : QSize(400, 300));
        TEditor_F page(QStringLiteral("p"), 200, 100, 72);
        page.addObject(std::move(image));

        PdfImageLedger ledger;
        ledger.notePage(page);
        QCOMPARE(ledger.pictures(), 1);
        QCOMPARE(ledger.passThrough(), passThrough);
    }

    // bfchar, a one-code bfrange, and a bfrange with one destination per code are rewritten;
    // a bfrange counting up from one destination cannot be, and stays.
    void textMapsNameIdeographs()
    {
        const char16_t person = 0x2F08, small = 0x2F29, one = 0x2F00;
        const auto map = [&](bool fixed) {
            const auto c = [&](char16_t r) { return '<' + hex4(fixed ? ideograph(r) : r) + '>'; };
            return QByteArray("%PDF-1.4\n4 0 obj\n<< /Length 300 >>\nstream\n"
                              "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                              "2 beginbfchar\n<0001> ") + c(person) + "\n<0002> <0041>\nendbfchar\n"
                   "3 beginbfrange\n<0003> <0005> [" + c(small) + ' ' + c(one) + ' ' + c(person) + "]\n"
                   "<0006> <0006> " + c(small) + "\n<0007> <0009> <2F00>\nendbfrange\nendcmap\nendstream\nendobj\n%%EOF\n";
        };
        QByteArray pdf = map(false);
        const QByteArray want = map(true);
        QVERIFY(want != pdf);
        QCOMPARE(FixPdfTextMaps(pdf), 5);
        QCOMPARE(pdf, want);
    }

    // Vector sheets written to a file, with both corrections made: qpdf finds the file clean,
    // the text reads as written, and JPEG photos are in it byte for byte.
    void writtenVectorPdfIsClean_data()
    {
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<QStringList>("names");
        const QStringList radicals{QStringLiteral("王小明"), QStringLiteral("李门"), QStringLiteral("张三")};
        QTest::newRow("JPEG photos: pictures and text maps corrected") << true << radicals;
        QTest::newRow("PNG photos: text maps corrected") << false << radicals;
        QTest::newRow("nothing to correct") << false
                                            << QStringList{QStringLiteral("Anna"), QStringLiteral("Bo"), QStringLiteral("Cy")};
    }

    void writtenVectorPdfIsClean()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
            QSKIP("qpdf (Debian package qpdf) is not installed");
        QFETCH(bool, jpeg);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        QList<QVariantList> rows;
        QList<QByteArray> photos;
        for (int i = 0; i < 3; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.%2").arg(i).arg(jpeg ? "jpg" : "png"));
            QVERIFY(!(jpeg ? writePhoto(path, kPhotoColors[i]) : writePngPhoto(path, kPhotoColors[i])).isEmpty());
            photos << readAll(path);
            rows << QVariantList{names.at(i), QString::number(100 + i), path};
        }
        ClientDataSet table = makeTable({{QStringLiteral("姓名"), FieldType::ftString},
                                         {QStringLiteral("编号"), FieldType::ftString},
                                         {QStringLiteral("照片"), FieldType::ftString}},
                                        rows);
        const CardTemplate card(*makeCardPage());
        SheetSource source;
        source.card = &card;
        source.table = &table;
        source.layout = SheetLayout::fromValues({2, 2, 20, 12.5, 2, 2, 10, 10});
        source.threads = 1;
        source.vector = true;
        SheetPrintOptions options;
        options.last = 1;
        const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
        const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        QCOMPARE(PrintSheetsToPdf(pdf, a4, QStringLiteral("工卡"), source, options).cards, 3);

        QVERIFY2(qpdfProblems(pdf).isEmpty(), qPrintable(qpdfProblems(pdf)));
        const QByteArray written = readAll(pdf);
        for (const QByteArray &photo : std::as_const(photos))
            QCOMPARE(written.contains(photo), jpeg);
        if (!poppler::available())
            QSKIP("poppler-utils is not installed");
        const QString text = poppler::run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        for (const QString &n : std::as_const(names))
            QVERIFY2(text.contains(n), qPrintable(text));
    }

    // What the corrections cannot read or match is left to the engine's file: nothing but a
    // complete, undamaged PDF is corrected, and pictures that do not match the ledger stay.
    void uncorrectableFilesAreKept()
    {
        auto page = makeCardPage();
        static_cast<TAALabel *>(page->objectAt(0))->Caption = QStringLiteral("小明");
        PdfImageLedger ledger;
        QBuffer raw;
        raw.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&raw);
            QPainter painter(&writer);
            PaintCardVector(painter, *page, QRectF(0, 0, 300, 200), QTransform(), &ledger);
        }
        const QByteArray engine = raw.data();
        QCOMPARE(ledger.passThrough(), 1);
        const QByteArray corrected = CorrectVectorPdf(engine, true, &ledger);
        QVERIFY(!corrected.isEmpty());
        QVERIFY(corrected.contains(static_cast<const TRotateImage *>(page->objectAt(2))->Picture.bytes()));

        // A ledger of other pictures: the text maps are corrected, the pictures are not.
        PdfImageLedger other;
        TEditor_F bigger(QStringLiteral("p"), 200, 100, 72);
        auto image = std::make_unique<TRotateImage>();
        image->setBounds(QRect(0, 0, 50, 50));
        image->Picture.loadFromBytes(photoBytes(Qt::red, 61, 80));
        bigger.addObject(std::move(image));
        other.notePage(bigger);
        const QByteArray textOnly = CorrectVectorPdf(engine, true, &other);
        QVERIFY(!textOnly.isEmpty());
        QVERIFY(!textOnly.contains(photoBytes(Qt::red, 61, 80)));
        QCOMPARE(CorrectVectorPdf(engine, false, &other), QByteArray());

        QCOMPARE(CorrectVectorPdf(engine.left(engine.size() - 40), true, &ledger), QByteArray());
        QCOMPARE(CorrectVectorPdf(engine.left(engine.size() / 2), true, &ledger), QByteArray());
        QCOMPARE(CorrectVectorPdf(QByteArray("not a PDF"), true, &ledger), QByteArray());
    }
};

QTEST_MAIN(TestPdfParts)
#include "tst_pdfparts.moc"
