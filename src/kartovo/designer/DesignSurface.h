// The designer of the main window: it edits the page of the active tab. It keeps what the
// designer owns and the page model does not: the designed page, the grid, the per-object
// limit entries, the selection and the insertion class. The page views hand it their input
// and let it paint its overlay (grid, handles) over the page.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QPointer>
#include <QString>

#include "designer/PageView.h"

class CardObject;
class PageView;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class TEditor_F;
class TemplateDocument;

class DesignSurface : public QObject
{
    Q_OBJECT
public:
    // What a limit entry allows its object.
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
    struct LimitEntry
    {
        CardObject *object = nullptr;   // none: the entry applies to no object
        int allowed = AllowAll;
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
    TEditor_F *designedPage() const;
    bool isActive() const { return m_active && m_view; }
    void setActive(bool active);

    // Limit entries; at start one entry that names no object and allows everything.
    int limitCount() const { return int(m_limits.size()); }
    const LimitEntry &limitAt(int i) const { return m_limits.at(i); }
    void addLimit(CardObject *object, int allowed);
    void deleteLimit(int i);
    void clearLimits();
    // The actions the entries allow an object (everything when it has no entry).
    int allowedFor(const CardObject *object) const;

    // Selection, first selected first.
    const QList<CardObject *> &selection() const { return m_selection; }
    void setSelection(const QList<CardObject *> &objects);
    void clearSelection();

    // The object a plain click at the point takes (topmost; an unfilled shape by its outline).
    CardObject *objectAt(const QPointF &pagePoint) const;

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
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    // Steps that undo can take back.
    int undoDepth() const { return int(m_undo.size()); }
    void deleteSelected();
    void selectAll();
    // "Designer.AlignToGrid", "Designer.BringToFront", "Designer.SendToBack",
    // "Designer.AlignControls", "Designer.SizeControls".
    void runVerb(const QString &verb);

    // The one change path. Every change of the designed page made from outside the designer
    // (the inspector, menu commands, dialogs) calls beginChange() first and endChange()
    // afterwards, as the designer's own edits do: one undo step per user action, a step that
    // changed nothing is dropped, endChange() repaints and, when the page is not as it was at
    // beginChange(), raises changed() and returns true. Calls with the same non-zero mergeKey
    // and nothing else in between continue one step (a typed value).
    void beginChange(quint64 mergeKey = 0);
    bool endChange();
    // The template document, through which an undone page rename goes back.
    void setDocument(TemplateDocument *document) { m_document = document; }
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
    // Any modification made through the designer.
    void changed();
    // A new object from the insertion tool: drawn is the box the user dragged, or a null
    // rectangle for a click (the object then has its class's default size at the click).
    void afterInsert(CardObject *object, const QRect &drawn);
    // The page's context menu is wanted at a global position.
    void contextMenuRequested(const QPoint &globalPos);

private:
    enum class Drag { None, Pending, Move, Resize, Band, Insert };
    struct Snapshot
    {
        QByteArray objects;
        QList<int> selection;
        QString caption;
        int width = 0;
        int height = 0;
        int resolution = 0;
        unsigned color = 0;
        // Equal when the page and its objects are; the selection does not count.
        bool samePage(const Snapshot &o) const
        {
            return objects == o.objects && caption == o.caption && width == o.width && height == o.height
                && resolution == o.resolution && color == o.color;
        }
    };

    static int clampStep(int step);
    int snapX(double x) const;
    int snapY(double y) const;
    QRect hitBounds(const CardObject *object) const;
    // Every object whose bounds hold the point, the topmost first.
    QList<CardObject *> objectsAt(const QPointF &pagePoint) const;
    // Alt+click: the object beneath the selected one at the point (the top one again after the
    // last), or the one a plain click takes.
    CardObject *objectBeneath(const QPointF &pagePoint) const;
    // Tab / Shift+Tab: the next or previous object of the page after the selection, in stacking
    // order, round the end.
    bool selectNeighbour(bool forward);
    // The resize handle of the single selected object under a view point, -1 for none.
    int handleAt(PageView &view, const QPointF &viewPoint) const;
    QList<QRect> handleRects(PageView &view, const QRect &bounds) const;
    QList<CardObject *> selectedWith(int allowed) const;
    void pushUndo();
    Snapshot snapshot() const;
    void restore(const Snapshot &snap);
    void afterModelChange();
    void insertAt(const QRect &pageRect, bool sized);
    void alignControls();
    void sizeControls();

    int m_gridStepX = 8;
    int m_gridStepY = 8;
    bool m_gridVisible = true;
    QPointer<PageView> m_view;
    bool m_active = false;
    QList<LimitEntry> m_limits;
    QList<CardObject *> m_selection;
    QString m_insertionClass;

    Drag m_drag = Drag::None;
    QPointF m_dragStart;        // page pixels
    QPointF m_dragNow;          // page pixels
    QPointF m_pointedAt;        // page pixels: the last click or context menu on the page
    bool m_pointed = false;
    int m_handle = -1;
    QList<CardObject *> m_dragObjects;
    QList<QRect> m_dragOrigins;
    bool m_bandAdds = false;
    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
    quint64 m_mergeKey = 0;      // key of the step still open for merging; 0 when none
    Snapshot m_beforeChange;     // the page at the last beginChange()
    Snapshot m_stepStart;        // the page when the open undo step began
    bool m_modifiedAtStepStart = false;
    TemplateDocument *m_document = nullptr;
};
