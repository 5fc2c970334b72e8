/*
 * Implements the in-memory dataset and its Field handles. Records live in m_rows as one QVariant
 * per definition, where an invalid QVariant means null, and m_cur with the eof/bof flags marks the
 * current record. Edits go to m_buffer: edit() copies the current row, append() and insert() start
 * an empty one, and post() writes the buffer back or inserts it at m_insertAt. While a record is
 * being edited, Field reads come from the buffer. Values are converted to their field's type by
 * coerce. Navigation and saveToBytes() post a pending edit first, and persistence goes through
 * dataset_codec.
 */
#include "ClientDataSet.h"

#include "RecordPages.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/Paths.h"
#include "DataSetCodec.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {
// A plain function under the "ClientDataSet" translation context, since the class is not a
// QObject.
QString tr(const char *s) { return QCoreApplication::translate("ClientDataSet", s); }
}

// ---- Field -------------------------------------------------------------------------------

const FieldDef &Field::def() const { return m_ds->m_defs.at(size_t(m_index)); }
// Both read through fieldValue, so during edit or insert they see the buffer, not the stored row.
bool Field::isNull() const { return !m_ds->fieldValue(m_index).isValid(); }
QVariant Field::value() const { return m_ds->fieldValue(m_index); }

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QString();
    switch (type()) {
    case FieldType::ftFloat:
        // Fifteen significant digits print 0.1 as "0.1" rather than its full binary expansion.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::ftBlob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

std::int32_t Field::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0;
    if (type() == FieldType::ftInteger)
        return v.toInt();
    // Floats are rounded half away from zero: 2.5 gives 3.
    if (type() == FieldType::ftFloat)
        return std::int32_t(qRound64(v.toDouble()));
    // Text and blob values must read as a decimal integer once trimmed; otherwise KartovoError is
    // thrown.
    bool ok = false;
    const QString s = v.toString().trimmed();
    const int i = s.toInt(&ok);
    if (!ok)
        throw KartovoError(tr("'%1' 不是有效的整数值").arg(s));
    return i;
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid())
        return 0.0;
    if (type() == FieldType::ftInteger || type() == FieldType::ftFloat)
        return v.toDouble();
    bool ok = false;
    const QString s = v.toString().trimmed();
    const double d = s.toDouble(&ok);
    if (!ok)
        throw KartovoError(tr("'%1' 不是有效的浮点数值").arg(s));
    return d;
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (!v.isValid())
        return QByteArray();
    // A stored byte array is returned unchanged; any other value goes through asString, so an
    // integer 42 gives the bytes "42".
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return asString().toUtf8();
}

// setFieldValue throws when the dataset is inactive, and in browse state it first starts editing
// the current record.
void Field::setValue(const QVariant &v) { m_ds->setFieldValue(m_index, v); }
void Field::setAsString(const QString &s) { setValue(QVariant(s)); }
void Field::setAsInteger(std::int32_t i) { setValue(QVariant(int(i))); }
void Field::setAsFloat(double d) { setValue(QVariant(d)); }
void Field::setAsBytes(const QByteArray &b) { setValue(QVariant(b)); }
void Field::clear() { setValue(QVariant()); }

// ---- definitions and state ---------------------------------------------------------------

void ClientDataSet::addFieldDef(const QString &name, FieldType type, int size, bool required)
{
    if (active())
        throw KartovoError(tr("数据集已打开，不能修改字段定义"));
    if (name.trimmed().isEmpty())
        throw KartovoError(tr("字段名不能为空"));
    // Names are compared without regard to case, so "Name" and "NAME" clash.
    if (fieldIndex(name) >= 0)
        throw KartovoError(tr("字段名重复: %1").arg(name));
    // Only string fields keep a size: a negative size becomes 0 (no limit), and every other type
    // stores 0.
    m_defs.push_back(FieldDef{name, type, type == FieldType::ftString ? qMax(0, size) : 0, required});
}

void ClientDataSet::clearFieldDefs()
{
    if (active())
        throw KartovoError(tr("数据集已打开，不能修改字段定义"));
    m_defs.clear();
    // Records go with the definitions, since each row holds one value per definition.
    m_rows.clear();
}

void ClientDataSet::createDataSet()
{
    if (m_defs.empty())
        throw KartovoError(tr("缺少字段定义，无法创建数据集"));
    m_rows.clear();
    // The state is set straight to Browse, so a pending edit buffer is dropped, not posted.
    m_buffer.clear();
    m_state = State::Browse;
    setCursor(-1);
}

