// The designer of the main window: it edits the page of the active tab. It keeps what the
// designer owns and the page model does not: the designed page, the grid, the selection and
// the insertion class. Every change it makes goes through the page's editor, which keeps the
// undo history and the lock restrictions and tells the views. The page views hand it their
// input and let it paint its overlay (grid, handles) over the page.
#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QPointer>
#include <QString>

#include <optional>

#include "designer/PageView.h"

class CardObject;
class PageView;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class PageEditor;
class TEditor_F;

class DesignSurface : public QObject
{
    Q_OBJECT
public:
    // What the designer allows an object: everything, or only selecting it when it is locked.
    enum Allowed {
        AllowSelect = 0x01,
        AllowDelete = 0x02,
        AllowInsertInto = 0x04,
        AllowMove = 0x08,
        AllowResize = 0x10,
        AllowShow = 0x20,
        AllowEdit = 0x40,
        AllowAll = 0x7f
    };

    explicit DesignSurface(QObject *parent = nullptr);

    // Grid: steps are kept as 8-bit values, a step below 2 becomes 2.
    int gridStepX() const { return m_gridStepX; }
    int gridStepY() const { return m_gridStepY; }
    bool gridVisible() const { return m_gridVisible; }
    void setGridStepX(int step);
    void setGridStepY(int step);
    void setGridVisible(bool visible);

    // The designed page. The designer deactivates itself when that page's view goes away.
    void setDesignedView(PageView *view);
    PageView *designedView() const;
    const TEditor_F *designedPage() const;
    PageEditor *designedEditor() const;
    bool isActive() const { return m_active && m_view; }
    void setActive(bool active);

    // The designed page's lock restrictions (kept by its editor), and what they allow an object.
    int limitCount() const;
    int allowedFor(const CardObject *object) const;

    // Selection, first selected first.
    const QList<const CardObject *> &selection() const { return m_selection; }
    void setSelection(const QList<const CardObject *> &objects);
    void clearSelection();

    // The object a plain click at the point takes (topmost; an unfilled shape by its outline).
    const CardObject *objectAt(const QPointF &pagePoint) const;

    // Selects the object beneath the selected one where the page was last clicked or its
    // context menu opened (the top one again after the last), as Alt+click there does; at the
    // selected object's centre when that point is not on it. False when nothing is there.
    bool selectBeneath();

    // The class of the object the next click inserts; empty for the selection tool.
    QString insertionClass() const { return m_insertionClass; }
    void setInsertionClass(const QString &className);

    // Editing commands on the designed page; without a selection they do nothing.
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // Steps that undo can take back.
    int undoDepth() const;
    void deleteSelected();
    void selectAll();
    // "Designer.AlignToGrid", "Designer.BringToFront", "Designer.SendToBack",
    // "Designer.AlignControls", "Designer.SizeControls".
    void runVerb(const QString &verb);

    // The format name of the designer's clipboard data.
    static QString clipboardFormat();

    // Called by the page views. A handler returns true when it used the event.
    void paintOverlay(QPainter &painter, PageView &view);
    bool mousePress(PageView &view, QMouseEvent *event);
    bool mouseMove(PageView &view, QMouseEvent *event);
    bool mouseRelease(PageView &view, QMouseEvent *event);
    bool mouseDoubleClick(PageView &view, QMouseEvent *event);
    bool keyPress(PageView &view, QKeyEvent *event);
    // A right click: the object under it is selected unless it is already, and
    // contextMenuRequested() asks the owner for the menu.
    bool contextMenu(PageView &view, QContextMenuEvent *event);

signals:
    void selectionChanged();
    // A new object from the insertion tool, while its insertion is still the open change of
    // the designed page's editor: drawn is the box the user dragged, or a null rectangle for
    // a click (the object then has its class's default size at the click).
    void afterInsert(const CardObject *object, const QRect &drawn);
    // The page's context menu is wanted at a global position.
    void contextMenuRequested(const QPoint &globalPos);

private:
    enum class Drag { None, Pending, Move, Resize, Band, Insert };

    static int clampStep(int step);
    int snapX(double x) const;
    int snapY(double y) const;
    QRect hitBounds(const CardObject *object) const;
    // Every object whose bounds hold the point, the topmost first.
    QList<const CardObject *> objectsAt(const QPointF &pagePoint) const;
    // Alt+click: the object beneath the selected one at the point (the top one again after the
    // last), or the one a plain click takes.
    const CardObject *objectBeneath(const QPointF &pagePoint) const;
    // Tab / Shift+Tab: the next or previous object of the page after the selection, in stacking
    // order, round the end.
    bool selectNeighbour(bool forward);
    // The resize handle of the single selected object under a view point, -1 for none.
    int handleAt(PageView &view, const QPointF &viewPoint) const;
    QList<QRect> handleRects(PageView &view, const QRect &bounds) const;
    QList<const CardObject *> selectedWith(int allowed) const;
    // Ends the designer's own change of the designed page: objects that size themselves do.
    void finishChange();
    // The designed page changed (through whichever path): the selection keeps what is left.
    void pageChanged();
    // The selection as indices on the designed page, and back.
    QList<int> selectionIndices() const;
    void selectIndices(const QList<int> &indices);
    void takeStep(std::optional<QList<int>> (PageEditor::*step)());
    void insertAt(const QRect &pageRect, bool sized);
    void alignControls();
    void sizeControls();

    int m_gridStepX = 8;
    int m_gridStepY = 8;
    bool m_gridVisible = true;
    QPointer<PageView> m_view;
    QPointer<PageEditor> m_editor;
    bool m_active = false;
    QList<const CardObject *> m_selection;
    QString m_insertionClass;

    Drag m_drag = Drag::None;
    QPointF m_dragStart;        // page pixels
    QPointF m_dragNow;          // page pixels
    QPointF m_pointedAt;        // page pixels: the last click or context menu on the page
    bool m_pointed = false;
    int m_handle = -1;
    QList<const CardObject *> m_dragObjects;
    QList<QRect> m_dragOrigins;
    bool m_bandAdds = false;
    bool m_ownChange = false;    // the designer sets the selection after its own change
};
