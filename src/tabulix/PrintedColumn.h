// "已打印": a read-only column beside the data editor's grid that says for each row whether
// and when its record was printed (from the print log). It is no field of the table: it
// scrolls and sizes with the grid's rows but holds nothing of its own.
#pragma once

#include <QTableView>

#include <functional>

class QAbstractItemModel;

class PrintedColumn : public QTableView
{
    Q_OBJECT
public:
    // The text and tooltip shown for a row of the grid; empty: not printed.
    using Mark = std::function<QString(int row, bool tooltip)>;

    PrintedColumn(QTableView *grid, QWidget *parent = nullptr);

    // Shows mark for every row (again); call when the marks or the key values changed.
    void setMark(Mark mark);
    // The text shown for a row, as a person reads it.
    QString textAt(int row) const;

private:
    void syncRows();
    void syncBottom();

    QTableView *m_grid;
    class Model;
    Model *m_model;
};
