// Sheets built from a table: the preview's group of fitted cards and the streamed print,
// printed to PDF and read back with poppler.
#include "support_Poppler.h"

#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/ReportBuild.h"
#include "output/SheetPlacement.h"
#include "store/ClientDataSet.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A page of 100 x 60 pixels covered by one image object bound to "photo"; every record
// names a picture of its own colour, so the colour in a slot tells whose card is there.
struct CardFixture
{
    QTemporaryDir dir;
    QList<QColor> colours;
    ClientDataSet table;
    std::unique_ptr<CardTemplate> card;
    SheetLayout layout;

    explicit CardFixture(int records)
    {
        table.addFieldDef(QStringLiteral("photo"), FieldType::ftString, 200);
        table.createDataSet();
        for (int i = 0; i < records; ++i) {
            const QColor c = QColor::fromHsv((i * 67) % 360, 255, 200 - (i / 6) * 40);
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(c);
            const QString path = dir.filePath(QStringLiteral("c%1.png").arg(i));
            img.save(path);
            colours << c;
            table.appendRow({path});
        }
        TEditor_F page(QStringLiteral("正面"), 100, 60, 72);
        auto image = std::make_unique<TRotateImage>();
        image->setBounds(QRect(0, 0, 100, 60));
        image->Stretch = true;
        image->UniqueSize = false;
        image->Hint = QStringLiteral("photo");
        page.addObject(std::move(image));
        card = std::make_unique<CardTemplate>(page);

        // 2 x 2 cards of 20 x 15 mm, 5 mm apart, 10 mm from the corner.
        layout = SheetLayout::fromValues({2, 2, 20, 15, 5, 5, 10, 10});
    }

    SheetSource source() { return {card.get(), &table, layout, 2}; }

    // The record whose colour is at the centre of rect (report units) on a rendered page; -1
    // for white, -2 for a colour no record has.
    int recordAt(const QImage &page, const QRectF &r, int dpi) const
    {
        const QRgb px = poppler::pixelAtUnits(page, r.center().x(), r.center().y(), dpi);
        auto near = [px](const QColor &c) {
            return std::abs(qRed(px) - c.red()) + std::abs(qGreen(px) - c.green()) + std::abs(qBlue(px) - c.blue()) < 40;
        };
        if (near(Qt::white))
            return -1;
        for (int i = 0; i < colours.size(); ++i)
            if (near(colours.at(i)))
                return i;
        return -2;
    }

    // One character per slot: the record's digit or '-' for an empty slot. where maps a
    // slot's rectangle to where its card is to be looked for (a calibration, a back).
    QString slotsOf(const QImage &page, int dpi, const std::function<QRectF(const QRectF &)> &where = {}) const
    {
        QString s;
        for (int slot = 0; slot < layout.cardsPerSheet(); ++slot) {
            const QRectF rect = where ? where(QRectF(layout.slotRect(slot))) : QRectF(layout.slotRect(slot));
            const int r = recordAt(page, rect, dpi);
            s += r >= 0 ? QChar(u'0' + r) : (r == -1 ? QChar(u'-') : QChar(u'?'));
        }
        return s;
    }
};

} // namespace

class TestReportSheets : public QObject
{
    Q_OBJECT
private slots:
    void previewGroup();
    void printToPdf_data();
    void printToPdf();
};

void TestReportSheets::previewGroup()
{
    CardFixture f(5);
    Report report;
    QCOMPARE(BuildPreviewSheets(report, f.source(), 1, 10), 2);
    QCOMPARE(report.pageCount(), 2);
    QCOMPARE(int(report.page(0).pictures.size()), 4);
    QCOMPARE(int(report.page(1).pictures.size()), 1);
    // The 5th card in row 0, column 0 of sheet 2, fitted into its 72 x 54 unit cell.
    const ReportPicture &fifth = report.page(1).pictures.front();
    QCOMPARE(fifth.bounds, f.layout.slotRect(0));
    QCOMPARE(fifth.picture.size(), QSize(72, 54));
    QCOMPARE(fifth.picture.pixelColor(36, 27).rgb(), f.colours.at(4).rgb());

    // A group past the records adds nothing; one starting inside is cut at the last sheet.
    QCOMPARE(BuildPreviewSheets(report, f.source(), 3, 12), 0);
    report.clearPages();
    QCOMPARE(BuildPreviewSheets(report, f.source(), 2, 12), 1);
    QCOMPARE(report.page(0).pictures.front().picture.pixelColor(36, 27).rgb(), f.colours.at(4).rgb());
}

