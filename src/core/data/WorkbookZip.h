// The zip layer of the zipped workbooks (.xlsx, .ods): one entry inflated against a byte
// budget, so that a zip bomb is refused before it can fill memory.
#pragma once

#include <QByteArray>
#include <QString>

class QuaZip;

// Inflates the entry name (as the zip spells it) of the open zip, whose declared size is
// declaredSize: refused when the declared size or the bytes actually produced exceed budget
// (tooLarge, naming path and limitBytes), or when the zip is damaged (CRC mismatch and the
// like). Throws KartovoError.
QByteArray InflateZipEntry(QuaZip &zip, const QString &name, quint64 declaredSize, qint64 budget, const QString &path,
                           qint64 limitBytes);
