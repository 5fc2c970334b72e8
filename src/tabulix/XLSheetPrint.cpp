// "打印选中的记录...": the data editor hands the selected records of the table on view to the
// designer, which opens the table's template and goes straight to its print with that table
// chosen and those records filled in.
#include "XLSheet_U.h"

#include "Dialogs.h"
#include "SheetView.h"
#include "common/Error.h"
#include "common/FileStamp.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "data/TableSheetModel.h"
#include "output/SheetPlacement.h"
#include "i18n/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListWidget>

#include <algorithm>

QString TemplateOfTableFolder(const QString &tableFolder, const QString &programFolder)
{
    // Compared with every link followed, so that the folder is found however it was spelled.
    const QString tableRoot = QFileInfo(paths::lookup(programFolder, QStringLiteral("table"))).canonicalFilePath();
    const QString folder = QFileInfo(tableFolder).canonicalFilePath();
    if (tableRoot.isEmpty() || folder.isEmpty())
        return QString();
    const QString rel = QDir(tableRoot).relativeFilePath(folder);
    if (rel.isEmpty() || rel == QLatin1String(".") || rel == QLatin1String("..") || rel.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(rel))
        return QString();
    const QString tml = paths::lookup(programFolder, QStringLiteral("template/") + rel + QStringLiteral(".tml"));
    return QFileInfo(tml).isFile() ? tml : QString();
}

std::vector<int> TXLSheetDesigner::selectedRecords() const
{
    std::vector<int> rows;
    const int records = DataSheet->recordRows();
    QModelIndexList cells = Grid->selectionModel() ? Grid->selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty() && Grid->currentIndex().isValid())
        cells << Grid->currentIndex();
    for (const QModelIndex &cell : std::as_const(cells))
        if (cell.row() >= 0 && cell.row() < records)   // the empty rows for new entries are no records
            rows.push_back(cell.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<int> TXLSheetDesigner::selectedFileRecords() const
{
    std::vector<int> records = selectedRecords();
    std::erase_if(records, [this](int row) { return DataSheet->isEmptyRow(row); });
    return records;
}

void TXLSheetDesigner::myPrintSelectedExecute()
{
    run([&] {
        if (LoadedIndex < 0) {
            dialogs::information(this, tr("没有打开的数据表。"));
            return;
        }
        if (selectedRecords().empty()) {
            dialogs::information(this, tr("请先选中要打印的记录（行）。"));
            return;
        }
        // A wholly empty row is no record: saving leaves it out of the file.
        if (selectedFileRecords().empty()) {
            dialogs::information(this, tr("选中的都是空行，空行不是数据表中的记录，没有可打印的证件。"));
            return;
        }
        // The designer reads the table file by record numbers: the rows must be the file's
        // records. Edits are saved first (after which the rows show the file, the selection
        // on the same records), or nothing is printed.
        if (Modified) {
            // The box adds its own 取消.
            const int answer = dialogs::choose(this, tr("打印的是已保存的数据：修改数据没有保存，要先保存才能打印。是否保存？"),
                                               tr("保存数据"), {tr("保存")});
            if (answer != 0)
                return;
            const QString name = tableName(LoadedIndex);
            const SaveOutcome saved = saveLoaded();
            if (saved == SaveOutcome::Cancelled)
                return;
            if (saved == SaveOutcome::Saved)
                noteSavedInStatusBar(name);
            // The rows on view are no longer the ones that were selected.
            if (saved != SaveOutcome::Saved) {
                dialogs::information(this, tr("数据表已重新载入或另存为新表，请重新选中要打印的记录。"));
                return;
            }
        } else if (FileStamp::of(loadedTablePath()) != m_stamp) {
            // Another program wrote the file since it was loaded: the rows are not its records.
            loadTable(LoadedIndex);
            dialogs::information(this, tr("数据表“%1”的文件在载入之后已被其他程序修改，现已重新载入，请重新选中要打印的记录。")
                                           .arg(tableName(LoadedIndex)));
            return;
        }
        const std::vector<int> records = selectedFileRecords();
        if (records.empty())
            return;
        const QString programFolder = paths::programFolderOfTableFolder(TableFolder);
        const QString templatePath = TemplateOfTableFolder(TableFolder, programFolder);
        if (templatePath.isEmpty())
            throw KartovoError(tr("找不到数据表文件夹“%1”所属的模板，无法打印。").arg(QDir::toNativeSeparators(TableFolder)));
        const QString program = paths::join(QCoreApplication::applicationDirPath(), QStringLiteral("kartovo"));
        // An argument list, never a command line: no name or path is read by a shell.
        const QStringList arguments = QStringList{QStringLiteral("--program-folder"), programFolder}
                                    + i18n::languageArguments()
                                    + QStringList{QStringLiteral("--print"), tableName(LoadedIndex),
                                                  QStringLiteral("--records"), RecordNumbersText(records), templatePath};
        if (!m_launchProcess(program, arguments))
            throw KartovoError(tr("无法启动“%1”。").arg(QDir::toNativeSeparators(program)));
    });
}
