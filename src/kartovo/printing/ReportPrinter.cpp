/*
 * Keeps one lazily built QPrinter for the whole program and two replaceable dialog runners, each
 * in a function-local static that is created on first use. ReportPrinter builds the printer on its
 * first call, with paper from DefaultSheetLayout, and arranges for it to be destroyed through a
 * post routine. RunPrintDialog and RunPageSetupDialog call the installed runner when one is set,
 * and otherwise show the real Qt dialog on the given printer. Installing an empty std::function
 * through the Set functions makes the Run functions go back to the real dialogs.
 */
#include "ReportPrinter.h"

#include "output/Report.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <memory>

namespace reportprint {
namespace {

// The unique_ptr sits in a function-local static so the printer exists only once asked for and can
// be reset from the post routine.
std::unique_ptr<QPrinter> &printerSlot()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

PrintDialogRunner &printRunner()
{
    static PrintDialogRunner runner;
    return runner;
}

PageSetupRunner &pageSetupRunner()
{
    static PageSetupRunner runner;
    return runner;
}

} // namespace

QPrinter &ReportPrinter()
{
    std::unique_ptr<QPrinter> &slot = printerSlot();
    // Only the first call builds the printer. Later calls return the same object, so settings
    // chosen in one dialog carry over to the next.
    if (!slot) {
        slot = std::make_unique<QPrinter>(QPrinter::HighResolution);
        slot->setFullPage(true);
        slot->setPageLayout(DefaultSheetLayout());
        // The printer goes before the application object does.
        qAddPostRoutine([] { printerSlot().reset(); });
    }
    return *slot;
}

QPageLayout DefaultSheetLayout()
{
    // The lambda runs once, so the default printer is queried only on the first call; a default
    // printer added or changed later is not seen.
    static const QPageLayout layout = [] {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        QPageLayout l = DefaultReportPageLayout();
        // A null QPrinterInfo (no default printer) or an invalid page size keeps the page size of
        // DefaultReportPageLayout.
        if (!info.isNull() && info.defaultPageSize().isValid())
            l.setPageSize(info.defaultPageSize());
        return l;
    }();
    return layout;
}

bool RunPrintDialog(QPrinter &printer, QWidget *parent, int minSheet, int maxSheet, const QString &title)
{
    // An empty std::function tests false, which is what selects the real dialog.
    if (printRunner())
        return printRunner()(printer, parent, minSheet, maxSheet);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize
                      | QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(minSheet, maxSheet);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // The dialog's free-form "pages" field refuses every text ("1", "3", "1-2") with an
    // untranslated syntax error in the Qt 6 of Debian 12; the pages are chosen with the range
    // "from ... to" beside it, and "current page".
    for (const char *name : {"pagesRadioButton", "pagesLineEdit"})
        if (QWidget *w = dialog.findChild<QWidget *>(QLatin1String(name)))
            w->hide();
    return dialog.exec() == QDialog::Accepted;
}

bool RunPageSetupDialog(QPrinter &printer, QWidget *parent)
{
    if (pageSetupRunner())
        return pageSetupRunner()(printer, parent);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SetPrintDialogRunner(PrintDialogRunner runner)
{
    printRunner() = std::move(runner);
}

void SetPageSetupRunner(PageSetupRunner runner)
{
    pageSetupRunner() = std::move(runner);
}

} // namespace reportprint
