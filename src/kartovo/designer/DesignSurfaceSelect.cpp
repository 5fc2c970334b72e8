// The design surface's picking: which object a point on the page reaches (a plain click, the
// objects beneath it, Tab order) and the page's context menu.
#include "designer/DesignSurface.h"

#include "designer/PageView.h"
#include "document/CardObjects.h"
#include "document/Editor_U.h"
#include "render/PagePainter.h"

#include <QContextMenuEvent>

QRect DesignSurface::hitBounds(const CardObject *object) const
{
    const TEditor_F *page = designedPage();
    QRect r = render::paintedBounds(*object, page ? page->resolution() : 72).normalized();
    // Thin objects (lines) stay easy to catch.
    if (r.width() < 6)
        r.adjust(-3, 0, 3, 0);
    if (r.height() < 6)
        r.adjust(0, -3, 0, 3);
    return r;
}

const CardObject *DesignSurface::objectAt(const QPointF &pagePoint) const
{
    const TEditor_F *page = designedPage();
    if (!page)
        return nullptr;
    const QPoint p = pagePoint.toPoint();
    // A shape without fill (a frame round the card) is caught by its outline only, so that
    // what lies inside it stays within reach; inside, it is caught when nothing else is there.
    const CardObject *hollowUnder = nullptr;
    for (int i = page->objectCount() - 1; i >= 0; --i) {
        const CardObject *obj = page->objectAt(i);
        const QRect bounds = hitBounds(obj);
        if (!bounds.contains(p))
            continue;
        if (obj->kind() == ObjectKind::Shape && static_cast<const TShape *>(obj)->Brush.Style == bsClear) {
            const int edge = std::max(6, static_cast<const TShape *>(obj)->Pen.Width + 3);
            if (bounds.adjusted(edge, edge, -edge, -edge).contains(p)) {
                if (!hollowUnder)
                    hollowUnder = obj;
                continue;
            }
        }
        return obj;
    }
    return hollowUnder;
}

QList<const CardObject *> DesignSurface::objectsAt(const QPointF &pagePoint) const
{
    QList<const CardObject *> found;
    if (const TEditor_F *page = designedPage())
        for (int i = page->objectCount() - 1; i >= 0; --i)
            if (hitBounds(page->objectAt(i)).contains(pagePoint.toPoint()))
                found.append(page->objectAt(i));
    return found;
}

const CardObject *DesignSurface::objectBeneath(const QPointF &pagePoint) const
{
    const QList<const CardObject *> stack = objectsAt(pagePoint);
    if (stack.isEmpty())
        return nullptr;
    const int at = m_selection.size() == 1 ? int(stack.indexOf(m_selection.first())) : -1;
    if (at < 0)
        return objectAt(pagePoint) ? objectAt(pagePoint) : stack.first();
    return stack.at((at + 1) % stack.size());
}

bool DesignSurface::selectBeneath()
{
    if (!isActive() || !designedPage() || m_drag != Drag::None)
        return false;
    QPointF point = m_pointedAt;
    if (m_selection.size() == 1 && (!m_pointed || !hitBounds(m_selection.first()).contains(point.toPoint())))
        point = QRectF(hitBounds(m_selection.first())).center();
    else if (!m_pointed)
        return false;
    const CardObject *beneath = objectBeneath(point);
    if (!beneath)
        return false;
    setSelection({beneath});
    return true;
}

bool DesignSurface::contextMenu(PageView &view, QContextMenuEvent *event)
{
    if (!isActive() || &view != m_view.data() || m_drag != Drag::None)
        return false;
    m_pointedAt = view.toPage(event->pos());
    m_pointed = true;
    if (event->reason() == QContextMenuEvent::Mouse) {
        const CardObject *hit = objectAt(m_pointedAt);
        if (!hit)
            clearSelection();
        else if (!m_selection.contains(hit))
            setSelection({hit});
    }
    emit contextMenuRequested(event->globalPos());
    return true;
}

bool DesignSurface::selectNeighbour(bool forward)
{
    const TEditor_F *page = designedPage();
    if (!page || page->objectCount() == 0)
        return false;
    const int count = page->objectCount();
    const int at = m_selection.isEmpty() ? -1 : page->indexOf(m_selection.first());
    int next;
    if (at < 0)
        next = forward ? 0 : count - 1;
    else
        next = (at + (forward ? 1 : count - 1)) % count;
    setSelection({page->objectAt(next)});
    return true;
}
