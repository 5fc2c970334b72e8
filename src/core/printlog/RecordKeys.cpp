/*
 * Turns a ClientDataSet's records into the text keys and identities that the print log stores.
 * CellText gives the shown text of a cell. RecordKey trims it, or falls back to the record number.
 * DefaultKeyField looks for a column whose values are unique and filled in, and KeyFieldFor
 * prefers the choice the log keeps for the table path. RecordIdentity fixes its columns once in
 * the constructor, then builds key and identity text per row.
 */
#include "RecordKeys.h"

#include "PrintLog.h"

#include "document/CardObject.h"
#include "document/Editor_U.h"
#include "output/RecordMerge.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QSet>

QString CellText(const ClientDataSet &table, int row, int column)
{
    const QVariant v = table.cell(row, column);
    if (!v.isValid() || v.isNull())
        return QString();
    switch (table.fieldDef(column).type) {
    case FieldType::ftFloat:
        // 'g' with 15 significant digits drops trailing zeros, so 3.0 gives "3" and 0.1 stays
        // "0.1".
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::ftBlob:
        return QString();
    default:
        return v.toString();
    }
}

QString DefaultKeyField(const ClientDataSet &table)
{
    const int rows = table.recordCount();
    for (int c = 0; c < table.fieldCount(); ++c) {
        if (table.fieldDef(c).type == FieldType::ftBlob)
            continue;
        QSet<QString> seen;
        seen.reserve(rows);
        bool unique = true;
        // Values are trimmed before comparing, so " 7" and "7" count as duplicates. The scan of a
        // column stops at its first empty or repeated value.
        for (int r = 0; r < rows && unique; ++r) {
            const QString text = CellText(table, r, c).trimmed();
            unique = !text.isEmpty() && !seen.contains(text);
            seen.insert(text);
        }
        // An empty table has no key field, since nothing shows the values are unique.
        if (unique && rows > 0)
            return table.fieldDef(c).name;
    }
    return QString();
}

QString KeyFieldFor(const PrintLog *log, const QString &tablePath, const ClientDataSet &table)
{
    if (log) {
        if (const std::optional<QString> chosen = log->keyFieldOf(tablePath)) {
            // An empty stored choice means record numbers were chosen, and it wins over the
            // default.
            if (chosen->isEmpty())
                return QString();
            const int column = table.fieldIndex(*chosen);
            if (column >= 0)
                return table.fieldDef(column).name;
        }
    }
    return DefaultKeyField(table);
}

QString KeyFieldTitle(const QString &keyField)
{
    return keyField.isEmpty() ? QCoreApplication::translate("PrintLog", "记录号") : keyField;
}

QString RecordKey(const ClientDataSet &table, int keyColumn, int row)
{
    if (keyColumn < 0)
        return QString::number(row + 1);
    return CellText(table, row, keyColumn).trimmed();
}

QStringList ShownFieldsOf(const TEditor_F &page)
{
    QStringList fields;
    for (const auto &object : page.objects()) {
        if (object->kind() != ObjectKind::Text && object->kind() != ObjectKind::BarCode)
            continue;
        for (const QString &f : MergeFieldsOf(*object))
            if (!fields.contains(f, Qt::CaseInsensitive))
                fields << f;
    }
    return fields;
}

RecordIdentity::RecordIdentity(const ClientDataSet &table, const QString &keyField, const QStringList &shownFields)
    : m_table(table), m_keyColumn(keyField.isEmpty() ? -1 : table.fieldIndex(keyField))
{
    if (m_keyColumn >= 0)
        m_columns.push_back(m_keyColumn);
    for (const QString &f : shownFields) {
        const int c = table.fieldIndex(f);
        if (c < 0 || c == m_keyColumn || table.fieldDef(c).type == FieldType::ftBlob
            || std::find(m_columns.begin(), m_columns.end(), c) != m_columns.end())
            continue;
        // The limit of four includes the key column, so with a key field at most three shown
        // fields are added.
        if (m_columns.size() >= 4)
            break;
        m_columns.push_back(c);
    }
}

QString RecordIdentity::key(int row) const
{
    return RecordKey(m_table, m_keyColumn, row);
}

QString RecordIdentity::identity(int row) const
{
    QStringList parts;
    // Without a key field the record number leads; for example, row 2 gives "记录号=3".
    if (m_keyColumn < 0)
        parts << QCoreApplication::translate("PrintLog", "记录号=%1").arg(row + 1);
    for (int c : m_columns)
        parts << m_table.fieldDef(c).name + QLatin1Char('=') + CellText(m_table, row, c);
    return parts.join(QStringLiteral("；"));
}
