/*
 * A spreadsheet-like table view with contiguous cell selection and editing started by typing,
 * double-click or the edit key. Its row and column headers can be hidden, zoomed and fitted. Enter
 * and Tab bypass the base view's movement. Enter moves down one row, and on the last row it is
 * emitted as keyPress(Qt::Key_Return) for the owner to act on. Unmodified Tab is emitted as
 * keyPress(Qt::Key_Tab), both outside an editor and from an open one via closeEditor. edit() and
 * closeEditor() keep an edit mode (Typing, Editing or None) reported through editModeChanged, and
 * currentChanged reports the current cell. Zoom scales the font and section sizes from sizes
 * recorded at 100 %.
 */
#include "SheetView.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {
// The least width of the row-number header, in pixels.
constexpr int kTitleColumnWidth = 25;
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;
}

SheetView::SheetView(QWidget *parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(kEditTriggers);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(true);
    // Fitting to content looks only at the rows on screen, so a huge table stays quick.
    horizontalHeader()->setResizeContentsPrecision(0);
    verticalHeader()->setResizeContentsPrecision(0);
    // Double-clicking a header section fits that column or row to its contents.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &QTableView::resizeColumnToContents);
    connect(verticalHeader(), &QHeaderView::sectionDoubleClicked, this, &QTableView::resizeRowToContents);
}

bool SheetView::titlesShown() const
{
    // isVisibleTo(this) answers for the header alone, so the result holds even while the view
    // itself is hidden.
    return horizontalHeader()->isVisibleTo(this);
}

void SheetView::setTitlesShown(bool shown)
{
    horizontalHeader()->setVisible(shown);
    verticalHeader()->setVisible(shown);
}

void SheetView::setPermanentEdit(bool on)
{
    m_permanentEdit = on;
    // Permanent edit adds editing on every move of the current cell and on a click on the selected
    // cell. It also opens an editor on the current cell at once unless one is already open.
    setEditTriggers(on ? kEditTriggers | QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                       : kEditTriggers);
    if (on && currentIndex().isValid() && state() != EditingState)
        edit(currentIndex(), QAbstractItemView::EditKeyPressed, nullptr);
}

QRect SheetView::selectionRect() const
{
    if (!selectionModel())
        return QRect();
    const QItemSelection sel = selectionModel()->selection();
    // Gives the bounding rectangle of all selected ranges, with columns as x and rows as y: rows
    // 2–4 of column 1 plus row 6 of column 3 give x 1–3, y 2–6. With no selection it gives the
    // current cell alone, and an empty rectangle when there is none.
    if (!sel.isEmpty()) {
        QRect r;
        for (const QItemSelectionRange &range : sel) {
            const QRect part(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()));
            r = r.isNull() ? part : r.united(part);
        }
        return r;
    }
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? QRect(cur.column(), cur.row(), 1, 1) : QRect();
}

void SheetView::setZoom(int percent)
{
    percent = qBound(10, percent, 400);
    if (percent == m_zoom)
        return;
    // Example: with a 100-pixel default at 100 %, going to 150 % sets default columns to 150 and
    // scales a hand-set 80 to 120. Going back to 100 % (factor 2/3) gives 100 and 80 again.
    const double factor = double(percent) / m_zoom;
    // Base sizes are recorded only when leaving 100 %, so at any other zoom they still hold the
    // 100 % values.
    if (m_zoom == 100) {
        // A font sized in pixels reports no point size; 8 points is used then.
        m_baseFontSize = font().pointSize() > 0 ? font().pointSize() : 8;
        m_baseColumnWidth = horizontalHeader()->defaultSectionSize();
        m_baseRowHeight = verticalHeader()->defaultSectionSize();
    }
    m_zoom = percent;
    QFont f = font();
    f.setPointSizeF(m_baseFontSize * percent / 100.0);
    setFont(f);
    QHeaderView *h = horizontalHeader();
    QHeaderView *v = verticalHeader();
    h->setFont(f);
    v->setFont(f);
    // A new default size also resizes the sections that had the old one: take every width
    // before, so that none is scaled twice. Defaults come from the 100 % sizes, so that
    // zooming back and forth does not drift.
    QList<int> widths;
    for (int c = 0; c < h->count(); ++c)
        widths.append(h->sectionSize(c));
    // Columns of the default width take the new default; others (fitted or set by hand) scale.
    const int oldDefault = h->defaultSectionSize();
    const int columnWidth = qMax(1, qRound(m_baseColumnWidth * percent / 100.0));
    h->setDefaultSectionSize(columnWidth);
    for (int c = 0; c < h->count(); ++c)
        h->resizeSection(c, widths.at(c) == oldDefault ? columnWidth : qMax(1, qRound(widths.at(c) * factor)));
    // Only the default row height is changed here; rows set to other heights keep them.
    v->setDefaultSectionSize(qMax(1, qRound(m_baseRowHeight * percent / 100.0)));
    // The zoomed font can need a wider row-number header.
    fitTitleColumn();
}

