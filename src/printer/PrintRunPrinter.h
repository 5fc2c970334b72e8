// A print run on a printer: the printer set up from the run (its name, paper, orientation, the
// two-sided turn, copies and a job name that says what is printing) and the run painted on it.
#pragma once

#include "output/PrintRun.h"

class PrintRunLog;
class QPainter;
class QPrinter;

// Sets printer up as the run asks. A printer name given by the run replaces the printer's
// (keepPrinter: the printer chosen already, e.g. in a print dialog, is kept). Paper and
// orientation come from the run; the cards are placed from the paper's corner (full page).
void SetUpPrinterForRun(QPrinter &printer, const PrintRun &run, bool keepPrinter = false);
// The run's paper, device copies, collation and side range as the printer (or its dialog)
// now says: what a person chose in the print dialog goes back into the run.
void TakePrinterChoices(PrintRun &run, const QPrinter &printer);
// Paints the run on printer on the calling thread, noted in the print log of the run's program
// folder (none when it is empty); the job handed to the print system counts its cards
// (LoadedPrintRun::recordWritten). Throws KartovoError when the log cannot be written (before
// anything is painted), the printer cannot be opened or does not finish.
SheetPrintResult PrintRunToPrinter(LoadedPrintRun &loaded, QPrinter &printer, SheetPrintOptions options = {});
// Ends the job painted on printer: the cards painted are marked in log (when given) first, and
// confirmed once the print system has the job. False when the printer did not finish. Throws
// KartovoError when the log cannot take the cards (the job is then called off where the print
// system allows it).
bool EndLoggedJob(QPainter &painter, QPrinter &printer, PrintRunLog *log);
