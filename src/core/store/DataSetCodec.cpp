/*
 * Turns a list of field definitions and rows into a SQLite database image, and reads such an image
 * back. encode builds the meta and fields tables through SQLite. It then tries AppendRecordPages
 * on a copy of the image, which writes the records pages directly. If that fails, it inserts the
 * rows with RecordBinder. decode maps the image read-only, refuses any schema other than the three
 * expected tables, and checks the format name and version. It then reads the definitions and, when
 * asked, the rows through columnValue. In both directions an internal Failure is caught at the end
 * and rethrown as KartovoError.
 */
#include "DataSetCodec.h"
#include "RecordPages.h"

#include "common/Error.h"

#include <QCoreApplication>
#include <QStringEncoder>
#include <sqlite3.h>

#include <cstring>
#include <list>
#include <memory>

namespace {

QString tr(const char *s) { return QCoreApplication::translate("ClientDataSet", s); }

// With these deleters, every return or throw closes the connection and finalizes each statement,
// including on the error paths.
struct DbCloser { void operator()(sqlite3 *db) const { sqlite3_close_v2(db); } };
struct StmtFinalizer { void operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); } };
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Carries SQLite's message out of the helpers below. encode and decode catch it and wrap it, so it
// never leaves this file.
class Failure
{
public:
    explicit Failure(QString what) : what(std::move(what)) {}
    QString what;
};

// want lets step results be checked too, for example SQLITE_DONE after an insert or SQLITE_ROW
// after a lookup.
void check(sqlite3 *db, int rc, int want = SQLITE_OK)
{
    if (rc != want)
        throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
}

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // Prefers the message sqlite3_exec allocated and falls back to the generic text for rc.
        // The message is freed before the throw because nothing else would free it.
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw Failure(msg);
    }
}

Stmt prepare(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *s = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr));
    return Stmt(s);
}

// The handle is wrapped before rc is checked, because sqlite3_open_v2 can hand back a handle even
// on failure and it still needs closing.
Db openMemory()
{
    sqlite3 *raw = nullptr;
    // Each connection lives inside one call on one thread: no connection mutex needed.
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        throw Failure(QString::fromUtf8(sqlite3_errstr(rc)));
    return db;
}

// Column names are positional (c0, c1, ...): user text never becomes SQL.
QByteArray column(size_t i) { return "c" + QByteArray::number(qulonglong(i)); }

// Binds one record. Strings are converted into one buffer per record and blobs are bound
// in place, both without copies inside SQLite (SQLITE_STATIC): the buffer and the rows stay
// unchanged until the statement has run.
class RecordBinder
{
public:
    // Holds db, stmt and defs by pointer and reference, so all three must outlive the binder.
    RecordBinder(sqlite3 *db, sqlite3_stmt *stmt, const std::vector<FieldDef> &defs)
        : m_db(db), m_stmt(stmt), m_defs(defs) {}

