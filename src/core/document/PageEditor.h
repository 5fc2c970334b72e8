// PageEditor: the one way to change a page. Every edit (a drag, a typed value, a command)
// opens a change, changes the page through the editor and ends the change; the editor keeps
// the page's undo history as snapshots, keeps the lock restrictions with the lock flags, and
// tells its views what changed, once per change. The template document owns one per page.
#pragma once

#include "CardObject.h"
#include "Color.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TEditor_F;
class TemplateDocument;

// What a change did to a page.
enum class PageChange {
    Objects = 0x01,          // an object was added, removed, reordered or changed
    ObjectsReplaced = 0x02,  // every object is new (undo, redo): pointers held to them are stale
    Size = 0x04,
    Resolution = 0x08,
    Color = 0x10,
    Name = 0x20,
    Placement = 0x40,        // the page's place in its frame
    Locks = 0x80,            // the lock restrictions, stored nowhere
};
Q_DECLARE_FLAGS(PageChanges, PageChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(PageChanges)

class PageEditor : public QObject
{
    Q_OBJECT
public:
    // Edits page, which must outlive the editor. Within a document, renames are checked
    // against the other pages and every change marks the document modified.
    explicit PageEditor(TEditor_F &page, TemplateDocument *document = nullptr, QObject *parent = nullptr);
    ~PageEditor() override;

    const TEditor_F &page() const { return m_page; }

    // ---- changes ----
    // Opens a change; everything done until the matching endChange() is one undo step. Calls
    // with the same non-zero mergeKey and nothing else in between continue one step (a value
    // typed key by key). A change opened inside another joins it.
    void beginChange(quint64 mergeKey = 0);
    // Closes the change: a step that changed nothing is dropped and tells nobody; otherwise
    // the document is marked modified (or, when a merged step came back to where it started,
    // gets back the mark it had then) and changed() says what changed. Returns that.
    PageChanges endChange();
    bool isChanging() const { return m_depth > 0; }

    // An object of the page to change; only while a change is open (std::logic_error else).
    CardObject &edit(const CardObject &object);

    // Each of these is a change of its own, or part of the one open.
    const CardObject *addObject(std::unique_ptr<CardObject> object);
    void removeObject(const CardObject *object);
    void bringToFront(const CardObject *object);
    void sendToBack(const CardObject *object);
    void setSize(int width, int height);
    void setResolution(int resolution);
    void setColor(TColor color);
    // A blank name, or one another page of the document has, is refused with a KartovoError.
    void rename(const QString &name);
    // Where the page sits in its frame; no undo step and no modification.
    void place(int left, int top);

    // ---- locks ----
    // A locked object has its flag (Tag = 1) and a restriction that lets the designer select
    // it and nothing else. The lock command toggles the restriction and sets the flag to
    // match; the inspector's row sets the flag and the restriction follows; a page that is
    // opened, pasted into or taken back by undo gets a restriction for every set flag.
    enum class Lock { Toggle, On, Off, FromFlags };
    void lock(const QList<const CardObject *> &objects, Lock how);
    bool isRestricted(const CardObject *object) const { return object && m_restricted.contains(object); }
    int restrictionCount() const { return int(m_restricted.size()); }

    // ---- undo ----
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    int undoDepth() const { return int(m_undo.size()); }
    // Both return the selection kept with the step taken back (object indices), nothing when
    // there was nothing to take back or a change is open.
    std::optional<QList<int>> undo();
    std::optional<QList<int>> redo();
    // Where each step finds the selection to keep with it (the designer's, as object indices).
    void setSelectionSource(std::function<QList<int>()> source) { m_selectionSource = std::move(source); }

signals:
    void changed(PageChanges what);

private:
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
    Snapshot snapshot() const;
    static PageChanges difference(const Snapshot &a, const Snapshot &b);
    void pushUndo(Snapshot snap);
    void restore(const Snapshot &snap);
    // The lock rules: a restriction and its flag change together here and nowhere else. True
    // when the restriction changed.
    bool lockOne(const CardObject *object, Lock how);
    int index() const;

    TEditor_F &m_page;
    TemplateDocument *m_document;
    QList<const CardObject *> m_restricted;
    std::function<QList<int>()> m_selectionSource;

    int m_depth = 0;
    PageChanges m_extra;            // what the open change did that snapshots do not show
    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
    quint64 m_mergeKey = 0;         // key of the step still open for merging; 0 when none
    Snapshot m_beforeChange;        // the page at the outermost beginChange()
    Snapshot m_stepStart;           // the page when the open undo step began
    bool m_modifiedAtStepStart = false;
};
