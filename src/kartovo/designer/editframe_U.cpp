/*
 * Scroll area whose scrolled grey box holds the page view, while the two rulers and the corner
 * button are children of the viewport and so do not scroll. After every scroll, resize or page
 * refresh, layoutOverlay lays the strips out again and sets each ruler's origin to the page edge
 * in viewport pixels. The editor's changed signal drives refreshPage and UpdateRulers. The box is
 * sized to the view plus trailing room, and never smaller than the viewport.
 */
#include "editframe_U.h"

#include "MyRuler.h"
#include "PageView.h"
#include "document/Editor_U.h"
#include "document/PageEditor.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>

namespace {
// Used both as ruler thickness and as page offset, so a page placed at 20, 20 and scrolled to 0, 0
// starts exactly at the rulers' inner corner.
constexpr int kStrip = 20;        // ruler strips and the page's placed offset
constexpr int kTrailingRoom = 20; // room right of and below the page
} // namespace

TEditFrame_F::TEditFrame_F(PageEditor *editor, QWidget *parent)
    : QScrollArea(parent), m_editor(editor), m_surface(&editor->page())
{
    setObjectName(QStringLiteral("EditFrame_F"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);

    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("ScrollBox"));
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, QColor(171, 171, 171)); // the application workspace grey
    box->setPalette(pal);
    setWidget(box);

    m_view = new PageView(m_editor, box);

    // The rulers and the corner button sit on the viewport, above the scrolled box.
    m_horzRuler = new TMyRuler(Qt::Horizontal, viewport());
    m_vertRuler = new TMyRuler(Qt::Vertical, viewport());
    m_corner = new QToolButton(viewport());
    m_corner->setObjectName(QStringLiteral("CornerButton"));
    m_corner->setAutoRaise(true);
    m_corner->setFixedSize(kStrip, kStrip);
    m_corner->setStyleSheet(QStringLiteral("QToolButton { background: white; border: none; }"));
    connect(m_corner, &QToolButton::clicked, this, &TEditFrame_F::cornerClicked);

    // Sizes the box and the strips once before any resize event arrives.
    updateContentSize();
    layoutOverlay();

    // One refresh per change, whoever made it.
    connect(m_editor, &PageEditor::changed, this, [this] {
        refreshPage();
        UpdateRulers();
    });
}

TEditFrame_F::~TEditFrame_F()
{
    // The view paints the surface: it goes first.
    delete takeWidget();
}

void TEditFrame_F::PlacePage()
{
    setScrollPosition(0, 0);
    m_editor->place(kStrip, kStrip);
}

void TEditFrame_F::setScrollPosition(int x, int y)
{
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
    // A value that does not change causes no scroll, so the overlay is laid out here as well.
    layoutOverlay();
}

void TEditFrame_F::UpdateRulers()
{
    // The surface's Tag is passed as the resolution. One zoom applies to both axes, so both rulers
    // get the same settings.
    const RulerSettings s = m_view->zoom().rulers(m_surface->Tag);
    m_horzRuler->setScale(s.tickSpacing, s.valuePerTick, s.decimals);
    m_vertRuler->setScale(s.tickSpacing, s.valuePerTick, s.decimals);
}

void TEditFrame_F::refreshPage()
{
    // Order matters: the view takes its new geometry first, the box size is derived from that
    // geometry, and then the rulers follow the box.
    m_view->refresh();
    updateContentSize();
    layoutOverlay();
}

int TEditFrame_F::rulerOriginX() const
{
    // Origin is relative to the ruler's own left edge. Adding the ruler's x gives a viewport
    // position: origin -30 on a ruler at x 20 is -10.
    return m_horzRuler->origin() + m_horzRuler->x();
}

int TEditFrame_F::rulerOriginY() const
{
    return m_vertRuler->origin() + m_vertRuler->y();
}

void TEditFrame_F::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateContentSize();
    layoutOverlay();
}

void TEditFrame_F::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    layoutOverlay();
}

void TEditFrame_F::updateContentSize()
{
    // The +1 turns the inclusive right/bottom edge into a size. Example: a view whose right is 619
    // needs a box 640 wide.
    const QSize needed(m_view->geometry().right() + 1 + kTrailingRoom,
                       m_view->geometry().bottom() + 1 + kTrailingRoom);
    // Growing to the viewport size keeps the grey box covering the whole viewport when the page is
    // small.
    widget()->resize(needed.expandedTo(viewport()->size()));
}

void TEditFrame_F::layoutOverlay()
{
    const QSize vp = viewport()->size();
    m_corner->move(0, 0);
    // qMax keeps the width from going negative when the viewport is narrower than a strip.
    m_horzRuler->setGeometry(kStrip, 0, qMax(0, vp.width() - kStrip), kStrip);
    m_vertRuler->setGeometry(0, kStrip, kStrip, qMax(0, vp.height() - kStrip));
    // Page edge in viewport pixels, relative to each ruler's own start.
    const QPoint pageInViewport = widget()->pos() + m_view->pos();
    m_horzRuler->setOrigin(pageInViewport.x() - kStrip);
    m_vertRuler->setOrigin(pageInViewport.y() - kStrip);
    // The scrolled box is also a child of the viewport, so the strips are raised to stay painted
    // above it.
    m_corner->raise();
    m_horzRuler->raise();
    m_vertRuler->raise();
}
