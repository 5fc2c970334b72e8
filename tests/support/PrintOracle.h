// The print oracle: a template whose every card carries a Code 128 of its record's key (the
// back "B" + the key), and a reading of printed sheets by code nobody here wrote: poppler
// renders each page of a PDF at 300 dpi and ZXing decodes the code in every place a card may
// land. What was read is held against what an independent count of slots, sheets, backs and
// copies says must be there, page by page and place by place.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

class Report;

namespace oracle {

// The layout of the oracle's pages: 2 columns x 3 rows of 45 x 28 mm cards, 5 mm gaps, 5 mm
// from the paper's corner; on A4 in either orientation a mirrored back never overlaps a front
// slot, so every place a card can land is told apart.
inline constexpr int kCols = 2;
inline constexpr int kRows = 3;
inline constexpr double kCardW = 45;
inline constexpr double kCardH = 28;
inline constexpr double kGap = 5;
inline constexpr double kMargin = 5;

// A program folder with the template "证件/卡.tml" (pages "正面" and "背面" at 300 dpi) and the
// table "人员" of `records` records: 工号 "K01", "K02", ... and 姓名.
class Fixture
{
public:
    explicit Fixture(int records = 13, int layoutRows = kRows);
    bool isValid() const { return m_valid; }
    QString programFolder() const;
    QString templatePath() const;
    QString tableFolder() const;
    QString tablePath() const;
    QString file(const QString &name) const { return m_dir.filePath(name); }
    int records() const { return m_records; }

    // The key of record r (0-based).
    static QString key(int record);

private:
    QTemporaryDir m_dir;
    int m_records = 0;
    bool m_valid = false;
};

// A run described for the oracle: which records, where, on what paper.
struct Run
{
    int records = 13;               // the table's records
    std::vector<int> rows;          // 0-based; empty: all
    QStringList keys;               // the key of each record of the table; empty: Fixture::key
    int startSlot = 0;              // 0-based
    int copies = 1;
    bool collate = true;
    bool back = false;
    bool shortEdge = false;
    bool landscape = false;
    QPointF offsetMm;               // calibration offset
    int layoutRows = kRows;         // rows the run places (a fitted layout has fewer)
    int firstSide = 0;              // device pages asked for (1-based over the run; 0: all)
    int lastSide = 0;
};

struct Card
{
    QRectF mm;      // where the card lies on its page, millimetres from the paper's corner
    QString text;   // the code it carries
};
using Page = std::vector<Card>;

// What the run must put on paper, page by page, computed here from the layout alone.
std::vector<Page> expected(const Run &run);

// Every code read from the PDF, page by page, at the places a card of the run may land.
std::vector<Page> readPdf(const QString &pdf, const Run &run);
// Every code read from sheets of pictures (the preview's report), at their bounds.
std::vector<Page> readReport(const Report &report);

// Empty when the pages hold exactly the cards expected (same count of pages, the same code at
// the same place, nothing else); otherwise the first difference, for the failure message.
QString compare(const std::vector<Page> &read, const std::vector<Page> &expect);
// compare(readPdf(pdf, run), expected(run)).
QString checkPdf(const QString &pdf, const Run &run);

// The print queue the tests print to (scripts/print-queue.sh makes it): a cups-pdf queue that
// writes each job as a PDF into the job owner's ~/PDF.
inline constexpr const char *kQueue = "KartovoTestPDF";
// The PDFs the queue has written so far.
QStringList queuedPdfs();
// The first PDF the queue writes that is not among before, once it is complete; empty when
// none comes within timeoutMs.
QString waitForQueuedPdf(const QStringList &before, int timeoutMs = 60000);
// The name of the job the queue wrote into pdf, as the print system knows it.
QString queuedJobName(const QString &pdf);

// Page `page` (1-based) of a PDF rendered by poppler, greyscale; null when poppler fails.
QImage renderPdfPage(const QString &pdf, int page, int dpi);
int pdfPageCount(const QString &pdf);

} // namespace oracle