    // Works in two passes. The first sums an upper bound of UTF-8 bytes over the non-null string
    // cells so the buffer is sized once. The second binds each string right after the previous
    // one. For example, cells "ab" and "xyz" reserve requiredSpace(2)+requiredSpace(3), and "xyz"
    // starts where "ab" ended. Because the buffer is not resized during the second pass, pointers
    // already bound stay valid.
    void bind(const std::vector<QVariant> &row)
    {
        static const QVariant null;
        // A row shorter than defs binds null for its missing cells. Extra cells are never read.
        // Parameter positions are 1-based.
        auto cell = [&](size_t i) -> const QVariant & { return i < row.size() ? row[i] : null; };
        m_converted.clear();
        qsizetype need = 0;
        for (size_t i = 0; i < m_defs.size(); ++i)
            if (m_defs[i].type == FieldType::ftString && cell(i).isValid())
                need += m_utf8.requiredSpace(text(cell(i)).size());
        // Resizing here is allowed because the previous record has already stepped, and the caller
        // resets the statement before calling bind again.
        if (m_buffer.size() < need)
            m_buffer.resize(need);
        char *out = m_buffer.data();
        for (size_t i = 0; i < m_defs.size(); ++i) {
            const QVariant &v = cell(i);
            const int pos = int(i) + 1;
            int rc = SQLITE_OK;
            if (!v.isValid()) {
                rc = sqlite3_bind_null(m_stmt, pos);
            } else {
                switch (m_defs[i].type) {
                case FieldType::ftString: {
                    char *end = m_utf8.appendToBuffer(out, text(v));
                    rc = sqlite3_bind_text64(m_stmt, pos, out, sqlite3_uint64(end - out), SQLITE_STATIC, SQLITE_UTF8);
                    out = end;
                    break;
                }
                case FieldType::ftInteger:
                    // Integers are bound as 32-bit values from toInt.
                    rc = sqlite3_bind_int(m_stmt, pos, v.toInt());
                    break;
                case FieldType::ftFloat:
                    rc = sqlite3_bind_double(m_stmt, pos, v.toDouble());
                    break;
                case FieldType::ftBlob:
                    // A zero-length blob must stay a blob, not turn into null.
                    if (v.typeId() == QMetaType::QByteArray) {
                        // Points into the caller's row, which stays unchanged until the step, so
                        // SQLITE_STATIC is enough.
                        const auto *b = static_cast<const QByteArray *>(v.constData());
                        rc = sqlite3_bind_blob64(m_stmt, pos, b->isEmpty() ? "" : b->constData(),
                                                 sqlite3_uint64(b->size()), SQLITE_STATIC);
                    } else {
                        // This converted copy dies at the end of the block, so SQLITE_TRANSIENT
                        // makes SQLite take its own copy.
                        const QByteArray b = v.toByteArray();
                        rc = sqlite3_bind_blob64(m_stmt, pos, b.isEmpty() ? "" : b.constData(),
                                                 sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                    }
                    break;
                }
            }
            check(m_db, rc);
        }
    }

private:
    // The text of a string cell; a converted copy only for a value that is not a QString.
    QStringView text(const QVariant &v)
    {
        // Other types are converted and kept in m_converted, so the returned view stays valid
        // until the next bind clears the list.
        if (v.typeId() == QMetaType::QString)
            return *static_cast<const QString *>(v.constData());
        m_converted.push_back(v.toString());
        return m_converted.back();
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    const std::vector<FieldDef> &m_defs;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_buffer;
    std::list<QString> m_converted;   // stable addresses for the rare converted values
};

// Reads one column as the given field type, and a null column as an invalid QVariant.
QVariant columnValue(sqlite3_stmt *s, int i, FieldType type)
{
    if (type == FieldType::ftString) {
        // Null text comes back as a null pointer; an empty string as "".
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
        if (!p)
            return QVariant();
        return QString::fromUtf8(p, sqlite3_column_bytes(s, i));
    }
    // For the other types, the storage class is checked first, so a null never reads back as 0 or
    // as an empty array.
    if (sqlite3_column_type(s, i) == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case FieldType::ftString:
        break;
    case FieldType::ftInteger:
        return int(sqlite3_column_int(s, i));
    case FieldType::ftFloat:
        return sqlite3_column_double(s, i);
    case FieldType::ftBlob: {
        const void *p = sqlite3_column_blob(s, i);
        const int n = sqlite3_column_bytes(s, i);
        return QByteArray(static_cast<const char *>(p), n);
    }
    }
    return QVariant();
}

// Accepts only the FieldType values from ftString through ftBlob, which protects the switches
// above from values read out of a file.
bool validType(int t) { return t >= int(FieldType::ftString) && t <= int(FieldType::ftBlob); }

// True when the image holds the three tables encode() writes and nothing else. A view, a
// trigger, an index or a computed column would make every read run what the file says (an
// endless recursive view, a column computed as a gigabyte blob), so another program's image
// is refused before anything is read from it.
bool onlyOurTables(sqlite3 *db)
{
    // Any entry that is not a table, has an unknown name or repeats a name rejects the image at
    // once.
    static const QByteArrayList ours = {"meta", "fields", "records"};
    QByteArrayList seen;
    Stmt schema = prepare(db, "SELECT type, name FROM sqlite_schema");
    int rc;
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
        const QByteArray type(reinterpret_cast<const char *>(sqlite3_column_text(schema.get(), 0)));
        const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(schema.get(), 1)));
        if (type != "table" || !ours.contains(name) || seen.contains(name))
            return false;
        seen.append(name);
    }
    check(db, rc, SQLITE_DONE);
    // This catches an image missing any of the three tables.
    if (seen.size() != ours.size())
        return false;
    for (const QByteArray &table : ours) {
        // table_xinfo lists computed columns too, with a non-zero "hidden" (column 6).
        Stmt columns = prepare(db, "PRAGMA table_xinfo(" + table + ")");
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW)
            if (sqlite3_column_int(columns.get(), 6) != 0)
                return false;
        check(db, rc, SQLITE_DONE);
    }
    return true;
}

} // namespace

