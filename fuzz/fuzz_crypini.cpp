// The enciphered settings file: reads and writes over any file content either work or throw
// KartovoError, and an operation that throws leaves the file as it was. A value written
// reads back.
#include "FuzzSupport.h"

#include "common/Error.h"
#include "settings/CrypIni.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv);
    TCrypIni::setSeedSource([] { return 0x5A; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::writeScratch(QStringLiteral("Option.ini"), input);
    TCrypIni ini(path);
    ini.CrypKey = ImportSettingsKey();
    const QString section = QStringLiteral("学生.DBF");

    // The cipher alone, on the input taken as one line.
    try {
        ini.Decode(QString::fromUtf8(input));
    } catch (const KartovoError &) {
    }

    // Each operation reads the whole file and writes it back; one that throws writes nothing.
    QByteArray before = input;
    try {
        ini.ReadString(section, QStringLiteral("sPath"), QString());
        before = fuzz::readScratch(path);
        ini.ReadInteger(section, QStringLiteral("iType"), 1);
    } catch (const KartovoError &) {
        fuzz::expect(fuzz::readScratch(path) == before, "a refused read changed the file");
        return 0;
    }
    before = fuzz::readScratch(path);
    try {
        ini.WriteString(section, QStringLiteral("fullFileField"), QStringLiteral("照片=路径"));
        before = fuzz::readScratch(path);
        ini.WriteInteger(QStringLiteral("其他.DBF"), QStringLiteral("iType"), 7);
    } catch (const KartovoError &) {
        fuzz::expect(fuzz::readScratch(path) == before, "a refused write changed the file");
        return 0;
    }
    try {
        fuzz::expect(ini.ReadString(section, QStringLiteral("fullFileField"), QString()) == QStringLiteral("照片=路径"),
                     "a written value does not read back");
        fuzz::expect(ini.ReadInteger(QStringLiteral("其他.DBF"), QStringLiteral("iType"), 0) == 7,
                     "a written integer does not read back");
    } catch (const KartovoError &) {
        fuzz::broken("a file this class wrote cannot be read");
    }
    return 0;
}
