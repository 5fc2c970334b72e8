/*
 * Imports the rows of a database query into a table, writes binary columns out as photo files, and
 * stores the import description with the table so it can be run again. ImportDatabaseIntoTable
 * builds the new records in a copy of the table while DatabaseSession delivers batches, and binds
 * each batch through SheetRowBinder while collecting binary cells. planPhotos then names the photo
 * files and fills the bound fields, writePhotos writes them, and CommitTableAndSettings saves
 * table and settings together. If the commit throws, photos this run created are removed, and the
 * caller's table is replaced only after the commit succeeds.
 */
#include "DatabaseImport.h"

#include "ImportJournal.h"
#include "ImportSettings.h"
#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "store/ClientDataSet.h"
#include "store/RecordPages.h"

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

#include <optional>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("Database", s); }

// Photo names stay well inside every file system's name limit.
constexpr int kMaxPhotoNameChars = 100;

// A planned photo: its target path and the image bytes to write there.
struct PhotoFile
{
    QString path;
    QByteArray bytes;
};

// A binary value as it arrived: where it goes, and the name of its record.
struct BinaryValue
{
    int row;
    int column;
    QString recordName;
    QByteArray bytes;
};

// The format is sniffed from the bytes, not from a name; "jpeg" becomes "jpg". An unreadable value
// gives an empty string, which planPhotos refuses.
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