void ClientDataSet::open()
{
    if (m_defs.empty())
        throw KartovoError(tr("缺少字段定义，无法打开数据集"));
    // On an active dataset this changes nothing; a closed one comes back at its first record, or
    // at -1 when empty.
    if (!active()) {
        m_state = State::Browse;
        setCursor(m_rows.empty() ? -1 : 0);
    }
}

void ClientDataSet::close()
{
    // Closing discards a pending edit rather than posting it.
    if (m_state == State::Edit || m_state == State::Insert)
        cancel();
    m_state = State::Inactive;
}

void ClientDataSet::requireActive() const
{
    if (!active())
        throw KartovoError(tr("数据集未打开"));
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field ClientDataSet::field(int i)
{
    if (i < 0 || i >= fieldCount())
        throw KartovoError(tr("字段序号越界: %1").arg(i));
    return Field(this, i);
}

Field ClientDataSet::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw KartovoError(tr("未找到字段 '%1'").arg(name));
    return Field(this, i);
}

Field ClientDataSet::findField(const QString &name)
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

// ---- traversal ---------------------------------------------------------------------------

void ClientDataSet::setCursor(int row)
{
    // On an empty set the cursor is -1 with both flags set. Otherwise the row is clamped into
    // range: with 3 rows, 7 becomes 2 and -1 becomes 0.
    if (m_rows.empty()) {
        m_cur = -1;
        m_eof = m_bof = true;
        return;
    }
    m_cur = qBound(0, row, int(m_rows.size()) - 1);
    m_eof = m_bof = false;
}

void ClientDataSet::checkBrowseMode()
{
    requireActive();
    // When post() throws (a required field left null), the navigation call fails too and the
    // record stays in edit state.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void ClientDataSet::first()
{
    checkBrowseMode();
    setCursor(0);
    // bof is set even though a record is current; eof is set only when there are no records.
    m_bof = true;
    m_eof = m_rows.empty();
}

void ClientDataSet::last()
{
    checkBrowseMode();
    setCursor(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void ClientDataSet::next()
{
    checkBrowseMode();
    // At the last record the cursor stays put and only eof is set; bof keeps its value.
    if (m_rows.empty() || m_cur >= int(m_rows.size()) - 1) {
        m_eof = true;
        return;
    }
    ++m_cur;
    m_bof = false;
    m_eof = false;
}

void ClientDataSet::prior()
{
    checkBrowseMode();
    if (m_rows.empty() || m_cur <= 0) {
        m_bof = true;
        return;
    }
    --m_cur;
    m_bof = m_eof = false;
}

int ClientDataSet::moveBy(int n)
{
    checkBrowseMode();
    if (m_rows.empty())
        return 0;
    const int target = m_cur + n;
    const int clamped = qBound(0, target, int(m_rows.size()) - 1);
    const int moved = clamped - m_cur;
    m_cur = clamped;
    // The flags report a move cut short at an end. With 5 rows at 3, moveBy(4) targets 7, clamps
    // to 4 and returns 1 with eof set. moveBy(0) sets neither flag.
    m_eof = target > clamped || (n > 0 && moved == 0);
    m_bof = target < clamped || (n < 0 && moved == 0);
    return moved;
}

void ClientDataSet::setRecNo(int row)
{
    checkBrowseMode();
    setCursor(row);
}

// ---- editing -----------------------------------------------------------------------------

void ClientDataSet::append()
{
    checkBrowseMode();
    // One null per field; m_insertAt at the end makes post() add the record after the last one.
    m_buffer.assign(m_defs.size(), QVariant());
    m_insertAt = int(m_rows.size());
    m_state = State::Insert;
}

void ClientDataSet::insert()
{
    checkBrowseMode();
    m_buffer.assign(m_defs.size(), QVariant());
    // The new record goes before the current one, or at 0 when the set is empty.
    m_insertAt = m_cur < 0 ? 0 : m_cur;
    m_state = State::Insert;
}

void ClientDataSet::edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_cur < 0) {
        // Editing an empty dataset starts a new record, as the grids expect.
        append();
        return;
    }
    // The buffer is a copy, so cancel() leaves the stored row as it was.
    m_buffer = m_rows[size_t(m_cur)];
    m_state = State::Edit;
}

void ClientDataSet::post()
{
    requireActive();
    if (m_state == State::Browse)
        return;
    // A missing required value throws before anything changes, so state and buffer stay for the
    // caller to fill in or cancel.
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].required && !m_buffer[i].isValid())
            throw KartovoError(tr("字段 '%1' 必须有值").arg(m_defs[i].name));
    if (m_state == State::Insert) {
        // After insertion the new record becomes current.
        m_rows.insert(m_rows.begin() + m_insertAt, std::move(m_buffer));
        setCursor(m_insertAt);
    } else {
        m_rows[size_t(m_cur)] = std::move(m_buffer);
    }
    // The moved-from buffer is cleared, so it is plainly empty again.
    m_buffer.clear();
    m_state = State::Browse;
}

