// The on-disk form of a dataset: one SQLite database image holding a meta table (format
// name and version), the field definitions, and the records in order.
#pragma once

#include "ClientDataSet.h"

#include <QByteArray>
#include <vector>

namespace dataset_codec {

inline constexpr const char *kFormatName = "kartovo-dataset";
inline constexpr int kFormatVersion = 1;

class RecordCells;

// ahead: cells made before the save for the first records (RecordCells).
QByteArray encode(const std::vector<FieldDef> &defs, const std::vector<std::vector<QVariant>> &rows,
                  const RecordCells *ahead = nullptr);
// Throws KartovoError naming sourceName (or "数据流") and what is wrong. Without rows only
// the definitions are read.
void decode(const QByteArray &bytes, const QString &sourceName, std::vector<FieldDef> &defs,
            std::vector<std::vector<QVariant>> *rows);

} // namespace dataset_codec
