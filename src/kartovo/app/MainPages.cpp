// The page tabs of the main window and their zoom. There is one tab per page of the template
// document, in its order; the tabs follow the document's signals and never hold a page of
// their own. The inspector's edits reach the designer's change path from here.
#include "Main_U.h"

#include "designer/DesignSurface.h"
#include "designer/PageView.h"
#include "designer/editframe_U.h"
#include "inspector/Inspector_U.h"

#include "document/CardObject.h"
#include "document/Editor_U.h"

#include <QAction>
#include <QDockWidget>
#include <QDir>
#include <QScopedValueRollback>
#include <QTabWidget>

// ---- the document and the inspector ---------------------------------------------------------

void TMain_F::connectDocument()
{
    // Tabs close while the old pages still exist and are rebuilt from the pages the reset leaves.
    connect(m_document, &TemplateDocument::aboutToReset, this, &TMain_F::closeTabs);
    connect(m_document, &TemplateDocument::reset, this, &TMain_F::rebuildTabs);
    connect(m_document, &TemplateDocument::pageAdded, this, &TMain_F::addPageTab);
    // The tab, and any designer or inspector hold on its page, is dropped before the page itself
    // goes.
    connect(m_document, &TemplateDocument::pageAboutToBeRemoved, this, &TMain_F::removePageTab);
    // The title bar names the open template and its type folder, and marks unsaved changes.
    connect(m_document, &TemplateDocument::locationChanged, this, [this] {
        if (m_document->isNew()) {
            setWindowTitle(QStringLiteral("Kartovo[*]"));
            return;
        }
        // With a root of /t, a folder /t/Labels gives "Labels" in the title. The root itself gives
        // ".", and a folder outside it gives "../…"; both get the plain title.
        QString type = QDir(m_templateRoot).relativeFilePath(m_document->folder());
        if (type.endsWith(QLatin1Char('/')))
            type.chop(1);
        const bool inLibrary = !type.isEmpty() && type != QLatin1String(".") && !type.startsWith(QLatin1String(".."));
        setWindowTitle(inLibrary ? tr("%1（%2）[*] - Kartovo").arg(m_document->name(), QDir::toNativeSeparators(type))
                                 : m_document->name() + QStringLiteral("[*] - Kartovo"));
    });
    // setWindowModified shows or hides the "[*]" mark in the title.
    connect(m_document, &TemplateDocument::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_document, &TemplateDocument::pageRenamed, this, [this](int index, const QString &name) {
        m_pageControl->setTabText(index, name);
        // The inspector is refreshed only when it shows this page itself, not an object on it.
        if (m_inspector->currentPage() == m_document->page(index) && !m_inspector->currentObject())
            m_inspector->ShowPage(m_document->page(index));
    });
}

void TMain_F::connectInspector()
{
    m_inspector->setDocument(m_document);
    connect(m_inspector, &TInspector_F::aboutToChange, this, [this](quint64 mergeKey) {
        // This opens the designer change that the changed signal closes with endChange.
        m_designer->beginChange(mergeKey);
    });
    connect(m_inspector, &TInspector_F::changed, this, [this](TEditor_F *page) {
        // The designer marks the template modified when the edit changed its page; an entry
        // refused or typed as it was changes nothing.
        if (!m_designer->endChange() && page && page != m_designer->designedPage())
            markModified();
        if (page)
            refreshPage(page);
    });
    connect(m_inspector, &TInspector_F::lockChanged, this, &TMain_F::setLocked);
}

void TMain_F::setLocked(CardObject *object, bool locked)
{
    // The search runs from the newest entry, as allowedFor does.
    int found = -1;
    for (int i = m_designer->limitCount() - 1; i >= 0 && found < 0; --i)
        if (m_designer->limitAt(i).object == object)
            found = i;
    if (locked && found < 0)
        m_designer->addLimit(object, DesignSurface::AllowSelect);
    else if (!locked && found >= 0)
        m_designer->deleteLimit(found);
    const QList<CardObject *> &selection = m_designer->selection();
    if (!selection.isEmpty() && selection.first() == object)
        setStatusText(2, locked ? tr("锁定") : QString());
}

// ---- pages and tabs -------------------------------------------------------------------------

int TMain_F::pageCount() const
{
    return m_pageControl->count();
}

QString TMain_F::pageName(int index) const
{
    return m_document->pageName(index);
}

