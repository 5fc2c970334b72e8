#include "PrintRunExecute.h"

#include "PrintRunPrinter.h"
#include "PrinterRelay.h"

#include "widgets/Progress_U.h"

#include "common/Error.h"
#include "printlog/RunLog.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>

#include <algorithm>
#include <optional>

SheetPrintResult CarryOutPrintRun(PrintRun run, QPrinter &printer, QWidget *parent)
{
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    run.pdfFile = toFile ? printer.outputFileName() : QString();
    LoadedPrintRun loaded(run);
    const std::int64_t total = std::max<std::int64_t>(1, loaded.cardsToPaint());

    BackgroundWork work;
    TProgress_F progress(parent);
    progress.setRange(1, int(std::min<std::int64_t>(total, 1 << 30)));
    progress.show();
    QObject::connect(&work, &BackgroundWork::progressed, &progress, [&progress, total](qint64 done, qint64) {
        progress.ProgressBar1()->setValue(int(std::clamp<qint64>(done, 1, total)));
    });
    SheetPrintOptions options;
    options.progress = [&work](int done, int all) { work.report(done, all); };
    // Set only when the wait is cut short (the application quits); printing has no cancel.
    options.cancel = work.cancelFlag();

    SheetPrintResult result;
    if (toFile) {
        // The print log notes the run before the file is started and its cards before the
        // file is renamed into place.
        work.run([&] { result = PrintRunToPdfLogged(loaded, options); }, BackgroundWork::Input::Held);
        return result;
    }

    // Noted in the print log before anything is painted: a log that cannot be written stops
    // the print here.
    std::optional<PrintRunLog> log;
    if (!run.programFolder.isEmpty()) {
        log.emplace(loaded, LogOutput::Printer, printer.printerName());
        log->attach(options);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw KartovoError(QCoreApplication::translate("TPreview_F", "无法开始打印。"));
    // The sheets are composed on the pool thread and painted onto the printer here (on the
    // vector path the filled pages are handed over and painted here by the page painter).
    const bool copiesByDevice = printer.supportsMultipleCopies();
    try {
        reportprint::ComposeOffThread(painter, printer, work,
                                      [&](QPainter &p, QPagedPaintDevice &device, const reportprint::CardHandOver &handOver) {
                                          SheetPrintOptions o = options;
                                          if (run.vector)
                                              o.handOverCard = handOver;
                                          result = PrintRunOnDevice(loaded, p, device, o, copiesByDevice);
                                      });
    } catch (...) {
        // What reached the printer goes out when the painter ends; the log says so.
        EndLoggedJob(painter, printer, log ? &*log : nullptr);
        throw;
    }
    if (!EndLoggedJob(painter, printer, log ? &*log : nullptr))
        throw KartovoError(QCoreApplication::translate("TPreview_F", "打印失败。"));
    // The job is with the print system now: its cards carry their numbers.
    loaded.recordWritten(result);
    return result;
}
