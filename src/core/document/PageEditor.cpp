/*
 * Keeps each page's undo history as whole-page snapshots: the objects serialised by
 * content::writeObjects, plus caption, size, resolution, colour and the designer's selection. The
 * outermost beginChange takes a snapshot and pushes an undo step, unless a same-key merge
 * continues the open step. endChange compares the page against that snapshot to learn what
 * changed, drops steps that changed nothing, and emits changed once. Lock restrictions are held as
 * object pointers alongside each object's Tag flag, so restore rebuilds them from the flags after
 * replacing every object.
 */
#include "PageEditor.h"

#include "ContentStream.h"
#include "Editor_U.h"
#include "TemplateDocument.h"

#include "common/Error.h"

#include <stdexcept>
#include <vector>

namespace {
// Once m_undo holds more steps than this, the oldest step is dropped from the front.
constexpr int kUndoDepth = 100;
} // namespace

PageEditor::PageEditor(TEditor_F &page, TemplateDocument *document, QObject *parent)
    : QObject(parent), m_page(page), m_document(document)
{
    // Objects already flagged with Tag 1 get their restriction here. No change is opened, since
    // nothing stored changes.
    for (const auto &obj : m_page.objects())
        lockOne(obj.get(), Lock::FromFlags);
}

PageEditor::~PageEditor() = default;

int PageEditor::index() const
{
    return m_document ? m_document->indexOf(&m_page) : -1;
}

// ---- changes ---------------------------------------------------------------------------------

void PageEditor::beginChange(quint64 mergeKey)
{
    // Only the outermost call takes a snapshot. Nested calls only raise m_depth and so join the
    // outer step.
    if (m_depth++ > 0)
        return;
    m_beforeChange = snapshot();
    // With the same non-zero key as the open step, the earlier undo step, m_stepStart and the
    // saved modified mark all stay, so text typed key by key undoes in one go.
    if (mergeKey != 0 && mergeKey == m_mergeKey && !m_undo.isEmpty())
        return;
    m_stepStart = m_beforeChange;
    m_modifiedAtStepStart = m_document && m_document->isModified();
    // pushUndo resets m_mergeKey to 0, so the new key has to be stored after the push.
    pushUndo(m_beforeChange);
    m_mergeKey = mergeKey;
}

PageChanges PageEditor::endChange()
{
    // An unmatched endChange returns nothing. Inner calls only count down.
    if (m_depth == 0 || --m_depth > 0)
        return {};
    const Snapshot now = snapshot();
    // A step that changed nothing (a dialog left as it was, a value typed back) is no step.
    if (!m_undo.isEmpty() && m_mergeKey == 0 && m_undo.last().samePage(now))
        m_undo.removeLast();
    // Changes are measured from this call's outermost beginChange, not from the step start. Redo
    // history is cleared only when something stored changed.
    const PageChanges stored = difference(m_beforeChange, now);
    if (stored)
        m_redo.clear();
    // m_extra adds what snapshots cannot see: the lock restrictions and the placement.
    const PageChanges what = stored | m_extra;
    m_extra = {};
    m_beforeChange = Snapshot();
    // A value typed key by key and back to what it was leaves the modified mark as it found it.
    if (stored && m_document) {
        // For example, typing "5" and deleting it under one key leaves the page as it was at
        // m_stepStart, so the document gets back the modified mark it had then.
        if (m_mergeKey != 0 && m_stepStart.samePage(now))
            m_document->setModified(m_modifiedAtStepStart);
        else
            m_document->markModified();
    }
    if (what)
        emit changed(what);
    return what;
}

CardObject &PageEditor::edit(const CardObject &object)
{
    // The object is found by pointer, so a stale reference or one from another page throws instead
    // of being changed.
    const int i = m_page.indexOf(&object);
    if (m_depth == 0 || i < 0)
        throw std::logic_error("PageEditor::edit: no change open, or not an object of this page");
    return *m_page.objectAt(i);
}

