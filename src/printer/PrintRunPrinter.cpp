/*
 * Links a PrintRun and a QPrinter in both directions and drives a logged print job.
 * SetUpPrinterForRun copies the run's printer, paper, copies, duplex and side range onto the
 * printer, and TakePrinterChoices reads the dialog's choices back into the run. PrintRunToPrinter
 * opens a log when the run has a program folder, paints, then ends through EndLoggedJob.
 * EndLoggedJob stages the log before ending the painter, so the cards are noted before the job
 * reaches the print system, then finishes the log with the outcome. Cards are recorded as written
 * only after a successful end.
 */
#include "PrintRunPrinter.h"

#include "common/Error.h"
#include "printlog/RunLog.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

#include <optional>

void SetUpPrinterForRun(QPrinter &printer, const PrintRun &run, bool keepPrinter)
{
    if (!keepPrinter && !run.printerName.isEmpty())
        printer.setPrinterName(run.printerName);
    printer.setFullPage(true);
    const QPageLayout paper = run.paperLayout();
    // Margins are always zeroed, whatever the run's layout holds, so with full page the
    // coordinates start at the paper's corner.
    printer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF()));
    printer.setDocName(run.jobName());
    // A copy count of zero or below becomes 1.
    printer.setCopyCount(std::max(1, run.copies));
    printer.setCollateCopies(run.collate);
    // Duplex is set only when there is back content; otherwise the printer's duplex setting is
    // left as it was.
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
    // A from page of 0 leaves run.sides unchanged. An inverted range such as 5 to 3 becomes 5 to
    // 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        run.sides = {printer.fromPage(), std::max(printer.fromPage(), printer.toPage())};
}

bool EndLoggedJob(QPainter &painter, QPrinter &printer, PrintRunLog *log)
{
    if (log) {
        try {
            log->stage();
        } catch (const KartovoError &) {
            printer.abort();
            painter.end();
            log->finish(RunOutcome::NotOut, QCoreApplication::translate("PrintRun", "打印记录无法写入"));
            throw;
        }
    }
    // The job reaches the print system when the painter ends.
    const bool ended = painter.end() && printer.printerState() != QPrinter::Error;
    if (log)
        log->finish(ended ? RunOutcome::Out : RunOutcome::NotOut,
                    ended ? QString() : QCoreApplication::translate("PrintRun", "打印机没有完成打印"));
    return ended;
}

SheetPrintResult PrintRunToPrinter(LoadedPrintRun &loaded, QPrinter &printer, SheetPrintOptions options)
{
    const QString name = printer.printerName();
    // Noted before anything is painted: a log that cannot be written stops the run here.
    std::optional<PrintRunLog> log;
    if (!loaded.run().programFolder.isEmpty()) {
        // The log is created before painter.begin, so a log that cannot be opened stops the run
        // before the printer is touched.
        log.emplace(loaded, LogOutput::Printer, name);
        log->attach(options);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw KartovoError(QCoreApplication::translate("PrintRun", "无法打开打印机 \"%1\"").arg(name));
    SheetPrintResult result;
    try {
        result = PrintRunOnDevice(loaded, painter, printer, options, printer.supportsMultipleCopies());
    } catch (...) {
        // What was painted goes to the printer when the painter ends; the log says so.
        EndLoggedJob(painter, printer, log ? &*log : nullptr);
        throw;
    }
    if (!EndLoggedJob(painter, printer, log ? &*log : nullptr))
        throw KartovoError(QCoreApplication::translate("PrintRun", "打印机 \"%1\" 没有完成打印").arg(name));
    // The job is with the print system now: its cards carry their numbers.
    loaded.recordWritten(result);
    return result;
}
