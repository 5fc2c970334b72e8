// The data editor's table commands: loading a table for editing (and holding its write lock
// while it is shown), saving it (after checking that no other program changed the file since
// it was loaded), new, rename, delete, save as, undo, and import.
#include "XLSheet_U.h"

#include "Dialogs.h"
#include "InputBoxes.h"
#include "LoadData_U.h"
#include "SheetView.h"
#include "common/Error.h"
#include "common/FileLock.h"
#include "common/Paths.h"
#include "data/ImportJournal.h"
#include "data/TableFiles.h"
#include "data/TableSheetModel.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QFileInfo>
#include <QListWidget>
#include <QLoggingCategory>
#include <QStatusBar>
#include <QLabel>

Q_DECLARE_LOGGING_CATEGORY(lcTabulix)

namespace {

// How long the editor waits for another writer of a table before it refuses to show it.
constexpr int kLoadLockWaitMs = 2000;

} // namespace

QString TXLSheetDesigner::loadedTablePath() const
{
    return TableFilePath(TableFolder, tableName(LoadedIndex));
}

void TXLSheetDesigner::loadTable(int index)
{
    const QString name = tableName(index);
    const QString path = TableFilePath(TableFolder, name);
    // The table is changed only here while it is shown: a second writer (an import from the
    // command line, another editor) waits or is refused until the editor lets it go.
    auto lock = std::make_unique<FileWriteLock>(path);
    if (!lock->tryAcquire(kLoadLockWaitMs)) {
        // A folder nobody may change here (a shared library) is shown all the same; a save
        // then fails with the file system's message. Otherwise the holder is named.
        if (QFileInfo(TableFolder).isWritable())
            lock->acquire(0);
        else
            lock.reset();
    }
    // The rows shown so far were saved or given up by now; they go before the next table
    // comes in, so that a large table is never held twice.
    DataSheet->setTable(nullptr);
    cds = ClientDataSet();
    m_lock.reset();
    m_stamp = FileStamp();
    LoadedIndex = -1;
    m_status[0]->clear();
    setGridEnabled(false);
    setModified(false);
    FindCol = FindRow = -1;

    RecoverTableFolder(TableFolder);
    LoadTableFile(cds, path, m_fields, &m_stamp);
    m_lock = std::move(lock);
    DataSheet->setTable(&cds);
    setGridEnabled(true);
    m_status[0]->setText(name);
    LoadedIndex = index;
    selectTableSilently(index);
    Grid->moveTo(0, 0);
    FindCol = FindRow = -1;
    refreshPrinted();
}

TXLSheetDesigner::SaveOutcome TXLSheetDesigner::saveLoaded()
{
    const QString path = loadedTablePath();
    if (FileStamp::of(path) != m_stamp) {
        const int choice = dialogs::choose(
            this,
            tr("数据表“%1”的文件在载入之后已被其他程序修改（例如导入了记录）。\n"
               "重新载入：放弃这里的修改，显示文件现在的内容；\n"
               "覆盖：用这里的数据替换文件，其他程序的修改将丢失；\n"
               "另存为：把这里的数据存为一个新表，文件保持不变。")
                .arg(tableName(LoadedIndex)),
            tr("保存数据"), {tr("重新载入"), tr("覆盖"), tr("另存为")});
        switch (choice) {
        case 0:
            loadTable(LoadedIndex);
            return SaveOutcome::Reloaded;
        case 1:
            break;
        case 2:
            return saveAsNewTable() ? SaveOutcome::SavedAs : SaveOutcome::Cancelled;
        default:
            return SaveOutcome::Cancelled;
        }
    }
    m_stamp = DataSheet->saveTable(path);
    setModified(false);
    showFileRecords();
    return SaveOutcome::Saved;
}

