#include "ImportEngine.h"

#include "photo/FaceFinder.h"

#include "common/Error.h"
#include "common/FolderWalk.h"
#include "common/Paths.h"
#include "common/ProgramFolder.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("Import", s); }

constexpr int kReportEvery = 256;

// Appends records to a dataset and takes them all back again unless the import finishes.
class RecordAppender
{
public:
    explicit RecordAppender(ClientDataSet &target) : m_target(target)
    {
        if (!m_target.active())
            m_target.open();
        if (m_target.state() == ClientDataSet::State::Edit || m_target.state() == ClientDataSet::State::Insert)
            m_target.post();
        m_start = m_target.recordCount();
        m_blank.assign(size_t(m_target.fieldCount()), QVariant(QString()));
    }

    ~RecordAppender()
    {
        if (!m_done)
            while (m_target.recordCount() > m_start)
                m_target.removeRow(m_target.recordCount() - 1);
    }

    // A record with every field empty (an empty text, null in a number field).
    std::vector<QVariant> blankRecord() const { return m_blank; }

    // where() names the source of the record for a message ("第 3 行", a file); it is asked
    // only when the record is refused.
    template <typename Where>
    void append(std::vector<QVariant> &&values, const Where &where)
    {
        try {
            // Converted in place; on a refusal values still holds what was given (a value is
            // replaced only by its converted form).
            m_target.appendRow(std::move(values));
        } catch (const KartovoError &) {
            for (size_t c = 0; c < values.size(); ++c) {
                try {
                    m_target.coerce(int(c), values[c]);
                } catch (const KartovoError &) {
                    throw KartovoError(tr("%1：字段“%2”不能接受值“%3”，导入已取消，没有写入任何数据。")
                                           .arg(where(), m_target.fieldDef(int(c)).name, values[c].toString()));
                }
            }
            throw;
        }
    }

    int added() const { return m_target.recordCount() - m_start; }
    ImportResult finish()
    {
        m_done = true;
        return ImportResult{added(), false};
    }

private:
    ClientDataSet &m_target;
    int m_start = 0;
    bool m_done = false;
    std::vector<QVariant> m_blank;
};

int requireField(ClientDataSet &target, const QString &name)
{
    const int i = target.fieldIndex(name);
    if (i < 0)
        throw KartovoError(tr("数据表中没有字段“%1”。").arg(name));
    return i;
}

struct FolderRecords
{
    const FolderImport &source;
    const ImportProgress &progress;
    RecordAppender &appender;
    int nameField = -1;
    int pathField = -1;
    int faceField = -1;
    qint64 seen = 0;

    // False when cancelled. stored: the folder as the path field gets it (relative to the
    // program folder when it lies inside it).
    bool walk(const QString &folder, const QString &stored)
    {
        std::vector<QString> storedFolders{stored};
        return WalkFolderTree(
            folder,
            [&](const QFileInfo &fi) {
                if (progress.cancelled())
                    return WalkStep::Stop;
                const QString name = fi.fileName();
                if (fi.isDir()) {
                    // A linked folder could lead back up the tree; its files are imported where
                    // they really are.
                    if (fi.isSymLink())
                        return WalkStep::Skip;
                    storedFolders.push_back(paths::join(storedFolders.back(), name));
                    return WalkStep::Enter;
                }
                addFile(fi, storedFolders.back());
                return WalkStep::Enter;
            },
            [&](const QFileInfo &) { storedFolders.pop_back(); });
    }

    void addFile(const QFileInfo &fi, const QString &stored)
    {
        const QString name = fi.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
        if (!source.extensions.contains(extension))
            return;
        const QString fullPath = paths::join(fi.path(), name);
        std::vector<QVariant> values = appender.blankRecord();
        if (nameField >= 0)
            values[size_t(nameField)] = dot < 0 ? name : name.left(dot);
        if (pathField >= 0)
            values[size_t(pathField)] = paths::join(stored, name);
        if (faceField >= 0) {
            const std::optional<bool> face = FileShowsFace(fullPath);
            // Stored data: the same words whatever the interface language.
            values[size_t(faceField)] = !face ? QString() : *face ? QStringLiteral("是") : QStringLiteral("否");
        }
        appender.append(std::move(values), [&] { return tr("文件“%1”").arg(QDir::toNativeSeparators(fullPath)); });
        // A face search takes a while per file: then every file is reported.
        if ((++seen % kReportEvery == 0 || faceField >= 0) && progress.report)
            progress.report(seen, -1);
    }
};

} // namespace

