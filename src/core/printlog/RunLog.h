// Print runs and picture exports noted in the print log of their program folder, the same way
// from the designer, the data editor's print and kartovo-cli: the run and its cards are noted
// before anything is made (a log that cannot be written stops the run there), the cards
// painted are marked just before the output is committed, and confirmed once it is.
#pragma once

#include "PrintLog.h"

#include "output/PictureExport.h"
#include "output/PrintRun.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <vector>

class ClientDataSet;

// The records (0-based) a loaded run puts on the sheet sides it prints, in order, each once.
std::vector<int> PlannedRows(const LoadedPrintRun &loaded);

// A print run in the log. Constructing it notes the run and its planned cards; the run may
// start only once it exists.
class PrintRunLog
{
public:
    // output: Pdf (run.pdfFile) or Printer (destination names it). Throws KartovoError when
    // the log cannot be opened or written; nothing is noted then.
    PrintRunLog(LoadedPrintRun &loaded, LogOutput output, const QString &destination = QString());
    // A run that was never finished is closed as not out.
    ~PrintRunLog();
    PrintRunLog(const PrintRunLog &) = delete;
    PrintRunLog &operator=(const PrintRunLog &) = delete;

    qint64 runId() const { return m_run; }
    // Notes the cards options paint, and sets options.beforeCommit to stage(): the cards are
    // marked before the PDF is renamed.
    void attach(SheetPrintOptions &options);
    // The cards painted so far are about to go out. Throws KartovoError: they must not go out.
    void stage();
    // Closes the run; never throws (a log that fails now is settled at its next opening).
    void finish(RunOutcome outcome, const QString &note = QString()) noexcept;

private:
    std::unique_ptr<PrintLog> m_log;
    std::vector<PaintedCard> m_painted;
    qint64 m_run = 0;
    bool m_finished = false;
};

// PrintRunToPdf with the run noted in the log of run.programFolder (no log when it is empty).
// Throws KartovoError before any card is made when the log cannot be written.
SheetPrintResult PrintRunToPdfLogged(LoadedPrintRun &loaded, SheetPrintOptions options = {});

// ExportPictures with the export noted in the log of request.programFolder (the current
// program folder when empty); templatePath names the template in the entries.
PictureExportResult ExportPicturesLogged(PictureExportRequest request, const QString &templatePath);

// The cards of a run, read once: the table's key field (fixed for the table on its first
// logged run), each record's key and identity.
struct RunCards
{
    QString tablePath;
    QString keyField;
    std::vector<LogCard> cards;
};
RunCards PlanCards(PrintLog &log, const ClientDataSet &table, const QString &tableFile, const QStringList &shownFields,
                   const std::vector<int> &rows, const QString &page, int copies);
