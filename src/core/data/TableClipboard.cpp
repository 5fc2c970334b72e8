/*
 * Converts cell grids to and from tab-separated clipboard text, the writer quoting the cells that
 * the reader would otherwise split or take as quoted.
 */
#include "TableClipboard.h"

namespace {

// A leading quote needs quoting even on its own, since the reader takes a quote at the start of a
// cell as the opening of a quoted cell.
bool needsQuotes(const QString &cell)
{
    return cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n'))
        || cell.contains(QLatin1Char('\r')) || cell.startsWith(QLatin1Char('"'));
}

} // namespace

QString CellsToClipboardText(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += QLatin1Char('\t');
            const QString &cell = row.at(c);
            if (needsQuotes(cell)) {
                QString quoted = cell;
                quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
                text += QLatin1Char('"') + quoted + QLatin1Char('"');
            } else {
                text += cell;
            }
        }
        // Every row, the last included, ends in CRLF; the reader does not turn that final break
        // into an empty row.
        text += QLatin1String("\r\n");
    }
    return text;
}

QList<QStringList> ClipboardTextToCells(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool rowOpen = false;   // something of the current row has been read
    while (i < n) {
        const QChar ch = text.at(i);
        // Only a quote at the start of a cell opens a quoted cell; a quote later in a cell is
        // ordinary text.
        if (ch == QLatin1Char('"') && cell.isEmpty()) {
            // A quoted cell ends at a quote followed by a tab, a line break or the end;
            // anything else after the closing quote is kept as typed.
            qsizetype j = i + 1;
            QString quoted;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == QLatin1Char('"')) {
                    // A doubled quote inside stands for one quote: "a""b" reads as a"b.
                    if (j + 1 < n && text.at(j + 1) == QLatin1Char('"')) {
                        quoted += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                quoted += text.at(j++);
            }
            const bool atEnd = j >= n || text.at(j) == QLatin1Char('\t') || text.at(j) == QLatin1Char('\n')
                || text.at(j) == QLatin1Char('\r');
            // Otherwise the scan falls through with ch still the opening quote, which the last
            // branch keeps as text, and resumes one character on: "ab"c stays "ab"c.
            if (closed && atEnd) {
                cell = quoted;
                i = j;
                rowOpen = true;
                continue;
            }
            // Not a quoted cell after all: the quote is part of the text.
        }
        if (ch == QLatin1Char('\t')) {
            row.append(cell);
            cell.clear();
            rowOpen = true;
            ++i;
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            row.append(cell);
            cell.clear();
            rows.append(row);
            row.clear();
            rowOpen = false;
            // A CRLF pair ends one row, not two.
            if (ch == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
        } else {
            cell += ch;
            rowOpen = true;
            ++i;
        }
    }
    // The last row is kept only if something of it was read, so empty text gives no rows and a
    // trailing break adds none.
    if (rowOpen) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}
