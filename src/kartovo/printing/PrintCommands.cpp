#include "PrintCommands.h"

#include "Preview_U.h"
#include "PrintCheck_U.h"
#include "PrintLogOptions.h"
#include "PrintRunPrinter.h"
#include "PrinterSettings_U.h"
#include "ReportPrinter.h"
#include "fields/SelectTable_U.h"

#include "widgets/Dialogs.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "document/Editor_U.h"
#include "output/CardBatch.h"
#include "output/PrintCheck.h"
#include "output/PrintRun.h"
#include "output/PrintSettings.h"
#include "printlog/PrintLog.h"
#include "store/ClientDataSet.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPrinter>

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

// What was chosen for a template while the program runs: the last table, page and run
// options of "打印...", and for a template that has no file yet the printer and "矢量输出"
// of its pages (a template with a file keeps those in the program's print settings).
struct Remembered
{
    QString table;
    QString page;
    std::optional<PrintRunOptions> options;
    QHash<QString, PrinterChoice> choices;
    QHash<QString, bool> vector;
};

Remembered &remembered(const PrintSource &source)
{
    static QHash<QString, Remembered> memory;
    const QString key = source.templatePath.isEmpty() ? QString()
                                                      : QDir::cleanPath(QFileInfo(source.templatePath).absoluteFilePath());
    return memory[key];
}

bool keptVector(const PrintSource &source, const PrintSettings &settings, const QString &page)
{
    if (source.templatePath.isEmpty())
        return remembered(source).vector.value(page, false);
    return settings.vectorFor(source.templatePath, page).value_or(false);
}

void keepVector(const PrintSource &source, PrintSettings &settings, const QString &page, bool on)
{
    if (source.templatePath.isEmpty())
        remembered(source).vector.insert(page, on);
    else
        settings.setVectorFor(source.templatePath, page, on);
}

std::optional<PrinterChoice> keptChoice(const PrintSource &source, const PrintSettings &settings, const QString &page)
{
    if (source.templatePath.isEmpty()) {
        const Remembered &r = remembered(source);
        const auto it = r.choices.constFind(page);
        if (it != r.choices.constEnd())
            return *it;
        const auto all = r.choices.constFind(QString());
        return all == r.choices.constEnd() ? std::nullopt : std::optional<PrinterChoice>(*all);
    }
    return settings.printerFor(source.templatePath, page);
}

// Keeps a choice for a page, or for every page of the template. A template never saved has
// no file to keep it by: it lasts until the program ends.
void keepChoice(const PrintSource &source, PrintSettings &settings, const QString &page, const PrinterChoice &choice,
                bool allPages = false)
{
    if (source.templatePath.isEmpty()) {
        Remembered &r = remembered(source);
        if (allPages) {
            r.choices.clear();
            r.choices.insert(QString(), choice);
        } else {
            r.choices.insert(page, choice);
        }
    } else if (allPages) {
        settings.setPrinterForAll(source.templatePath, source.pageCaptions, choice);
    } else {
        settings.setPrinterFor(source.templatePath, page, choice);
    }
}

// The check over the records the run takes; true when it may go on. The finest bars are
// judged at the printer's resolution (an ordinary one for a PDF file).
bool checkRecords(QWidget *parent, LoadedPrintRun &loaded, const QPrinter &printer)
{
    const bool toPrinter = printer.outputFormat() == QPrinter::NativeFormat;
    const PrintCheckRequest request = loaded.checkRequest(toPrinter ? std::min(printer.resolution(), 1200) : 0);
    return printcheck::ConfirmProblems(CheckPrintRecords(request), QCoreApplication::translate("PrintCheckDialog", "仍然打印"),
                                       parent);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintCommands", text);
}

// The run against its paper and table: what cannot go on is said; a layout the paper cannot
// hold whole is offered one that fits, and nothing prints cut. True when the run may go on
// (run.layout is then the one to use).
bool confirmRun(QWidget *parent, PrintRun &run, int recordCount)
{
    const PrintRunProblems problems = CheckPrintRun(run, recordCount);
    if (problems.ok())
        return true;
    if (problems.fittingLayout && problems.errors.size() == 1) {
        const SheetLayout &fitted = *problems.fittingLayout;
        const int answer = Dialogs::choose(parent, problems.errors.first() + QStringLiteral("\n\n")
                                                       + tr("按放得下的样式（%1 列 × %2 行）打印吗？证件样式本身不变。")
                                                             .arg(fitted.cols).arg(fitted.rows),
                                           tr("纸张放不下证件"),
                                           {tr("按 %1 列 × %2 行打印").arg(fitted.cols).arg(fitted.rows)});
        if (answer != 0)
            return false;
        run.layout = fitted;
        return true;
    }
    Dialogs::warning(parent, problems.errors.join(QStringLiteral("\n")));
    return false;
}

