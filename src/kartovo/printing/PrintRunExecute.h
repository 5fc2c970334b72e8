// Carries a print run out from the designer's windows: into a PDF file when the printer is set
// to print to a file (the file written whole on a pool thread, as kartovo-cli writes it), else
// onto the printer, the cards composed on a pool thread and painted here. A progress window
// shows the cards; the windows stay painted meanwhile.
#pragma once

#include "output/PrintRun.h"

class QPrinter;
class QWidget;

// The run as printer now says (paper, copies, collation, the pages chosen, print to file) is
// carried out. Throws KartovoError when the printer cannot be opened, the file cannot be
// written or the print does not finish. The result's sheets count device pages.
SheetPrintResult CarryOutPrintRun(PrintRun run, QPrinter &printer, QWidget *parent);
