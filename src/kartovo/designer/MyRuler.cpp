/*
 * Draws a ruler strip of tick marks and numeric labels, either horizontal or vertical. The setters
 * only store values and schedule a repaint, and paintEvent() rebuilds the whole strip from them.
 * Numbered ticks fall every tick spacing, measured in pixels from the origin, and each shows its
 * count times the value per tick.
 */
#include "MyRuler.h"

#include <QPainter>

#include <cmath>

namespace {
// Tick lengths in percent of the ruler's thickness.
constexpr int kBigTick = 45;
constexpr int kMiddleTick = 35;
constexpr int kSmallTick = 15;
constexpr int kThickness = 20;
} // namespace

TMyRuler::TMyRuler(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    setAutoFillBackground(false);
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

void TMyRuler::setTickSpacing(double pixels)
{
    // A non-positive spacing falls back to the field's initial value, so the painting loop never
    // divides by zero or steps backwards.
    m_tickSpacing = pixels > 0 ? pixels : 28.35;
    update();
}

void TMyRuler::setValuePerTick(double value)
{
    m_valuePerTick = value;
    update();
}

void TMyRuler::setDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
    update();
}

void TMyRuler::setScale(double tickSpacing, double valuePerTick, int decimals)
{
    m_tickSpacing = tickSpacing > 0 ? tickSpacing : 28.35;
    m_valuePerTick = valuePerTick;
    m_decimals = qMax(0, decimals);
    update();
}

void TMyRuler::setOrigin(int pixels)
{
    if (pixels == m_origin)
        return;
    m_origin = pixels;
    update();
}

QString TMyRuler::labelAt(int k) const
{
    return QString::number(k * m_valuePerTick, 'f', m_decimals);
}

void TMyRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(9);
    p.setFont(f);

    const bool horizontal = m_orientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int thickness = horizontal ? height() : width();
    // Ten small divisions per numbered tick while they stay apart, else halves only.
    const int divisions = m_tickSpacing / 10.0 >= 3.0 ? 10 : 2;
    const double step = m_tickSpacing / divisions;
    // Indices run from just before the strip's start to just after its end, one extra on each
    // side; the check below drops positions off the strip.
    const int first = int(std::floor(-m_origin / step)) - 1;
    const int last = int(std::ceil((length - m_origin) / step)) + 1;

    for (int i = first; i <= last; ++i) {
        const double pos = m_origin + i * step;
        if (pos < 0 || pos > length)
            continue;
        int percent = kSmallTick;
        if (i % divisions == 0)
            percent = kBigTick;
        else if (divisions == 10 && i % 5 == 0)
            percent = kMiddleTick;
        else if (divisions == 2)
            percent = kMiddleTick;
        // The tick length is a percentage of the real thickness, never below 1 pixel: at thickness
        // 20 a small tick is 3 pixels and a big one is 9.
        const int tick = qMax(1, thickness * percent / 100);
        const int x = int(std::lround(pos));
        if (horizontal)
            p.drawLine(x, thickness - tick, x, thickness - 1);
        else
            p.drawLine(thickness - tick, x, thickness - 1, x);

        // Only numbered ticks at or after the origin get a label, so negative values are never
        // printed; for example, i = 20 with ten divisions is labelled labelAt(2).
        if (i % divisions != 0 || i < 0)
            continue;
        const QString text = labelAt(i / divisions);
        const int room = thickness - tick;
        if (horizontal) {
            const QRect box(x - 40, 0, 80, room);
            p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
        } else {
            // Numbers of the vertical ruler read from bottom to top.
            p.save();
            // The painter is moved to the tick, then turned so the label box runs along the ruler
            // with its bottom against the ticks.
            p.translate(0, x);
            p.rotate(-90);
            p.drawText(QRect(-40, 0, 80, room), Qt::AlignHCenter | Qt::AlignBottom, text);
            p.restore();
        }
    }
}
