/*
 * Holds the design state of one PageView: the grid steps and their visibility, the selection, the
 * class to insert and a list of per-object limits. Setters that change what is drawn repaint the
 * attached view. setDesignedView only records the view, and setActive is what hands this surface
 * to the view through setDesigner, so callers pick a view first and then activate it. paintOverlay
 * draws the grid dots.
 */
#include "DesignSurface.h"

#include "document/PageView.h"

#include <QPainter>

DesignSurface::DesignSurface(QObject *parent)
    : QObject(parent)
{
    // This entry has a null object, which allowedFor never matches, so it has no effect;
    // clearLimits removes it together with the rest.
    m_limits.append(LimitEntry{nullptr, AllowAll});
}

int DesignSurface::clampStep(int step)
{
    // A step of 0 becomes 2, and 300 becomes 255.
    return qBound(2, step, 255);
}

void DesignSurface::setGridStepX(int step)
{
    m_gridStepX = clampStep(step);
    if (m_view)
        m_view->update();
}

void DesignSurface::setGridStepY(int step)
{
    m_gridStepY = clampStep(step);
    if (m_view)
        m_view->update();
}

void DesignSurface::setGridVisible(bool visible)
{
    m_gridVisible = visible;
    if (m_view)
        m_view->update();
}

void DesignSurface::setDesignedView(PageView *view)
{
    // Giving the same view again keeps the selection.
    if (m_view == view)
        return;
    // The old view is detached and the selection dropped. A new view gets no designer until
    // setActive(true).
    if (m_view)
        m_view->setDesigner(nullptr);
    m_selection.clear();
    m_view = view;
    if (!view)
        m_active = false;
}

TEditor_F *DesignSurface::designedPage() const
{
    return m_view ? m_view->page() : nullptr;
}

void DesignSurface::setActive(bool active)
{
    // The surface can be active only while a view is attached.
    m_active = active && m_view;
    if (m_view)
        m_view->setDesigner(m_active ? this : nullptr);
}

void DesignSurface::addLimit(CardObject *object, int allowed)
{
    m_limits.append(LimitEntry{object, allowed});
}

void DesignSurface::deleteLimit(int i)
{
    if (i >= 0 && i < m_limits.size())
        m_limits.removeAt(i);
}

void DesignSurface::clearLimits()
{
    m_limits.clear();
}

int DesignSurface::allowedFor(const CardObject *object) const
{
    // The search runs from the newest entry, so the latest limit for an object wins. A null
    // object, or one without an entry, is allowed everything.
    for (qsizetype i = m_limits.size() - 1; i >= 0; --i) {
        if (m_limits.at(i).object == object && object)
            return m_limits.at(i).allowed;
    }
    return AllowAll;
}

void DesignSurface::setSelection(const QList<CardObject *> &objects)
{
    // An equal list causes neither a repaint nor a selectionChanged signal.
    if (objects == m_selection)
        return;
    m_selection = objects;
    if (m_view)
        m_view->update();
    emit selectionChanged();
}

void DesignSurface::clearSelection()
{
    setSelection({});
}

void DesignSurface::setInsertionClass(const QString &className)
{
    m_insertionClass = className;
}

// The editing commands below are the designer's work; they act on nothing yet.
void DesignSurface::copy() {}
void DesignSurface::cut() {}
void DesignSurface::paste() {}
void DesignSurface::undo() {}
void DesignSurface::deleteSelected() {}
void DesignSurface::selectAll() {}
void DesignSurface::runVerb(const QString &) {}

void DesignSurface::paintOverlay(QPainter &painter, PageView &view)
{
    if (!m_gridVisible)
        return;
    // Grid dots every step of page pixels, skipped when they would crowd closer than 4 pixels.
    const double scale = view.zoomFactor();
    // A step of 8 at zoom 0.5 gives 4 pixels, which is drawn; at zoom 0.4 it gives 3.2, which is
    // skipped.
    const double dx = m_gridStepX * scale;
    const double dy = m_gridStepY * scale;
    if (dx < 4 || dy < 4)
        return;
    // save() and restore() keep the grey pen from leaking into later painting on the same painter.
    painter.save();
    painter.setPen(QColor(160, 160, 160));
    for (double y = 0; y < view.height(); y += dy)
        for (double x = 0; x < view.width(); x += dx)
            painter.drawPoint(QPointF(x, y));
    painter.restore();
}

bool DesignSurface::mousePress(PageView &, QMouseEvent *) { return false; }
bool DesignSurface::mouseMove(PageView &, QMouseEvent *) { return false; }
bool DesignSurface::mouseRelease(PageView &, QMouseEvent *) { return false; }
bool DesignSurface::mouseDoubleClick(PageView &, QMouseEvent *) { return false; }
bool DesignSurface::keyPress(PageView &, QKeyEvent *) { return false; }

PageView *DesignSurface::designedView() const
{
    return m_view;
}