namespace dataset_codec {

// The meta and fields rows go in one transaction. If there are no definitions or no rows, that
// image is the result.
QByteArray encode(const std::vector<FieldDef> &defs, const std::vector<std::vector<QVariant>> &rows,
                  const RecordCells *ahead)
{
    try {
        Db holder = openMemory();
        sqlite3 *db = holder.get();
        // An empty image as the main database: pages then live in one growing buffer that
        // becomes the result, and the page cache stays small.
        check(db, sqlite3_deserialize(db, "main", nullptr, 0, 0,
                                      SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE));
        // 2^40 bytes, so an image can grow to 1 TiB.
        sqlite3_int64 sizeLimit = sqlite3_int64(1) << 40;   // the default would stop at 1 GiB
        sqlite3_file_control(db, "main", SQLITE_FCNTL_SIZE_LIMIT, &sizeLimit);
        // The 4096 page size must match the page size AppendRecordPages checks in the header.
        // Without a journal, the serialized buffer holds the whole database.
        exec(db, "PRAGMA page_size=4096; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                 "CREATE TABLE fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL,"
                 " size INTEGER NOT NULL, required INTEGER NOT NULL);");
        // The columns are c0, c1 and so on. With no definitions, a single column named c keeps the
        // CREATE statement valid.
        QByteArray create = "CREATE TABLE records(";
        for (size_t i = 0; i < defs.size(); ++i)
            create += (i ? "," : "") + column(i);
        if (defs.empty())
            create += "c";
        create += ")";
        exec(db, create.constData());
        exec(db, "BEGIN");
        {
            Stmt m = prepare(db, "INSERT INTO meta(key, value) VALUES(?, ?)");
            check(db, sqlite3_bind_text(m.get(), 1, "format", -1, SQLITE_STATIC));
            check(db, sqlite3_bind_text(m.get(), 2, kFormatName, -1, SQLITE_STATIC));
            check(db, sqlite3_step(m.get()), SQLITE_DONE);
            // Reuses the statement. The second pair of binds replaces both parameters.
            sqlite3_reset(m.get());
            check(db, sqlite3_bind_text(m.get(), 1, "version", -1, SQLITE_STATIC));
            check(db, sqlite3_bind_int(m.get(), 2, kFormatVersion));
            check(db, sqlite3_step(m.get()), SQLITE_DONE);
        }
        {
            Stmt f = prepare(db, "INSERT INTO fields(pos, name, type, size, required) VALUES(?, ?, ?, ?, ?)");
            for (size_t i = 0; i < defs.size(); ++i) {
                const QByteArray name = defs[i].name.toUtf8();
                sqlite3_reset(f.get());
                check(db, sqlite3_bind_int64(f.get(), 1, sqlite3_int64(i)));
                // SQLITE_TRANSIENT is needed because name is destroyed at the end of each
                // iteration.
                check(db, sqlite3_bind_text(f.get(), 2, name.constData(), int(name.size()), SQLITE_TRANSIENT));
                check(db, sqlite3_bind_int(f.get(), 3, int(defs[i].type)));
                check(db, sqlite3_bind_int(f.get(), 4, defs[i].size));
                check(db, sqlite3_bind_int(f.get(), 5, defs[i].required ? 1 : 0));
                check(db, sqlite3_step(f.get()), SQLITE_DONE);
            }
        }
        exec(db, "COMMIT");
        // NOCOPY returns SQLite's own buffer, and the QByteArray constructor copies it out. A null
        // result means the buffer could not be produced.
        auto image = [&] {
            sqlite3_int64 size = 0;
            const unsigned char *bytes = sqlite3_serialize(db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
            if (!bytes)
                throw Failure(QStringLiteral("out of memory"));
            return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size));
        };
        if (defs.empty() || rows.empty())
            return image();
        // The records as finished pages, when each fits on one; else SQLite inserts them.
        {
            // AppendRecordPages works on a copy, so if it returns false the live database still
            // has an empty records table and the fallback below can fill it.
            Stmt root = prepare(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'records'");
            check(db, sqlite3_step(root.get()), SQLITE_ROW);
            QByteArray bytes = image();
            if (AppendRecordPages(bytes, std::uint32_t(sqlite3_column_int64(root.get(), 0)), defs, rows, ahead))
                return bytes;
        }
        exec(db, "BEGIN");
        {
            QByteArray ins = "INSERT INTO records VALUES(";
            for (size_t i = 0; i < defs.size(); ++i)
                ins += i ? ",?" : "?";
            ins += ")";
            Stmt r = prepare(db, ins);
            RecordBinder binder(db, r.get(), defs);
            // Rows go into the empty table in order, so SQLite gives them rowids 1, 2, 3…. decode
            // reads them back in that order.
            for (const auto &row : rows) {
                sqlite3_reset(r.get());
                binder.bind(row);
                check(db, sqlite3_step(r.get()), SQLITE_DONE);
            }
        }
        exec(db, "COMMIT");
        return image();
    } catch (const Failure &f) {
        // Only Failure is translated here. Other exceptions pass through unchanged.
        throw KartovoError(tr("保存数据集失败：%1").arg(f.what));
    }
}

void decode(const QByteArray &bytes, const QString &sourceName, std::vector<FieldDef> &defs,
            std::vector<std::vector<QVariant>> *rows)
{
    // The source name is quoted when present, and a generic label is used otherwise.
    const QString source = sourceName.isEmpty() ? tr("数据流") : QStringLiteral("\"%1\"").arg(sourceName);
    auto fail = [&](const QString &what) {
        return KartovoError(tr("无法读取数据集 %1：%2").arg(source, what));
    };
    // sizeof includes the terminating NUL, so all 16 bytes of SQLite's header string are compared.
    static const char magic[] = "SQLite format 3";
    if (bytes.isEmpty())
        throw fail(tr("文件为空"));
    // 512 bytes is SQLite's smallest page size, so a shorter input cannot hold even one page.
    if (bytes.size() < 512 || std::memcmp(bytes.constData(), magic, sizeof magic) != 0)
        throw fail(tr("不是本系统的数据集文件"));
    try {
        Db holder = openMemory();
        sqlite3 *db = holder.get();
        // The image is read in place: read-only, and mapped rather than copied page by page.
        // bytes outlives the connection.
        auto *image = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData()));
        check(db, sqlite3_deserialize(db, "main", image, bytes.size(), bytes.size(), SQLITE_DESERIALIZE_READONLY));
        // Sets the map size to the whole image, so every page can be read through the mapping.
        exec(db, QByteArray("PRAGMA mmap_size=" + QByteArray::number(bytes.size())).constData());
        if (!onlyOurTables(db))
            throw fail(tr("不是本系统的数据集文件"));
        {
            sqlite3_stmt *probe = nullptr;
            const int rc = sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'format'", -1, &probe, nullptr);
            Stmt m(probe);
            // A meta table without key or value columns fails to prepare with SQLITE_ERROR and is
            // reported as a foreign file. Any other failure is treated as damage.
            if (rc == SQLITE_ERROR)
                throw fail(tr("不是本系统的数据集文件"));
            check(db, rc);
            // A null format value becomes an empty QByteArray and so fails the comparison.
            if (sqlite3_step(m.get()) != SQLITE_ROW
                || QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(m.get(), 0))) != kFormatName)
                throw fail(tr("不是本系统的数据集文件"));
            Stmt v = prepare(db, "SELECT value FROM meta WHERE key = 'version'");
            if (sqlite3_step(v.get()) != SQLITE_ROW)
                throw fail(tr("缺少格式版本"));
            // Text such as '1' converts to 1. A missing or non-numeric value gives 0 and is
            // refused by the range check.
            const int version = sqlite3_column_int(v.get(), 0);
            if (version < 1 || version > kFormatVersion)
                throw fail(tr("不支持的格式版本 %1").arg(version));
        }
        std::vector<FieldDef> d;
        {
            Stmt f = prepare(db, "SELECT pos, name, type, size, required FROM fields ORDER BY pos");
            int rc;
            while ((rc = sqlite3_step(f.get())) == SQLITE_ROW) {
                // Positions must run 0, 1, 2 without gaps. For example, 0, 1, 3 fails at the third
                // row because 3 differs from d.size(), which is 2.
                if (sqlite3_column_int64(f.get(), 0) != sqlite3_int64(d.size()))
                    throw fail(tr("字段定义不完整"));
                const int type = sqlite3_column_int(f.get(), 2);
                const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(f.get(), 1));
                if (!validType(type) || !name || !*name)
                    throw fail(tr("字段定义损坏"));
                // A negative size is clamped to 0, and any non-zero required value counts as true.
                d.push_back(FieldDef{QString::fromUtf8(name), FieldType(type),
                                     qMax(0, sqlite3_column_int(f.get(), 3)), sqlite3_column_int(f.get(), 4) != 0});
            }
            check(db, rc, SQLITE_DONE);
        }
        // An image with zero definitions is refused.
        if (d.empty())
            throw fail(tr("没有字段定义"));
        std::vector<std::vector<QVariant>> r;
        if (rows) {
            QByteArray sel = "SELECT ";
            for (size_t i = 0; i < d.size(); ++i)
                sel += (i ? "," : "") + column(i);
            // Only the first d.size() columns are read. If the records table lacks any of them,
            // prepare throws and the file is reported as damaged.
            sel += " FROM records ORDER BY rowid";
            Stmt s = prepare(db, sel);
            int rc;
            while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
                std::vector<QVariant> row(d.size());
                for (size_t i = 0; i < d.size(); ++i)
                    row[i] = columnValue(s.get(), int(i), d[i].type);
                r.push_back(std::move(row));
            }
            check(db, rc, SQLITE_DONE);
        }
        // The outputs are assigned only after everything has been read, so on any error the
        // caller's defs and rows are left unchanged.
        defs = std::move(d);
        if (rows)
            *rows = std::move(r);
    } catch (const Failure &f) {
        throw fail(tr("文件已损坏或不完整（%1）").arg(f.what));
    }
}

} // namespace dataset_codec
