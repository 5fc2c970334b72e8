// The print log in the data editor: beside the grid, when each record was last printed (on
// any page of the template, by a printer or into a PDF file); "选择未打印的记录" selects the
// rows of records never printed, ready for "打印选中的记录...". The log is only read here.
#include "XLSheet_U.h"

#include "Dialogs.h"
#include "PrintedColumn.h"
#include "SheetView.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "data/TableFiles.h"
#include "data/TableSheetModel.h"
#include "printlog/PrintLog.h"
#include "printlog/RecordKeys.h"

#include <QEvent>
#include <QFileInfo>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QStatusBar>

void TXLSheetDesigner::refreshPrinted()
{
    m_printed.clear();
    m_keyField.clear();
    if (LoadedIndex >= 0) {
        const QString programFolder = paths::programFolderOfTableFolder(TableFolder);
        const QString tablePath = paths::toStoredPath(QFileInfo(loadedTablePath()).absoluteFilePath(), programFolder);
        try {
            const PrintLog log(programFolder, PrintLog::Access::Read);
            m_keyField = KeyFieldFor(log.exists() ? &log : nullptr, tablePath, cds);
            m_printed = PrintedKeys(log, tablePath, m_keyField);
        } catch (const KartovoError &e) {
            // A damaged log has been set aside (the message says where); the column stays
            // empty. A log that cannot be read at all is said once, not at every return to
            // the window (closing the box would bring the window back and the box again).
            if (e.message() != m_printLogError) {
                m_printLogError = e.message();
                dialogs::warning(this, e.message());
            }
        }
    }
    Printed->setMark([this](int row, bool tooltip) -> QString {
        const auto it = m_printed.constFind(printedKeyOfRow(row));
        if (it == m_printed.constEnd())
            return QString();
        const QString when = it->last.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        if (tooltip)
            return tr("%1：最近一次打印于 %2，共打印 %3 次").arg(KeyFieldTitle(m_keyField) + QLatin1Char(' ') + it.key(), when)
                .arg(it->times);
        return it->times > 1 ? tr("%1（%2 次）").arg(when).arg(it->times) : when;
    });
}

QString TXLSheetDesigner::printedKeyOfRow(int row) const
{
    if (row < 0 || row >= DataSheet->recordRows() || DataSheet->isEmptyRow(row))
        return QString();
    if (m_keyField.isEmpty())
        return QString::number(row + 1);
    for (int c = 0; c < DataSheet->columnCount(); ++c)
        if (DataSheet->headerData(c, Qt::Horizontal).toString().compare(m_keyField, Qt::CaseInsensitive) == 0)
            return DataSheet->data(DataSheet->index(row, c), Qt::DisplayRole).toString().trimmed();
    return QString();
}

void TXLSheetDesigner::mySelectUnprintedExecute()
{
    run([&] {
        if (LoadedIndex < 0) {
            dialogs::information(this, tr("没有打开的数据表。"));
            return;
        }
        refreshPrinted();
        QItemSelection rows;
        int count = 0;
        const int last = DataSheet->columnCount() - 1;
        int runStart = -1;   // rows next to each other make one range
        const auto close = [&](int end) {
            if (runStart >= 0)
                rows.select(DataSheet->index(runStart, 0), DataSheet->index(end, last));
            runStart = -1;
        };
        for (int r = 0; r < DataSheet->recordRows(); ++r) {
            const QString key = printedKeyOfRow(r);
            if (key.isEmpty() || m_printed.contains(key)) {
                close(r - 1);
                continue;
            }
            if (runStart < 0)
                runStart = r;
            ++count;
        }
        close(DataSheet->recordRows() - 1);
        if (count == 0) {
            dialogs::information(this, tr("这个数据表的记录都已打印过。"));
            return;
        }
        Grid->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
        Grid->scrollTo(rows.first().topLeft());
        statusBar()->showMessage(tr("已选中 %1 条未打印的记录").arg(count), 5000);
    });
}

void TXLSheetDesigner::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && LoadedIndex >= 0)
        refreshPrinted();
}
