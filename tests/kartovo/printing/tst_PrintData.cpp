// The badge that takes its number, band colour and stamp from its data, printed from the
// designer's windows: "份数字段" gives each record its cards, "接续上次编号" goes on from the
// last print; the codes read back by ZXing from the PDF.
#include "support_print.h"

#include "support/BadgeFixture.h"

#include "document/TemplateFile.h"
#include "fields/SelectTable_U.h"
#include "output/RunCards.h"
#include "printing/PrintCommands.h"
#include "printing/PrintRunOptions_U.h"
#include "printing/Preview_U.h"
#include "printing/ReportPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestPrintData : public QObject
{
    Q_OBJECT

private slots:
    void printsNumberedCardsFromTheWindows()
    {
        if (!badge::popplerAvailable())
            QSKIP("poppler-utils is not installed");
        badge::Fixture f({{QStringLiteral("王小明"), QStringLiteral("行政部"), QStringLiteral("员工"), QStringLiteral("2026-01-31"), QStringLiteral("2")},
                          {QStringLiteral("李四"), QStringLiteral("研发部"), QStringLiteral("访客"), QStringLiteral("2025-06-30"), QStringLiteral("0")},
                          {QStringLiteral("赵六"), QStringLiteral("研发部"), QStringLiteral("访客"), QStringLiteral("2025-06-30"), QStringLiteral("1")}});
        QVERIFY(f.isValid());
        const TemplateFile tpl = ReadTemplateFile(f.templatePath());
        PrintSource source;
        source.programFolder = f.programFolder();
        source.tableFolder = f.tableFolder();
        source.templatePath = f.templatePath();
        source.pageRecords = tpl.pages;
        source.pageCaptions = {tpl.pages.at(0).sName};
        source.pageOnView = 0;
        source.pageContent = [&](int) { return tpl.pages.at(0).bContext; };

        const auto print = [&](const QString &pdf, bool copies, bool goOn) {
            reportprint::SetPrintDialogRunner([pdf](QPrinter &printer, QWidget *, int, int) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                printer.setPrintRange(QPrinter::AllPages);
                printer.setCopyCount(1);
                return true;
            });
            onNextModal("TSelectTable_F", [](QDialog *d) { d->accept(); });
            onNextModal("PrintRunOptionsDialog", [&](QDialog *d) {
                auto *options = static_cast<PrintRunOptionsDialog *>(d);
                options->copiesFieldBox()->setCurrentIndex(copies ? options->copiesFieldBox()->findData(QStringLiteral("数量")) : 0);
                options->continueCountBox()->setChecked(goOn);
                d->findChild<QPushButton *>(QStringLiteral("ok"))->click();
            });
            onNextModal("TPreview_F", [](QDialog *d) {
                static_cast<TPreview_F *>(d)->button(QStringLiteral("frSpeedButton10"))->click();   // "打印"
            });
            ChooseAndPrint(source);
            return badge::pdfCodes(pdf, 1);
        };
        // Two cards of 王小明, none of 李四, one of 赵六.
        QCOMPARE(print(f.file(QStringLiteral("a.pdf")), true, true),
                 (QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
        QCOMPARE(ReadRunCounters(f.templatePath(), QStringLiteral("正面")).value(QStringLiteral("1,1")), 3);
        // Every record once, going on from there.
        QCOMPARE(print(f.file(QStringLiteral("b.pdf")), false, true),
                 (QStringList{QStringLiteral("000004"), QStringLiteral("000005"), QStringLiteral("000006")}));
        // Without "接续上次编号" the numbers start again and the kept ones stay.
        QCOMPARE(print(f.file(QStringLiteral("c.pdf")), false, false),
                 (QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")}));
        QCOMPARE(ReadRunCounters(f.templatePath(), QStringLiteral("正面")).value(QStringLiteral("1,1")), 6);
        // The bands by department, the second card of 王小明 as red as the first.
        QVERIFY(badge::pdfBandColor(f.file(QStringLiteral("a.pdf")), 1, 1).red() > 200);
        QVERIFY(badge::pdfBandColor(f.file(QStringLiteral("a.pdf")), 1, 2).blue() > 200);

        // The options are offered again as chosen.
        onNextModal("TSelectTable_F", [](QDialog *d) { d->accept(); });
        bool offered = false;
        onNextModal("PrintRunOptionsDialog", [&](QDialog *d) {
            auto *options = static_cast<PrintRunOptionsDialog *>(d);
            offered = options->copiesFieldBox()->currentData().toString().isEmpty() && !options->continueCountBox()->isChecked();
            d->reject();
        });
        ChooseAndPrint(source);
        QVERIFY(offered);
    }
};

QTEST_MAIN(TestPrintData)
#include "tst_PrintData.moc"
