#include "ImportSettings.h"

#include "settings/CrypIni.h"

void SaveImportSettings(const QString &tableFolder, const QString &tableFileName,
                        const ImportSettings &settings)
{
    TCrypIni ini(ImportSettingsFile(tableFolder));
    ini.CrypKey = ImportSettingsKey();
    ini.WriteStrings(tableFileName, {{QStringLiteral("sPath"), settings.sPath},
                                     {QStringLiteral("iType"), QString::number(settings.iType)},
                                     {QStringLiteral("fileNameField"), settings.fileNameField},
                                     {QStringLiteral("fullFileField"), settings.fullFileField}});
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
    return s;
}
