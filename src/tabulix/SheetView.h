// The data editor's grid: a table view with spreadsheet habits. Enter commits and moves
// down, Tab moves across, a key typed on a cell starts a new value, the edit state is
// reported, a title double-click fits the column or row to its content, and the whole grid
// zooms. Keys the window has rules for are passed on after the grid's own handling.
#pragma once

#include <QRect>
#include <QTableView>

class SheetView : public QTableView
{
    Q_OBJECT

public:
    enum class EditMode { None, Typing, Editing };   // shown as "", "Enter", "Edit"

    explicit SheetView(QWidget *parent = nullptr);

    EditMode editMode() const { return m_editMode; }
    // The selected rectangle (x = column, y = row); the current cell when nothing is selected.
    QRect selectionRect() const;
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // Moves the current cell and makes it the whole selection.
    void moveTo(int row, int column);
    void setModel(QAbstractItemModel *model) override;
    // The title column is 25 pixels, or wide enough for the largest row number.
    void fitTitleColumn();
    // The view options the keyboard toggles: grid lines, the title row and column, and
    // permanent editing (the current cell's editor stays open as the cursor moves).
    bool titlesShown() const;
    void setTitlesShown(bool shown);
    bool permanentEdit() const { return m_permanentEdit; }
    void setPermanentEdit(bool on);

signals:
    void editModeChanged(SheetView::EditMode mode);
    // A key the grid handled (or could not); key is the Qt key code.
    void keyDown(int key, bool wasOnLastRow);
    // Enter on the last row, or Tab: the window decides where the cursor goes next.
    void keyPress(int key);
    void currentCellChanged(const QModelIndex &current);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setEditMode(EditMode mode);
    void enterPressed();

    EditMode m_editMode = EditMode::None;
    bool m_permanentEdit = false;
    int m_zoom = 100;
    int m_baseFontSize = 8;
    // The default column width and row height at 100 %, from which every zoom is taken.
    int m_baseColumnWidth = 0;
    int m_baseRowHeight = 0;
};
