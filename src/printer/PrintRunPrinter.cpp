#include "PrintRunPrinter.h"

#include "common/Error.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

void SetUpPrinterForRun(QPrinter &printer, const PrintRun &run, bool keepPrinter)
{
    if (!keepPrinter && !run.printerName.isEmpty())
        printer.setPrinterName(run.printerName);
    printer.setFullPage(true);
    const QPageLayout paper = run.paperLayout();
    printer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF()));
    printer.setDocName(run.jobName());
    printer.setCopyCount(std::max(1, run.copies));
    printer.setCollateCopies(run.collate);
    if (!run.backContent.isEmpty())
        printer.setDuplex(run.turn == SheetTurn::ShortEdge ? QPrinter::DuplexShortSide : QPrinter::DuplexLongSide);
    if (!run.sides.isEmpty()) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(int(run.sides.first), int(run.sides.last));
    }
}

void TakePrinterChoices(PrintRun &run, const QPrinter &printer)
{
    run.paper = printer.pageLayout();
    run.copies = std::max(1, printer.copyCount());
    run.collate = printer.collateCopies();
    run.printerName = printer.printerName();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        run.sides = {printer.fromPage(), std::max(printer.fromPage(), printer.toPage())};
}

SheetPrintResult PrintRunToPrinter(LoadedPrintRun &loaded, QPrinter &printer, SheetPrintOptions options)
{
    const QString name = printer.printerName();
    QPainter painter;
    if (!painter.begin(&printer))
        throw KartovoError(QCoreApplication::translate("PrintRun", "无法打开打印机 \"%1\"").arg(name));
    const SheetPrintResult result = PrintRunOnDevice(loaded, painter, printer, options, printer.supportsMultipleCopies());
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw KartovoError(QCoreApplication::translate("PrintRun", "打印机 \"%1\" 没有完成打印").arg(name));
    // The job is with the print system now: its cards carry their numbers.
    loaded.recordWritten(result);
    return result;
}
