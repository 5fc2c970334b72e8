// The record decides about objects on the card (each comparison of a condition on text, numbers,
// empty and missing values; a picture from a map), checked by the card's pixels; counters that go on from run
// to run only for the cards really written (a cancelled print writes none, a cancelled export
// the pictures it finished).
#include "support/BadgeFixture.h"
#include "support_output.h"

#include "output/CardBatch.h"
#include "output/CardImaging.h"
#include "output/PictureExport.h"
#include "output/RecordMerge.h"
#include "output/PrintRun.h"
#include "output/RunCards.h"

#include "document/TemplateFile.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

// Builds a PrintRun from the fixture's template, taking the front page name, its content and the
// sheet layout from the template's first page. The table is 人员, and counting carries on across
// runs with one thread. Callers set rows themselves when they need a subset.
PrintRun badgeRun(const badge::Fixture &f, const QString &pdf)
{
    const TemplateFile tpl = ReadTemplateFile(f.templatePath());
    PrintRun run;
    run.templatePath = f.templatePath();
    run.programFolder = f.programFolder();
    run.frontPage = tpl.pages.at(0).sName;
    run.frontContent = tpl.pages.at(0).bContext;
    run.layout = SheetLayout::fromValues(ReadSheetLayout(tpl.pages.at(0)));
    run.tableFile = f.tablePath();
    run.tableName = QStringLiteral("人员");
    run.pdfFile = pdf;
    run.continueCount = true;
    run.threads = 1;
    return run;
}

// n people in the same department, role, date and last value; only the name, 持卡人1 upward, differs
// between records.
std::vector<badge::Person> staff(int n)
{
    std::vector<badge::Person> people;
    for (int i = 0; i < n; ++i)
        people.push_back({QStringLiteral("持卡人%1").arg(i + 1), QStringLiteral("研发部"), QStringLiteral("员工"),
                          QStringLiteral("2025-01-01"), QStringLiteral("1")});
    return people;
}

} // namespace

class TestDataMerge : public QObject
{
    Q_OBJECT

private slots:
    // An image shows the picture its department maps to; a department the map lacks, or none,
    // keeps the designed picture. A black square is drawn only when the photo field is empty.
    void recordChoosesPictureAndStamp_data()
    {
        QTest::addColumn<QVariant>("department");
        QTest::addColumn<QVariant>("photo");
        QTest::addColumn<QColor>("picture");
        QTest::addColumn<bool>("stamp");
        const QColor grey(128, 128, 128);
        // Map keys are matched without regard to letter case or surrounding blanks, so " IT "
        // finds the key "it".
        QTest::newRow("mapped") << QVariant(QStringLiteral("行政部")) << QVariant(QStringLiteral("a.jpg"))
                                << QColor(Qt::red) << false;
        QTest::newRow("mapped, letter case and blanks") << QVariant(QStringLiteral(" IT ")) << QVariant(QString())
                                                        << QColor(Qt::blue) << true;
        QTest::newRow("value not in the map") << QVariant(QStringLiteral("销售部")) << QVariant(QStringLiteral("a.jpg"))
                                              << grey << false;
        QTest::newRow("null value") << QVariant() << QVariant() << grey << true;
    }