void ClientDataSet::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_buffer.clear();
        m_state = State::Browse;
    }
}

void ClientDataSet::deleteRecord()
{
    requireActive();
    // During insert only the unposted record is dropped; the stored rows are untouched.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit of the current record is discarded before the row is erased.
    cancel();
    if (m_cur < 0)
        throw KartovoError(tr("数据集为空，无法删除"));
    m_rows.erase(m_rows.begin() + m_cur);
    // The cursor keeps its index, so the following record becomes current, or the new last one
    // when the last was deleted. Deleting index 2 of 3 leaves the cursor at 1, and an emptied set
    // gives -1.
    setCursor(m_cur);
}

void ClientDataSet::emptyDataSet()
{
    requireActive();
    cancel();
    m_rows.clear();
    setCursor(-1);
}

bool ClientDataSet::locate(const QString &fieldName, const QVariant &value)
{
    checkBrowseMode();
    const int col = fieldIndex(fieldName);
    if (col < 0)
        throw KartovoError(tr("未找到字段 '%1'").arg(fieldName));
    // The search value is converted like a stored value, so "5" finds the integer 5 in an integer
    // field; an unconvertible value throws.
    const QVariant want = coerce(col, value);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const QVariant &have = m_rows[r][size_t(col)];
        // A null matches only a null cell, and the first null found wins.
        if (have.isValid() != want.isValid())
            continue;
        if (!have.isValid() || have == want) {
            setCursor(int(r));
            return true;
        }
    }
    return false;
}

QVariant ClientDataSet::coerce(int col, const QVariant &v) const
{
    // Invalid and null variants are stored as null for every type.
    if (!v.isValid() || v.isNull())
        return QVariant();
    const FieldDef &d = m_defs.at(size_t(col));
    switch (d.type) {
    case FieldType::ftString: {
        QString s = v.toString();
        // The length is counted by CodePageLength, and longer text is cut to size by
        // CutToCodePageLength.
        if (d.size > 0 && CodePageLength(s) > d.size)
            s = CutToCodePageLength(s, d.size);
        return s;
    }
    case FieldType::ftInteger: {
        // Blank text stores null in an integer field; other text must read as a decimal integer.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const int i = s.toInt(&ok);
            if (!ok)
                throw KartovoError(tr("'%1' 不是有效的整数值").arg(s));
            return i;
        }
        bool ok = false;
        qlonglong i = 0;
        if (v.typeId() == QMetaType::Double) {
            // Rounded; anything beyond 32 bits (infinity too) is refused below, not wrapped.
            const double d = v.toDouble();
            // NaN, infinities and magnitudes of 1e15 or more are refused before rounding. 2.6
            // becomes 3, while 3e9 passes here and fails the 32-bit check below.
            ok = std::isfinite(d) && std::fabs(d) < 1e15;
            if (ok)
                i = qRound64(d);
        } else {
            // Other types (bool, qlonglong and the like) go through toLongLong, and a failed
            // conversion throws.
            i = v.toLongLong(&ok);
        }
        if (!ok || i < INT32_MIN || i > INT32_MAX)
            throw KartovoError(tr("'%1' 不是有效的整数值").arg(v.toString()));
        return int(i);
    }
    case FieldType::ftFloat: {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return QVariant();
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                throw KartovoError(tr("'%1' 不是有效的浮点数值").arg(s));
            return d;
        }
        bool ok = false;
        const double dv = v.toDouble(&ok);
        if (!ok)
            throw KartovoError(tr("'%1' 不是有效的浮点数值").arg(v.toString()));
        return dv;
    }
    case FieldType::ftBlob:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        return v.toString().toUtf8();
    }
    // Reached only by a type value outside the four declared ones.
    return QVariant();
}

void ClientDataSet::setFieldValue(int col, const QVariant &v)
{
    requireActive();
    // On an empty dataset edit() starts an appended record instead. A conversion error thrown
    // below leaves edit state entered and that column of the buffer unchanged.
    if (m_state == State::Browse)
        edit();
    m_buffer[size_t(col)] = coerce(col, v);
}

QVariant ClientDataSet::fieldValue(int col) const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.at(size_t(col));
    if (m_cur < 0)
        return QVariant();
    return m_rows[size_t(m_cur)][size_t(col)];
}

void ClientDataSet::setCell(int row, int col, const QVariant &v)
{
    // at() throws std::out_of_range for a bad row or column. The cursor, the state and any edit
    // buffer are not touched.
    m_rows.at(size_t(row)).at(size_t(col)) = coerce(col, v);
}

