// The design surface's change path and undo history: one snapshot of the designed page (its
// size, resolution, colour, name and objects) per user action.
#include "designer/DesignSurface.h"

#include "common/Error.h"
#include "designer/PageView.h"
#include "document/ContentStream.h"
#include "document/Editor_U.h"
#include "document/TemplateDocument.h"

namespace {
constexpr int kUndoDepth = 100;
} // namespace

void DesignSurface::beginChange(quint64 mergeKey)
{
    m_beforeChange = snapshot();
    if (mergeKey != 0 && mergeKey == m_mergeKey && !m_undo.isEmpty())
        return;
    m_stepStart = m_beforeChange;
    m_modifiedAtStepStart = m_document && m_document->isModified();
    pushUndo();
    m_mergeKey = mergeKey;
}

bool DesignSurface::endChange()
{
    const Snapshot now = snapshot();
    // A step that changed nothing (a dialog left as it was, a value typed back) is no step.
    if (!m_undo.isEmpty() && m_mergeKey == 0 && m_undo.last().samePage(now))
        m_undo.removeLast();
    afterModelChange();
    // Nor is it a modification: a refused or unchanged entry leaves the template as it was.
    const bool modified = !m_beforeChange.samePage(now);
    m_beforeChange = Snapshot();
    if (modified)
        emit changed();
    // A value typed key by key and back to what it was leaves the modified mark as it found it.
    if (modified && m_document && m_mergeKey != 0 && m_stepStart.samePage(now))
        m_document->setModified(m_modifiedAtStepStart);
    return modified;
}

// ---- undo ------------------------------------------------------------------------------------------

DesignSurface::Snapshot DesignSurface::snapshot() const
{
    Snapshot snap;
    TEditor_F *page = designedPage();
    if (!page)
        return snap;
    std::vector<const CardObject *> objects;
    for (const auto &obj : page->objects())
        objects.push_back(obj.get());
    snap.objects = content::writeObjects(objects);
    snap.caption = page->Caption;
    snap.width = page->Width;
    snap.height = page->Height;
    snap.resolution = page->Tag;
    snap.color = unsigned(page->Color);
    for (CardObject *obj : m_selection)
        snap.selection.append(page->indexOf(obj));
    return snap;
}

void DesignSurface::pushUndo()
{
    if (!designedPage())
        return;
    m_mergeKey = 0;
    Snapshot snap = snapshot();
    m_redo.clear();
    // The state is already the last step's: nothing happened since.
    if (!m_undo.isEmpty() && m_undo.last().samePage(snap))
        return;
    m_undo.append(std::move(snap));
    if (m_undo.size() > kUndoDepth)
        m_undo.removeFirst();
}

void DesignSurface::restore(const Snapshot &snap)
{
    TEditor_F *page = designedPage();
    std::vector<std::unique_ptr<CardObject>> objects = content::readObjects(snap.objects);
    page->Width = snap.width;
    page->Height = snap.height;
    page->Tag = snap.resolution;
    page->Color = TColor(snap.color);
    if (page->Caption != snap.caption) {
        const int index = m_document ? m_document->indexOf(page) : -1;
        try {
            if (index >= 0)
                m_document->renamePage(index, snap.caption);
            else
                page->Caption = snap.caption;
        } catch (const KartovoError &) {
            // Another page took the name since: the page keeps its present one.
        }
    }
    page->clearObjects();
    // The entries named the objects just freed; the lock flags bring them back.
    m_limits.clear();
    m_limits.append(LimitEntry{nullptr, AllowAll});
    for (auto &obj : objects) {
        CardObject *added = page->addObject(std::move(obj));
        if (added->Tag == 1)
            addLimit(added, AllowSelect);
    }
    m_selection.clear();
    for (int i : snap.selection)
        if (i >= 0 && i < page->objectCount())
            m_selection.append(page->objectAt(i));
    afterModelChange();
    emit selectionChanged();
    emit changed();
}

void DesignSurface::undo()
{
    if (m_undo.isEmpty() || !designedPage() || m_drag != Drag::None)
        return;
    m_mergeKey = 0;
    const Snapshot now = snapshot();
    // Steps that left the page as it is now would make Ctrl+Z seem to do nothing.
    while (!m_undo.isEmpty() && m_undo.last().samePage(now))
        m_undo.removeLast();
    if (m_undo.isEmpty())
        return;
    m_redo.append(now);
    restore(m_undo.takeLast());
}

void DesignSurface::redo()
{
    if (m_redo.isEmpty() || !designedPage() || m_drag != Drag::None)
        return;
    m_mergeKey = 0;
    m_undo.append(snapshot());
    restore(m_redo.takeLast());
}

