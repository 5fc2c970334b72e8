// The client dataset: an in-memory record set over a list of field definitions, saved and
// loaded as a whole (to a file or to bytes for a blob). Every record set of both programs
// (templates, page and field lists, data tables) is one of these.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

enum class FieldType { ftString = 1, ftInteger = 2, ftFloat = 3, ftBlob = 4 };

struct FieldDef
{
    QString name;
    FieldType type = FieldType::ftString;
    int size = 0;        // ftString: maximum length as the old code page counted it; 0 = none
    bool required = false;

    bool operator==(const FieldDef &) const = default;
};

namespace dataset_codec { class RecordCells; }

class ClientDataSet;

// A light handle on one field of a dataset's current record (or its edit buffer).
class Field
{
public:
    Field() = default;
    bool isValid() const { return m_ds != nullptr; }
    explicit operator bool() const { return isValid(); }

    int index() const { return m_index; }
    const FieldDef &def() const;
    QString name() const { return def().name; }
    FieldType type() const { return def().type; }
    int size() const { return def().size; }

    bool isNull() const;
    QVariant value() const;            // null -> invalid QVariant
    QString asString() const;          // null -> ""
    std::int32_t asInteger() const;    // null -> 0; throws when the text is not a number
    double asFloat() const;            // null -> 0
    QByteArray asBytes() const;        // blob bytes, text as UTF-8

    void setValue(const QVariant &v);  // invalid/null QVariant stores null
    void setAsString(const QString &s);
    void setAsInteger(std::int32_t i);
    void setAsFloat(double d);
    void setAsBytes(const QByteArray &b);
    void clear();

private:
    friend class ClientDataSet;
    Field(ClientDataSet *ds, int index) : m_ds(ds), m_index(index) {}
    ClientDataSet *m_ds = nullptr;
    int m_index = -1;
};

class ClientDataSet
{
public:
    enum class State { Inactive, Browse, Edit, Insert };

    ClientDataSet() = default;
    ClientDataSet(const ClientDataSet &) = default;
    ClientDataSet &operator=(const ClientDataSet &) = default;
    ClientDataSet(ClientDataSet &&) noexcept = default;
    ClientDataSet &operator=(ClientDataSet &&) noexcept = default;

    // Definitions. Changing them is allowed only while the dataset is closed.
    void addFieldDef(const QString &name, FieldType type, int size = 0, bool required = false);
    void clearFieldDefs();
    const std::vector<FieldDef> &fieldDefs() const { return m_defs; }
    int fieldCount() const { return int(m_defs.size()); }
    const FieldDef &fieldDef(int i) const { return m_defs.at(size_t(i)); }

    // Makes the dataset active and empty over the current definitions.
    void createDataSet();
    void open();    // active again over the records it holds
    void close();   // inactive; definitions and records are kept
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    Field field(int i);
    Field fieldByName(const QString &name);   // case-insensitive; throws when missing
    Field findField(const QString &name);     // invalid Field when missing
    int fieldIndex(const QString &name) const; // -1 when missing

    // Traversal in stored order.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int n);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_cur; }       // 0-based; -1 when empty
    void setRecNo(int row);
    bool isEmpty() const { return m_rows.empty(); }

    // Editing. Setting a field outside edit/insert state puts the record into edit state.
    void append();
    void insert();                           // before the current record
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void emptyDataSet();
    // Exact, case-sensitive match on one field; moves there when found.
    bool locate(const QString &fieldName, const QVariant &value);

    // Direct cell access for grids and bulk work (row, column); no state change.
    QVariant cell(int row, int col) const { return m_rows.at(size_t(row)).at(size_t(col)); }
    void setCell(int row, int col, const QVariant &v);
    void appendRow(const std::vector<QVariant> &values);
    // The same, converting the values where they are (bulk imports).
    void appendRow(std::vector<QVariant> &&values);
    void insertRow(int row, const std::vector<QVariant> &values);
    void removeRow(int row);

    // Persistence. Bytes are one SQLite database image; files are written whole.
    // Saving posts a pending edit first; imageBytes() saves the committed records only.
    QByteArray saveToBytes();
    QByteArray imageBytes() const;
    // Work for the idle moments of a long import: turns up to maxRecords more records into
    // the page cells of a later save. False when every record already has its cells.
    bool encodeAhead(dataset_codec::RecordCells &cells, int maxRecords) const;
    // saveToBytes(), using the cells made ahead for the records they cover; the caller
    // vouches that those records have not changed since (RecordCells::truncate).
    QByteArray saveToBytes(const dataset_codec::RecordCells &ahead);
    void loadFromBytes(const QByteArray &bytes, const QString &sourceName = QString());
    // The definitions of an image without its records: active and empty over them.
    void loadDefinitionsFromBytes(const QByteArray &bytes, const QString &sourceName = QString());
    void saveToFile(const QString &path);
    void loadFromFile(const QString &path);

    // Stores a value converted to the field's type (strings cut to their size).
    QVariant coerce(int col, const QVariant &v) const;

private:
    friend class Field;
    void requireActive() const;
    void checkBrowseMode();
    void setFieldValue(int col, const QVariant &v);
    QVariant fieldValue(int col) const;
    void setCursor(int row);

    std::vector<FieldDef> m_defs;
    std::vector<std::vector<QVariant>> m_rows;
    std::vector<QVariant> m_buffer;   // edit/insert buffer
    int m_cur = -1;
    int m_insertAt = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
};
