// The printer the report prints on and the dialogs that set it up. One printer serves the
// whole program, so that the printer chosen in one print dialog is offered by the next. The
// dialogs go through replaceable runners so that tests can stand in for the person.
#pragma once

#include <QPageLayout>

#include <functional>

class QPrinter;
class QWidget;

namespace reportprint {

// The program's printer: high resolution, painting from the paper's corner (full page).
QPrinter &ReportPrinter();
// The paper of a new sheet: what the default printer reported the first time it was asked
// (A4 when there is no printer), portrait, no margins.
QPageLayout DefaultSheetLayout();

// The print dialog: printer, copies, collation and the sheets to print (all, a range from
// minSheet to maxSheet, or the sheet on view). True when the person chose to print.
using PrintDialogRunner = std::function<bool(QPrinter &printer, QWidget *parent, int minSheet, int maxSheet)>;
// The page setup dialog: paper, orientation and margins. True when confirmed.
using PageSetupRunner = std::function<bool(QPrinter &printer, QWidget *parent)>;

// title: what the dialog prints (the page and table), shown in its title bar.
bool RunPrintDialog(QPrinter &printer, QWidget *parent, int minSheet, int maxSheet, const QString &title = QString());
bool RunPageSetupDialog(QPrinter &printer, QWidget *parent);
// Empty runners restore the real dialogs.
void SetPrintDialogRunner(PrintDialogRunner runner);
void SetPageSetupRunner(PageSetupRunner runner);

} // namespace reportprint