void SheetView::setModel(QAbstractItemModel *model)
{
    // Every connection from the previous model to this view is dropped, the fitTitleColumn ones
    // included, before the base view switches models.
    if (QAbstractItemModel *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &SheetView::fitTitleColumn);
    connect(model, &QAbstractItemModel::rowsInserted, this, &SheetView::fitTitleColumn);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &SheetView::fitTitleColumn);
    fitTitleColumn();
}

void SheetView::fitTitleColumn()
{
    const int rows = model() ? model()->rowCount() : 0;
    // A string of nines as long as the largest row number is measured: 1234 rows measure "9999",
    // and no rows measure "9". 8 pixels of padding are added, and the width is never below
    // kTitleColumnWidth.
    const QString widest(QString::number(qMax(1, rows)).size(), QLatin1Char('9'));
    const int width = verticalHeader()->fontMetrics().horizontalAdvance(widest) + 8;
    verticalHeader()->setMinimumWidth(qMax(kTitleColumnWidth, width));
}

void SheetView::moveTo(int row, int column)
{
    if (!model())
        return;
    const QModelIndex i = model()->index(row, column);
    if (!i.isValid())
        return;
    // ClearAndSelect leaves the target cell as the only selection.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void SheetView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QModelIndex cur = currentIndex();
    // Taken before the base class handles the key, since the base may move the cursor off the last
    // row.
    const bool onLastRow = cur.isValid() && model() && cur.row() == model()->rowCount() - 1;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter in an open editor reaches the view too; the delegate closes the editor and
        // closeEditor() moves on, so it must not move here as well.
        if (state() == EditingState) {
            event->ignore();
            return;
        }
        enterPressed();
        event->accept();
        return;
    }
    if (key == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        emit keyPress(Qt::Key_Tab);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
    // keyDown is not emitted when the key opened an editor.
    if (state() != EditingState)
        emit keyDown(key, onLastRow);
}

void SheetView::enterPressed()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || !model())
        return;
    // Moves down within the same column; on the last row, the owner gets keyPress(Qt::Key_Return)
    // instead.
    if (cur.row() < model()->rowCount() - 1)
        moveTo(cur.row() + 1, cur.column());
    else
        emit keyPress(Qt::Key_Return);
}

bool SheetView::focusNextPrevChild(bool next)
{
    // Tab belongs to the grid's own cursor rules, not to the focus chain.
    if (next && state() != EditingState && hasFocus())
        return false;
    return QTableView::focusNextPrevChild(next);
}

bool SheetView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QTableView::edit(index, trigger, event);
    // An editor opened by a typed key gives Typing mode; any other trigger gives Editing.
    if (started && state() == EditingState)
        setEditMode(trigger == AnyKeyPressed ? EditMode::Typing : EditMode::Editing);
    return started;
}

void SheetView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    switch (hint) {
    // Tab in the editor: NoHint suppresses the base view's move, so Tab goes the same way as
    // outside an editor.
    case QAbstractItemDelegate::EditNextItem:
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        setEditMode(EditMode::None);
        emit keyPress(Qt::Key_Tab);
        return;
    case QAbstractItemDelegate::SubmitModelCache:
        // Enter in the editor: the value is committed, then the cursor goes on as for Enter.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        setEditMode(EditMode::None);
        enterPressed();
        return;
    default:
        QTableView::closeEditor(editor, hint);
        setEditMode(EditMode::None);
        return;
    }
}

void SheetView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    emit currentCellChanged(current);
}

void SheetView::setEditMode(EditMode mode)
{
    // editModeChanged is emitted only on a real change.
    if (mode == m_editMode)
        return;
    m_editMode = mode;
    emit editModeChanged(mode);
}
