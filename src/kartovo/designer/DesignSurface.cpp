/*
 * Lets the user edit one page's objects on a PageView with mouse and keyboard: selecting,
 * band-selecting, moving and resizing with handles, inserting, clipboard copy, cut and paste,
 * aligning, sizing, restacking and undo. The surface attaches to a view and that view's
 * PageEditor. Each edit opens a change with beginChange, alters objects through edit(), and closes
 * with finishChange, which reapplies automatic sizes and calls endChange with m_ownChange set so
 * that pageChanged ignores the echo. The selection holds pointers into the page; the editor reads
 * it as indices through the selection source, and it must be emptied before those objects are
 * freed or rebuilt. Mouse input moves through m_drag from press to move to release.
 */
#include "designer/DesignSurface.h"

#include "designer/AlignDialogs.h"
#include "document/CardObjects.h"
#include "document/ContentStream.h"
#include "document/Editor_U.h"
#include "document/PageEditor.h"
#include "designer/PageView.h"
#include "render/BarcodeFit.h"
#include "render/PagePainter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {
// Side of a resize handle in screen pixels; it is not scaled by the zoom.
constexpr int kHandleSize = 6;
}

DesignSurface::DesignSurface(QObject *parent)
    : QObject(parent)
{
}

// The lower bound also keeps the snap division from dividing by zero. For example, 0 becomes 2 and
// 300 becomes 255.
int DesignSurface::clampStep(int step)
{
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

// The old view and editor are let go first, closing any drag's open change and restoring the
// editor's selection source. Only then is the selection cleared and the new pair taken, so no
// pointer into the old page remains.
void DesignSurface::setDesignedView(PageView *view)
{
    if (m_view == view)
        return;
    if (m_view)
        m_view->setDesigner(nullptr);
    if (m_editor) {
        // A drag cut short still ends as one step.
        if (m_drag == Drag::Move || m_drag == Drag::Resize)
            m_editor->endChange();
        // The old editor must stop reading this surface's selection, which is about to refer to
        // another page.
        m_editor->setSelectionSource({});
        disconnect(m_editor, nullptr, this, nullptr);
    }
    const bool hadSelection = !m_selection.isEmpty();
    m_selection.clear();
    m_drag = Drag::None;
    m_view = view;
    m_editor = view ? view->editor() : nullptr;
    if (m_editor) {
        m_editor->setSelectionSource([this] { return selectionIndices(); });
        connect(m_editor, &PageEditor::changed, this, &DesignSurface::pageChanged);
    }
    if (!view)
        m_active = false;
    // Whoever shows the selection (status bar, inspector) must learn that it is gone.
    if (hadSelection)
        emit selectionChanged();
}

const TEditor_F *DesignSurface::designedPage() const
{
    return m_editor ? &m_editor->page() : nullptr;
}

PageEditor *DesignSurface::designedEditor() const
{
    return m_editor;
}

void DesignSurface::setActive(bool active)
{
    // Without a view the surface is never active, whatever is asked.
    m_active = active && m_view;
    if (m_view)
        m_view->setDesigner(m_active ? this : nullptr);
}

int DesignSurface::limitCount() const
{
    return m_editor ? m_editor->restrictionCount() : 0;
}

// Restricted objects may only be selected; every other object gets every right. Callers test the
// bits.
int DesignSurface::allowedFor(const CardObject *object) const
{
    return m_editor && m_editor->isRestricted(object) ? int(AllowSelect) : int(AllowAll);
}

// Indices come out in selection order, not stacking order, and the list is empty without a page.
QList<int> DesignSurface::selectionIndices() const
{
    QList<int> indices;
    if (const TEditor_F *page = designedPage())
        for (const CardObject *obj : m_selection)
            indices.append(page->indexOf(obj));
    return indices;
}

// Out-of-range indices are dropped. No repaint or signal is issued here; callers do that.
void DesignSurface::selectIndices(const QList<int> &indices)
{
    m_selection.clear();
    if (const TEditor_F *page = designedPage())
        for (int i : indices)
            if (i >= 0 && i < page->objectCount())
                m_selection.append(page->objectAt(i));
}

// While the surface's own change or step is running, the flag skips this pruning. Otherwise only
// selected objects still on the page are kept, and setSelection signals only if something went.
void DesignSurface::pageChanged()
{
    if (m_ownChange)
        return;
    // Undo and redo build the objects anew and give the selection back themselves; other
    // paths may take objects away.
    const TEditor_F *page = designedPage();
    QList<const CardObject *> kept;
    for (const CardObject *obj : m_selection)
        if (page && page->indexOf(obj) >= 0)
            kept.append(obj);
    if (kept != m_selection)
        setSelection(kept);
}

void DesignSurface::setSelection(const QList<const CardObject *> &objects)
{
    // An equal list causes no repaint and no selectionChanged.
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

// ---- commands ----------------------------------------------------------------------------------

QString DesignSurface::clipboardFormat()
{
    return QStringLiteral("application/x-kartovo-objects");
}

// An object qualifies only if it has every bit in allowed. For example, a restricted object passes
// AllowSelect but not AllowMove.
QList<const CardObject *> DesignSurface::selectedWith(int allowed) const
{
    QList<const CardObject *> list;
    for (const CardObject *obj : m_selection)
        if ((allowedFor(obj) & allowed) == allowed)
            list.append(obj);
    return list;
}

void DesignSurface::copy()
{
    const TEditor_F *page = designedPage();
    if (!page || m_selection.isEmpty())
        return;
    // Stacking order, so that pasted objects overlap as the copied ones did.
    std::vector<const CardObject *> objects;
    for (const auto &obj : page->objects())
        if (m_selection.contains(obj.get()))
            objects.push_back(obj.get());
    auto *mime = new QMimeData;
    mime->setData(clipboardFormat(), content::writeObjects(objects));
    // The clipboard takes ownership of the QMimeData object.
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Every selected object is copied, but only deletable ones are removed; restricted ones stay on
// the page and in the selection.
void DesignSurface::cut()
{
    if (m_selection.isEmpty())
        return;
    copy();
    deleteSelected();
}

// Objects are added in clipboard order, which is the stacking order copy() wrote, with the
// positions they were stored with. They replace the selection.
void DesignSurface::paste()
{
    if (!m_editor || !isActive())
        return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(clipboardFormat()))
        return;
    // A damaged clipboard throws before the page is touched.
    std::vector<std::unique_ptr<CardObject>> objects = content::readObjects(mime->data(clipboardFormat()));
    if (objects.empty())
        return;
    m_editor->beginChange();
    QList<const CardObject *> pasted;
    for (auto &obj : objects)
        pasted.append(m_editor->addObject(std::move(obj)));
    m_selection = pasted;
    finishChange();
    emit selectionChanged();
}

void DesignSurface::deleteSelected()
{
    if (!m_editor || !isActive())
        return;
    const QList<const CardObject *> doomed = selectedWith(AllowDelete);
    if (doomed.isEmpty())
        return;
    m_editor->beginChange();
    // Nobody may be told of the change while the selection still holds what it frees.
    for (const CardObject *obj : doomed)
        m_selection.removeAll(obj);
    for (const CardObject *obj : doomed)
        m_editor->removeObject(obj);
    finishChange();
    emit selectionChanged();
}

void DesignSurface::selectAll()
{
    const TEditor_F *page = designedPage();
    if (!page || !isActive())
        return;
    QList<const CardObject *> all;
    for (const auto &obj : page->objects())
        all.append(obj.get());
    setSelection(all);
}

// The align and size verbs open their own change and return. An unknown verb returns before
// beginChange, so finishChange only runs for a change that was opened.
void DesignSurface::runVerb(const QString &verb)
{
    const TEditor_F *page = designedPage();
    if (!page || !isActive() || m_selection.isEmpty())
        return;
    if (verb == QLatin1String("Designer.AlignToGrid")) {
        const QList<const CardObject *> movers = selectedWith(AllowMove);
        if (movers.isEmpty())
            return;
        m_editor->beginChange();
        for (const CardObject *obj : movers) {
            CardObject &o = m_editor->edit(*obj);
            o.Left = snapX(o.Left);
            // Each movable object's top-left corner snaps to the nearest grid point. For example,
            // with step 8 a Left of 13 rounds 1.625 to 2 and becomes 16.
            o.Top = snapY(o.Top);
        }
    } else if (verb == QLatin1String("Designer.BringToFront") || verb == QLatin1String("Designer.SendToBack")) {
        m_editor->beginChange();
        // Keep the selected objects' order among themselves.
        QList<const CardObject *> ordered;
        for (const auto &obj : page->objects())
            if (m_selection.contains(obj.get()))
                ordered.append(obj.get());
        // Raising the objects in page order leaves the topmost of them on top. Sending them back
        // in reverse order leaves the lowest at the very back. Either way their order among
        // themselves is kept.
        if (verb == QLatin1String("Designer.BringToFront")) {
            for (const CardObject *obj : ordered)
                m_editor->bringToFront(obj);
        } else {
            for (qsizetype i = ordered.size() - 1; i >= 0; --i)
                m_editor->sendToBack(ordered.at(i));
        }
    } else if (verb == QLatin1String("Designer.AlignControls")) {
        alignControls();
        return;
    } else if (verb == QLatin1String("Designer.SizeControls")) {
        sizeControls();
        return;
    } else {
        return;
    }
    finishChange();
}

// The designer's own edits move and size objects as given; the kinds that size themselves
// (texts, barcodes, pictures with their automatic size) then take their own size again.
void DesignSurface::finishChange()
{
    // Automatic sizing runs over every object on the page, not only the edited ones.
    if (const TEditor_F *page = designedPage())
        for (const auto &obj : page->objects())
            render::applyAutoSize(m_editor->edit(*obj), page->resolution());
    // The rollback clears the flag again once endChange returns, so later outside changes are
    // pruned as usual.
    const QScopedValueRollback<bool> own(m_ownChange, true);
    m_editor->endChange();
}

// Mutable handles on the objects for the alignment functions, inside the open change.
static QList<CardObject *> editable(PageEditor &editor, const QList<const CardObject *> &objects)
{
    QList<CardObject *> list;
    for (const CardObject *obj : objects)
        list.append(&editor.edit(*obj));
    return list;
}

void DesignSurface::alignControls()
{
    // The dialog runs before any change opens, so Cancel leaves the page and undo history
    // untouched.
    TAlignDialog dialog(m_view ? m_view->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<const CardObject *> movers = selectedWith(AllowMove);
    if (movers.isEmpty())
        return;
    m_editor->beginChange();
    // The reference object is the first movable one in the selection. After a mouse press that is
    // the clicked object, because mousePress moves it to the front. The page's Width and Height
    // give the extent used for centring.
    AlignObjects(editable(*m_editor, movers), dialog.horizontal(), dialog.vertical(),
                 QSize(designedPage()->Width, designedPage()->Height));
    finishChange();
}

void DesignSurface::sizeControls()
{
    TSizeDialog dialog(m_view ? m_view->window() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only objects that may be resized take part; if there are none, the accepted dialog does
    // nothing.
    const QList<const CardObject *> sizers = selectedWith(AllowResize);
    if (sizers.isEmpty())
        return;
    m_editor->beginChange();
    SizeObjects(editable(*m_editor, sizers), dialog.widthChoice(), dialog.widthValue(), dialog.heightChoice(),
                dialog.heightValue());
    finishChange();
}

// ---- undo ------------------------------------------------------------------------------------------

bool DesignSurface::canUndo() const
{
    return m_editor && m_editor->canUndo();
}

int DesignSurface::undoDepth() const
{
    return m_editor ? m_editor->undoDepth() : 0;
}

bool DesignSurface::canRedo() const
{
    return m_editor && m_editor->canRedo();
}

void DesignSurface::undo()
{
    takeStep(&PageEditor::undo);
}

void DesignSurface::redo()
{
    takeStep(&PageEditor::redo);
}

// The page's editor takes the step back (or forth) and gives the selection of its time back.
// The objects are built anew: nobody may meet the old ones in the selection meanwhile, while
// the step the editor keeps for the other direction still records what was selected.
void DesignSurface::takeStep(std::optional<QList<int>> (PageEditor::*step)())
{
    // A drag keeps pointers to objects and may hold an open change, so undo and redo wait until it
    // ends.
    if (!m_editor || m_drag != Drag::None)
        return;
    const QList<int> selected = selectionIndices();
    // The indices are captured by value because the current objects are about to be rebuilt.
    m_editor->setSelectionSource([selected] { return selected; });
    m_selection.clear();
    std::optional<QList<int>> selection;
    {
        const QScopedValueRollback<bool> own(m_ownChange, true);
        selection = (m_editor->*step)();
    }
    m_editor->setSelectionSource([this] { return selectionIndices(); });
    // Nothing to take: the page and its objects are as they were.
    selectIndices(selection ? *selection : selected);
    if (!selection)
        return;
    if (m_view)
        m_view->update();
    emit selectionChanged();
}

// ---- geometry --------------------------------------------------------------------------------------

int DesignSurface::snapX(double x) const
{
    // Rounds to the nearest grid multiple, with halves away from zero. For example, with step 10,
    // 25 becomes 30 and -25 becomes -30.
    return int(std::lround(x / m_gridStepX)) * m_gridStepX;
}

int DesignSurface::snapY(double y) const
{
    return int(std::lround(y / m_gridStepY)) * m_gridStepY;
}


// Handles in the order top-left, top, top-right, right, bottom-right, bottom, bottom-left, left;
// they keep their screen size whatever the zoom.
QList<QRect> DesignSurface::handleRects(PageView &view, const QRect &bounds) const
{
    // The +1 turns QRect's inclusive right and bottom into the outer edge. The order of the
    // handles is what mouseMove relies on: 0, 6 and 7 move the left side; 2, 3 and 4 the right; 0,
    // 1 and 2 the top; 4, 5 and 6 the bottom.
    const QRectF r(view.toView(bounds.topLeft()), view.toView(QPointF(bounds.right() + 1, bounds.bottom() + 1)));
    const double xs[] = {r.left(), r.center().x(), r.right()};
    const double ys[] = {r.top(), r.center().y(), r.bottom()};
    const int order[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    QList<QRect> rects;
    for (const auto &o : order)
        rects.append(QRect(int(xs[o[0]]) - kHandleSize / 2, int(ys[o[1]]) - kHandleSize / 2, kHandleSize, kHandleSize));
    return rects;
}

// Returns a handle index from 0 to 7, or -1. Handles are live only for a single selected object
// that may be resized, and each hit area is one pixel wider on every side than the drawn square.
int DesignSurface::handleAt(PageView &view, const QPointF &viewPoint) const
{
    if (m_selection.size() != 1)
        return -1;
    const CardObject *obj = m_selection.first();
    if (!(allowedFor(obj) & AllowResize))
        return -1;
    const QList<QRect> rects = handleRects(view, obj->bounds());
    for (int i = 0; i < rects.size(); ++i)
        if (rects.at(i).adjusted(-1, -1, 1, 1).contains(viewPoint.toPoint()))
            return i;
    return -1;
}

// ---- painting and input ----------------------------------------------------------------------------

void DesignSurface::paintOverlay(QPainter &painter, PageView &view)
{
    const double scale = view.zoomFactor();
    if (m_gridVisible) {
        // Grid dots every step of page pixels, skipped when they would crowd closer than 4 pixels.
        const double dx = m_gridStepX * scale;
        const double dy = m_gridStepY * scale;
        if (dx >= 4 && dy >= 4) {
            painter.save();
            painter.setPen(QColor(160, 160, 160));
            for (double y = 0; y < view.height(); y += dy)
                for (double x = 0; x < view.width(); x += dx)
                    painter.drawPoint(QPointF(x, y));
            painter.restore();
        }
    }
    painter.save();
    for (const CardObject *obj : m_selection) {
        // Objects that may not move get hollow grey handles instead of filled black ones.
        const bool locked = !(allowedFor(obj) & AllowMove);
        painter.setPen(locked ? QColor(128, 128, 128) : Qt::black);
        painter.setBrush(locked ? QBrush(Qt::white) : QBrush(Qt::black));
        for (const QRect &h : handleRects(view, obj->bounds()))
            painter.drawRect(h.adjusted(0, 0, -1, -1));
    }
    if (m_drag == Drag::Band || m_drag == Drag::Insert) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(QRectF(view.toView(m_dragStart), view.toView(m_dragNow)).normalized());
    }
    painter.restore();
}

bool DesignSurface::mousePress(PageView &view, QMouseEvent *event)
{
    // Only the left button on the designed view of an active surface is taken; anything else is
    // left to the view.
    if (!isActive() || &view != m_view.data() || event->button() != Qt::LeftButton)
        return false;
    view.setFocus(Qt::MouseFocusReason);
    const QPointF viewPoint = event->position();
    const QPointF pagePoint = view.toPage(viewPoint);
    m_dragStart = m_dragNow = pagePoint;
    m_pointedAt = pagePoint;
    m_pointed = true;
    m_dragObjects.clear();
    m_dragOrigins.clear();

    // A chosen insertion class wins over handles and objects; the rectangle is drawn until
    // release.
    if (!m_insertionClass.isEmpty()) {
        m_drag = Drag::Insert;
        return true;
    }
    m_handle = handleAt(view, viewPoint);
    if (m_handle >= 0) {
        // A handle press holds only the single selected object, with its bounds at the press.
        m_drag = Drag::Pending;
        m_dragObjects = {m_selection.first()};
        m_dragOrigins = {m_selection.first()->bounds()};
        return true;
    }
    // Alt+click reaches what lies beneath the selected object.
    const CardObject *hit = event->modifiers() & Qt::AltModifier ? objectBeneath(pagePoint) : objectAt(pagePoint);
    const bool toggle = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (!hit) {
        m_drag = Drag::Band;
        m_bandAdds = toggle;
        if (!toggle)
            clearSelection();
        return true;
    }
    // Shift or Ctrl flips the clicked object's membership and starts no drag.
    if (toggle) {
        QList<const CardObject *> sel = m_selection;
        if (sel.contains(hit))
            sel.removeAll(hit);
        else
            sel.append(hit);
        setSelection(sel);
        m_drag = Drag::None;
        return true;
    }
    if (!m_selection.contains(hit))
        setSelection({hit});
    else if (m_selection.first() != hit) {
        // The object under the mouse leads the drag and the inspector.
        QList<const CardObject *> sel = m_selection;
        sel.removeAll(hit);
        sel.prepend(hit);
        setSelection(sel);
    }
    m_drag = Drag::Pending;
    m_handle = -1;
    // Only movable objects follow the drag. Restricted ones stay selected but stay put, and the
    // first movable one leads the snapping.
    for (const CardObject *obj : selectedWith(AllowMove)) {
        m_dragObjects.append(obj);
        m_dragOrigins.append(obj->bounds());
    }
    return true;
}

bool DesignSurface::mouseMove(PageView &view, QMouseEvent *event)
{
    // Events are consumed while any drag is live, but act only for the designed view.
    if (&view != m_view.data() || m_drag == Drag::None)
        return m_drag != Drag::None;
    m_dragNow = view.toPage(event->position());
    if (m_drag == Drag::Pending) {
        // A few screen pixels of jitter do not start a drag.
        const QPointF d = view.toView(m_dragNow) - view.toView(m_dragStart);
        // Distance is measured as |dx| + |dy| in screen pixels. For example, one pixel right and
        // one down gives 2, which starts nothing. A pending press with nothing movable stays
        // pending until release.
        if (std::abs(d.x()) + std::abs(d.y()) < 3 || m_dragObjects.isEmpty() || !m_editor)
            return true;
        // The whole drag is one change; the page shows each step of it.
        m_editor->beginChange();
        m_drag = m_handle >= 0 ? Drag::Resize : Drag::Move;
    }
    if (m_drag == Drag::Move) {
        // The lead object lands on the grid; the others keep their distance to it. Every step
        // starts from the positions at the press, so no rounding adds up along the drag.
        const QRect lead = m_dragOrigins.first();
        const QPointF delta = m_dragNow - m_dragStart;
        // Only the lead's corner is snapped, and the same offset goes to all. For example, with
        // grid 10, a lead at 13 dragged by 9 snaps 22 to 20, so every object moves by 7.
        const int dx = snapX(lead.left() + delta.x()) - lead.left();
        const int dy = snapY(lead.top() + delta.y()) - lead.top();
        for (int i = 0; i < m_dragObjects.size(); ++i) {
            CardObject &obj = m_editor->edit(*m_dragObjects.at(i));
            obj.Left = m_dragOrigins.at(i).left() + dx;
            obj.Top = m_dragOrigins.at(i).top() + dy;
        }
    } else if (m_drag == Drag::Resize) {
        const QRect o = m_dragOrigins.first();
        // Right and bottom are exclusive edges here. Dragging past the opposite edge flips the box
        // through abs and min. For example, Left 10 and Width 50 with handle 7 dragged to 80 gives
        // Left 60 and Width 20.
        int left = o.left(), top = o.top(), right = o.left() + o.width(), bottom = o.top() + o.height();
        const int x = snapX(m_dragNow.x());
        const int y = snapY(m_dragNow.y());
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            left = x;
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            right = x;
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            top = y;
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            bottom = y;
        CardObject *obj = &m_editor->edit(*m_dragObjects.first());
        int width = std::max(1, std::abs(right - left));
        int height = std::max(1, std::abs(bottom - top));
        // A square symbol keeps a square box: the side the handle moves leads, the larger one
        // at a corner; the corner opposite the handle stays put.
        if (obj->kind() == ObjectKind::BarCode && render::hasSquareSymbol(static_cast<const TBarCode &>(*obj))) {
            const bool sideways = m_handle == 3 || m_handle == 7;
            const bool upDown = m_handle == 1 || m_handle == 5;
            const int side = sideways ? width : upDown ? height : std::max(width, height);
            if (left != o.left() && right == o.left() + o.width())
                left = right - side;
            if (top != o.top() && bottom == o.top() + o.height())
                top = bottom - side;
            width = height = side;
        }
        obj->Left = std::min(left, right);
        obj->Top = std::min(top, bottom);
        obj->Width = width;
        obj->Height = height;
    }
    view.update();
    return true;
}

bool DesignSurface::mouseRelease(PageView &view, QMouseEvent *event)
{
    // A pending press released without moving needs nothing more, since the press already set the
    // selection.
    if (&view != m_view.data() || m_drag == Drag::None || event->button() != Qt::LeftButton)
        return false;
    m_dragNow = view.toPage(event->position());
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag == Drag::Move || drag == Drag::Resize) {
        finishChange();
    } else if (drag == Drag::Band) {
        const QRectF band = QRectF(m_dragStart, m_dragNow).normalized();
        QList<const CardObject *> sel = m_bandAdds ? m_selection : QList<const CardObject *>();
        // A band with no extent in both directions adds nothing. Without Shift or Ctrl, the press
        // already cleared the selection.
        if (band.width() > 0 || band.height() > 0)
            for (const auto &obj : designedPage()->objects())
                if (band.intersects(QRectF(hitBounds(obj.get()))) && !sel.contains(obj.get()))
                    sel.append(obj.get());
        setSelection(sel);
        view.update();
    } else if (drag == Drag::Insert) {
        const QPointF d = view.toView(m_dragNow) - view.toView(m_dragStart);
        // Less than 3 screen pixels in both directions counts as a click; the new object then
        // keeps the size CreateCardObject gives it.
        const bool sized = std::abs(d.x()) >= 3 || std::abs(d.y()) >= 3;
        // Both corners snap to the grid, and the -1 makes the QRect's width equal the snapped
        // span. For example, with grid 10, dragging from 12 to 47 gives 10..50, which is a width
        // of 40.
        const QRect r(QPoint(snapX(std::min(m_dragStart.x(), m_dragNow.x())), snapY(std::min(m_dragStart.y(), m_dragNow.y()))),
                      QPoint(snapX(std::max(m_dragStart.x(), m_dragNow.x())) - 1, snapY(std::max(m_dragStart.y(), m_dragNow.y())) - 1));
        insertAt(r, sized);
    }
    m_dragObjects.clear();
    m_dragOrigins.clear();
    return true;
}

void DesignSurface::insertAt(const QRect &pageRect, bool sized)
{
    ObjectKind kind;
    // An unknown class name inserts nothing and leaves the tool set.
    if (!m_editor || !ClassNameToKind(m_insertionClass, &kind))
        return;
    m_editor->beginChange();
    std::unique_ptr<CardObject> obj = CreateCardObject(kind);
    obj->Left = pageRect.left();
    obj->Top = pageRect.top();
    if (sized) {
        obj->Width = std::max(pageRect.width(), 1);
        obj->Height = std::max(pageRect.height(), 1);
    }
    const CardObject *added = m_editor->addObject(std::move(obj));
    // One object per tool choice; the owner puts the selection tool back.
    m_insertionClass.clear();
    m_selection = {added};
    // The signal is emitted while the change is still open and before automatic sizing. The
    // rectangle is empty for an object placed by a click.
    emit afterInsert(added, sized ? added->bounds() : QRect());
    finishChange();
    emit selectionChanged();
}

bool DesignSurface::mouseDoubleClick(PageView &view, QMouseEvent *event)
{
    // A double click is handled as one more press.
    return mousePress(view, event);
}

bool DesignSurface::keyPress(PageView &view, QKeyEvent *event)
{
    // Keys are ignored during a drag so that its open change is not mixed with another.
    if (!isActive() || &view != m_view.data() || m_drag != Drag::None)
        return false;
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        return selectNeighbour(!back);
    }
    if (m_selection.isEmpty())
        return false;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -m_gridStepX; break;
    case Qt::Key_Right: dx = m_gridStepX; break;
    case Qt::Key_Up: dy = -m_gridStepY; break;
    case Qt::Key_Down: dy = m_gridStepY; break;
    default: return false;
    }
    // Arrows move by one grid step without snapping to the grid, and Shift resizes instead. For
    // example, with grid 8, Shift+Left narrows by 8 but never below 1.
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    const QList<const CardObject *> targets = selectedWith(resize ? AllowResize : AllowMove);
    if (targets.isEmpty() || !m_editor)
        return true;
    m_editor->beginChange();
    for (const CardObject *target : targets) {
        CardObject &obj = m_editor->edit(*target);
        if (resize) {
            obj.Width = std::max(1, obj.Width + dx);
            obj.Height = std::max(1, obj.Height + dy);
        } else {
            obj.Left += dx;
            obj.Top += dy;
        }
    }
    finishChange();
    return true;
}

PageView *DesignSurface::designedView() const
{
    return m_view;
}
