// Text objects: anti-aliased text with opacity, rotation and mirroring.
#include "PaintInternal.h"
#include "PagePainter.h"

#include "common/Units.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace render {

namespace {
QFont makeSizedFont(const CardFont &font, double points, int resolution, int deviceDpi)
{
    installFontSubstitutions();
    QFont f(font.Name);
    const double pixels = points * double(EffectiveResolution(resolution)) / 72.0;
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
} // namespace

QFont makeFont(const CardFont &font, int resolution, int deviceDpi)
{
    return makeSizedFont(font, font.Size, resolution, deviceDpi);
}

TextFit textFit(const TAALabel &obj, int resolution)
{
    TextFit fit;
    fit.points = obj.Font.Size;
    if (!obj.fitsToBox()) {
        fit.lines = int(detail::layoutText(obj.Caption, obj.Font, resolution).lines.size());
        return fit;
    }
    const detail::FittedText fitted = detail::fitText(obj, resolution);
    fit.points = fitted.points;
    fit.lines = int(fitted.block.lines.size());
    fit.fits = fitted.fits;
    return fit;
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

namespace {

QStringList splitLines(const QString &text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalised.split(QLatin1Char('\n'));
}

void measure(TextBlock &b)
{
    const QFontMetricsF fm(b.font, &measuringDevice());
    b.width = 0;
    for (const QString &line : std::as_const(b.lines))
        b.width = std::max(b.width, fm.horizontalAdvance(line));
    b.lineSpacing = fm.lineSpacing();
    b.ascent = fm.ascent();
    b.height = (b.lines.size() - 1) * b.lineSpacing + fm.height();
}

bool isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that never starts a line: the break goes before the character ahead of it.
bool keepsToPrevious(char32_t c)
{
    static const std::u32string marks = U"、。，．：；？！）］｝」』》〉”’…·,.:;?!)]}%";
    return marks.find(c) != std::u32string::npos;
}

// One line of text cut into the pieces a line may break between: a CJK character alone, a
// run of blanks, or a word of anything else (kept whole).
QStringList breakPieces(const QString &line)
{
    QStringList pieces;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            pieces << std::exchange(word, QString());
    };
    const QList<uint> chars = line.toUcs4();
    for (uint c : chars) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        const bool blank = QChar::isSpace(c);
        if (keepsToPrevious(c)) {
            // Joined to what came before, whatever it was.
            if (word.isEmpty() && !pieces.isEmpty() && !pieces.last().trimmed().isEmpty())
                pieces.last() += ch;
            else
                word += ch;
        } else if (isCjk(c)) {
            flush();
            word = ch;
            flush();
        } else if (blank != (!word.isEmpty() && word.back().isSpace())) {
            flush();
            word = ch;
        } else {
            word += ch;
        }
    }
    flush();
    return pieces;
}

// The lines of text wrapped greedily to width (page pixels at the block's font).
QStringList wrapLines(const QString &text, const QFont &font, double width)
{
    const QFontMetricsF fm(font, &measuringDevice());
    QStringList out;
    for (const QString &line : splitLines(text)) {
        QString current;
        for (const QString &piece : breakPieces(line)) {
            const bool blank = piece.trimmed().isEmpty();
            if (!current.isEmpty() && !blank && fm.horizontalAdvance(current + piece) > width + 0.01) {
                out << current.trimmed();
                current.clear();
            }
            if (current.isEmpty() && blank)
                continue;
            current += piece;
        }
        out << QString(current).remove(QRegularExpression(QStringLiteral("\\s+$")));
    }
    return out;
}

} // namespace

TextBlock layoutText(const QString &text, const CardFont &font, int resolution)
{
    return layoutText(text, font, resolution, font.Size);
}

TextBlock layoutText(const QString &text, const CardFont &font, int resolution, double points)
{
    TextBlock b;
    b.font = makeSizedFont(font, points, resolution, measuringDevice().logicalDpiY());
    b.lines = splitLines(text);
    measure(b);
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

namespace {

// The text at a size: wrapped to the box when MaxLines asks for more than one line, and
// whether it fits the box turned by the text's angle.
FittedText layoutInBox(const TAALabel &obj, int resolution, double points)
{
    FittedText f;
    f.points = points;
    f.block.font = makeSizedFont(obj.Font, points, resolution, measuringDevice().logicalDpiY());
    const double rad = obj.Effect.FontEffect.Angle * M_PI / 180.0;
    const bool across = std::abs(std::sin(rad)) > std::abs(std::cos(rad));
    const double along = across ? obj.Height : obj.Width;
    f.block.lines = obj.MaxLines > 1 ? wrapLines(obj.Caption, f.block.font, along) : splitLines(obj.Caption);
    bool fits = true;
    if (obj.MaxLines > 0 && f.block.lines.size() > obj.MaxLines) {
        // What does not fit the lines allowed runs on in the last one.
        fits = false;
        QStringList kept = f.block.lines.mid(0, obj.MaxLines - 1);
        kept << f.block.lines.mid(obj.MaxLines - 1).join(QLatin1Char(' '));
        f.block.lines = kept;
    }
    measure(f.block);
    const QSizeF extent = rotatedExtent(f.block, obj.Effect.FontEffect.Angle);
    f.fits = fits && extent.width() <= obj.Width + 0.01 && extent.height() <= obj.Height + 0.01;
    return f;
}

} // namespace

FittedText fitText(const TAALabel &obj, int resolution)
{
    const double largest = std::max(obj.Font.Size, 1);
    FittedText f = layoutInBox(obj, resolution, largest);
    if (f.fits || !obj.ShrinkToFit)
        return f;
    // Half points from the font's size down to the smallest allowed: the largest that fits.
    const int top = int(largest * 2);
    const int bottom = std::min(top, std::max(2, obj.MinFontSize * 2));
    FittedText best = layoutInBox(obj, resolution, bottom / 2.0);
    if (!best.fits)
        return best;
    int lo = bottom, hi = top - 1;   // lo fits; top does not
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        FittedText tried = layoutInBox(obj, resolution, mid / 2.0);
        if (tried.fits) {
            lo = mid;
            best = std::move(tried);
        } else {
            hi = mid - 1;
        }
    }
    return best;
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
    const TextBlock b = obj.fitsToBox() ? fitText(obj, resolution).block : layoutText(obj.Caption, obj.Font, resolution);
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