// The run for a table on a page with the options of "打印选项", the printer, paper and
// calibration kept for the page.
PrintRun buildRun(const PrintSource &source, const QString &tableFile, const QString &pageName, const PrintRunOptions &options)
{
    const PrintSettings settings(source.programFolder);
    PrintRun run;
    run.templatePath = source.templatePath;
    run.programFolder = source.programFolder;
    run.frontPage = pageName;
    run.frontContent = contentOf(source, pageName);
    if (!options.backPage.isEmpty()) {
        run.backPage = options.backPage;
        run.backContent = contentOf(source, options.backPage);
    }
    run.turn = options.turn;
    run.layout = layoutOf(source, pageName);
    run.tableFile = tableFile;
    run.tableName = QFileInfo(tableFile).completeBaseName();
    run.rows = options.rows;
    run.startSlot = options.startSlot;
    run.copies = std::max(1, options.copies);
    run.copiesField = options.copiesField;
    run.continueCount = options.continueCount;
    run.reason = options.reason;
    run.resumes = options.resumes;
    run.vector = options.vector.value_or(keptVector(source, settings, pageName));
    QPrinter probe(QPrinter::HighResolution);
    probe.setFullPage(true);
    probe.setPageLayout(reportprint::DefaultSheetLayout());
    if (const std::optional<PrinterChoice> kept = keptChoice(source, settings, pageName)) {
        ApplyPrinterChoice(probe, *kept);
        run.printerName = kept->pdfFile.isEmpty() ? kept->printerName : QString();
        run.pdfFile = kept->pdfFile;
    }
    run.paper = probe.pageLayout();
    run.calibration = settings.calibrationFor(run.printerName);
    return run;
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
    const Remembered &last = remembered(source);
    QString table = tables.first();
    for (const QString &t : tables)
        if (t.compare(last.table, Qt::CaseInsensitive) == 0)
            table = t;
    ShowTablePreview(source, tableFileOf(source.tableFolder, table), source.pageCaptions.value(source.pageOnView),
                     last.options.value_or(PrintRunOptions()));
}

void ChooseAndPrint(const PrintSource &source, const PrintPreset &preset)
{
    Remembered &last = remembered(source);
    TSelectTable_F dialog(source.parent);
    dialog.LoadLists(source.tableFolder, source.pageCaptions);
    // The table and page of the last print of this template are chosen already, so that a
    // repeated print goes through on Enter; a table the data editor names comes first.
    const QString table = preset.table.isEmpty() ? last.table : preset.table;
    if (!table.isEmpty()) {
        const int i = dialog.ComboBox1()->findText(table, Qt::MatchFixedString);
        if (i >= 0)
            dialog.ComboBox1()->setCurrentIndex(i);
    }
    const QString page = !preset.page.isEmpty() ? preset.page : last.page.isEmpty() ? source.pageCaptions.value(0) : last.page;
    if (const int i = dialog.ComboBox2()->findText(page, Qt::MatchExactly); i >= 0)
        dialog.ComboBox2()->setCurrentIndex(i);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString tableFile = tableFileOf(source.tableFolder, dialog.tableName());
    ClientDataSet tableData;
    tableData.loadFromFile(tableFile);
    const PrintSettings settings(source.programFolder);
    PrintRunOptionsDialog options(tableData.recordCount(), int(layoutOf(source, dialog.pageName()).cardsPerSheet()),
                                  source.pageCaptions, dialog.pageName(),
                                  keptVector(source, settings, dialog.pageName()), source.parent);
    QStringList tableFields;
    for (const FieldDef &f : tableData.fieldDefs())
        tableFields << f.name;
    options.setTableFields(tableFields);
    const bool sameTable = last.table.compare(dialog.tableName(), Qt::CaseInsensitive) == 0;
    if (last.options && sameTable && last.page == dialog.pageName())
        options.setOptions(*last.options);
    // What the print log knows of the table on this page. A log that cannot be used is said
    // now, before anything is printed.
    std::optional<PrintLog> log;
    PrintLogChoices logChoices;
    if (!source.programFolder.isEmpty()) {
        log.emplace(source.programFolder, PrintLog::Access::Write);
        logChoices = PrintLogChoicesFor(*log, source.templatePath, dialog.pageName(), tableFile, tableData);
        options.setLogChoices(logChoices);
    }
    if (!preset.records.isEmpty())
        options.setRecords(preset.records);
    if (options.exec() != QDialog::Accepted)
        return;
    PrintRunOptions chosen = options.options();
    if (!preset.reason.isEmpty())
        chosen.reason = preset.reason;
    if (log && chosen.keyField != logChoices.keyField)
        log->setKeyField(paths::toStoredPath(QFileInfo(tableFile).absoluteFilePath(), source.programFolder), chosen.keyField);
    last.table = dialog.tableName();
    last.page = dialog.pageName();
    // A later preview starts from these choices, not as the same reprint or continuation.
    last.options = chosen;
    last.options->resumes = 0;
    last.options->reason.clear();
    ShowTablePreview(source, tableFile, dialog.pageName(), chosen);
}