const CardObject *PageEditor::addObject(std::unique_ptr<CardObject> object)
{
    // A null object opens no change and returns null.
    if (!object)
        return nullptr;
    beginChange();
    CardObject *added = m_page.addObject(std::move(object));
    lockOne(added, Lock::FromFlags);
    endChange();
    return added;
}

void PageEditor::removeObject(const CardObject *object)
{
    const int i = m_page.indexOf(object);
    if (i < 0)
        return;
    beginChange();
    // The restriction is removed before the object is freed, so the list never holds a freed
    // pointer.
    m_restricted.removeAll(object);
    m_page.removeObject(m_page.objectAt(i));
    endChange();
}

void PageEditor::bringToFront(const CardObject *object)
{
    beginChange();
    m_page.moveObject(m_page.indexOf(object), m_page.objectCount() - 1);
    endChange();
}

void PageEditor::sendToBack(const CardObject *object)
{
    beginChange();
    m_page.moveObject(m_page.indexOf(object), 0);
    endChange();
}

void PageEditor::setSize(int width, int height)
{
    beginChange();
    m_page.Width = width;
    m_page.Height = height;
    endChange();
}

void PageEditor::setResolution(int resolution)
{
    beginChange();
    m_page.Tag = resolution;
    endChange();
}

void PageEditor::setColor(TColor color)
{
    beginChange();
    m_page.Color = color;
    endChange();
}

void PageEditor::rename(const QString &name)
{
    if (name == m_page.Caption)
        return;
    // checkNewName throws before any change is opened, so a refused name leaves the page and its
    // history untouched.
    if (m_document)
        m_document->checkNewName(name, index());
    beginChange();
    m_page.Caption = name;
    endChange();
}

void PageEditor::place(int left, int top)
{
    if (m_page.Left == left && m_page.Top == top)
        return;
    m_page.Left = left;
    m_page.Top = top;
    // Inside a change, Placement rides on m_extra and endChange reports it. No snapshot records
    // it, so undo never moves the page.
    if (m_depth > 0)
        m_extra |= PageChange::Placement;
    else
        emit changed(PageChange::Placement);
}

// ---- locks -----------------------------------------------------------------------------------

bool PageEditor::lockOne(const CardObject *object, Lock how)
{
    const bool had = m_restricted.contains(object);
    bool restricted = had;
    switch (how) {
    case Lock::Toggle: restricted = !had; break;
    case Lock::On: restricted = true; break;
    case Lock::Off: restricted = false; break;
    // FromFlags only ever adds restrictions: an object already restricted stays restricted even if
    // its Tag is 0.
    case Lock::FromFlags: restricted = had || object->Tag == 1; break;
    }
    if (restricted && !had)
        m_restricted.append(object);
    else if (!restricted && had)
        m_restricted.removeAll(object);
    // The other modes write the flag through edit(), which throws unless a change is open.
    // FromFlags only reads the flag.
    if (how != Lock::FromFlags)
        edit(*object).Tag = restricted ? 1 : 0;
    return restricted != had;
}

void PageEditor::lock(const QList<const CardObject *> &objects, Lock how)
{
    // Restrictions taken from the flags change nothing that is stored: no step.
    if (how == Lock::FromFlags && m_depth == 0) {
        bool any = false;
        for (const CardObject *obj : objects)
            if (m_page.indexOf(obj) >= 0)
                any = lockOne(obj, how) || any;
        if (any)
            emit changed(PageChange::Locks);
        return;
    }
    beginChange();
    for (const CardObject *obj : objects)
        if (m_page.indexOf(obj) >= 0 && lockOne(obj, how))
            m_extra |= PageChange::Locks;
    endChange();
}

// ---- undo ------------------------------------------------------------------------------------

