#include "DatabaseImport.h"

#include "ImportJournal.h"
#include "ImportSettings.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "store/ClientDataSet.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("Database", s); }

// Photo names stay well inside every file system's name limit.
constexpr int kMaxPhotoNameChars = 100;

struct PhotoFile
{
    QString path;
    QByteArray bytes;
};

QString pictureExtension(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format == "jpeg")
        return QStringLiteral("jpg");
    return QString::fromLatin1(format);
}

// Gives every binary value of the rows a file in the photo folder and puts the file's stored
// path into its cell. Files are only planned here; nothing is written yet.
std::vector<PhotoFile> planPhotos(DatabaseRows &rows, const DatabaseImport &source, const QString &programFolder)
{
    std::vector<PhotoFile> files;
    if (rows.binaries.empty())
        return files;
    WorkbookSheet &sheet = rows.sheet;
    QSet<int> binaryColumns;
    for (const auto &entry : rows.binaries)
        binaryColumns.insert(entry.first.second);
    if (source.photoFolder.isEmpty()) {
        const int column = *binaryColumns.begin();
        throw KartovoError(tr("%1：列“%2”是二进制数据（照片），请选择存放照片的文件夹。").arg(sheet.name, sheet.columns[column]));
    }
    const int nameColumn = source.photoNameColumn.isEmpty() ? 0 : sheet.columnIndex(source.photoNameColumn);
    if (nameColumn < 0)
        throw KartovoError(tr("%1的结果中没有列“%2”（照片命名列）。").arg(sheet.name, source.photoNameColumn));
    const QString folder = paths::fromStoredPath(source.photoFolder, programFolder);

    QSet<QString> taken;
    for (const auto &[cell, bytes] : rows.binaries) {
        const auto [row, column] = cell;
        const QString extension = pictureExtension(bytes);
        if (extension.isEmpty())
            throw KartovoError(tr("%1：第 %2 行的列“%3”不是可读的图片。").arg(sheet.name).arg(row + 1).arg(sheet.columns[column]));
        QString base = PhotoFileBaseName(sheet.value(row, nameColumn), row + 1);
        if (binaryColumns.size() > 1)
            base += QLatin1Char('_') + paths::cleanName(sheet.columns[column]).left(30);
        // Two records with one name keep two photos: the later ones are numbered.
        QString name = base + QLatin1Char('.') + extension;
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = base + QStringLiteral("_%1.").arg(n) + extension;
        taken.insert(name.toLower());
        const QString path = paths::join(folder, name);
        sheet.rows[size_t(row)][column] = paths::toStoredPath(path, programFolder);
        files.push_back({path, bytes});
    }
    return files;
}

// Writes the photos; returns the files that did not exist before, for removal should the
// import fail after all.
QStringList writePhotos(const std::vector<PhotoFile> &files, const QString &folder)
{
    QStringList created;
    if (files.empty())
        return created;
    if (!QDir().mkpath(folder))
        throw KartovoError(tr("无法创建照片文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    try {
        for (const PhotoFile &f : files) {
            const bool existed = QFileInfo::exists(f.path);
            WriteFileAtomic(f.path, f.bytes);
            if (!existed)
                created.append(f.path);
        }
    } catch (...) {
        for (const QString &path : created)
            QFile::remove(path);
        throw;
    }
    return created;
}

} // namespace

QString PhotoFileBaseName(const QString &recordName, int rowNumber)
{
    QString name = recordName.trimmed().left(kMaxPhotoNameChars);
    if (name.isEmpty())
        return QStringLiteral("第%1行").arg(rowNumber);
    // A leading dot would hide the file.
    name = paths::cleanName(name);
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    return name;
}

