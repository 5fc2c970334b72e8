// Text objects: anti-aliased text with opacity, rotation and mirroring.
#include "PaintInternal.h"
#include "PagePainter.h"

#include "common/Units.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace render {

QFont makeFont(const CardFont &font, int resolution, int deviceDpi)
{
    installFontSubstitutions();
    QFont f(font.Name);
    const double pixels = font.Size * double(EffectiveResolution(resolution)) / 72.0;
    // Sized through points of the target device so that the size in the painter's user
    // space is exactly `pixels`, whatever the device resolution.
    f.setPointSizeF(std::max(pixels, 0.01) * 72.0 / std::max(deviceDpi, 1));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    // Unhinted outlines scale linearly, so a text measures the same at every zoom and device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

namespace detail {

namespace {
// A 72 dpi device for measuring: there one point is one pixel of the page.
const QImage &measuringDevice()
{
    thread_local const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        return img;
    }();
    return device;
}

int roundUp(double v)
{
    return int(std::ceil(v - 1e-6));
}
} // namespace

QSize rotatedSize(double w, double h, double angle)
{
    const double rad = angle * M_PI / 180.0;
    const double c = std::abs(std::cos(rad));
    const double s = std::abs(std::sin(rad));
    return QSize(int(std::lround(w * c + h * s)), int(std::lround(w * s + h * c)));
}

TextBlock layoutText(const QString &text, const CardFont &font, int resolution)
{
    TextBlock b;
    const QImage &device = measuringDevice();
    b.font = makeFont(font, resolution, device.logicalDpiY());
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    b.lines = normalised.split(QLatin1Char('\n'));
    const QFontMetricsF fm(b.font, &device);
    for (const QString &line : std::as_const(b.lines))
        b.width = std::max(b.width, fm.horizontalAdvance(line));
    b.lineSpacing = fm.lineSpacing();
    b.ascent = fm.ascent();
    b.height = (b.lines.size() - 1) * b.lineSpacing + fm.height();
    return b;
}

void drawTextBlock(QPainter &painter, const TextBlock &block, const CardFont &font, double x, double y)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    QFont f = block.font;
    f.setPointSizeF(block.font.pointSizeF() * 72.0 / std::max(dpi, 1));
    painter.setFont(f);
    painter.setPen(ToQColor(font.Color));
    for (qsizetype i = 0; i < block.lines.size(); ++i)
        painter.drawText(QPointF(x, y + block.ascent + i * block.lineSpacing), block.lines.at(i));
}

// The extent of the text block turned by angle degrees.
static QSizeF rotatedExtent(const TextBlock &b, double angle)
{
    const double rad = angle * M_PI / 180.0;
    const double c = std::abs(std::cos(rad));
    const double s = std::abs(std::sin(rad));
    return QSizeF(b.width * c + b.height * s, b.width * s + b.height * c);
}

QSize textAutoSize(const TAALabel &obj, int resolution)
{
    const TextBlock b = layoutText(obj.Caption, obj.Font, resolution);
    const QSizeF e = rotatedExtent(b, obj.Effect.FontEffect.Angle);
    return QSize(std::max(1, roundUp(e.width())), std::max(1, roundUp(e.height())));
}

void paintText(QPainter &painter, const TAALabel &obj, int resolution, const QSize &size)
{
    if (!obj.Effect.Transparent)
        painter.fillRect(QRect(QPoint(0, 0), size), ToQColor(obj.Effect.BackColor));
    const TextBlock b = layoutText(obj.Caption, obj.Font, resolution);
    const auto &fx = obj.Effect.FontEffect;
    // The whole-pixel box AutoSize gives; the block is centred in it, so that mirroring
    // keeps the text in place.
    const QSizeF extent = rotatedExtent(b, fx.Angle);
    const QSizeF box(roundUp(extent.width()), roundUp(extent.height()));
    painter.setOpacity(painter.opacity() * std::clamp(fx.Alpha, 0, 100) / 100.0);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The rotated block sits in the top-left corner of the object.
    painter.translate(box.width() / 2, box.height() / 2);
    painter.rotate(-fx.Angle);
    painter.scale(fx.HorzMirror ? -1 : 1, fx.VertMirror ? -1 : 1);
    drawTextBlock(painter, b, obj.Font, -b.width / 2, -b.height / 2);
}

} // namespace detail
} // namespace render
