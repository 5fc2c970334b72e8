// TInspector_F: the floating property window "属性框". It lives as long as the program; its
// close box only hides it, except when the application is closing.
//
// One key/value grid per kind (page, image, barcode, text, shape, line) lies on a stacked
// notebook; ShowPage / ShowObject fill the kind's grid and bring it to front. Every change of
// a value cell (each keystroke, each pick from a list) reads all of the grid's applied rows back
// and applies them to the object in a fixed order. Lengths are shown and typed in millimetres
// at the page's resolution; zoom is only a view transform and never enters the conversion.
//
// When its parent is the main window, the inspector marks the template modified, renames the
// active page, runs the lock command and refreshes the page through it, and offers the main
// window's field list in the binding rows.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CardObject;
class ClientDataSet;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class TEditor_F;
class TMain_F;

class TInspector_F : public QWidget
{
    Q_OBJECT
public:
    // The grids in notebook order.
    enum Grid { PageGrid = 0, ImageGrid, BarcodeGrid, TextGrid, ShapeGrid, LineGrid, GridCount };

    // Dialogs of the drawn rows; each returns nothing when the user cancels.
    using ColorChooser = std::function<std::optional<QColor>(QWidget *parent, const QColor &initial)>;
    using FontChooser = std::function<std::optional<QFont>(QWidget *parent, const QFont &initial)>;
    using PictureChooser = std::function<QString(QWidget *parent)>;

    explicit TInspector_F(QWidget *parent = nullptr);

    // The page grid shows this page (none: nothing is shown).
    void ShowPage(TEditor_F *page);
    // The grid of the object's kind shows the object.
    void ShowObject(CardObject *object);
    // The active page's zoom factor; 0 is read as 1. Kept for the view only.
    void SetZoomFactor(double factor);
    // Set when the application exits: the window then closes instead of hiding.
    void SetClosing(bool closing) { m_closing = closing; }
    bool closing() const { return m_closing; }

    TEditor_F *currentPage() const { return m_page; }
    CardObject *currentObject() const { return m_object; }
    double zoomFactor() const { return m_zoomFactor; }
    int resolution() const { return m_resolution; }

    // The grid in front and the grid of a kind; row r of the tables is grid row r - 1.
    QTableWidget *currentGrid() const;
    QTableWidget *grid(Grid which) const { return m_grids[which]; }
    Grid currentGridKind() const { return m_current; }
    // The value text of the row with this key in a grid; empty when there is no such row.
    QString value(Grid which, const QString &key) const;
    int rowOf(Grid which, const QString &key) const;

    // The drop-down choices of a row (empty: a plain text row). Binding rows list the fields
    // of the field list whose control type matches the grid's kind.
    QStringList pickList(Grid which, int row) const;
    // The most bytes a plain text row takes, counted as the stored field counts them (0: no limit).
    int textLimit(Grid which, int row) const;

    // The field list the binding rows offer; by default the main window's.
    void setFieldList(const ClientDataSet *fields) { m_fieldList = fields; }

    // Replace the dialogs of the drawn rows (tests, other front ends).
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }
    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void setPictureChooser(PictureChooser chooser) { m_choosePicture = std::move(chooser); }

    // Opens the dialog of a drawn row (a click on its value cell does the same).
    void editDrawnRow(Grid which, int row);

signals:
    // The user hid the window with its close box.
    void hiddenByUser();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTableWidget *makeGrid(Grid which, const char *name, int keyWidth, int valueWidth,
                           const QStringList &keys);
    void setValue(Grid which, int row, const QString &text);
    QString text(Grid which, int row) const;
    bool isDrawnRow(Grid which, int row) const;
    void bringToFront(Grid which);

    void fillPage();
    void fillText();
    void fillImage();
    void fillBarcode();
    void fillShape();
    void fillLine();

    void onItemChanged(Grid which, QTableWidgetItem *item);
    void applyPage();
    void applyText();
    void applyImage();
    void applyBarcode();
    void applyShape();
    void applyLine();
    // Visible, lock and the four lengths common to every object grid.
    void applyHidden(CardObject &obj, const QString &text);
    void applyLock(CardObject &obj, const QString &text);
    int toPixels(const QString &mm) const;
    QString toMm(int pixels) const;
    // Marks the template modified and repaints the page.
    void changed();

    TMain_F *host() const;
    const ClientDataSet *fieldList() const;
    QColor drawnColor(Grid which, int row) const;

    QStackedWidget *m_notebook = nullptr;
    QTableWidget *m_grids[GridCount] = {};
    Grid m_current = PageGrid;

    TEditor_F *m_page = nullptr;
    CardObject *m_object = nullptr;
    CardObject *m_kindObject[GridCount] = {};
    int m_resolution = 72;
    double m_zoomFactor = 1.0;
    bool m_filling = false;
    bool m_closing = false;
    const ClientDataSet *m_fieldList = nullptr;

    ColorChooser m_chooseColor;
    FontChooser m_chooseFont;
    PictureChooser m_choosePicture;

    friend class InspectorDelegate;
};