QString DatabaseImportText(const DatabaseImport &import, const QString &programFolder)
{
    QJsonObject o;
    o.insert(QStringLiteral("connection"), import.connection);
    if (import.query.sql.trimmed().isEmpty())
        o.insert(QStringLiteral("table"), import.query.table);
    else
        o.insert(QStringLiteral("sql"), import.query.sql);
    o.insert(QStringLiteral("maxRows"), import.query.maxRows);
    o.insert(QStringLiteral("timeout"), import.query.timeoutSeconds);
    QJsonArray bindings;
    for (const SheetBinding &b : import.bindings)
        if (!b.field.isEmpty())
            bindings.append(QJsonArray{b.column, b.field});
    o.insert(QStringLiteral("bindings"), bindings);
    if (!import.photoFolder.isEmpty())
        o.insert(QStringLiteral("photoFolder"), paths::toStoredPath(import.photoFolder, programFolder));
    if (!import.photoNameColumn.isEmpty())
        o.insert(QStringLiteral("photoName"), import.photoNameColumn);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<DatabaseImport> ParseDatabaseImport(const QString &text, const QString &programFolder)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    DatabaseImport import;
    import.connection = o.value(QStringLiteral("connection")).toString();
    import.query.table = o.value(QStringLiteral("table")).toString();
    import.query.sql = o.value(QStringLiteral("sql")).toString();
    import.query.maxRows = o.value(QStringLiteral("maxRows")).toInt(import.query.maxRows);
    import.query.timeoutSeconds = o.value(QStringLiteral("timeout")).toInt(import.query.timeoutSeconds);
    for (const QJsonValue &v : o.value(QStringLiteral("bindings")).toArray()) {
        const QJsonArray pair = v.toArray();
        if (pair.size() == 2)
            import.bindings.push_back({pair[0].toString(), pair[1].toString()});
    }
    const QString folder = o.value(QStringLiteral("photoFolder")).toString();
    if (!folder.isEmpty())
        import.photoFolder = paths::fromStoredPath(folder, programFolder);
    import.photoNameColumn = o.value(QStringLiteral("photoName")).toString();
    if (import.connection.isEmpty() || import.bindings.empty())
        return std::nullopt;
    return import;
}

ImportResult ImportDatabaseIntoTable(ClientDataSet &table, const QString &tableFilePath,
                                     const DatabaseConnection &connection, const QString &password,
                                     const DatabaseImport &source, DatabaseImportMode mode,
                                     const ImportProgress &progress, FileStamp *stamp,
                                     const QString &programFolder)
{
    if (const QString problem = DatabaseQueryProblem(source.query); !problem.isEmpty())
        throw KartovoError(tr("%1：%2").arg(DatabaseSourceText(connection.name, source.query), problem));
    QStringList boundColumns;
    for (const SheetBinding &b : source.bindings)
        if (!b.field.isEmpty())
            boundColumns.append(b.column);
    if (boundColumns.isEmpty())
        throw KartovoError(tr("请选择绑定字段！"));

    DatabaseRows rows;
    {
        DatabaseSession session(connection, password);
        rows = session.read(source.query, boundColumns, progress);
    }
    if (rows.cancelled)
        return ImportResult{0, true};
    std::vector<PhotoFile> photos = planPhotos(rows, source, programFolder);

    ClientDataSet work = table;
    if (mode == DatabaseImportMode::Replace) {
        if (!work.active())
            work.open();
        work.emptyDataSet();
    }
    ImportResult result;
    try {
        result = ImportSheetRows(work, rows.sheet, source.bindings, progress);
    } catch (const KartovoError &e) {
        throw KartovoError(tr("从%1导入失败：%2").arg(rows.sheet.name, e.message()));
    }
    if (result.cancelled)
        return result;
    if (stamp)
        CheckUnchangedOnDisk(tableFilePath, *stamp);

    const QString folder = paths::fromStoredPath(source.photoFolder, programFolder);
    const QStringList created = writePhotos(photos, folder);
    try {
        ImportSettings settings{connection.name, 2, QString(), QString(), DatabaseImportText(source, programFolder)};
        const FileStamp written = CommitTableAndSettings(tableFilePath, work.saveToBytes(), settings);
        if (stamp)
            *stamp = written;
    } catch (...) {
        for (const QString &path : created)
            QFile::remove(path);
        throw;
    }
    table = std::move(work);
    return result;
}

std::optional<DatabaseImport> StoredDatabaseImport(const QString &tableFilePath, const QString &programFolder)
{
    const QFileInfo info(tableFilePath);
    const ImportSettings s = ReadImportSettings(info.absolutePath(), info.fileName());
    if (s.iType != 2)
        return std::nullopt;
    return ParseDatabaseImport(s.database, programFolder);
}
