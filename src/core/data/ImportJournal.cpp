#include "ImportJournal.h"

#include "common/AtomicFile.h"
#include "common/Error.h"
#include "common/FileLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QByteArray journalBytes(const QString &tableFileName, const QByteArray &hash, const ImportSettings &s)
{
    QJsonObject o;
    o.insert(QStringLiteral("table"), tableFileName);
    o.insert(QStringLiteral("xxh3"), QString::fromLatin1(hash.toHex()));
    o.insert(QStringLiteral("sPath"), s.sPath);
    o.insert(QStringLiteral("iType"), s.iType);
    o.insert(QStringLiteral("fileNameField"), s.fileNameField);
    o.insert(QStringLiteral("fullFileField"), s.fullFileField);
    o.insert(QStringLiteral("sDatabase"), s.database);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The BLAKE2b-256 that journals of an earlier version name: contents over 4 MB as the hash of
// their size and of their two halves' hashes.
QByteArray earlierBlake2b(const QByteArray &bytes)
{
    constexpr qsizetype kWhole = qsizetype(4) << 20;
    if (bytes.size() <= kWhole)
        return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
    const qsizetype half = bytes.size() / 2;
    QCryptographicHash whole(QCryptographicHash::Blake2b_256);
    whole.addData(QByteArray::number(bytes.size()));
    whole.addData(QCryptographicHash::hash(QByteArrayView(bytes).first(half), QCryptographicHash::Blake2b_256));
    whole.addData(QCryptographicHash::hash(QByteArrayView(bytes).sliced(half), QCryptographicHash::Blake2b_256));
    return whole.result();
}

// Settles one journal; the caller holds its table's lock.
void settle(const QString &journalPath, const QString &tablePath)
{
    // A journal is a few hundred bytes; anything much larger is not one of ours.
    if (QFileInfo(journalPath).size() > 1 << 20)
        return;
    const QJsonObject o = QJsonDocument::fromJson(ReadWholeFile(journalPath)).object();
    // Journals of earlier versions carry a BLAKE2b or a SHA-256 of the table instead.
    const QString kind = o.contains(QStringLiteral("xxh3"))      ? QStringLiteral("xxh3")
                         : o.contains(QStringLiteral("blake2b")) ? QStringLiteral("blake2b")
                                                                 : QStringLiteral("sha256");
    const QByteArray want = QByteArray::fromHex(o.value(kind).toString().toLatin1());
    auto tableHash = [&] {
        if (kind == QLatin1String("xxh3"))
            return FileStamp::of(tablePath).hash;
        const QByteArray bytes = ReadWholeFile(tablePath);
        return kind == QLatin1String("blake2b") ? earlierBlake2b(bytes) : QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    };
    if (!want.isEmpty() && QFileInfo(tablePath).isFile() && tableHash() == want) {
        ImportSettings s;
        s.sPath = o.value(QStringLiteral("sPath")).toString();
        s.iType = o.value(QStringLiteral("iType")).toInt();
        s.fileNameField = o.value(QStringLiteral("fileNameField")).toString();
        s.fullFileField = o.value(QStringLiteral("fullFileField")).toString();
        s.database = o.value(QStringLiteral("sDatabase")).toString();
        SaveImportSettings(QFileInfo(tablePath).absolutePath(), QFileInfo(tablePath).fileName(), s);
    }
    // The table is the old one (the kill came before its replacement): the settings are old
    // too, since they are written after the table. Nothing to undo but the journal.
    QFile::remove(journalPath);
}

} // namespace

QString ImportJournalPath(const QString &tableFilePath)
{
    const QFileInfo info(tableFilePath);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(".import"));
}

FileStamp CommitTableAndSettings(const QString &tableFilePath, const QByteArray &tableBytes,
                                 const ImportSettings &settings)
{
    const QFileInfo info(tableFilePath);
    const QString folder = info.absolutePath();
    const QString journal = ImportJournalPath(tableFilePath);
    const bool tableExisted = info.isFile();
    const QByteArray oldTable = tableExisted ? ReadWholeFile(tableFilePath) : QByteArray();

    // The journal naming the new table's hash is written before the table's temporary file
    // takes the table's place.
    const QByteArray hash = FileStamp::hashOf(tableBytes);
    AtomicFileWrite table(tableFilePath);
    table.write(tableBytes);
    WriteFileAtomic(journal, journalBytes(info.fileName(), hash, settings));
    try {
        table.commit();
    } catch (...) {
        QFile::remove(journal);
        throw;
    }
    const FileStamp written = FileStamp::ofHash(tableFilePath, hash);
    try {
        SaveImportSettings(folder, info.fileName(), settings);
    } catch (...) {
        // Put the old table back, so that neither file changed. Should even that fail, the
        // journal stays and the next writer to open the folder completes the pair instead.
        try {
            if (tableExisted)
                WriteFileAtomic(tableFilePath, oldTable);
            else
                QFile::remove(tableFilePath);
            QFile::remove(journal);
        } catch (...) {
        }
        throw;
    }
    QFile::remove(journal);
    return written;
}

void RecoverTableFolder(const QString &folder)
{
    static const QRegularExpression journalName(QStringLiteral("^\\.(.+)\\.import$"));
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const auto m = journalName.match(name);
        if (!m.hasMatch())
            continue;
        const QString tablePath = dir.filePath(m.captured(1));
        FileWriteLock lock(tablePath);
        if (!lock.tryAcquire(0))
            continue;   // an import of another process is running, or the folder is read-only
        try {
            settle(dir.filePath(name), tablePath);
        } catch (const std::exception &) {
            // Left for the next opening; the files stay as they are.
        }
    }
    RemoveSaveLeftovers(folder);
}
