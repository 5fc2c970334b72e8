#include "PageView.h"

#include "designer/DesignSurface.h"
#include "document/Editor_U.h"
#include "render/PagePainter.h"

#include <QMouseEvent>
#include <QPainter>

PageView::PageView(TEditor_F *page, QWidget *parent)
    : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("PageView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    refresh();
}

void PageView::setDesigner(DesignSurface *designer)
{
    m_designer = designer;
    setMouseTracking(designer != nullptr);
    update();
}

void PageView::refresh()
{
    setGeometry(m_page->Left, m_page->Top, m_zoom.zoomed(m_page->Width), m_zoom.zoomed(m_page->Height));
    update();
}

QPointF PageView::toPage(const QPointF &viewPoint) const
{
    return viewPoint / zoomFactor();
}

QPointF PageView::toView(const QPointF &pagePoint) const
{
    return pagePoint * zoomFactor();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    render::PaintOptions options;
    options.paintHidden = true;
    render::paintPage(p, *m_page, zoomFactor(), options);
    if (m_designer)
        m_designer->paintOverlay(p, *this);
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    if (!m_designer || !m_designer->mousePress(*this, event))
        QWidget::mousePressEvent(event);
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_designer || !m_designer->mouseMove(*this, event))
        QWidget::mouseMoveEvent(event);
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_designer || !m_designer->mouseRelease(*this, event))
        QWidget::mouseReleaseEvent(event);
}

void PageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_designer || !m_designer->mouseDoubleClick(*this, event))
        QWidget::mouseDoubleClickEvent(event);
}

bool PageView::focusNextPrevChild(bool next)
{
    if (m_designer && m_designer->designedView() == this)
        return false;
    return QWidget::focusNextPrevChild(next);
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    if (!m_designer || !m_designer->keyPress(*this, event))
        QWidget::keyPressEvent(event);
}
