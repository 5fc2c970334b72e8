// TInspector_F: the floating property window "属性框". It lives as long as the program; its
// close box only hides it, except when the application is closing. The grids that show and
// edit properties are filled in by ShowPage / ShowObject.
#pragma once

#include <QWidget>

class CardObject;
class TEditor_F;

class TInspector_F : public QWidget
{
    Q_OBJECT
public:
    explicit TInspector_F(QWidget *parent = nullptr);

    // The page grid shows this page (none: nothing is shown).
    void ShowPage(TEditor_F *page);
    // The grid of the object's kind shows the object.
    void ShowObject(CardObject *object);
    // The active page's zoom factor; 0 is read as 1.
    void SetZoomFactor(double factor);
    // Set when the application exits: the window then closes instead of hiding.
    void SetClosing(bool closing) { m_closing = closing; }
    bool closing() const { return m_closing; }

    TEditor_F *currentPage() const { return m_page; }
    CardObject *currentObject() const { return m_object; }
    double zoomFactor() const { return m_zoomFactor; }

signals:
    // The user hid the window with its close box.
    void hiddenByUser();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TEditor_F *m_page = nullptr;
    CardObject *m_object = nullptr;
    double m_zoomFactor = 1.0;
    bool m_closing = false;
};