TEditFrame_F *TMain_F::frameAt(int index) const
{
    // For an index out of range, including -1 with no tabs, widget() gives null and so does this.
    return qobject_cast<TEditFrame_F *>(m_pageControl->widget(index));
}

TEditFrame_F *TMain_F::activeFrame() const
{
    return frameAt(m_pageControl->currentIndex());
}

TEditor_F *TMain_F::PageSurfaceAt(int index) const
{
    const TEditFrame_F *frame = frameAt(index);
    return frame ? frame->surface() : nullptr;
}

TEditor_F *TMain_F::ActivePageSurface() const
{
    return PageSurfaceAt(m_pageControl->currentIndex());
}

// A linear search over the tabs; null when no tab shows the surface.
static TEditFrame_F *frameOf(const TMain_F *w, const TEditor_F *surface)
{
    for (int i = 0; i < w->pageCount(); ++i)
        if (w->PageSurfaceAt(i) == surface)
            return w->frameAt(i);
    return nullptr;
}

void TMain_F::addPageTab(int index)
{
    TEditor_F *page = m_document->page(index);
    auto *frame = new TEditFrame_F(page);
    connect(frame, &TEditFrame_F::cornerClicked, this, &TMain_F::atSelectAllExecute);
    frame->pageView()->setCardSource([this](const TEditor_F &shown) { return cardFor(shown); });
    {
        // The guard keeps the tab-change handling off while inserting and switching, and the flag
        // comes back when the scope ends.
        const QScopedValueRollback<bool> guard(m_suppressTabChange, true);
        m_pageControl->insertTab(index, frame, page->Caption);
        m_pageControl->setCurrentIndex(index);
    }
    frame->setScrollPosition(0, 0);
    // Rulers count the page's own millimetres from the start, whatever its resolution.
    frame->UpdateRulers();
    ShowPageSize();
    m_inspector->ShowPage(page);
}

void TMain_F::removePageTab(int index)
{
    TEditFrame_F *frame = frameAt(index);
    if (!frame)
        return;
    // The limits name objects of this page, so they go along with the designed view.
    if (m_designer->designedView() == frame->pageView()) {
        m_designer->clearLimits();
        m_designer->setDesignedView(nullptr);
    }
    if (m_inspector->currentPage() == frame->surface())
        m_inspector->ShowPage(nullptr);
    {
        const QScopedValueRollback<bool> guard(m_suppressTabChange, true);
        m_pageControl->removeTab(index);
    }
    // removeTab does not delete the widget, so the frame is deleted here.
    delete frame;
}

void TMain_F::closeTabs()
{
    // Each call removes tab 0 until none is left.
    while (m_pageControl->count() > 0)
        removePageTab(0);
    // The entries named objects of the pages just freed.
    m_designer->clearLimits();
    m_designer->setDesignedView(nullptr);
    setStatusText(2, QString());
    if (m_inspector)
        m_inspector->ShowPage(nullptr);
}

void TMain_F::rebuildTabs()
{
    closeTabs();
    // Each addPageTab makes its tab current, so after the loop the last page is the one shown.
    for (int i = 0; i < m_document->pageCount(); ++i) {
        addPageTab(i);
        PlacePage(m_document->page(i));
    }
    // A template opens on its first page (the front), whichever page was added last.
    if (TEditor_F *first = m_document->page(0)) {
        {
            const QScopedValueRollback<bool> guard(m_suppressTabChange, true);
            m_pageControl->setCurrentIndex(0);
        }
        // The guard kept PageControl1Change from running, so its work is done here by hand.
        DesignPage(first);
        RegisterLocks(first);
        UpdateRulers(first);
        ShowPageSize();
        m_inspector->ShowPage(first);
    }
}

TEditor_F *TMain_F::CreatePage(const QString &name, int width, int height, int resolution)
{
    TEditor_F *page = m_document->addPage(name, width, height, resolution);
    DesignPage(page);
    PlacePage(page);
    return page;
}

void TMain_F::DesignPage(TEditor_F *surface)
{
    // Limits of the page designed before are dropped ahead of the switch.
    if (m_designer->isActive()) {
        m_designer->clearLimits();
        m_designer->setActive(false);
    }
    TEditFrame_F *frame = frameOf(this, surface);
    m_designer->setDesignedView(frame ? frame->pageView() : nullptr);
    // With no tab for the surface, the designer stays inactive and detached.
    m_designer->setActive(frame != nullptr);
    setStatusText(2, QString());
    m_inspector->ShowPage(surface);
    if (frame)
        m_inspector->SetZoomFactor(frame->pageView()->zoomFactor());
}