void ShowTablePreview(const PrintSource &source, const QString &tableFileName, const QString &pageName,
                      const PrintRunOptions &options)
{
    // ".dbf" names the table files that the data editor writes as ".DBF".
    const QFileInfo named(tableFileName);
    const QString tableFile = paths::lookup(named.path(), named.fileName());
    // A print log that cannot be written (a read-only folder, a full disk, a damaged file) is
    // said before anything is shown.
    if (!source.programFolder.isEmpty()) {
        const PrintLog check(source.programFolder, PrintLog::Access::Write);
    }
    PrintRun run = buildRun(source, tableFile, pageName, options);
    LoadedPrintRun loaded(run);
    const int records = loaded.table().recordCount();
    // Told before anything is shown: a paper that cannot hold the layout, records beyond the
    // table, a back of another size.
    if (!confirmRun(source.parent, run, records))
        return;
    loaded.setLayout(run.layout);

    // The printer, paper, tray and duplex kept for this page (or print to file), set up for
    // the run: its paper, job name, copies and the two-sided turn.
    QPrinter &printer = reportprint::ReportPrinter();
    printer.setPageLayout(reportprint::DefaultSheetLayout());
    printer.setPrintRange(QPrinter::AllPages);
    PrintSettings settings(source.programFolder);
    if (const std::optional<PrinterChoice> kept = keptChoice(source, settings, pageName))
        ApplyPrinterChoice(printer, *kept);
    SetUpPrinterForRun(printer, run, true);
    if (!checkRecords(source.parent, loaded, printer))
        return;
    TPreview_F preview(printer, source.parent);
    preview.GroupSize = kSheetGroupSize;
    preview.LoadSheetLayout(source.pageRecords, pageName);
    preview.setRun(run);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
    preview.rethrowError();
    if (!preview.PrintRequested() || preview.sheetCount() == 0)
        return;

    // The main window redraws where the preview was; the print itself keeps the event loop
    // turning (mouse and keys wait), so the windows stay painted while it runs.
    if (source.parent)
        source.parent->repaint();
    const QString title = tr("打印 - 页面“%1”%2 - 数据表“%3”")
                              .arg(pageName, run.backPage.isEmpty() ? QString() : tr("（反面“%1”）").arg(run.backPage),
                                   run.tableName);
    if (!reportprint::RunPrintDialog(printer, source.parent, 1, preview.sheetCount(), title))
        return;
    // What was chosen in the print dialog lasts for this page, as a choice made in
    // "打印机设置..." does; a settings file that cannot be written does not stop the print.
    try {
        keepChoice(source, settings, pageName, PrinterChoiceOf(printer));
        keepVector(source, settings, pageName, preview.vectorOutput());
    } catch (const KartovoError &e) {
        Dialogs::warning(source.parent, e.message());
    }
    // The paper may have changed in the print dialog: the run is checked again on it, with
    // the printer's own correction.
    PrintRun chosen = preview.run();
    chosen.calibration = settings.calibrationFor(printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName()
                                                                                               : QString());
    if (!confirmRun(source.parent, chosen, records))
        return;
    preview.setSheetLayout(chosen.layout);
    preview.PrinterCalibration = chosen.calibration;
    preview.LoadTable(tableFile, TPreview_F::Mode::Print);
    if (source.showStatus) {
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            source.showStatus(tr("已打印到 PDF 文件：%1").arg(QDir::toNativeSeparators(printer.outputFileName())));
        else
            source.showStatus(tr("已送到打印机 “%1”：%2").arg(printer.printerName(), chosen.jobName()));
    }
}

void PrinterSetup(const PrintSource &source)
{
    PrintSettings settings(source.programFolder);
    const QString page = source.pageCaptions.value(source.pageOnView);
    QPrinter &printer = reportprint::ReportPrinter();
    const std::optional<PrinterChoice> kept = keptChoice(source, settings, page);
    PrinterSettingsDialog dialog(kept.value_or(PrinterChoiceOf(printer)), settings, layoutOf(source, page), source.parent);
    dialog.setPageNames(page, source.pageCaptions.size());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ApplyPrinterChoice(printer, dialog.choice());
    keepChoice(source, settings, page, dialog.choice(), dialog.allPages());
}
