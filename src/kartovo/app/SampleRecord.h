// The sample record the design surface shows its bound and composed objects with: the first
// record of the template's first table, read again when its file changes. Without a table or
// a value the field's name stands in ("【姓名】"), so the page always shows where a value goes.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <optional>

class SampleRecord
{
public:
    // The table folder of the open template (empty: none yet).
    void setTableFolder(const QString &folder);
    // The sample record's text for field, or the field's name in 【】 when there is none.
    std::optional<QString> fieldText(const QString &field);
    // The table the sample comes from; empty when none.
    QString tableFile();

private:
    void refresh();

    QString m_folder;
    QString m_file;
    QDateTime m_stamp;
    qint64 m_size = -1;
    QHash<QString, QString> m_values;   // field name (lower case) -> text of the first record
    QElapsedTimer m_checked;
};
