#include "PrintCommands.h"

#include "Preview_U.h"
#include "PrintCheck_U.h"
#include "PrinterSettings_U.h"
#include "ReportPrinter.h"
#include "fields/SelectTable_U.h"

#include "widgets/Dialogs.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PrintCheck.h"
#include "output/PrintSettings.h"
#include "store/ClientDataSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPrinter>
#include <QSettings>
#include <QUrl>

namespace {

QString tableFileOf(const QString &tableFolder, const QString &tableName)
{
    return paths::lookup(tableFolder, tableName + QStringLiteral(".dbf"));
}

QByteArray contentOf(const PrintSource &source, const QString &pageName)
{
    const int tab = source.pageCaptions.indexOf(pageName);
    return tab >= 0 && source.pageContent ? source.pageContent(tab) : QByteArray();
}

SheetLayout layoutOf(const PrintSource &source, const QString &pageName)
{
    for (const PageRecord &p : source.pageRecords)
        if (p.sName == pageName)
            return SheetLayout::fromValues(ReadSheetLayout(p));
    return SheetLayout();
}

// "矢量输出" kept for each page of each template beside its printer choice, in the program's
// print settings; for a template that has no file yet until the program ends.
QString vectorKey(const PrintSource &source, const QString &page)
{
    const QString key = QDir::cleanPath(QFileInfo(source.templatePath).absoluteFilePath()) + QLatin1Char('\n') + page;
    // One opaque key, so that no template path or page name reaches another group or key.
    return QStringLiteral("vector/") + QString::fromLatin1(QUrl::toPercentEncoding(key).toHex());
}

QHash<QString, bool> &unsavedVector()
{
    static QHash<QString, bool> vector;
    return vector;
}

bool keptVector(const PrintSource &source, const PrintSettings &settings, const QString &page)
{
    if (source.templatePath.isEmpty())
        return unsavedVector().value(page, false);
    return QSettings(settings.path(), QSettings::IniFormat).value(vectorKey(source, page), false).toBool();
}

void keepVector(const PrintSource &source, const PrintSettings &settings, const QString &page, bool on)
{
    if (source.templatePath.isEmpty()) {
        unsavedVector().insert(page, on);
        return;
    }
    QDir().mkpath(QFileInfo(settings.path()).absolutePath());
    QSettings s(settings.path(), QSettings::IniFormat);
    s.setValue(vectorKey(source, page), on);
    s.sync();
    if (s.status() != QSettings::NoError)
        throw KartovoError(QCoreApplication::translate("files", "无法写入文件 \"%1\"。").arg(settings.path()));
}

// The choices made for the pages of a template that has no file yet, until the program ends.
QHash<QString, PrinterChoice> &unsavedChoices()
{
    static QHash<QString, PrinterChoice> choices;
    return choices;
}

std::optional<PrinterChoice> keptChoice(const PrintSource &source, const PrintSettings &settings, const QString &page)
{
    if (source.templatePath.isEmpty()) {
        const auto it = unsavedChoices().constFind(page);
        return it == unsavedChoices().constEnd() ? std::nullopt : std::optional<PrinterChoice>(*it);
    }
    return settings.printerFor(source.templatePath, page);
}

// Keeps a choice for a page. A template never saved has no file to keep it by: it lasts until
// the program ends.
void keepChoice(const PrintSource &source, PrintSettings &settings, const QString &page, const PrinterChoice &choice)
{
    if (source.templatePath.isEmpty())
        unsavedChoices().insert(page, choice);
    else
        settings.setPrinterFor(source.templatePath, page, choice);
}

// The check over the records the run takes; true when it may go on.
bool checkRecords(const PrintSource &source, const QString &tableFile, const QString &pageName, const PrintRunOptions &run)
{
    ClientDataSet table;
    table.loadFromFile(tableFile);
    table.open();
    std::vector<std::unique_ptr<CardTemplate>> cards;
    PrintCheckRequest request;
    for (const QString &page : {pageName, run.backPage}) {
        const QByteArray content = page.isEmpty() ? QByteArray() : contentOf(source, page);
        if (content.isEmpty())
            continue;
        cards.push_back(std::make_unique<CardTemplate>(content));
        request.pages.push_back(cards.back().get());
    }
    request.table = &table;
    request.rows = run.rows;
    return printcheck::ConfirmProblems(CheckPrintRecords(request), QCoreApplication::translate("PrintCheckDialog", "仍然打印"),
                                       source.parent);
}

} // namespace

namespace {

// The table last chosen in "选择打印数据" for each template (by its table folder), while the
// program runs.
QHash<QString, QString> &lastChosenTables()
{
    static QHash<QString, QString> tables;
    return tables;
}

} // namespace