void TXLSheetDesigner::showFileRecords()
{
    // The file has no wholly empty records; rows kept for them would give every row below a
    // number that names another record of the file (the designer prints by those numbers).
    QItemSelectionModel *selection = Grid->selectionModel();
    // Taken as numbers: the selection's own indexes do not outlive the model's reset.
    std::vector<QRect> before;
    for (const QItemSelectionRange &range : selection->selection())
        before.emplace_back(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()));
    const int currentRow = Grid->currentIndex().row();
    const int currentColumn = Grid->currentIndex().column();
    const std::vector<int> newRow = DataSheet->dropEmptyRecords();
    if (newRow.empty())
        return;
    const auto moved = [&](int row) { return row >= 0 && row < int(newRow.size()) ? newRow[size_t(row)] : -1; };
    // The selection follows its rows; the rows now next to each other join into one range.
    QItemSelection after;
    for (const QRect &range : before) {
        int first = -1;
        int last = -1;
        const auto flush = [&] {
            if (first >= 0)
                after.select(DataSheet->index(first, range.left()), DataSheet->index(last, range.right()));
            first = last = -1;
        };
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const int n = moved(r);
            if (n < 0)
                continue;
            if (first >= 0 && n != last + 1)
                flush();
            if (first < 0)
                first = n;
            last = n;
        }
        flush();
    }
    // The cursor stays on its row, or goes to the row that followed a removed one.
    int row = qMax(0, currentRow);
    while (row < int(newRow.size()) && moved(row) < 0)
        ++row;
    const QModelIndex cursor = DataSheet->index(qMax(0, moved(row)), qMax(0, currentColumn));
    selection->setCurrentIndex(cursor, QItemSelectionModel::NoUpdate);
    selection->select(after, QItemSelectionModel::ClearAndSelect);
    Grid->scrollTo(cursor);
}

bool TXLSheetDesigner::saveAsNewTable()
{
    QString name;
    if (!AskTableName(this, tr("另存为.."), name))
        return false;
    const QString problem = TableNameProblem(name);
    if (!problem.isEmpty()) {
        dialogs::error(this, problem, tr("错误"));
        return false;
    }
    if (TableFileExists(TableFolder, name)) {
        dialogs::error(this, tr("数据文件已经存在，保存失败！"), tr("错误"));
        return false;
    }
    DataSheet->saveTable(paths::join(TableFolder, name + QLatin1String(kTableExtension)));
    // The edits now live in the new table.
    setModified(false);
    m_listUpdating = true;
    ListBox1->addItem(name);
    m_listUpdating = false;
    return true;
}

void TXLSheetDesigner::AskSaveChanges()
{
    if (!Modified || LoadedIndex < 0)
        return;
    // Save, drop the edits, or stay where the user is.
    const int answer = dialogs::choose(this, tr("修改数据没有保存，是否保存？"), tr("保存数据"), {tr("保存"), tr("不保存")});
    if (answer == 1)
        return;
    if (answer != 0)
        throw CommandAbandoned();
    const QString name = tableName(LoadedIndex);
    const SaveOutcome saved = saveLoaded();
    if (saved == SaveOutcome::Cancelled)
        throw CommandAbandoned();
    // A step of closing or switching tables: no box to dismiss, the status bar tells.
    if (saved == SaveOutcome::Saved)
        noteSavedInStatusBar(name);
}

void TXLSheetDesigner::noteSavedInStatusBar(const QString &table)
{
    statusBar()->showMessage(tr("数据表“%1”已保存").arg(table), 8000);
}

void TXLSheetDesigner::mySaveExecute()
{
    if (ListBox1->count() == 0 || LoadedIndex < 0)
        return;
    run([&] {
        switch (saveLoaded()) {
        case SaveOutcome::Saved:
            dialogs::information(this, tr("数据已保存！"));
            break;
        case SaveOutcome::SavedAs:
            // As "另存为": the new table is shown next.
            selectTableSilently(ListBox1->count() - 1);
            ListBox1Click();
            break;
        case SaveOutcome::Reloaded:
        case SaveOutcome::Cancelled:
            break;
        }
    });
}

void TXLSheetDesigner::myNewTableExecute()
{
    QString name;
    if (!AskTableName(this, tr("新建表"), name))
        return;
    run([&] {
        const QString problem = TableNameProblem(name);
        if (!problem.isEmpty()) {
            dialogs::error(this, problem, tr("错误"));
            return;
        }
        if (TableFileExists(TableFolder, name)) {
            dialogs::error(this, tr("数据文件已经存在，创建失败！"), tr("错误"));
            return;
        }
        if (m_fields.empty()) {
            dialogs::information(this, tr("请先定义好数据结构！"));
            return;
        }
        ClientDataSet table = NewTableDataSet(m_fields);
        const QString path = paths::join(TableFolder, name + QLatin1String(kTableExtension));
        qCInfo(lcTabulix).noquote() << "Save To Path:" << path;
        table.saveToFile(path);
        m_listUpdating = true;
        ListBox1->addItem(name);
        m_listUpdating = false;
        selectTableSilently(ListBox1->count() - 1);
        ListBox1Click();
    });
}

