/*
 * Maps zoom indices, which are 1-based and clamped to a valid range, to rows of a fixed step
 * table, and derives view lengths and ruler settings from the chosen row. PageZoom stores only an
 * index; an out-of-range index reads as the default step, and set() ignores one.
 */
#include "PageZoom.h"

#include "common/Units.h"

#include <QCoreApplication>

#include <array>
#include <cmath>

namespace {

constexpr std::array<ZoomStep, 10> kZoomSteps = {{
    {1, QT_TRANSLATE_NOOP("PageZoom", "5%"), 40, 0.05f, 28.35f, 20},
    {2, QT_TRANSLATE_NOOP("PageZoom", "10%"), 80, 0.1f, 28.35f, 10},
    {3, QT_TRANSLATE_NOOP("PageZoom", "20%"), 160, 0.2f, 28.35f, 5},
    {4, QT_TRANSLATE_NOOP("PageZoom", "50%"), 400, 0.5f, 28.35f, 2},
    {5, QT_TRANSLATE_NOOP("PageZoom", "80%"), 640, 0.8f, 22.68f, 1},
    {6, QT_TRANSLATE_NOOP("PageZoom", "默认大小"), 800, 1.0f, 28.35f, 1},
    {7, QT_TRANSLATE_NOOP("PageZoom", "140%"), 1120, 1.4f, 39.69f, 1},
    {8, QT_TRANSLATE_NOOP("PageZoom", "170%"), 1360, 1.7f, 48.19f, 1},
    {9, QT_TRANSLATE_NOOP("PageZoom", "200%"), 1600, 2.0f, 56.69f, 1},
    {10, QT_TRANSLATE_NOOP("PageZoom", "400%"), 3200, 4.0f, 113.39f, 1},
}};

bool validZoomIndex(int index)
{
    return index >= kZoomIndexMin && index <= kZoomIndexMax;
}

} // namespace

const ZoomStep &ZoomStepAt(int index)
{
    // The table is 1-based, hence index − 1; an invalid index reads the default row instead of
    // running past the table.
    return kZoomSteps[size_t((validZoomIndex(index) ? index : kZoomIndexDefault) - 1)];
}

QString ZoomCaption(int index)
{
    return QCoreApplication::translate("PageZoom", ZoomStepAt(index).caption);
}

RulerSettings ComputeRulerSettings(int resolution, int zoomIndex)
{
    const ZoomStep &step = ZoomStepAt(zoomIndex);
    const int dpi = EffectiveResolution(resolution);
    RulerSettings r;
    r.tickSpacing = step.tickSpacing;
    // For example, if the resolution resolves to 300 and the multiplier is 1, valuePerTick is 2.4
    // and tenths is 720; 720 % 300 = 120 is non-zero, so one decimal is shown. At 72 the remainder
    // is 0, so there are no decimals.
    r.valuePerTick = 72.0 / dpi * step.multiplier * 10;
    const long long tenths = std::llround(72 * step.multiplier * 10);
    r.decimals = (tenths % dpi) != 0 ? 1 : 0;
    return r;
}

int PageZoom::index() const
{
    return validZoomIndex(m_index) ? m_index : kZoomIndexDefault;
}

void PageZoom::set(int index)
{
    if (validZoomIndex(index))
        m_index = index;
}

void PageZoom::zoomIn()
{
    if (index() < kZoomIndexMax)
        set(index() + 1);
}

void PageZoom::zoomOut()
{
    if (index() > kZoomIndexMin)
        set(index() - 1);
}

float PageZoom::factor() const
{
    return ZoomStepAt(index()).factor;
}

int PageZoom::zoomed(int length) const
{
    // A scale of 800 leaves lengths unchanged; a scale of 400 halves them, so a length of 301
    // becomes 150.5, which rounds to 150 (to even, under the default rounding mode).
    return int(std::nearbyint(double(length) * ZoomStepAt(index()).scale / 800.0));
}