void PreviewFirstTable(const PrintSource &source)
{
    const QStringList tables = PrintableTables(source.tableFolder);
    if (tables.isEmpty()) {
        Dialogs::information(source.parent, QCoreApplication::translate("TPreview_F", "没有数据，不能预览！"));
        return;
    }
    // The table last chosen for this template, when it is still there; else the first.
    QString table = tables.first();
    const QString last = lastChosenTables().value(QDir::cleanPath(source.tableFolder));
    for (const QString &t : tables)
        if (t.compare(last, Qt::CaseInsensitive) == 0)
            table = t;
    ShowTablePreview(source, tableFileOf(source.tableFolder, table), source.pageCaptions.value(source.pageOnView));
}

void ChooseAndPrint(const PrintSource &source, const PrintPreset &preset)
{
    TSelectTable_F dialog(source.parent);
    dialog.LoadLists(source.tableFolder, source.pageCaptions);
    if (!preset.table.isEmpty()) {
        const int i = dialog.ComboBox1()->findText(preset.table, Qt::MatchFixedString);
        if (i >= 0)
            dialog.ComboBox1()->setCurrentIndex(i);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    lastChosenTables().insert(QDir::cleanPath(source.tableFolder), dialog.tableName());
    const QString tableFile = tableFileOf(source.tableFolder, dialog.tableName());
    ClientDataSet table;
    table.loadFromFile(tableFile);
    const PrintSettings settings(source.programFolder);
    PrintRunOptionsDialog options(table.recordCount(), int(layoutOf(source, dialog.pageName()).cardsPerSheet()),
                                  source.pageCaptions, dialog.pageName(),
                                  keptVector(source, settings, dialog.pageName()), source.parent);
    if (!preset.records.isEmpty())
        options.setRecords(preset.records);
    if (options.exec() != QDialog::Accepted)
        return;
    ShowTablePreview(source, tableFile, dialog.pageName(), options.options());
}

void ShowTablePreview(const PrintSource &source, const QString &tableFileName, const QString &pageName,
                      const PrintRunOptions &run)
{
    // ".dbf" names the table files that the data editor writes as ".DBF".
    const QFileInfo named(tableFileName);
    const QString tableFile = paths::lookup(named.path(), named.fileName());
    // The cards of the preview are pictures held in memory and those of the print are painted
    // straight onto the printer: no card goes through a file, so no temporary folder is made.
    if (!checkRecords(source, tableFile, pageName, run))
        return;
    QPrinter &printer = reportprint::ReportPrinter();
    // Every preview starts its sheets on the default paper.
    printer.setPageLayout(reportprint::DefaultSheetLayout());
    printer.setPrintRange(QPrinter::AllPages);
    // The printer, paper, tray and duplex kept for this page, with the printer's correction.
    PrintSettings settings(source.programFolder);
    if (const std::optional<PrinterChoice> kept = keptChoice(source, settings, pageName))
        ApplyPrinterChoice(printer, *kept);
    TPreview_F preview(printer, source.parent);
    preview.GroupSize = kSheetGroupSize;
    preview.Rows = run.rows;
    preview.StartSlot = run.startSlot;
    preview.Turn = run.turn;
    preview.PrinterCalibration = settings.calibrationFor(printer.printerName());
    preview.setVectorOutput(run.vector.value_or(keptVector(source, settings, pageName)));
    preview.LoadSheetLayout(source.pageRecords, pageName);
    preview.CopyPageToPreview(contentOf(source, pageName));
    preview.CopyBackToPreview(run.backPage.isEmpty() ? QByteArray() : contentOf(source, run.backPage));
    preview.LoadTable(tableFile, TPreview_F::Mode::Preview);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
    preview.rethrowError();

    if (preview.PrintRequested() && preview.sheetCount() > 0) {
        // The main window redraws where the preview was; the print itself keeps the event
        // loop turning (mouse and keys wait), so the windows stay painted while it runs.
        if (source.parent)
            source.parent->repaint();
        if (reportprint::RunPrintDialog(printer, source.parent, 1, preview.sheetCount())) {
            // What was chosen in the print dialog lasts for this page, as a choice made in
            // "打印机设置..." does; a settings file that cannot be written does not stop the print.
            try {
                keepChoice(source, settings, pageName, PrinterChoiceOf(printer));
                keepVector(source, settings, pageName, preview.vectorOutput());
            } catch (const KartovoError &e) {
                Dialogs::warning(source.parent, e.message());
            }
            // The printer may have been changed in the print dialog: its own correction.
            preview.PrinterCalibration = settings.calibrationFor(printer.printerName());
            preview.LoadTable(tableFile, TPreview_F::Mode::Print);
        }
    }
}

void PrinterSetup(const PrintSource &source)
{
    PrintSettings settings(source.programFolder);
    const QString page = source.pageCaptions.value(source.pageOnView);
    QPrinter &printer = reportprint::ReportPrinter();
    const std::optional<PrinterChoice> kept = keptChoice(source, settings, page);
    PrinterSettingsDialog dialog(kept.value_or(PrinterChoiceOf(printer)), settings, layoutOf(source, page), source.parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyPrinterChoice(printer, dialog.choice());
    keepChoice(source, settings, page, dialog.choice());
}
