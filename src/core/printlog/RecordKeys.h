// How the print log names a record: by the value of one field of its table (a student number,
// a staff number) or, where no field tells the records apart, by its record number. The
// choice is kept per table in the log; until a person makes it, the first field whose values
// are all filled in and all different is taken.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class ClientDataSet;
class PrintLog;
class TEditor_F;

// The text of a cell as the record's key and the log show it ("" for null).
QString CellText(const ClientDataSet &table, int row, int column);

// The first field (in field order, blobs left out) whose values are filled in and different in
// every record; empty when there is none (the record number then names the records).
QString DefaultKeyField(const ClientDataSet &table);
// The field the log names the table's records by: the one chosen for it when the table still
// has it, else DefaultKeyField. log may be null (no log yet).
QString KeyFieldFor(const PrintLog *log, const QString &tablePath, const ClientDataSet &table);
// "记录号" for the record number, else the field's name.
QString KeyFieldTitle(const QString &keyField);

// The key of a record: the key field's text, or its record number (1-based) when the field is
// empty or missing.
QString RecordKey(const ClientDataSet &table, int keyColumn, int row);

// The fields whose values a person reads on the card: those bound to its texts and codes, not
// its pictures (a photo's path says nothing about whose card it is).
QStringList ShownFieldsOf(const TEditor_F &page);

// The values that say whose card it is: the key field, then the fields shown on the card (at
// most four in all), as "学号=3；姓名=张三".
class RecordIdentity
{
public:
    RecordIdentity(const ClientDataSet &table, const QString &keyField, const QStringList &shownFields);
    QString key(int row) const;
    QString identity(int row) const;

private:
    const ClientDataSet &m_table;
    int m_keyColumn = -1;
    std::vector<int> m_columns;
};
