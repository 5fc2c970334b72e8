// Files are written whole: a temporary file beside the target, renamed over it at the end.
#pragma once

#include <QByteArray>
#include <QString>

// Writes data to path atomically (QSaveFile). Throws KartovoError naming the file on failure;
// the old file then stays as it was.
void WriteFileAtomic(const QString &path, const QByteArray &data);
// Reads a whole regular file of at most kMaxWholeFileBytes (ReadRegularFile). Throws
// KartovoError naming the file when it cannot be read.
QByteArray ReadWholeFile(const QString &path);
