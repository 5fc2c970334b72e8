// A print run as one value: which pages of which template, which records of which table, on
// what paper, where to, and how. The designer's print windows, the data editor's "print the
// selected records" and kartovo-cli all fill one in; CheckPrintRun says what is wrong with it
// before anything prints, and the same functions carry it out on a PDF file, a printer and
// the preview, so that every path puts the same card in the same place.
#pragma once

#include "PrintCheck.h"
#include "ReportBuild.h"
#include "SheetLayout.h"
#include "SheetPlacement.h"

#include <QByteArray>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class CardTemplate;
class ClientDataSet;

struct PrintRun
{
    // The template: its file (for the job name and the settings kept for it) and the content
    // streams of the pages as they are to print (unsaved edits included where the designer
    // holds them).
    QString templatePath;
    QString programFolder;        // relative picture paths of the records are taken against it
    QString frontPage;
    QByteArray frontContent;
    QString backPage;             // empty: one-sided
    QByteArray backContent;
    SheetTurn turn = SheetTurn::LongEdge;
    SheetLayout layout;

    // The records: record numbers of the table file (0-based, stored order), never positions
    // of a grid; empty: every record.
    QString tableFile;
    QString tableName;
    std::vector<int> rows;
    int startSlot = 0;            // 0-based slot of the first sheet the first card takes
    int copies = 1;
    bool collate = true;
    // "份数字段": the field whose value gives each record's number of cards (0 leaves the
    // record out); empty: one card per record. Each such card is a card of its own (its
    // counters count it), unlike the copies above, which repeat the sheets.
    QString copiesField;
    // "接续上次编号": the pages' counters start after the last values written for this
    // template and page (RunCards.h), and go on from the cards this run really writes.
    bool continueCount = false;

    // The paper (size and orientation; cards are placed from its corner) and where it goes.
    QPageLayout paper;            // invalid: DefaultReportPageLayout()
    QString pdfFile;              // a PDF file, or else
    QString printerName;          // a printer (empty: the system's default)
    Calibration calibration;      // printing only; the preview shows the sheet as designed
    bool vector = false;
    int threads = 0;              // card engine threads; 0: one per core
    // The device pages (sheet sides, 1-based, as the print dialog and the preview count them:
    // front, back, front, back... on a two-sided run); empty: all of them.
    SheetRange sides{1, 0};
    // For the print log: why the cards are printed again (empty: no reason given) and the run
    // this one continues (0: none).
    QString reason;
    qint64 resumes = 0;

    QPageLayout paperLayout() const;
    // Report units of the paper as the sheets lie on it (orientation applied).
    QSizeF paperUnits() const;
    // Device pages per sheet: 2 with a back page.
    int sidesPerSheet() const { return backContent.isEmpty() ? 1 : 2; }
    // "模板 - 数据表 - 记录 1-12" (the records part only when some were chosen): the name of a
    // printer job and a PDF's title.
    QString jobName() const;
};

// True when every slot of the layout lies on paper (report units) whole.
bool LayoutFitsPaper(const SheetLayout &layout, const QSizeF &paper);
// The layout with as many rows and columns as fit on paper whole (at least one of each; the
// card itself may still be larger than the paper); the layout itself when it fits.
SheetLayout FitLayoutToPaper(const SheetLayout &layout, const QSizeF &paper);
// "2 × 5" for a layout.
QString LayoutGridText(const SheetLayout &layout);

// The resolution the check before a run judges the finest bars by when the device does not
// say (a PDF file, printed later on an ordinary office printer).
inline constexpr double kCheckDpi = 300;

// What is wrong with a run before it starts: each a sentence for the person.
struct PrintRunProblems
{
    QStringList errors;                       // the run cannot go on as it is
    // Of those, what concerns the sheets themselves (the layout on the paper, the back's
    // size): the check before a run lists these beside the records' problems.
    QStringList sheetErrors;
    std::optional<SheetLayout> fittingLayout; // set when the paper cannot hold the layout whole
    bool ok() const { return errors.isEmpty(); }
};
// Checks the run against its table's record count: the layout on the paper, the records and
// the start slot inside their ranges, the back page's size against the front's, a copy count
// and a sheet range that make sense. The page contents are read (a damaged one is an error).
PrintRunProblems CheckPrintRun(const PrintRun &run, int recordCount);

// The cards and the table of a run, loaded once, and the sheet source they make.
class LoadedPrintRun
{
public:
    // Loads the table file and the pages. Throws KartovoError naming what cannot be read.
    explicit LoadedPrintRun(const PrintRun &run);
    ~LoadedPrintRun();

    const PrintRun &run() const { return m_run; }
    // The records, once they can be read against the loaded table (0-based; empty: all).
    void setRows(std::vector<int> rows) { m_run.rows = std::move(rows); }
    // A layout that fits the paper in place of the page's.
    void setLayout(const SheetLayout &layout) { m_run.layout = layout; }
    ClientDataSet &table() { return *m_table; }
    const CardTemplate &front() const { return *m_front; }
    const CardTemplate *back() const { return m_back.get(); }
    // The pages the run makes cards of, for the check before it.
    std::vector<const CardTemplate *> pages() const;
    // The check before the run over its records, its pages and its cards' size on the sheet
    // at outputDpi (kCheckDpi when 0).
    PrintCheckRequest checkRequest(double outputDpi = 0);

    // The sheet source: printing applies the calibration; the preview does not.
    SheetSource source(bool forPrinting) const;
    // Front sheets and device pages (sheet sides) the run fills.
    std::int64_t sheetCount() const;
    std::int64_t sideCount() const { return sheetCount() * m_run.sidesPerSheet(); }
    // The print options for the run's side range: the sheets that hold those sides, and the
    // sides themselves.
    SheetPrintOptions printOptions() const;
    // Cards the run paints (all copies, both sides): the progress total.
    std::int64_t cardsToPaint() const;
    // After the cards of result were really written (a PDF completed, a job handed to the
    // print system): with continueCount, the pages' counters go on after them. Throws
    // KartovoError when the counters cannot be kept.
    void recordWritten(const SheetPrintResult &result) const;

private:
    PrintRun m_run;
    std::unique_ptr<ClientDataSet> m_table;
    std::unique_ptr<CardTemplate> m_front;
    std::unique_ptr<CardTemplate> m_back;
};

// Carries the run out into its PDF file (written whole; see PrintSheetsToPdf). The options'
// sheets and copies are taken from the run; progress, cancel and mergeProblem from options.
// A completed file counts its cards (recordWritten).
SheetPrintResult PrintRunToPdf(LoadedPrintRun &loaded, SheetPrintOptions options = {});
// Carries the run out onto a paged device (a printer) on which painter is active and on a
// fresh first page. copiesByDevice: the device makes the copies itself (each sheet painted once).
SheetPrintResult PrintRunOnDevice(LoadedPrintRun &loaded, QPainter &painter, QPagedPaintDevice &device,
                                  SheetPrintOptions options = {}, bool copiesByDevice = false);
// The preview's sheets first..last (front sheets, 1-based) of the run, added to report, whose
// paper must be the run's.
int BuildRunPreview(LoadedPrintRun &loaded, Report &report, std::int64_t first, std::int64_t last);
