#include "SampleRecord.h"

#include "fields/SelectTable_U.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "store/ClientDataSet.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// A file on disk is looked at again at most this often (milliseconds): a page paints many
// objects, and a table changed by the data editor shows on the next paint after that.
constexpr qint64 kRecheckMs = 1000;

} // namespace

void SampleRecord::setTableFolder(const QString &folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    m_file.clear();
    m_values.clear();
    m_size = -1;
    m_checked.invalidate();
}

QString SampleRecord::tableFile()
{
    refresh();
    return m_file;
}

std::optional<QString> SampleRecord::fieldText(const QString &field)
{
    refresh();
    const auto it = m_values.constFind(field.toLower());
    if (it != m_values.constEnd() && !it->trimmed().isEmpty())
        return *it;
    return QCoreApplication::translate("PageView", "【%1】").arg(field);
}

void SampleRecord::refresh()
{
    if (m_checked.isValid() && m_checked.elapsed() < kRecheckMs)
        return;
    m_checked.start();
    const QStringList tables = m_folder.isEmpty() ? QStringList() : PrintableTables(m_folder);
    const QString file = tables.isEmpty() ? QString() : paths::lookup(m_folder, tables.first() + QStringLiteral(".DBF"));
    const QFileInfo info(file);
    if (file == m_file && (file.isEmpty() || (info.lastModified() == m_stamp && info.size() == m_size)))
        return;
    m_file = file;
    m_stamp = info.lastModified();
    m_size = info.size();
    m_values.clear();
    if (file.isEmpty())
        return;
    try {
        ClientDataSet table;
        table.loadFromFile(file);
        if (!table.active())
            table.open();
        if (table.recordCount() == 0)
            return;
        for (int f = 0; f < table.fieldCount(); ++f) {
            const QVariant value = table.cell(0, f);
            if (!value.isNull())
                m_values.insert(table.fieldDef(f).name.toLower(), value.toString());
        }
    } catch (const KartovoError &) {
        // A table that cannot be read shows the fields' names, as no table does.
        m_values.clear();
    }
}
