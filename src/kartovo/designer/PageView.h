// The on-screen view of one page surface: paints the page through the core painter at the
// page's zoom factor and hands mouse and key input to the designer when the page is the
// designed one. The view holds no document state of its own.
#pragma once

#include "document/Editor_U.h"

#include <QWidget>

#include <functional>
#include <memory>

class CardObject;
class DesignSurface;

class PageView : public QWidget
{
    Q_OBJECT
public:
    PageView(TEditor_F *page, QWidget *parent = nullptr);

    TEditor_F *page() const { return m_page; }
    double zoomFactor() const { return m_zoom.factor(); }
    // The zoom belongs to the view; call refresh() after changing it.
    PageZoom &zoom() { return m_zoom; }
    const PageZoom &zoom() const { return m_zoom; }

    // The designer that edits this page, or none (it then only shows the page).
    void setDesigner(DesignSurface *designer);
    DesignSurface *designer() const { return m_designer; }

    // Follows the page's position, size and zoom, and repaints.
    void refresh();

    // Page pixels <-> view pixels at the current zoom.
    QPointF toPage(const QPointF &viewPoint) const;
    QPointF toView(const QPointF &pagePoint) const;

    // What the page shows in place of itself: a card made from it (a record merged into a
    // copy), painted as a card prints, hidden objects left out. A source that gives none, or
    // none set: the page itself, hidden objects too, an object that takes its value from a
    // field showing the field's name in 【】 (a pattern with its fields' names).
    using CardSource = std::function<std::unique_ptr<TEditor_F>(const TEditor_F &page)>;
    void setCardSource(CardSource source);

    // The hint the designer shows over an object: its kind and, when bound, its data field.
    static QString objectHint(const CardObject &object);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Tab and Shift+Tab walk through the page's objects while the page is designed.
    bool focusNextPrevChild(bool next) override;

private:
    TEditor_F *m_page;
    DesignSurface *m_designer = nullptr;
    PageZoom m_zoom;
    CardSource m_cardSource;
};