void TMain_F::ToggleDesigner()
{
    TEditFrame_F *frame = activeFrame();
    if (!frame)
        return;
    if (m_designer->isActive()) {
        m_designer->clearSelection();
        m_designer->setActive(false);
    } else {
        m_designer->setDesignedView(frame->pageView());
        m_designer->setActive(true);
    }
}

QString TMain_F::CommandHint(const QString &caption, const QKeySequence &key)
{
    QString hint = caption;
    // "Save..." with Ctrl+S gives "Save (Ctrl+S)".
    while (hint.endsWith(QLatin1Char('.')))
        hint.chop(1);
    if (!key.isEmpty())
        hint += QStringLiteral(" (%1)").arg(key.toString(QKeySequence::NativeText));
    return hint;
}

void TMain_F::PlacePage(TEditor_F *surface)
{
    if (TEditFrame_F *frame = frameOf(this, surface))
        frame->PlacePage();
}

void TMain_F::UpdateRulers(TEditor_F *surface)
{
    if (TEditFrame_F *frame = frameOf(this, surface))
        frame->UpdateRulers();
}

void TMain_F::refreshPage(TEditor_F *surface)
{
    if (TEditFrame_F *frame = frameOf(this, surface)) {
        frame->refreshPage();
        frame->UpdateRulers();
    }
    // Only the page on view drives the size shown in the status bar.
    if (surface == ActivePageSurface())
        ShowPageSize();
}

void TMain_F::ShowPageSize()
{
    const TEditor_F *surface = ActivePageSurface();
    if (!surface) {
        setStatusText(1, QString());
        return;
    }
    // Width and Height are shown as the surface holds them.
    setStatusText(1, tr(" 宽【%1】 高【%2】").arg(surface->Width).arg(surface->Height));
}

void TMain_F::RegisterLocks(TEditor_F *surface)
{
    if (!surface)
        return;
    // A Tag of 1 marks a locked object, which gets an AllowSelect limit.
    for (const auto &obj : surface->objects())
        if (obj->Tag == 1)
            m_designer->addLimit(obj.get(), DesignSurface::AllowSelect);
}

void TMain_F::PageControl1Change()
{
    TEditor_F *surface = ActivePageSurface();
    if (!surface) {
        ShowPageSize();
        return;
    }
    DesignPage(surface);
    if (surface->Tag == 0)
        surface->Tag = 72;
    ShowPageSize();
    RegisterLocks(surface);
    TEditFrame_F *frame = activeFrame();
    // The surface came from the current tab, so a frame exists here.
    frame->setScrollPosition(0, 0);
    frame->UpdateRulers();
}

// ---- zoom -----------------------------------------------------------------------------------

PageZoom *TMain_F::activeZoom() const
{
    TEditFrame_F *frame = activeFrame();
    // The zoom belongs to the page view of the tab on view.
    return frame ? &frame->pageView()->zoom() : nullptr;
}

// After any zoom step, the page, its rulers, the inspector's zoom factor and the status bar are
// brought up to date.
void TMain_F::afterZoom(TEditFrame_F *frame)
{
    frame->refreshPage();
    frame->UpdateRulers();
    m_inspector->SetZoomFactor(frame->pageView()->zoomFactor());
    ShowPageSize();
}

void TMain_F::atZoomInExecute()
{
    if (PageZoom *zoom = activeZoom()) {
        zoom->zoomIn();
        // activeZoom found a frame, so activeFrame() is not null here.
        afterZoom(activeFrame());
    }
}

void TMain_F::atZoomOutExecute()
{
    if (PageZoom *zoom = activeZoom()) {
        zoom->zoomOut();
        afterZoom(activeFrame());
    }
}

void TMain_F::atDefaultZoomExecute()
{
    SetZoomExecute(kZoomIndexDefault);
}

void TMain_F::SetZoomExecute(int index)
{
    if (PageZoom *zoom = activeZoom()) {
        zoom->set(index);
        afterZoom(activeFrame());
    }
}

void TMain_F::atInspectorExecute(bool checked)
{
    // The checked state of the action shows or hides the inspector dock.
    m_inspectorDock->setVisible(checked);
}
