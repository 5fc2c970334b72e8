/*
 * Ties the per-kind painters together. autoSize picks each object's size from its kind and
 * self-sizing flags, paintedBounds puts that size at the stored corner, and paintObject translates
 * and clips the painter to those bounds before calling the kind's painter. paintPage scales, fills
 * and clips the page, then paints objects in page order, painting a clone with the field value
 * when the options give one. renderPage runs paintPage on a fresh white image. Each painting entry
 * point first installs the font substitutions.
 */
#include "PagePainter.h"
#include "PaintInternal.h"

#include "document/Editor_U.h"
#include "document/ValuePattern.h"

#include "common/Units.h"

#include <QPainter>

#include <cmath>
#include <mutex>

namespace render {

void installFontSubstitutions()
{
    // call_once fills the substitution table only once, even when several threads paint at the
    // same time.
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList serif{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Serif CJK"),
                                QStringLiteral("Noto Sans CJK SC")};
        const QStringList sans{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"),
                               QStringLiteral("Noto Serif CJK SC")};
        // The first group of names maps to the serif-led list and the second to the sans-led list;
        // each list ends with the other style as a fallback.
        for (const char *name : {"宋体", "新宋体", "SimSun", "NSimSun", "仿宋", "仿宋_GB2312",
                                 "FangSong", "楷体", "楷体_GB2312", "KaiTi"})
            QFont::insertSubstitutions(QString::fromUtf8(name), serif);
        for (const char *name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "幼圆", "YouYuan"})
            QFont::insertSubstitutions(QString::fromUtf8(name), sans);
    });
}

QSize autoSize(const CardObject &obj, int resolution)
{
    // Text and image objects resize only with AutoSize set, and a text only when it does not fit
    // to its box. A barcode always asks barcodeAutoSize, which falls back to the stored size
    // without AutoWidth, and shapes and lines keep their stored size.
    switch (obj.kind()) {
    case ObjectKind::Text: {
        const auto &o = static_cast<const TAALabel &>(obj);
        // A text that fits its box keeps the box.
        if (o.AutoSize && !o.fitsToBox())
            return detail::textAutoSize(o, resolution);
        break;
    }
    case ObjectKind::Image: {
        const auto &o = static_cast<const TRotateImage &>(obj);
        if (o.AutoSize)
            return detail::imageAutoSize(o);
        break;
    }
    case ObjectKind::BarCode:
        return detail::barcodeAutoSize(static_cast<const TBarCode &>(obj), resolution);
    case ObjectKind::Shape:
    case ObjectKind::Line:
        break;
    }
    return QSize(obj.Width, obj.Height);
}

QRect paintedBounds(const CardObject &obj, int resolution)
{
    return QRect(QPoint(obj.Left, obj.Top), autoSize(obj, resolution));
}

bool applyAutoSize(CardObject &obj, int resolution)
{
    const QSize size = autoSize(obj, resolution);
    // Returns false without writing when the computed size equals the stored one.
    if (size == QSize(obj.Width, obj.Height))
        return false;
    obj.Width = size.width();
    obj.Height = size.height();
    return true;
}

void paintObject(QPainter &painter, const CardObject &obj, int resolution)
{
    installFontSubstitutions();
    const QRect bounds = paintedBounds(obj, resolution);
    // A zero or negative painted size draws nothing and leaves the painter untouched.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    // save and restore bracket the translate and clip, so the next object starts from the caller's
    // painter state.
    painter.save();
    painter.translate(bounds.topLeft());
    // Like a control, an object never paints outside its own bounds.
    painter.setClipRect(QRect(QPoint(0, 0), bounds.size()), Qt::IntersectClip);
    switch (obj.kind()) {
    case ObjectKind::Text:
        detail::paintText(painter, static_cast<const TAALabel &>(obj), resolution, bounds.size());
        break;
    case ObjectKind::Image:
        detail::paintImage(painter, static_cast<const TRotateImage &>(obj), bounds.size());
        break;
    case ObjectKind::BarCode:
        detail::paintBarcode(painter, static_cast<const TBarCode &>(obj), resolution, bounds.size());
        break;
    case ObjectKind::Shape:
        detail::paintShape(painter, static_cast<const TShape &>(obj), bounds.size());
        break;
    case ObjectKind::Line:
        detail::paintLine(painter, static_cast<const TLMDTechnicalLine &>(obj), bounds.size());
        break;
    }
    painter.restore();
}

namespace {

// A copy of a text or barcode object showing the value its binding or pattern gives; none
// when the object takes no value from a field or keeps its own.
std::unique_ptr<CardObject> withFieldValue(const CardObject &obj,
                                           const std::function<std::optional<QString>(const QString &)> &fieldText)
{
    if (obj.kind() != ObjectKind::Text && obj.kind() != ObjectKind::BarCode)
        return nullptr;
    // An object with neither a binding (Hint) nor a pattern shows its own value, and a binding
    // takes precedence over a pattern when both are set.
    if (obj.Hint.isEmpty() && obj.Pattern.isEmpty())
        return nullptr;
    // An expanded pattern always yields a value. A binding yields none when fieldText has no text
    // for the field, and the stored object is then painted.
    const std::optional<QString> value = obj.Hint.isEmpty() ? std::optional<QString>(ExpandPattern(obj.Pattern, fieldText))
                                                            : fieldText(obj.Hint);
    if (!value)
        return nullptr;
    std::unique_ptr<CardObject> copy = obj.clone();
    if (copy->kind() == ObjectKind::Text) {
        static_cast<TAALabel &>(*copy).Caption = *value;
    } else {
        auto &bar = static_cast<TBarCode &>(*copy);
        // A value that ValueError rejects drops the copy and the stored object is painted; an
        // accepted value is then set without a second check.
        if (!bar.ValueError(*value).isEmpty())
            return nullptr;
        bar.SetBarCodeUnchecked(*value);
    }
    return copy;
}

} // namespace

void paintPage(QPainter &painter, const TEditor_F &page, double scale, const PaintOptions &options)
{
    installFontSubstitutions();
    painter.save();
    painter.scale(scale, scale);
    const QRect pageRect(0, 0, page.Width, page.Height);
    if (options.paintBackground)
        painter.fillRect(pageRect, ToQColor(page.Color));
    painter.setClipRect(pageRect, Qt::IntersectClip);
    // Objects paint in the page's own order, so later ones cover earlier ones; objects with
    // Visible false are skipped unless paintHidden is set.
    for (const auto &obj : page.objects()) {
        if (!obj->Visible && !options.paintHidden)
            continue;
        if (options.fieldText) {
            if (const std::unique_ptr<CardObject> shown = withFieldValue(*obj, options.fieldText)) {
                // page.Tag is passed as the resolution for every object on the page.
                paintObject(painter, *shown, page.Tag);
                continue;
            }
        }
        paintObject(painter, *obj, page.Tag);
    }
    painter.restore();
}

QImage renderPage(const TEditor_F &page, double scale)
{
    // Each side is the page size times scale, rounded, and at least one pixel, so a zero-size page
    // still gives a usable image.
    const int w = std::max(1, int(std::lround(page.Width * scale)));
    const int h = std::max(1, int(std::lround(page.Height * scale)));
    QImage image(w, h, QImage::Format_RGB32);
    // Dots per inch times scale, divided by 0.0254 metres per inch, gives dots per metre. For
    // example, 300 dpi at scale 1 records 11811.
    const int dpm = int(std::lround(EffectiveResolution(page.Tag) * scale / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, scale);
    painter.end();
    return image;
}

} // namespace render