void TXLSheetDesigner::myRenameExecute()
{
    const int index = ListBox1->currentRow();
    if (ListBox1->count() == 0 || index < 0)
        return;
    const QString oldName = tableName(index);
    QString name = oldName;
    if (!AskTableName(this, tr("重命名"), name))
        return;
    run([&] {
        const QString problem = TableNameProblem(name);
        if (!problem.isEmpty()) {
            dialogs::error(this, problem, tr("错误"));
            return;
        }
        const QString oldPath = TableFilePath(TableFolder, oldName);
        if (!QFileInfo(oldPath).isFile()) {
            dialogs::error(this, tr("数据文件不存在，重命名失败！"), tr("错误"));
            return;
        }
        if (TableFileExists(TableFolder, name)) {
            dialogs::information(this, tr("数据表[%1]已经存在，保存失败！").arg(name));
            return;
        }
        const QString newPath = paths::join(TableFolder, name + QLatin1String(kTableExtension));
        // Never from under another writer; the table shown here is ours already.
        FileWriteLock oldLock(oldPath);
        oldLock.acquire(0);
        auto newLock = std::make_unique<FileWriteLock>(newPath);
        newLock->acquire(0);
        if (!QFile::rename(oldPath, newPath))
            throw KartovoError(tr("无法将文件“%1”改名为“%2”").arg(oldPath, newPath));
        ListBox1->item(index)->setText(name);
        if (index == LoadedIndex) {
            m_lock = std::move(newLock);
            m_status[0]->setText(name);
        }
    });
}

void TXLSheetDesigner::myDeleteTableExecute()
{
    const int index = ListBox1->currentRow();
    if (ListBox1->count() == 0 || index < 0)
        return;
    if (!dialogs::question(this, tr("是否确定删除选择的数据表？"), tr("删除")))
        return;
    run([&] {
        const QString path = TableFilePath(TableFolder, tableName(index));
        {
            // Never from under another writer; the table shown here is ours already.
            FileWriteLock lock(path);
            lock.acquire(0);
            if (QFileInfo::exists(path) && !QFile::remove(path))
                throw KartovoError(tr("无法删除文件“%1”").arg(path));
        }
        setModified(false);
        m_listUpdating = true;
        delete ListBox1->takeItem(index);
        m_listUpdating = false;
        if (index == LoadedIndex || ListBox1->count() == 0) {
            LoadedIndex = -1;
            m_lock.reset();
        } else if (index < LoadedIndex) {
            --LoadedIndex;
        }
        if (ListBox1->count() == 0) {
            DataSheet->setTable(nullptr);
            cds = ClientDataSet();
            m_status[0]->clear();
            setGridEnabled(false);
            return;
        }
        selectTableSilently(0);
        ListBox1Click();
    });
}

void TXLSheetDesigner::N26Click()
{
    if (LoadedIndex < 0)
        return;
    run([&] {
        if (!saveAsNewTable())
            return;
        // The edits now live in the new table, which is shown next.
        selectTableSilently(ListBox1->count() - 1);
        ListBox1Click();
    });
}

void TXLSheetDesigner::myUndoExecute()
{
    setModified(false);
    if (ListBox1->count() > 0 && LoadedIndex >= 0)
        run([&] { loadTable(LoadedIndex); });
}

void TXLSheetDesigner::myLoadDataExecute()
{
    if (LoadedIndex < 0)
        return;
    run([&] {
        const QString path = loadedTablePath();
        // The import appends to the file: it must be the file that was loaded, or the rows
        // another program put there would be taken as this editor's at the next save.
        if (FileStamp::of(path) != m_stamp) {
            dialogs::error(this, tr("数据表“%1”的文件在载入之后已被其他程序修改，请先保存（可选择重新载入）再导入数据。")
                                     .arg(tableName(LoadedIndex)));
            return;
        }
        // The dialog appends the records to the file and to this empty twin of the table;
        // they are then added to the grid after its rows, so unsaved edits stay as they are.
        ClientDataSet imported = EmptyTableLike(cds);
        TLoadData_F dialog(imported, path, this);
        dialog.setBindableFields(FieldNames(m_fields));
        const int result = dialog.exec();
        // Whatever the dialog did, the file as it is now is the one this editor's rows stand for.
        m_stamp = FileStamp::of(path);
        if (result == QDialog::Accepted && dialog.refreshed()) {
            // A refresh replaced every record of the file: the grid shows the file again.
            loadTable(LoadedIndex);
            setModified(false);
            return;
        }
        if (result != QDialog::Accepted || dialog.importedCount() <= 0)
            return;
        if (imported.recordCount() == dialog.importedCount()) {
            DataSheet->appendRecords(imported);
        } else {
            // The file holds the records in any case: they are its last ones.
            ClientDataSet stored;
            stored.loadFromFile(path);
            DataSheet->appendRecords(stored, stored.recordCount() - dialog.importedCount());
        }
        setModified(true);
    });
}