void ClientDataSet::appendRow(const std::vector<QVariant> &values)
{
    insertRow(int(m_rows.size()), values);
}

void ClientDataSet::appendRow(std::vector<QVariant> &&values)
{
    // Missing trailing values become null, and extra values are dropped.
    values.resize(m_defs.size());
    for (size_t i = 0; i < values.size(); ++i) {
        QVariant &v = values[i];
        if (v.typeId() == QMetaType::QString) {
            const auto *s = static_cast<const QString *>(v.constData());
            const FieldDef &d = m_defs[i];
            // A text within its field's size is stored as it is; a whole number as an integer.
            if (d.type == FieldType::ftString
                && (d.size <= 0 || s->size() * 2 <= d.size || CodePageLength(*s) <= d.size))
                continue;
            if (d.type == FieldType::ftInteger) {
                bool ok = false;
                // Integer text is parsed here directly. Text that fails falls through to coerce,
                // which throws for it.
                const int n = QStringView(*s).trimmed().toInt(&ok);
                if (ok) {
                    v = n;
                    continue;
                }
            }
        }
        v = coerce(int(i), v);
    }
    m_rows.push_back(std::move(values));
    // The first row added to an empty set becomes current.
    if (m_cur < 0)
        setCursor(0);
}

void ClientDataSet::insertRow(int row, const std::vector<QVariant> &values)
{
    std::vector<QVariant> r(m_defs.size());
    for (size_t i = 0; i < r.size() && i < values.size(); ++i)
        r[i] = coerce(int(i), values[i]);
    // The row index is clamped into 0..size, so -3 inserts at the front. m_cur is not shifted, so
    // inserting at or before the current index makes a different record current.
    m_rows.insert(m_rows.begin() + qBound(0, row, int(m_rows.size())), std::move(r));
    if (m_cur < 0)
        setCursor(0);
}

void ClientDataSet::removeRow(int row)
{
    // The row must exist, since erase is not checked. The cursor is only pulled back when it falls
    // past the end.
    m_rows.erase(m_rows.begin() + row);
    if (m_cur >= int(m_rows.size()))
        setCursor(int(m_rows.size()) - 1);
}

// ---- persistence -------------------------------------------------------------------------

QByteArray ClientDataSet::saveToBytes()
{
    // When post() throws, nothing is encoded.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    return imageBytes();
}

QByteArray ClientDataSet::imageBytes() const
{
    return dataset_codec::encode(m_defs, m_rows);
}

bool ClientDataSet::encodeAhead(dataset_codec::RecordCells &cells, int maxRecords) const
{
    // Cells are refused when they are unusable, were built for other definitions, or already cover
    // every row.
    if (!cells.usable() || cells.defs() != m_defs || cells.count() >= m_rows.size())
        return false;
    // Extends the cells to a target count: with 100 covered and maxRecords 0, up to 101.
    cells.add(m_rows, cells.count() + size_t(std::max(maxRecords, 1)));
    return cells.usable() && cells.count() < m_rows.size();
}

QByteArray ClientDataSet::saveToBytes(const dataset_codec::RecordCells &ahead)
{
    // A pending edit changes a record the cells may cover.
    if (m_state == State::Edit || m_state == State::Insert)
        return saveToBytes();
    // A committed dataset is encoded reusing the given cells.
    return dataset_codec::encode(m_defs, m_rows, &ahead);
}

void ClientDataSet::loadFromBytes(const QByteArray &bytes, const QString &sourceName)
{
    std::vector<FieldDef> defs;
    std::vector<std::vector<QVariant>> rows;
    dataset_codec::decode(bytes, sourceName, defs, &rows); // throws; leaves *this untouched
    m_defs = std::move(defs);
    m_rows = std::move(rows);
    m_buffer.clear();
    m_state = State::Browse;
    // The cursor goes to the first record with bof set. On an image without records, setCursor
    // sets both eof and bof.
    setCursor(0);
    m_bof = true;
}

void ClientDataSet::loadDefinitionsFromBytes(const QByteArray &bytes, const QString &sourceName)
{
    std::vector<FieldDef> defs;
    dataset_codec::decode(bytes, sourceName, defs, nullptr);
    m_defs = std::move(defs);
    // createDataSet empties the rows and makes the dataset active over the new definitions.
    createDataSet();
}

void ClientDataSet::saveToFile(const QString &path)
{
    // saveToBytes() posts a pending edit before the image is taken.
    WriteFileAtomic(path, saveToBytes());
}

void ClientDataSet::loadFromFile(const QString &path)
{
    loadFromBytes(ReadWholeFile(path), path);
}