    void recordChoosesPictureAndStamp()
    {
        QFETCH(QVariant, department);
        QFETCH(QVariant, photo);
        QFETCH(QColor, picture);
        QFETCH(bool, stamp);
        QTemporaryDir dir;
        // Two solid-colour files in a subfolder of dir, which becomes the card's picture folder
        // below.
        const QString red = writePhoto(dir.filePath(QStringLiteral("logos/red.jpg")), Qt::red);
        writePhoto(dir.filePath(QStringLiteral("logos/blue.jpg")), Qt::blue);

        TEditor_F page(QStringLiteral("正面"), 240, 150, 300);
        page.Color = clWhite;
        auto logo = std::make_unique<TRotateImage>();
        logo->setBounds(QRect(10, 10, 60, 60));
        logo->Stretch = true;
        logo->UniqueSize = false;
        logo->Picture.loadFromBytes(photoBytes(QColor(128, 128, 128)));
        // One path absolute, one relative to the program folder.
        logo->PictureMap = {QStringLiteral("部门"), {{QStringLiteral("行政部"), red}, {QStringLiteral("it"), QStringLiteral("logos/blue.jpg")}}};
        page.addObject(std::move(logo));
        auto square = std::make_unique<TShape>();
        square->setBounds(QRect(150, 10, 60, 60));
        square->Brush.Color = clBlack;
        // The condition is Empty on 照片, so the square should appear only in rows whose photo is an
        // empty string or null.
        square->ShowWhen = {QStringLiteral("照片"), ShowOp::Empty, QString()};
        page.addObject(std::move(square));

        // A one-record table; an invalid QVariant in the data row stands for a null value.
        ClientDataSet table = makeTable({{QStringLiteral("部门"), FieldType::ftString}, {QStringLiteral("照片"), FieldType::ftString}},
                                        {{department, photo}});
        CardTemplate card(page);
        card.setPictureFolder(dir.path());
        QImage image;
        QStringList problems;
        // A single card from record 0 with default options. The problems reported for it must be
        // empty, even when the department is missing from the map.
        RenderCards(card, table, 0, 1, {}, [&](RenderedCard &c) {
            image = c.image;
            problems = c.problems;
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY2(nearColor(averageColor(image, QRect(10, 10, 60, 60)), picture),
                 qPrintable(averageColor(image, QRect(10, 10, 60, 60)).name()));
        // Compared with the expected flag, so a black square where none belongs fails as well.
        QCOMPARE(nearColor(averageColor(image, QRect(150, 10, 60, 60)), Qt::black), stamp);
    }

    // Each comparison on text, numbers, an empty value and a field the record lacks.
    void conditionsCompare_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("record");   // invalid: the field is missing
        QTest::addColumn<bool>("shown");
        const auto row = [](const char *name, const char *op, const char *value, QVariant record, bool shown) {
            QTest::newRow(name) << QString::fromUtf8(op) << QString::fromUtf8(value) << record << shown;
        };
        const QVariant missing;
        row("= text", "=", "访客", QStringLiteral("访客"), true);
        row("= text other", "=", "访客", QStringLiteral("员工"), false);
        // Text comparison trims blanks and ignores letter case.
        row("= blanks and letter case", "=", "Guest", QStringLiteral(" guest "), true);
        // When both sides read as numbers they compare as numbers: 2 equals 2.0 but not 20, and !=
        // on 3 against 03 is false.
        row("= number written otherwise", "=", "2", QStringLiteral("2.0"), true);
        row("= number differs", "=", "2", QStringLiteral("20"), false);
        row("= empty value", "=", "", QStringLiteral(""), true);
        // A missing field equals nothing, so = is false and != is true on it.
        row("= missing field", "=", "访客", missing, false);
        row("!= text", "!=", "访客", QStringLiteral("员工"), true);
        row("!= same number", "!=", "3", QStringLiteral("03"), false);
        row("!= missing field", "!=", "访客", missing, true);
        row("contains", "contains", "部", QStringLiteral("研发部"), true);
        row("contains not", "contains", "销售", QStringLiteral("研发部"), false);
        // contains works on the text even when both values are numbers: "2012" contains "12".
        row("contains number", "contains", "12", QStringLiteral("2012"), true);
        row("contains on missing", "contains", "部", missing, false);
        row("empty on blank", "empty", "", QStringLiteral("  "), true);
        row("empty on text", "empty", "", QStringLiteral("a.jpg"), false);
        // Blanks only and a missing field both count as empty, and notempty is false on a missing
        // field.
        row("empty on missing", "empty", "", missing, true);
        row("notempty on text", "notempty", "", QStringLiteral("a.jpg"), true);
        row("notempty on missing", "notempty", "", missing, false);
        // in takes alternatives separated by |, and the number rule applies to each, so 2.00
        // matches 2 in "1|2".
        row("in", "in", "访客|临时|外包", QStringLiteral("临时"), true);
        row("in numbers", "in", "1|2", QStringLiteral("2.00"), true);
        row("in none", "in", "访客|临时", QStringLiteral("员工"), false);
        row("in on missing", "in", "访客|临时", missing, false);
    }

    // A black square with the condition, on the card of a record: shown or not, by its pixels.
    void conditionsCompare()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QVariant, record);
        QFETCH(bool, shown);
        TEditor_F page(QStringLiteral("正面"), 80, 40, 300);
        page.Color = clWhite;
        auto square = std::make_unique<TShape>();
        square->setBounds(QRect(10, 10, 20, 20));
        square->Brush.Color = clBlack;
        // ShowOpFromText is dereferenced directly, so every op in the data rows must be one it
        // parses.
        square->ShowWhen = {QStringLiteral("类别"), *ShowOpFromText(op), value};
        page.addObject(std::move(square));
        // A second square with no condition must be black whatever the row, showing that the card
        // was drawn.
        auto always = std::make_unique<TShape>();
        always->setBounds(QRect(50, 10, 20, 20));
        always->Brush.Color = clBlack;
        page.addObject(std::move(always));
        // The lookup answers only for 类别, case-insensitively, and only when the row's value is
        // valid. Any other name, and the missing case, get nullopt, as for a record without the
        // field.
        FillPageFromValues(page, [&](const QString &name) -> std::optional<QString> {
            if (!record.isValid() || name.compare(QStringLiteral("类别"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            return record.toString();
        });
        const QImage card = RenderCardImage(page);
        // (20, 20) is the centre of the conditional square, and a grey level below 64 counts as
        // black.
        QCOMPARE(qGray(card.pixel(20, 20)) < 64, shown);
        QVERIFY(qGray(card.pixel(60, 20)) < 64);
    }

    // A print cancelled after its first card leaves no PDF and no numbers used; the next run
    // goes on from the run before it.
    void cancelledPrintUsesNoNumbers()
    {
        // Twelve staff. The first run prints rows 0 to 2, which moves the "1,1" counter of 正面 to
        // 3.
        badge::Fixture f(staff(12));
        QVERIFY(f.isValid());
        const QString pdf = f.file(QStringLiteral("卡.pdf"));
        PrintRun first = badgeRun(f, pdf);
        first.rows = {0, 1, 2};
        LoadedPrintRun a(first);
        SheetPrintResult done = PrintRunToPdf(a);
        QCOMPARE(done.written.size(), size_t(3));
        QCOMPARE(ReadRunCounters(f.templatePath(), QStringLiteral("正面")).value(QStringLiteral("1,1")), 3);

        std::atomic_bool cancel{false};
        SheetPrintOptions options;
        options.cancel = &cancel;
        // Progress sets cancel as soon as one card is done, so the second run stops after its
        // first card.
        options.progress = [&](int done, int) {
            if (done > 0)
                cancel = true;
        };
        LoadedPrintRun b(badgeRun(f, pdf));
        // The modification time taken before the run must still hold afterwards, so the cancelled
        // run must not replace the earlier PDF.
        const QDateTime before = QFileInfo(pdf).lastModified();
        const SheetPrintResult cancelled = PrintRunToPdf(b, options);
        QVERIFY(cancelled.cancelled);
        QVERIFY(cancelled.written.empty());
        QCOMPARE(QFileInfo(pdf).lastModified(), before);
        QCOMPARE(ReadRunCounters(f.templatePath(), QStringLiteral("正面")).value(QStringLiteral("1,1")), 3);

        // The next run carries 4 and 5.
        PrintRun again = badgeRun(f, pdf);
        again.rows = {3, 4};
        LoadedPrintRun c(again);
        const SheetPrintResult next = PrintRunToPdf(c);
        QCOMPARE(next.written.size(), size_t(2));
        QCOMPARE(ReadRunCounters(f.templatePath(), QStringLiteral("正面")).value(QStringLiteral("1,1")), 5);
        // The codes are read back from the PDF only when poppler is available; they must be 000004
        // and 000005.
        if (badge::popplerAvailable())
            QCOMPARE(badge::pdfCodes(pdf, 1), (QStringList{QStringLiteral("000004"), QStringLiteral("000005")}));
    }

    // A cancelled export used the numbers of the pictures it wrote, and only those.
    void cancelledExportUsesTheNumbersWritten()
    {
        badge::Fixture f(staff(40));
        const TemplateFile tpl = ReadTemplateFile(f.templatePath());
        // The export uses two threads and sets cancel once progress reports three pictures done.
        std::atomic_bool cancel{false};
        PictureExportRequest request;
        request.pages = tpl.pages;
        request.checkedPages = {QStringLiteral("正面")};
        request.tableFolder = f.tableFolder();
        request.programFolder = f.programFolder();
        request.tableName = QStringLiteral("人员");
        request.exportFolder = f.file(QStringLiteral("out"));
        request.fileNameField = QStringLiteral("姓名");
        request.continueCount = true;
        request.templatePath = f.templatePath();
        request.threads = 2;
        request.cancel = &cancel;
        request.progress = [&](int done, int) {
            if (done >= 3)
                cancel = true;
        };
        const PictureExportResult result = ExportPictures(request);
        QVERIFY(result.cancelled);
        const int files = int(QDir(request.exportFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
        QCOMPARE(files, result.cardsWritten);
        // The count is bounded rather than exact because the other thread may finish pictures
        // after cancel is set. The counter must then be the last written card's index plus one, or
        // 0 when LastCardIndex finds none.
        QVERIFY(files >= 3 && files < 40);
        // The numbers go on after the last picture written.
        QCOMPARE(ReadRunCounters(f.templatePath(), QStringLiteral("正面")).value(QStringLiteral("1,1")),
                 LastCardIndex(result.written).value_or(-1) + 1);
        QCOMPARE(int(result.written.size()), files);
    }

    // Copies from a field: each copy a card of its own, a record of 0 copies none; values that
    // are not whole numbers make one card.
    void copiesFromAField()
    {
        // Six records: a valid count, zero, null, a fraction, a number with blanks around it, and
        // a negative value.
        ClientDataSet table = makeTable({{QStringLiteral("数量"), FieldType::ftString}},
                                        {{QStringLiteral("2")}, {QStringLiteral("0")}, {QVariant()}, {QStringLiteral("1.5")},
                                         {QStringLiteral(" 3 ")}, {QStringLiteral("-1")}});
        const std::vector<RunCard> all = RunCardsOf(table, AllRecords(6), QStringLiteral("数量"));
        std::vector<int> rows;
        for (const RunCard &c : all)
            rows.push_back(c.row);
        // Tracing the rows: "2" gives record 0 twice and "0" gives none. Null, "1.5" and "-1" give
        // one card each for records 2, 3 and 5, and " 3 " gives three cards of record 4 once
        // trimmed.
        QCOMPARE(rows, (std::vector<int>{0, 0, 2, 3, 4, 4, 4, 5}));
        // Index 6 is the last of record 4's three cards and must equal RunCard{4, 2, 6}.
        QCOMPARE(all.at(6), (RunCard{4, 2, 6}));
        // For 1.5, CopiesFromText falls back to one copy and reports a problem. 1000 is reported
        // as a problem too, while 2.0 is accepted without one.
        QCOMPARE(CopiesFromText(QStringLiteral("1.5")).copies, 1);
        QVERIFY(!CopiesFromText(QStringLiteral("1.5")).problem.isEmpty());
        QVERIFY(!CopiesFromText(QStringLiteral("1000")).problem.isEmpty());
        QVERIFY(CopiesFromText(QStringLiteral("2.0")).problem.isEmpty());
    }
};

QTEST_MAIN(TestDataMerge)
#include "tst_datamerge.moc"
