/*
 * Turns zero-based column and row indexes into spreadsheet names and the status bar's selection
 * text.
 */
#include "TableCellNames.h"

#include <QCoreApplication>

QString ColumnLetters(int col)
{
    QString letters;
    // One-based n loses a letter per pass, rightmost first: col 27 gives n 28, letter B, then n 1,
    // letter A, so AB.
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString CellReference(int col, int row)
{
    return ColumnLetters(col) + QString::number(row + 1);
}

QString SelectionDescription(const QRect &selection)
{
    if (selection.width() <= 1 && selection.height() <= 1)
        return QCoreApplication::translate("TableCellNames", "单元格 [%1, %2]").arg(selection.left()).arg(selection.top());
    return QCoreApplication::translate("TableCellNames", "单元格 [%1, %2 : %3, %4]")
        .arg(selection.left())
        .arg(selection.top())
        .arg(selection.right())
        .arg(selection.bottom());
}
