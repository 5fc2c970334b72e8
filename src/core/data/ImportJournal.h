// A table and its import settings change together or not at all. Before an import writes
// them, a journal beside the table (".学生.DBF.import") records the new table's hash and the
// new settings; then the table is replaced, then the settings file (once), then the journal
// goes. A process killed in between leaves the journal, and the next writer to open the
// folder finishes the pair (the table is the new one: the settings are written) or drops the
// journal (the table is still the old one, and so are the settings).
#pragma once

#include "ImportSettings.h"
#include "common/FileStamp.h"

#include <QByteArray>
#include <QString>

QString ImportJournalPath(const QString &tableFilePath);

// Replaces the table file with tableBytes and the table's section of the folder's settings
// file with settings, as one change. The caller holds the table's write lock. Throws
// KartovoError naming the file on failure; both files then hold what they held before.
// Returns the stamp of the table as written.
FileStamp CommitTableAndSettings(const QString &tableFilePath, const QByteArray &tableBytes,
                                 const ImportSettings &settings);

// What a table folder's writer does first when it opens the folder: finishes or drops the
// journals that killed imports left (tables another process holds are left to it), then
// removes save leftovers (RemoveSaveLeftovers). A folder that cannot be changed is left as
// it is. Never throws.
void RecoverTableFolder(const QString &folder);
