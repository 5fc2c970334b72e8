// TInspector_F: the property window "属性框", docked in the main window; it lives as long as
// the program.
//
// One key/value grid per kind (page, image, barcode, text, shape, line) lies on a stacked
// notebook; ShowPage / ShowObject fill the kind's grid and bring it to front. Every change of
// a value cell (each keystroke, each pick from a list) reads all of the grid's applied rows back
// and applies them to the object in a fixed order. Lengths are shown and typed in millimetres
// at the page's resolution, whatever the zoom of the view.
//
// The inspector knows no window above it: it offers the template document's field list in the
// binding rows and changes the page it shows through the page's editor, one change per user
// action (a value typed key by key is one); the editor records the undo step, marks the
// template modified and tells every view, the inspector too, which then refills its grid.
#pragma once

#include "document/PageEditor.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class CardObject;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class TEditor_F;
class TemplateDocument;
namespace inspector { struct DataRowNumbers; }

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

    // The page grid shows the page of this editor (none: nothing is shown); the inspector
    // changes it and its objects through the editor.
    void ShowPage(PageEditor *page);
    // The grid of the object's kind shows the object, an object of the page shown.
    void ShowObject(const CardObject *object);

    const TEditor_F *currentPage() const { return m_page; }
    const CardObject *currentObject() const { return m_object; }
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

    // The open template: its field list fills the binding rows, page names change through it.
    void setDocument(TemplateDocument *document) { m_document = document; }
    TemplateDocument *document() const { return m_document; }

    // Replace the dialogs of the drawn rows (tests, other front ends).
    void setColorChooser(ColorChooser chooser) { m_chooseColor = std::move(chooser); }
    void setFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void setPictureChooser(PictureChooser chooser) { m_choosePicture = std::move(chooser); }

    // Opens the dialog of a drawn row (a click on its value cell, Enter, F2 or Space does the same).
    void editDrawnRow(Grid which, int row);
    // The filter of the picture row's file dialog.
    static QString pictureFileFilter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *makeGrid(Grid which, const char *name, int keyWidth, int valueWidth,
                           const QStringList &keys);
    void setValue(Grid which, int row, const QString &text);
    QString text(Grid which, int row) const;
    bool isDrawnRow(Grid which, int row) const;
    void bringToFront(Grid which);

    // The rows by which a record decides about an object (InspectorData.cpp).
    static inspector::DataRowNumbers dataRows(Grid which);
    static QStringList dataRowKeys(Grid which);
    void fillDataRows(Grid which);
    void applyDataRows(Grid which, CardObject &obj);
    // Why the text of a data row cannot be applied (empty: it can); none for other rows.
    std::optional<QString> dataRowProblem(Grid which, int row) const;

    void fillPage();
    void fillText();
    void fillImage();
    void fillBarcode();
    void fillShape();
    void fillLine();

    // The page shown changed, through whichever path: the grid shows it as it is now.
    void pageChanged();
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
    // Opens the edit that follows as a change of the page; a typed value passes its editor's
    // key, so that its keystrokes make one undo step.
    void beginEdit(quint64 mergeKey = 0);
    // Ends the change; the grid shows the rows the edit changed (an automatic size, a refused
    // value), except the row being typed in.
    void endEdit();
    void refill();
    void applyPageName(const QString &name, bool finished);
    // The value editor of a row closed: a typed value is complete.
    void editorClosed(Grid which, int row);
    // Why the text of a number row or of the barcode value cannot be applied; empty when it can.
    QString rowProblem(Grid which, int row) const;
    // Why a typed width or height cannot be taken by an object that sizes itself (its automatic
    // size would put its own back); empty when it can.
    // Why a pattern cannot be taken: malformed, or naming a field the template does not have
    // (the template's fields listed); empty when it can.
    QString patternProblem(const QString &caption, const QString &typed) const;
    QString autoSizeProblem(Grid which, bool width, const QString &caption, const QString &typed) const;
    // The row's text is refused: the grid shows the object again and the user is told why.
    void refuseRow(const QString &problem);
    QColor drawnColor(Grid which, int row) const;

    QStackedWidget *m_notebook = nullptr;
    QTableWidget *m_grids[GridCount] = {};
    Grid m_current = PageGrid;

    QPointer<PageEditor> m_editor;
    const TEditor_F *m_page = nullptr;
    const CardObject *m_object = nullptr;
    const CardObject *m_kindObject[GridCount] = {};
    int m_resolution = 72;
    bool m_filling = false;
    TemplateDocument *m_document = nullptr;
    quint64 m_editKey = 0;        // key of the open value editor; 0 when none is open
    quint64 m_nextEditKey = 1;
    QString m_editOriginal;       // the text of the row when its editor opened
    int m_typedRow = 0;           // row whose editor is typing (skipped when rows are refilled)
    int m_editOpen = 0;           // edits begun and not yet ended

    ColorChooser m_chooseColor;
    FontChooser m_chooseFont;
    PictureChooser m_choosePicture;

    friend class InspectorDelegate;
};
