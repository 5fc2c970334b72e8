/*
 * Holds a report's sheets and paints them: each sheet's pictures are drawn at their bounds through
 * a scale from report units to device pixels. PaintReport walks the sheets in order and breaks the
 * device page between them.
 */
#include "Report.h"

#include "SheetLayout.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

Report::Report()
    : m_layout(DefaultReportPageLayout())
{
}

ReportSheet &Report::addPage()
{
    m_pages.emplace_back();
    return m_pages.back();
}

QPageLayout DefaultReportPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

QTransform ReportUnitTransform(const QPaintDevice &device)
{
    // A report unit is 5/18 mm, so at 300 dpi one unit is 300 × (5/18) / 25.4 ≈ 3.28 pixels. X and
    // Y are scaled separately for devices whose two resolutions differ.
    const double mmPerInch = 25.4;
    return QTransform::fromScale(device.logicalDpiX() * kMmPerReportUnit / mmPerInch,
                                 device.logicalDpiY() * kMmPerReportUnit / mmPerInch);
}

void PaintReportPictures(QPainter &painter, const std::vector<ReportPicture> &pictures)
{
    if (pictures.empty())
        return;
    painter.save();
    // The scale is combined with the painter's existing transform instead of replacing it.
    painter.setTransform(ReportUnitTransform(*painter.device()), true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const ReportPicture &item : pictures)
        if (!item.picture.isNull())
            painter.drawImage(QRectF(item.bounds), item.picture);
    painter.restore();
}

void PaintReportPicture(QPainter &painter, const ReportPicture &picture)
{
    if (picture.picture.isNull())
        return;
    painter.save();
    painter.setTransform(ReportUnitTransform(*painter.device()), true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(picture.bounds), picture.picture);
    painter.restore();
}

void PaintReport(QPainter &painter, QPagedPaintDevice &device, const Report &report)
{
    for (int i = 0; i < report.pageCount(); ++i) {
        // The first sheet goes onto the page the painter is already on, so newPage comes only
        // before each later sheet.
        if (i > 0)
            device.newPage();
        PaintReportPictures(painter, report.page(i).pictures);
    }
}
