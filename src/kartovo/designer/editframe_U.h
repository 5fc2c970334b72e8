// TEditFrame_F: the frame of one page tab. A scroll box in the workspace colour holds the page
// view at the page's position (20, 20 once placed); along its top and left edges the two
// millimetre rulers and the corner button stay in view and follow the scrolling, so their zero
// marks always lie on the page's top-left corner. The frame follows every change of its page.
#pragma once

#include <QScrollArea>

#include <memory>

class PageEditor;
class PageView;
class QToolButton;
class TEditor_F;
class TMyRuler;

class TEditFrame_F : public QScrollArea
{
    Q_OBJECT
public:
    // The frame shows a page surface that the template document owns, and its editor's
    // changes.
    explicit TEditFrame_F(PageEditor *editor, QWidget *parent = nullptr);
    ~TEditFrame_F() override;

    const TEditor_F *surface() const { return m_surface; }
    PageEditor *editor() const { return m_editor; }
    PageView *pageView() const { return m_view; }
    QWidget *ScrollBox() const { return widget(); }
    TMyRuler *horzRuler() const { return m_horzRuler; }
    TMyRuler *vertRuler() const { return m_vertRuler; }
    QToolButton *cornerButton() const { return m_corner; }

    // The page goes to left 20, top 20 of the scroll box, scrolled to the top-left corner.
    void PlacePage();
    void setScrollPosition(int x, int y);
    // Rulers from the page's resolution and zoom.
    void UpdateRulers();
    // After the page's size or zoom changed: the view and the scroll range follow it.
    void refreshPage();

    // The position the rulers show at the page's edge (for tests and the designer).
    int rulerOriginX() const;
    int rulerOriginY() const;

signals:
    void cornerClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutOverlay();
    void updateContentSize();

    PageEditor *m_editor;
    const TEditor_F *m_surface;
    PageView *m_view = nullptr;
    TMyRuler *m_horzRuler = nullptr;
    TMyRuler *m_vertRuler = nullptr;
    QToolButton *m_corner = nullptr;
};
