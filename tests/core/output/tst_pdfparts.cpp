// The two corrections a vector PDF gets once it is written: photos take their own JPEG bytes
// only where the engine's picture is the whole photo, and the text maps name ideographs
// instead of radicals in every form of a map entry.
#include "support_output.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/JpegIO.h"
#include "output/PdfImages.h"
#include "output/PdfTextMap.h"

#include <QImage>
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
};

QTEST_MAIN(TestPdfParts)
#include "tst_pdfparts.moc"