void TestReportSheets::printToPdf_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QStringList>("pages");   // per page, per slot: record or '-'
    // A production run: a record range, the first card's slot, a back page turned about the
    // long (1) or short (2) edge, the vector path, and a calibration "dx,dy,sx,sy".
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("startSlot");
    QTest::addColumn<int>("back");
    QTest::addColumn<bool>("vector");
    QTest::addColumn<QString>("calibration");

    QTest::newRow("all sheets, last one partly filled") << 5 << 1 << 99 << 1 << true << QStringList{"0123", "4---"} << QString() << 0 << 0 << false << QString();
    QTest::newRow("exactly one sheet") << 4 << 1 << 99 << 1 << true << QStringList{"0123"} << QString() << 0 << 0 << false << QString();
    QTest::newRow("second sheet only") << 9 << 2 << 2 << 1 << true << QStringList{"4567"} << QString() << 0 << 0 << false << QString();
    QTest::newRow("collated copies") << 5 << 1 << 2 << 2 << true << QStringList{"0123", "4---", "0123", "4---"} << QString() << 0 << 0 << false << QString();
    QTest::newRow("uncollated copies") << 5 << 1 << 2 << 2 << false << QStringList{"0123", "0123", "4---", "4---"} << QString() << 0 << 0 << false << QString();
    // A back sheet follows each front; read behind each front slot, it shows the same record.
    QTest::newRow("backs, long edge") << 5 << 1 << 99 << 1 << true << QStringList{"0123", "0123", "4---", "4---"} << QString() << 0 << 1 << false << QString();
    QTest::newRow("backs, short edge") << 3 << 1 << 99 << 1 << true << QStringList{"012-", "012-"} << QString() << 0 << 2 << false << QString();
    QTest::newRow("backs, uncollated copies") << 2 << 1 << 99 << 2 << false << QStringList{"01--", "01--", "01--", "01--"} << QString() << 0 << 1 << false << QString();
    // Three lost cards reprinted on a used sheet, from its fourth slot on.
    QTest::newRow("range from slot 4") << 9 << 1 << 99 << 1 << true << QStringList{"---2", "67--"} << QStringLiteral("3,7-8") << 3 << 0 << false << QString();
    QTest::newRow("start slot, all records") << 5 << 1 << 99 << 1 << true << QStringList{"-012", "34--"} << QString() << 1 << 0 << false << QString();
    QTest::newRow("vector cards") << 5 << 1 << 99 << 1 << true << QStringList{"0123", "4---"} << QString() << 0 << 0 << true << QString();
    QTest::newRow("vector backs") << 3 << 1 << 99 << 1 << true << QStringList{"012-", "012-"} << QString() << 0 << 1 << true << QString();
    QTest::newRow("calibrated") << 4 << 1 << 99 << 1 << true << QStringList{"0123"} << QString() << 0 << 0 << false << QStringLiteral("15,-9,110,95");
    QTest::newRow("range past the records") << 5 << 3 << 4 << 1 << true << QStringList{} << QString() << 0 << 0 << false << QString();
}

void TestReportSheets::printToPdf()
{
    if (!poppler::available())
        QSKIP("poppler-utils (pdfinfo, pdftoppm) is not installed");
    QFETCH(int, records);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QStringList, pages);
    QFETCH(QString, range);
    QFETCH(int, startSlot);
    QFETCH(int, back);
    QFETCH(bool, vector);
    QFETCH(QString, calibration);

    CardFixture f(records);
    SheetSource source = f.source();
    source.rows = ParseRecordRange(range, records);
    source.startSlot = startSlot;
    source.back = back ? f.card.get() : nullptr;
    source.turn = back == 2 ? SheetTurn::ShortEdge : SheetTurn::LongEdge;
    source.vector = vector;
    if (!calibration.isEmpty()) {
        const QStringList v = calibration.split(QLatin1Char(','));
        source.calibration = {v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble()};
    }
    const QSizeF paper = DefaultReportPageLayout().fullRect(QPageLayout::Millimeter).size() * (18.0 / 5.0);
    const QString pdf = f.dir.filePath(QStringLiteral("sheets.pdf"));
    SheetPrintResult result;
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(DefaultReportPageLayout());
        QPainter painter(&writer);
        SheetPrintOptions options;
        options.first = first;
        options.last = last;
        options.copies = copies;
        options.collate = collate;
        int lastDone = 0;
        options.progress = [&](int done, int total) {
            QVERIFY(done >= lastDone && done <= total);
            lastDone = done;
        };
        result = PrintSheets(painter, writer, source, options);
    }
    QCOMPARE(result.sheets, int(pages.size()));
    if (pages.isEmpty())
        return;   // nothing painted: the writer leaves one blank page
    QCOMPARE(poppler::pageCount(pdf), int(pages.size()));
    const int dpi = 50;
    for (int p = 0; p < pages.size(); ++p) {
        const QImage page = poppler::renderPage(pdf, p + 1, dpi);
        QVERIFY(!page.isNull());
        // A back page is read behind each front slot, through the calibration.
        const bool isBack = back && p % 2 == 1;
        const auto where = [&](const QRectF &slot) {
            return source.calibration.apply(isBack ? BackRect(slot, paper, source.turn) : slot);
        };
        QCOMPARE(f.slotsOf(page, dpi, where), pages.at(p));
    }
}

QTEST_MAIN(TestReportSheets)
#include "tst_ReportSheets.moc"