// Gives every binary value a file in the photo folder and the record's bound fields the
// file's stored path (work's records of the result begin at firstRecord). Files are only
// planned here; nothing is written yet.
std::vector<PhotoFile> planPhotos(std::vector<BinaryValue> &values, const WorkbookSheet &sheet,
                                  const DatabaseImport &source, const QString &programFolder,
                                  ClientDataSet &work, int firstRecord)
{
    std::vector<PhotoFile> files;
    if (values.empty())
        return files;
    QSet<int> binaryColumns;
    for (const BinaryValue &v : values)
        binaryColumns.insert(v.column);
    if (source.photoFolder.isEmpty()) {
        // Names one of the binary columns in the message; QSet gives no particular order.
        const int column = *binaryColumns.begin();
        throw KartovoError(tr("%1：列“%2”是二进制数据（照片），请选择存放照片的文件夹。").arg(sheet.name, sheet.columns[column]));
    }
    const QString folder = paths::fromStoredPath(source.photoFolder, programFolder);

    QSet<QString> taken;
    for (BinaryValue &v : values) {
        const QString extension = pictureExtension(v.bytes);
        if (extension.isEmpty())
            throw KartovoError(tr("%1：第 %2 行的列“%3”不是可读的图片。").arg(sheet.name).arg(v.row + 1).arg(sheet.columns[v.column]));
        QString base = PhotoFileBaseName(v.recordName, v.row + 1);
        // With more than one binary column, the column name is appended so each column of a record
        // gets its own file; for example, record "Li" with columns photo and sign gives
        // Li_photo.jpg and Li_sign.png.
        if (binaryColumns.size() > 1)
            base += QLatin1Char('_') + paths::cleanName(sheet.columns[v.column]).left(30);
        // Two records with one name keep two photos: the later ones are numbered.
        QString name = base + QLatin1Char('.') + extension;
        // Names are compared in lower case: records "Li" and "li" give Li.jpg and li_2.jpg. Only
        // names planned in this run are checked, so a file already in the folder with the same
        // name is overwritten by writePhotos.
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = base + QStringLiteral("_%1.").arg(n) + extension;
        taken.insert(name.toLower());
        const QString path = paths::join(folder, name);
        const QString stored = paths::toStoredPath(path, programFolder);
        // Every binding whose column is this binary column gets the stored path. A value the field
        // refuses stops the import here, before any file or table is written.
        for (const SheetBinding &b : source.bindings) {
            if (b.field.isEmpty() || sheet.columnIndex(b.column) != v.column)
                continue;
            const int field = work.fieldIndex(b.field);
            try {
                work.setCell(firstRecord + v.row, field, stored);
            } catch (const KartovoError &) {
                throw KartovoError(tr("%1：字段“%2”不能接受值“%3”，导入已取消，没有写入任何数据。")
                                       .arg(tr("第 %1 行").arg(v.row + 1), b.field, stored));
            }
        }
        // The bytes are moved out of values, which is why values is taken by non-const reference;
        // their bytes are empty afterwards.
        files.push_back({path, std::move(v.bytes)});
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
    // The folder is created only when there is at least one photo.
    if (!QDir().mkpath(folder))
        throw KartovoError(tr("无法创建照片文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    try {
        for (const PhotoFile &f : files) {
            // Checked before writing, so only new files are listed. A file that was overwritten is
            // not restored if a later step fails.
            const bool existed = QFileInfo::exists(f.path);
            WriteFileAtomic(f.path, f.bytes);
            if (!existed)
                created.append(f.path);
        }
    } catch (...) {
        // Removes the files this call created, then rethrows the original error.
        for (const QString &path : created)
            QFile::remove(path);
        throw;
    }
    return created;
}

} // namespace

QString PhotoFileBaseName(const QString &recordName, int rowNumber)
{
    // Trims the name and cuts it to 100 characters before cleaning. A blank name falls back to a
    // row-number name, and a leading dot left after cleaning becomes '_'.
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
    // "table" is written only when the SQL text is blank, so a description never carries both.
    // Bindings with no field are dropped, and each remaining one is kept as a [column, field]
    // pair.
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
    // A description with no connection or no binding is refused as a whole.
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
    // The query and bindings are checked before any connection is opened.
    if (const QString problem = DatabaseQueryProblem(source.query); !problem.isEmpty())
        throw KartovoError(tr("%1：%2").arg(DatabaseSourceText(connection.name, source.query), problem));
    QStringList boundColumns;
    for (const SheetBinding &b : source.bindings)
        if (!b.field.isEmpty())
            boundColumns.append(b.column);
    if (boundColumns.isEmpty())
        throw KartovoError(tr("请选择绑定字段！"));

    // The records are built in a copy; a refresh starts from the table's fields alone.
    ClientDataSet work;
    // Replace starts from an empty dataset with the table's field definitions, so the old records
    // are dropped; any other mode copies the table and appends to it.
    if (mode == DatabaseImportMode::Replace) {
        for (const FieldDef &d : table.fieldDefs())
            work.addFieldDef(d.name, d.type, d.size, d.required);
        work.createDataSet();
    } else {
        work = table;
    }
    if (!work.active())
        work.open();
    // A pending edit or insert is posted first, so recordCount includes it and the imported
    // records start after it.
    if (work.state() == ClientDataSet::State::Edit || work.state() == ClientDataSet::State::Insert)
        work.post();
    // Index of the first imported record: appending to a table of 40 records puts database row 0
    // into record 40.
    const int firstRecord = work.recordCount();
    // The records' page cells are made while the server has not sent the next rows.
    dataset_codec::RecordCells cellsAhead(work.fieldDefs());
    // Passed to session.read as idle work, encoding records' cells into cellsAhead while the
    // session waits.
    const DatabaseIdleWork encodeAhead = [&] { return work.encodeAhead(cellsAhead, 256); };

    // The rows are bound a batch at a time while the next ones arrive.
    std::optional<WorkbookSheet> sheet;
    std::optional<SheetRowBinder> binder;
    std::vector<BinaryValue> binaries;
    int nameColumn = -1;
    // Built from the first batch's sheet name and columns. nameColumn is 0 when no photo name
    // column is set; a negative index, checked after reading, means the named column is missing.
    auto startBinding = [&](const DatabaseRows &rows) {
        sheet.emplace();
        sheet->name = rows.sheet.name;
        sheet->columns = rows.sheet.columns;
        try {
            binder.emplace(work, *sheet, source.bindings);
        } catch (const KartovoError &e) {
            throw KartovoError(tr("从%1导入失败：%2").arg(sheet->name, e.message()));
        }
        nameColumn = source.photoNameColumn.isEmpty() ? 0 : sheet->columnIndex(source.photoNameColumn);
    };
    DatabaseRows rest;
    {
        // The session lives only in this block, so it is destroyed before photos are written and
        // the table is committed.
        DatabaseSession session(connection, password);
        rest = session.read(source.query, boundColumns, progress, [&](DatabaseRows &batch, int firstRow) {
            if (!binder)
                startBinding(batch);
            std::vector<QStringList> &rows = batch.sheet.rows;
            // The record names of the photos first: binding takes the texts out of the rows.
            for (auto &[cell, bytes] : batch.binaries) {
                // cell.first is the row's index in the whole result, so firstRow is subtracted to
                // find the row in this batch.
                const QStringList &row = rows[size_t(cell.first - firstRow)];
                binaries.push_back({cell.first, cell.second,
                                    nameColumn >= 0 && nameColumn < row.size() ? row[nameColumn] : QString(), std::move(bytes)});
            }
            for (size_t i = 0; i < rows.size(); ++i) {
                try {
                    // Rows are numbered from 1 for the binder's messages.
                    binder->take(rows[i], firstRow + int(i) + 1);
                } catch (const KartovoError &e) {
                    throw KartovoError(tr("从%1导入失败：%2").arg(sheet->name, e.message()));
                }
            }
        }, encodeAhead);
    }
    // A cancelled read returns before anything is written, leaving the table and files unchanged.
    if (rest.cancelled)
        return ImportResult{0, true};
    // A result with no batch still needs a binder, so finish() has something to run on.
    if (!binder)
        startBinding(rest);
    // A missing name column matters only when there are photos to name.
    if (!binaries.empty() && nameColumn < 0)
        throw KartovoError(tr("%1的结果中没有列“%2”（照片命名列）。").arg(sheet->name, source.photoNameColumn));
    // The photos' records change below: their cells, and those after them, are made anew.
    for (const BinaryValue &v : binaries)
        cellsAhead.truncate(size_t(firstRecord + v.row));
    std::vector<PhotoFile> photos = planPhotos(binaries, *sheet, source, programFolder, work, firstRecord);
    const ImportResult result = binder->finish();

    // The table file is checked for outside changes before any photo or table is written.
    if (stamp)
        CheckUnchangedOnDisk(tableFilePath, *stamp);

    const QString folder = paths::fromStoredPath(source.photoFolder, programFolder);
    const QStringList created = writePhotos(photos, folder);
    try {
        // Import type 2 marks a database import; StoredDatabaseImport reads back only settings of
        // that type.
        ImportSettings settings{connection.name, 2, QString(), QString(), DatabaseImportText(source, programFolder)};
        const FileStamp written = CommitTableAndSettings(tableFilePath, work.saveToBytes(cellsAhead), settings);
        if (stamp)
            *stamp = written;
    } catch (...) {
        for (const QString &path : created)
            QFile::remove(path);
        throw;
    }
    // The caller's table is replaced only after the commit succeeded.
    table = std::move(work);
    return result;
}

std::optional<DatabaseImport> StoredDatabaseImport(const QString &tableFilePath, const QString &programFolder)
{
    const QFileInfo info(tableFilePath);
    // Settings are looked up by the table file's folder and name; any import type other than 2
    // gives no description.
    const ImportSettings s = ReadImportSettings(info.absolutePath(), info.fileName());
    if (s.iType != 2)
        return std::nullopt;
    return ParseDatabaseImport(s.database, programFolder);
}
