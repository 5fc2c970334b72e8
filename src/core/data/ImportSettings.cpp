/*
 * Stores and reads one table's import settings in the folder's enciphered settings file, both
 * sides opening it with the same key and using the table file name as the section.
 */
#include "ImportSettings.h"

#include "settings/CrypIni.h"

void SaveImportSettings(const QString &tableFolder, const QString &tableFileName,
                        const ImportSettings &settings)
{
    TCrypIni ini(ImportSettingsFile(tableFolder));
    ini.CrypKey = ImportSettingsKey();
    // The four values every table gets are written each time, even when empty, so stale ones from
    // an earlier import are replaced.
    QList<std::pair<QString, QString>> values{{QStringLiteral("sPath"), settings.sPath},
                                              {QStringLiteral("iType"), QString::number(settings.iType)},
                                              {QStringLiteral("fileNameField"), settings.fileNameField},
                                              {QStringLiteral("fullFileField"), settings.fullFileField}};
    // Older programs know only the four values; a table never imported from a database
    // gets none more.
    if (!settings.database.isEmpty()
        || !ini.ReadString(tableFileName, QStringLiteral("sDatabase"), QString()).isEmpty())
        values.append({QStringLiteral("sDatabase"), settings.database});
    // values holds sDatabase whenever the section already had one, so an empty database value
    // clears an earlier query instead of leaving it behind.
    ini.WriteStrings(tableFileName, values);
}

ImportSettings ReadImportSettings(const QString &tableFolder, const QString &tableFileName)
{
    TCrypIni ini(ImportSettingsFile(tableFolder));
    ini.CrypKey = ImportSettingsKey();
    ImportSettings s;
    s.sPath = ini.ReadString(tableFileName, QStringLiteral("sPath"), s.sPath);
    s.iType = ini.ReadInteger(tableFileName, QStringLiteral("iType"), s.iType);
    s.fileNameField = ini.ReadString(tableFileName, QStringLiteral("fileNameField"), s.fileNameField);
    s.fullFileField = ini.ReadString(tableFileName, QStringLiteral("fullFileField"), s.fullFileField);
    s.database = ini.ReadString(tableFileName, QStringLiteral("sDatabase"), s.database);
    return s;
}
