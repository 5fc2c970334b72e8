#include "PrintCommands.h"

#include "Preview_U.h"
#include "ReportPrinter.h"
#include "fields/SelectTable_U.h"

#include "widgets/Dialogs.h"

#include "common/Common_U.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "output/CardImaging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace {

QString tableFileOf(const QString &tableFolder, const QString &tableName)
{
    return paths::lookup(tableFolder, tableName + QStringLiteral(".dbf"));
}

} // namespace

void PreviewFirstTable(const PrintSource &source)
{
    const QStringList tables = PrintableTables(source.tableFolder);
    if (tables.isEmpty()) {
        Dialogs::information(source.parent, QCoreApplication::translate("TPreview_F", "没有数据，不能预览！"));
        return;
    }
    ShowTablePreview(source, tableFileOf(source.tableFolder, tables.first()),
                     source.pageCaptions.value(source.pageOnView));
}

void ChooseAndPrint(const PrintSource &source)
{
    TSelectTable_F dialog(source.parent);
    dialog.LoadLists(source.tableFolder, source.pageCaptions);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ShowTablePreview(source, tableFileOf(source.tableFolder, dialog.tableName()), dialog.pageName());
}

void ShowTablePreview(const PrintSource &source, const QString &tableFileName, const QString &pageName)
{
    // ".dbf" names the table files that the data editor writes as ".DBF".
    const QFileInfo named(tableFileName);
    const QString tableFile = paths::lookup(named.path(), named.fileName());
    const QString tmp = CardTempFolder(source.programFolder);
    if (!QFileInfo::exists(tmp) && !QDir().mkpath(tmp))
        throw KartovoError(QCoreApplication::translate("files", "无法创建文件夹 \"%1\"。").arg(tmp));

    {
        QPrinter &printer = reportprint::ReportPrinter();
        // Every preview starts its sheets on the default paper.
        printer.setPageLayout(reportprint::DefaultSheetLayout());
        printer.setPrintRange(QPrinter::AllPages);
        TPreview_F preview(printer, source.parent);
        preview.GroupSize = kSheetGroupSize;
        preview.TmpFolder = tmp;
        preview.LoadSheetLayout(source.pageRecords, pageName);
        const int tab = source.pageCaptions.indexOf(pageName);
        preview.CopyPageToPreview(tab >= 0 && source.pageContent ? source.pageContent(tab) : QByteArray());
        preview.LoadTable(tableFile, TPreview_F::Mode::Preview);
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
        preview.rethrowError();

        if (preview.PrintRequested() && preview.sheetCount() > 0) {
            // The main window redraws where the preview was; the print itself keeps the event
            // loop turning (mouse and keys wait), so the windows stay painted while it runs.
            if (source.parent)
                source.parent->repaint();
            if (reportprint::RunPrintDialog(printer, source.parent, 1, preview.sheetCount()))
                preview.LoadTable(tableFile, TPreview_F::Mode::Print);
        }
    }

    if (QFileInfo::exists(tmp))
        DeleteFolderTree(tmp, true);
}

void PrinterSetup(QWidget *parent)
{
    reportprint::RunPageSetupDialog(reportprint::ReportPrinter(), parent);
}
