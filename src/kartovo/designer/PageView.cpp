/*
 * Shows one page surface as a widget and forwards its input to an attached designer. Its geometry
 * follows the page's Left/Top and its zoomed size, and toPage()/toView() convert points by the
 * zoom factor alone. Each paint draws either a card made by the card source or the page itself,
 * with field placeholders, and the designer's overlay on top. For each mouse, key and context-menu
 * event the designer gets the first try, and Qt's default handling runs only when there is no
 * designer or its handler returns false.
 */
#include "PageView.h"

#include "designer/DesignSurface.h"
#include "document/Editor_U.h"
#include "render/PagePainter.h"

#include "document/CardObjects.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QPainter>
#include <QToolTip>

PageView::PageView(TEditor_F *page, QWidget *parent)
    : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("PageView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Click focus lets key presses reach keyPressEvent, and so the designer, once the page has
    // been clicked.
    setFocusPolicy(Qt::ClickFocus);
    refresh();
}

void PageView::setDesigner(DesignSurface *designer)
{
    m_designer = designer;
    // With tracking on, moves without a pressed button also reach the designer, for hover feedback
    // while designing.
    setMouseTracking(designer != nullptr);
    update();
}

void PageView::refresh()
{
    // The size goes through the zoom's scale: at a scale of 3200, a page 300 pixels wide gets a
    // 1200-pixel-wide view.
    setGeometry(m_page->Left, m_page->Top, m_zoom.zoomed(m_page->Width), m_zoom.zoomed(m_page->Height));
    update();
}

QPointF PageView::toPage(const QPointF &viewPoint) const
{
    // Only scaling, with no offset, because the view's origin is the page's origin: at factor 2.0,
    // view point (100, 50) is page point (50, 25).
    return viewPoint / zoomFactor();
}

QPointF PageView::toView(const QPointF &pagePoint) const
{
    return pagePoint * zoomFactor();
}

QString PageView::objectHint(const CardObject &object)
{
    QString kind;
    switch (object.kind()) {
    case ObjectKind::Text: kind = tr("文本"); break;
    case ObjectKind::Image: kind = tr("图片"); break;
    case ObjectKind::BarCode: kind = tr("条码"); break;
    case ObjectKind::Line: kind = tr("直线"); break;
    case ObjectKind::Shape:
        switch (static_cast<const TShape &>(object).Shape) {
        case stRoundRect:
        case stRoundSquare: kind = tr("圆角矩形"); break;
        case stEllipse: kind = tr("椭圆"); break;
        case stCircle: kind = tr("圆形"); break;
        default: kind = tr("矩形"); break;
        }
        break;
    }
    if (object.Hint.isEmpty())
        return kind;
    // A bound object's hint joins the kind's name and the object's Hint; an unbound one shows the
    // kind alone.
    return tr("%1：%2").arg(kind, object.Hint);
}

bool PageView::event(QEvent *event)
{
    // Hints are shown while the page is designed: over an object its kind and bound field.
    if (event->type() == QEvent::ToolTip && m_designer) {
        auto *help = static_cast<QHelpEvent *>(event);
        const CardObject *hit = m_designer->objectAt(toPage(help->pos()));
        if (hit) {
            QToolTip::showText(help->globalPos(), objectHint(*hit), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void PageView::setCardSource(CardSource source)
{
    m_cardSource = std::move(source);
    update();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The card is made afresh for every paint, so that an edit of the page shows at once; the
    // template's page itself is only read.
    if (const std::unique_ptr<TEditor_F> card = m_cardSource ? m_cardSource(*m_page) : nullptr) {
        render::paintPage(p, *card, zoomFactor());
    } else {
        render::PaintOptions options;
        options.paintHidden = true;
        // An object that takes its value from a field shows where the field goes, a pattern
        // expanded with its fields' names, rather than the stored value a merge replaces.
        options.fieldText = [](const QString &field) -> std::optional<QString> { return tr("【%1】").arg(field); };
        render::paintPage(p, *m_page, zoomFactor(), options);
    }
    if (m_designer)
        m_designer->paintOverlay(p, *this);
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    // Every input handler below follows this pattern: the default widget handling runs only when
    // the designer is absent or did not take the event.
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
    // Returning false keeps Tab and Shift+Tab from moving focus, so Qt hands the key to
    // keyPressEvent, where the designer steps through the objects.
    if (m_designer && m_designer->designedView() == this)
        return false;
    return QWidget::focusNextPrevChild(next);
}

void PageView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_designer || !m_designer->contextMenu(*this, event))
        QWidget::contextMenuEvent(event);
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    if (!m_designer || !m_designer->keyPress(*this, event))
        QWidget::keyPressEvent(event);
}