PageEditor::Snapshot PageEditor::snapshot() const
{
    Snapshot snap;
    std::vector<const CardObject *> objects;
    // Objects are written in page order, so reordering them changes the bytes and counts as an
    // Objects change.
    for (const auto &obj : m_page.objects())
        objects.push_back(obj.get());
    snap.objects = content::writeObjects(objects);
    snap.caption = m_page.Caption;
    snap.width = m_page.Width;
    snap.height = m_page.Height;
    snap.resolution = m_page.Tag;
    snap.color = unsigned(m_page.Color);
    // Without a selection source, the step keeps an empty selection.
    if (m_selectionSource)
        snap.selection = m_selectionSource();
    return snap;
}

PageChanges PageEditor::difference(const Snapshot &a, const Snapshot &b)
{
    PageChanges what;
    if (a.objects != b.objects)
        what |= PageChange::Objects;
    if (a.width != b.width || a.height != b.height)
        what |= PageChange::Size;
    if (a.resolution != b.resolution)
        what |= PageChange::Resolution;
    if (a.color != b.color)
        what |= PageChange::Color;
    if (a.caption != b.caption)
        what |= PageChange::Name;
    return what;
}

void PageEditor::pushUndo(Snapshot snap)
{
    // Every push closes the open merge, so the next keyed change starts a new step.
    m_mergeKey = 0;
    // The state is already the last step's: nothing happened since.
    if (!m_undo.isEmpty() && m_undo.last().samePage(snap))
        return;
    m_undo.append(std::move(snap));
    if (m_undo.size() > kUndoDepth)
        m_undo.removeFirst();
}

void PageEditor::restore(const Snapshot &snap)
{
    // The stored objects are parsed before anything on the page is touched.
    std::vector<std::unique_ptr<CardObject>> objects = content::readObjects(snap.objects);
    const Snapshot before = snapshot();
    m_page.Width = snap.width;
    m_page.Height = snap.height;
    m_page.Tag = snap.resolution;
    m_page.Color = TColor(snap.color);
    if (m_page.Caption != snap.caption) {
        // A refused caption keeps the present name, while size, colour and objects are still
        // restored.
        try {
            if (m_document)
                m_document->checkNewName(snap.caption, index());
            m_page.Caption = snap.caption;
        } catch (const KartovoError &) {
            // Another page took the name since: the page keeps its present one.
        }
    }
    m_page.clearObjects();
    // The restrictions named the objects just freed; the lock flags bring them back.
    m_restricted.clear();
    for (auto &obj : objects)
        lockOne(m_page.addObject(std::move(obj)), Lock::FromFlags);
    // Objects, ObjectsReplaced and Locks are always reported, because every object is a new
    // instance even when its bytes match.
    const PageChanges what = difference(before, snapshot()) | PageChange::Objects | PageChange::ObjectsReplaced
        | PageChange::Locks;
    if (m_document)
        m_document->markModified();
    emit changed(what);
}

std::optional<QList<int>> PageEditor::undo()
{
    if (m_undo.isEmpty() || m_depth > 0)
        return std::nullopt;
    m_mergeKey = 0;
    const Snapshot now = snapshot();
    // Steps that left the page as it is now would make Ctrl+Z seem to do nothing.
    while (!m_undo.isEmpty() && m_undo.last().samePage(now))
        m_undo.removeLast();
    if (m_undo.isEmpty())
        return std::nullopt;
    // The present page, with the current selection, goes on the redo stack.
    m_redo.append(now);
    const Snapshot step = m_undo.takeLast();
    restore(step);
    // The returned selection holds the object indices kept when that step was taken, and they
    // refer to the restored page.
    return step.selection;
}

std::optional<QList<int>> PageEditor::redo()
{
    if (m_redo.isEmpty() || m_depth > 0)
        return std::nullopt;
    m_mergeKey = 0;
    // The present page is appended directly rather than through pushUndo, so it is neither
    // compared with the last step nor trimmed to kUndoDepth.
    m_undo.append(snapshot());
    const Snapshot step = m_redo.takeLast();
    restore(step);
    return step.selection;
}
