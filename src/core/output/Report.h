// The report: sheets of card pictures in report units (5/18 mm), painted onto any paged device
// (a printer, a PDF file, the print preview). Positions are measured from the paper's
// top-left corner, so the painter given to the paint functions must start there (a QPrinter
// in full-page mode, a QPdfWriter without margins).
#pragma once

#include <QImage>
#include <QPageLayout>
#include <QRect>
#include <QTransform>

#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// A card picture on a sheet, stretched over its bounds: the proportions are not kept.
struct ReportPicture
{
    QRect bounds;    // report units
    QImage picture;
};

struct ReportSheet
{
    std::vector<ReportPicture> pictures;
};

class Report
{
public:
    Report();

    void clearPages() { m_pages.clear(); }
    // A new empty sheet at the end.
    ReportSheet &addPage();
    int pageCount() const { return int(m_pages.size()); }
    const ReportSheet &page(int i) const { return m_pages.at(size_t(i)); }
    ReportSheet &page(int i) { return m_pages.at(size_t(i)); }

    // Paper, orientation and margins of every sheet. Margins do not move the cards.
    const QPageLayout &pageLayout() const { return m_layout; }
    void setPageLayout(const QPageLayout &layout) { m_layout = layout; }

private:
    std::vector<ReportSheet> m_pages;
    QPageLayout m_layout;
};

// The paper the report uses when nothing else is known: A4 portrait, no margins.
QPageLayout DefaultReportPageLayout();

// From report units to the device's pixels.
QTransform ReportUnitTransform(const QPaintDevice &device);

// Paints pictures at their bounds; the painter's state is restored afterwards.
void PaintReportPictures(QPainter &painter, const std::vector<ReportPicture> &pictures);
void PaintReportPicture(QPainter &painter, const ReportPicture &picture);
// Paints every sheet of report, one device page each. The painter must be active on device
// and on a fresh first page.
void PaintReport(QPainter &painter, QPagedPaintDevice &device, const Report &report);