QStringList SplitText(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QStringList ImportExtensions(const QString &filterText)
{
    return SplitText(filterText.toUpper(), QStringLiteral(","));
}

QString StoredImportFolder(const QString &folder, const QString &programFolder)
{
    if (programFolder.isEmpty())
        return folder;
    const QString stored = paths::toStoredPath(folder, programFolder);
    if (QDir::isRelativePath(stored))
        return stored;
    // The program folder itself: its files are stored by their names alone.
    const QString a = QFileInfo(folder).canonicalFilePath();
    if (!a.isEmpty() && a == QFileInfo(programFolder).canonicalFilePath())
        return QString();
    return folder;
}

ImportResult ImportFolder(ClientDataSet &target, const FolderImport &source, const ImportProgress &progress)
{
    RecordAppender appender(target);
    FolderRecords walk{source, progress, appender};
    if (!source.fileNameField.isEmpty())
        walk.nameField = requireField(target, source.fileNameField);
    if (!source.fullFileField.isEmpty())
        walk.pathField = requireField(target, source.fullFileField);
    if (!source.faceField.isEmpty()) {
        walk.faceField = requireField(target, source.faceField);
        if (const QString problem = FaceFinderProblem(); !problem.isEmpty())
            throw KartovoError(tr("无法记录照片中是否有人脸：%1").arg(problem));
    }
    if (!source.folder.isEmpty() && QFileInfo(source.folder).isDir()) {
        if (!walk.walk(source.folder, StoredImportFolder(source.folder, source.programFolder)))
            return ImportResult{0, true};
    }
    if (progress.report)
        progress.report(walk.seen, walk.seen);
    return appender.finish();
}

struct SheetRowBinder::Impl
{
    Impl(ClientDataSet &target, const WorkbookSheet &sheet) : appender(target), sheet(sheet) {}

    RecordAppender appender;
    const WorkbookSheet &sheet;
    std::vector<std::pair<int, int>> pairs;   // (sheet column, table field)
    std::vector<int> emptyTexts;              // text fields no column fills: an empty text
    size_t fieldCount = 0;

    // Appends a record whose bound fields fill(column, value) sets.
    template <typename Fill>
    void append(int rowNumber, const Fill &fill)
    {
        std::vector<QVariant> values(fieldCount);
        for (const int f : emptyTexts)
            values[size_t(f)] = QVariant(QString());
        for (const auto &[column, field] : pairs)
            fill(column, values[size_t(field)]);
        appender.append(std::move(values), [&] { return tr("第 %1 行").arg(rowNumber); });
    }
};

SheetRowBinder::SheetRowBinder(ClientDataSet &target, const WorkbookSheet &sheet,
                               const std::vector<SheetBinding> &bindings)
    : d(std::make_unique<Impl>(target, sheet))
{
    for (const SheetBinding &b : bindings) {
        if (b.field.isEmpty())
            continue;
        const int column = sheet.columnIndex(b.column);
        if (column < 0)
            throw KartovoError(tr("工作表“%1”中没有列“%2”。").arg(sheet.name, b.column));
        d->pairs.emplace_back(column, requireField(target, b.field));
    }
    // Unbound fields stay as a blank record has them: an empty text, null in other fields.
    d->fieldCount = size_t(target.fieldCount());
    for (int f = 0; f < target.fieldCount(); ++f)
        if (target.fieldDef(f).type == FieldType::ftString
            && std::none_of(d->pairs.begin(), d->pairs.end(), [f](const auto &p) { return p.second == f; }))
            d->emptyTexts.push_back(f);
}

SheetRowBinder::~SheetRowBinder() = default;

void SheetRowBinder::add(const QStringList &row, int rowNumber)
{
    d->append(rowNumber, [&](int column, QVariant &value) {
        value = column < row.size() ? QVariant(row[column]) : QVariant(QString());
    });
}

void SheetRowBinder::take(QStringList &row, int rowNumber)
{
    d->append(rowNumber, [&](int column, QVariant &value) {
        // The text moves into the value: no copy, no count of references.
        value = QVariant(QMetaType::fromType<QString>());
        if (column < row.size())
            static_cast<QString *>(value.data())->swap(row[column]);
    });
}

ImportResult SheetRowBinder::finish() { return d->appender.finish(); }

ImportResult ImportSheetRows(ClientDataSet &target, const WorkbookSheet &sheet,
                             const std::vector<SheetBinding> &bindings, const ImportProgress &progress)
{
    SheetRowBinder binder(target, sheet, bindings);
    const qint64 total = qint64(sheet.rows.size());
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        if (progress.cancelled())
            return ImportResult{0, true};
        binder.add(sheet.rows[r], sheet.rowNumber(int(r)));
        if ((r + 1) % kReportEvery == 0 && progress.report)
            progress.report(qint64(r + 1), total);
    }
    if (progress.report)
        progress.report(total, total);
    return binder.finish();
}
