#include "ImportJob.h"

#include "ImportSettings.h"
#include "common/AtomicFile.h"
#include "settings/CrypIni.h"
#include "store/ClientDataSet.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A file's bytes before a change, so that a failed import can put it back.
struct FileSnapshot
{
    explicit FileSnapshot(const QString &p) : path(p), existed(QFileInfo::exists(p))
    {
        if (existed)
            bytes = ReadWholeFile(path);
    }

    void restore() const noexcept
    {
        try {
            if (existed)
                WriteFileAtomic(path, bytes);
            else
                QFile::remove(path);
        } catch (...) {
            // The error that made us restore is the one to report.
        }
    }

    QString path;
    bool existed;
    QByteArray bytes;
};

ImportResult commit(ClientDataSet &table, ClientDataSet &work, const QString &tableFilePath,
                    const ImportResult &result, const ImportSettings &settings)
{
    if (result.cancelled)
        return result;
    const QFileInfo info(tableFilePath);
    const QString folder = info.absolutePath();
    const FileSnapshot settingsFile(ImportSettingsFile(folder));
    const FileSnapshot tableFile(tableFilePath);
    try {
        SaveImportSettings(folder, info.fileName(), settings);
        work.saveToFile(tableFilePath);
    } catch (...) {
        settingsFile.restore();
        tableFile.restore();
        throw;
    }
    table = std::move(work);
    return result;
}

} // namespace

ImportResult ImportFolderIntoTable(ClientDataSet &table, const QString &tableFilePath,
                                   const FolderImport &source, const ImportProgress &progress)
{
    ClientDataSet work = table;
    const ImportResult result = ImportFolder(work, source, progress);
    return commit(table, work, tableFilePath, result,
                  ImportSettings{source.folder, 0, source.fileNameField, source.fullFileField});
}

ImportResult ImportSheetIntoTable(ClientDataSet &table, const QString &tableFilePath,
                                  const QString &workbookPath, const WorkbookSheet &sheet,
                                  const std::vector<SheetBinding> &bindings,
                                  const ImportProgress &progress)
{
    ClientDataSet work = table;
    const ImportResult result = ImportSheetRows(work, sheet, bindings, progress);
    return commit(table, work, tableFilePath, result, ImportSettings{workbookPath, 1, QString(), QString()});
}
