/*
 * Inflates one named entry of an open zip into memory and checks it against a byte budget. It
 * refuses the entry as too large when its declared size, or the bytes it actually inflates to,
 * pass the budget. It refuses it as damaged when the entry cannot be selected, opened or read, or
 * when the zip reports an error after closing it. Every refusal throws KartovoError.
 */
#include "WorkbookZip.h"

#include "WorkbookReader.h"
#include "common/Error.h"

#include <quazip.h>
#include <quazipfile.h>

QByteArray InflateZipEntry(QuaZip &zip, const QString &name, quint64 declaredSize, qint64 budget, const QString &path,
                           qint64 limitBytes)
{
    // A negative budget counts as 0, so any entry that declares bytes is refused here. This is
    // only the first check, because the declared size comes from the zip and the loop below counts
    // the real bytes.
    if (declaredSize > quint64(qMax<qint64>(0, budget)))
        throw KartovoError(workbook_errors::tooLarge(path, limitBytes));
    if (!zip.setCurrentFile(name, QuaZip::csSensitive))
        throw KartovoError(workbook_errors::damaged(path));
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        throw KartovoError(workbook_errors::damaged(path));
    QByteArray data;
    // Reserving is only done after the declared size has passed the budget, so a size taken from
    // the zip cannot force a large allocation on its own.
    data.reserve(qsizetype(declaredSize));
    char chunk[65536];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0) {
            file.close();
            throw KartovoError(workbook_errors::damaged(path));
        }
        if (n == 0)
            break;
        // The check runs before each append, so memory never holds more than the budget. For
        // example, with a budget of 100000, a second full chunk would bring the total to 131072,
        // and the entry is refused before that chunk is stored.
        if (data.size() + n > budget) {
            file.close();
            throw KartovoError(workbook_errors::tooLarge(path, limitBytes));
        }
        data.append(chunk, n);
    }
    file.close();
    // The error is read after close() because the end-of-entry check (the CRC among others) is
    // made when the entry is closed. A read loop that ended normally can still turn out damaged
    // here.
    if (file.getZipError() != UNZ_OK)   // CRC mismatch and the like
        throw KartovoError(workbook_errors::damaged(path));
    return data;
}
