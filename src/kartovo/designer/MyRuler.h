// TMyRuler: the millimetre ruler along the top or the left edge of a page frame. It shows
// numbered ticks every tickSpacing screen pixels, counting valuePerTick per tick from the
// origin (the page's edge), with decimals digits after the point.
#pragma once

#include <QWidget>

class TMyRuler : public QWidget
{
    Q_OBJECT
public:
    TMyRuler(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    double tickSpacing() const { return m_tickSpacing; }
    double valuePerTick() const { return m_valuePerTick; }
    int decimals() const { return m_decimals; }
    void setTickSpacing(double pixels);
    void setValuePerTick(double value);
    void setDecimals(int decimals);
    void setScale(double tickSpacing, double valuePerTick, int decimals);

    // Position of the value 0 in the ruler's own pixels (along its length).
    int origin() const { return m_origin; }
    void setOrigin(int pixels);

    // The label of numbered tick k (k ticks from the origin).
    QString labelAt(int k) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    double m_tickSpacing = 28.35;
    double m_valuePerTick = 1.0;
    int m_decimals = 1;
    int m_origin = 0;
};
