// kartovo-cli print against the print oracle: every card's code read back from the PDF at the
// place and on the side the run puts it, case by case.
#include "support/PrintOracle.h"
#include "support_cli.h"

#include <QtTest>

// Lets oracle::Run travel through the QVariant column of the data table; the test takes it back
// out with value<oracle::Run>().
Q_DECLARE_METATYPE(oracle::Run)

class TestCliOracle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs print options with the oracle::Run that describes the expected PDF; r = {}
    // before each row keeps one row's fields from leaking into the next.
    void printsEveryCardInItsPlace_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QVariant>("run");
        auto add = [](const char *name, const QStringList &args, oracle::Run run) {
            QTest::newRow(name) << args << QVariant::fromValue(run);
        };
        oracle::Run r;
        add("all records", {}, r);
        r = {};
        // --records is counted from 1 and rows from 0: records 3-7 become rows 2 to 6.
        r.rows = {2, 3, 4, 5, 6};
        add("a range", {QStringLiteral("--records"), QStringLiteral("3-7")}, r);
        r = {};
        r.rows = {1, 4, 8, 12};
        // The list 2,5,9,13 becomes the zero-based rows 1, 4, 8 and 12.
        add("a list", {QStringLiteral("--records"), QStringLiteral("2,5,9,13")}, r);
        r = {};
        // --start-slot is counted from 1, so slot 5 is startSlot 4.
        r.startSlot = 4;
        add("start slot 5", {QStringLiteral("--start-slot"), QStringLiteral("5")}, r);
        r = {};
        r.rows = {0, 1, 2};
        // Records 1-3 become rows 0 to 2, each expected twice.
        r.copies = 2;
        add("copies 2", {QStringLiteral("--records"), QStringLiteral("1-3"), QStringLiteral("--copies"), QStringLiteral("2")}, r);
        r = {};
        r.back = true;
        // With --back and no --turn, the oracle expects the long-edge turn, since shortEdge stays
        // false.
        add("two-sided, long edge", {QStringLiteral("--back"), QStringLiteral("背面")}, r);
        r = {};
        r.back = true;
        r.shortEdge = true;
        r.rows = {0, 1, 2, 3, 4, 5, 6};
        add("two-sided, short edge", {QStringLiteral("--back"), QStringLiteral("背面"), QStringLiteral("--turn"),
                                      QStringLiteral("short"), QStringLiteral("--records"), QStringLiteral("1-7")}, r);
        r = {};
        r.landscape = true;
        r.back = true;
        r.rows = {0, 1, 2, 3, 4, 5, 6};
        add("landscape, two-sided", {QStringLiteral("--paper"), QStringLiteral("A4"), QStringLiteral("--landscape"),
                                     QStringLiteral("--back"), QStringLiteral("背面"), QStringLiteral("--records"),
                                     QStringLiteral("1-7")}, r);
        r = {};
        // "3,2" is read as x then y in millimetres, matching QPointF(3, 2).
        r.offsetMm = QPointF(3, 2);
        r.rows = {0, 1, 2, 3, 4, 5, 6};
        add("calibration offset", {QStringLiteral("--offset"), QStringLiteral("3,2"), QStringLiteral("--records"),
                                   QStringLiteral("1-7")}, r);
    }

    // Prints table 人员 of a fresh fixture to a PDF with the row's options; checkPdf returns an
    // empty string when every card's code reads back where the Run expects it, and otherwise the
    // difference.
    void printsEveryCardInItsPlace()
    {
        QFETCH(QStringList, args);
        QFETCH(QVariant, run);
        oracle::Fixture f;
        QVERIFY(f.isValid());
        const QString pdf = f.file(QStringLiteral("out.pdf"));
        const Run result = cli(QStringList{QStringLiteral("print"), QStringLiteral("--template"), f.templatePath(),
                                           QStringLiteral("--table"), QStringLiteral("人员"), QStringLiteral("--pdf"), pdf}
                               + args);
        QVERIFY2(result.code == 0, qPrintable(result.err));
        const QString difference = oracle::checkPdf(pdf, run.value<oracle::Run>());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A 76-digit number does not fit the code's box: the check lists it, and indeed no reader
    // finds a code on the printed card.
    void codeTooLongIsListed()
    {
        oracle::Fixture f;
        QVERIFY(f.isValid());
        const QString csv = f.file(QStringLiteral("长号.csv"));
        QFile out(csv);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The first record's 工号 is 76 sevens; the second is the short K02, which fits.
        out.write("工号,姓名\n" + QByteArray(76, '7') + ",张三\nK02,李四\n");
        out.close();
        const QStringList table{QStringLiteral("--template"), f.templatePath(), QStringLiteral("--table"), QStringLiteral("长号")};
        // Imports the CSV, binding each column to the field of the same name.
        QCOMPARE(cli(QStringList{QStringLiteral("import")} + table
                     + QStringList{QStringLiteral("--workbook"), csv, QStringLiteral("--bind"), QStringLiteral("工号=工号"),
                                   QStringLiteral("--bind"), QStringLiteral("姓名=姓名")}).code, 0);
        const Run check = cli(QStringList{QStringLiteral("check")} + table);
        QCOMPARE(check.code, 3);
        const QStringList lines = QString::fromUtf8(check.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("1,工号,条码超出对象")), qPrintable(lines.at(1)));

        const QString pdf = f.file(QStringLiteral("长号.pdf"));
        // Without --strict the print still succeeds, even though the first card cannot hold its
        // code.
        QCOMPARE(cli(QStringList{QStringLiteral("print")} + table + QStringList{QStringLiteral("--pdf"), pdf}).code, 0);
        oracle::Run r;
        // readPdf is told about both records and their keys, yet finds only the second.
        r.records = 2;
        r.keys = {QString(76, QLatin1Char('7')), QStringLiteral("K02")};
        const std::vector<oracle::Page> read = oracle::readPdf(pdf, r);
        QCOMPARE(read.size(), size_t(1));
        QCOMPARE(read.front().size(), size_t(1));   // only the second card can be read
        QCOMPARE(read.front().front().text, QStringLiteral("K02"));
    }

    // A layout the paper cannot hold whole is refused with the layout that fits; nothing is written.
    void paperTooSmallIsRefused()
    {
        // This fixture's layout does not fit a landscape sheet, while portrait holds it.
        oracle::Fixture f(13, 7);
        QVERIFY(f.isValid());
        const QString pdf = f.file(QStringLiteral("out.pdf"));
        const Run result = cli({QStringLiteral("print"), QStringLiteral("--template"), f.templatePath(), QStringLiteral("--table"),
                                QStringLiteral("人员"), QStringLiteral("--pdf"), pdf, QStringLiteral("--landscape")});
        // Exit code 1, with a message that names the layout that would fit the landscape sheet, 2
        // columns by 6 rows.
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(QStringLiteral("放不下")) && result.err.contains(QStringLiteral("2 列 × 6 行")),
                 qPrintable(result.err));
        // The refusal comes before any output, so no PDF file exists.
        QVERIFY(!QFileInfo::exists(pdf));
        // The check before a run lists it too.
        const Run check = cli({QStringLiteral("check"), QStringLiteral("--template"), f.templatePath(), QStringLiteral("--table"),
                               QStringLiteral("人员"), QStringLiteral("--paper"), QStringLiteral("A4"), QStringLiteral("--landscape")});
        // check also exits with 3 and lists the same problem without printing.
        QCOMPARE(check.code, 3);
        QVERIFY2(QString::fromUtf8(check.out).contains(QStringLiteral("放不下")), check.out.constData());
        // Portrait holds all seven rows.
        QCOMPARE(cli({QStringLiteral("print"), QStringLiteral("--template"), f.templatePath(), QStringLiteral("--table"),
                      QStringLiteral("人员"), QStringLiteral("--pdf"), pdf}).code, 0);
        oracle::Run r;
        // Tells the oracle to expect the full seven-row layout of the portrait run.
        r.layoutRows = 7;
        const QString difference = oracle::checkPdf(pdf, r);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// QTEST_MAIN creates a GUI application for these tests.
QTEST_MAIN(TestCliOracle)
#include "tst_cli_oracle.moc"
