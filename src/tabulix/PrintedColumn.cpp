/*
 * Shows a per-row mark for another table view in a separate, unfocusable one-column view that
 * stays level with it. The inner Model takes its row count from the grid's model and asks the Mark
 * function for each cell's text and tooltip, so it stores nothing itself. It is reset whenever
 * rows are inserted, removed or reset in the grid's model, and it is repainted when data there
 * changes. syncRows and syncBottom copy the row heights, fonts, header height, vertical scroll
 * position and the room below taken by the grid's horizontal scroll bar. The grid's header and
 * scroll-bar signals drive them.
 */
#include "PrintedColumn.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>

class PrintedColumn::Model : public QAbstractTableModel
{
public:
    // rows is the grid's model; only its row count is read.
    Model(QAbstractItemModel *rows, QObject *parent) : QAbstractTableModel(parent), m_rows(rows) {}
    void setMark(Mark mark)
    {
        beginResetModel();
        m_mark = std::move(mark);
        endResetModel();
    }
    // A reset with nothing changed here: the row count and every mark are read again from the
    // grid's model and the Mark function.
    void refresh()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // With no Mark set, every cell is empty.
        if (!m_mark || !index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_mark(index.row(), false);
        if (role == Qt::ToolTipRole)
            return m_mark(index.row(), true);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::darkGreen);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
            return PrintedColumn::tr("已打印");
        return QVariant();
    }
    // Cells can be neither selected nor edited.
    Qt::ItemFlags flags(const QModelIndex &) const override { return Qt::ItemIsEnabled; }

private:
    QAbstractItemModel *m_rows;
    Mark m_mark;
};

PrintedColumn::PrintedColumn(QTableView *grid, QWidget *parent)
    : QTableView(parent), m_grid(grid), m_model(new Model(grid->model(), this))
{
    setObjectName(QStringLiteral("PrintedColumn"));
    setModel(m_model);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedWidth(150);
    setToolTip(tr("打印记录中这条记录最近一次打印的时间（打印了几次）"));

    // Rows come and go with the grid's; their heights and the scrolling follow it.
    QAbstractItemModel *rows = grid->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows, signal, this, [this] { m_model->refresh(); syncRows(); });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { m_model->refresh(); syncRows(); });
    // A changed value in the grid may change a row's mark, so the column repaints; the row count
    // is unaffected.
    connect(rows, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    // A reset shrinks and regrows the range, which can clamp the scroll value. Once the range is
    // set again, the grid's position is taken afresh.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value()); });
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { setRowHeight(row, size); });
    connect(grid->verticalHeader(), &QHeaderView::geometriesChanged, this, &PrintedColumn::syncRows);
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, &PrintedColumn::syncRows);
    connect(grid->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &PrintedColumn::syncBottom);
    syncRows();
}

void PrintedColumn::setMark(Mark mark)
{
    m_model->setMark(std::move(mark));
    syncRows();
}

QString PrintedColumn::textAt(int row) const
{
    return m_model->data(m_model->index(row, 0), Qt::DisplayRole).toString();
}

void PrintedColumn::syncRows()
{
    setFont(m_grid->font());
    horizontalHeader()->setFont(m_grid->horizontalHeader()->font());
    horizontalHeader()->setFixedHeight(m_grid->horizontalHeader()->height());
    QHeaderView *theirs = m_grid->verticalHeader();
    // A minimum of zero lets a grid row of any height, however small, be copied.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(theirs->defaultSectionSize());
    // Only rows whose height differs from the default are set; the others follow the default size
    // set above.
    for (int r = 0; r < m_model->rowCount(QModelIndex()); ++r)
        if (theirs->sectionSize(r) != theirs->defaultSectionSize())
            setRowHeight(r, theirs->sectionSize(r));
    syncBottom();
    verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value());
}

void PrintedColumn::syncBottom()
{
    // The grid's horizontal scroll bar takes room below its rows; so does this column.
    const QScrollBar *bar = m_grid->horizontalScrollBar();
    // Example: a horizontal bar ranging 0–0 has nothing to scroll, so nothing is reserved. With
    // 0–300, the bar's hinted height is kept free below this column's rows.
    const int bottom = bar->minimum() < bar->maximum() ? bar->sizeHint().height() : 0;
    setViewportMargins(0, 0, 0, bottom);
}
