// Cells on the clipboard as office spreadsheets put them there: one line per row, cells
// separated by tabs; a cell holding a tab, a line break or a leading quote is quoted ("")
// with inner quotes doubled.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

QString CellsToClipboardText(const QList<QStringList> &rows);
// The rows of a clipboard text; "\r\n", "\n" and "\r" end a row, and the line break after
// the last row does not start another one.
QList<QStringList> ClipboardTextToCells(const QString &text);
