// The data editor's start: its first argument decoded into the table folder, its second a
// field-list file, from which the table's fields are made. The input is the argument up to
// the first line break and the field-list file after it.
#include "FuzzSupport.h"

#include "common/Error.h"
#include "data/TableFields.h"
#include "data/TableFiles.h"
#include "store/ClientDataSet.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype cut = input.indexOf('\n');
    // As QCoreApplication::arguments() decodes a command-line argument.
    const QString argument = QString::fromLocal8Bit(cut < 0 ? input : input.left(cut));
    const QString folder = DecodeTableFolderArgument(argument);
    fuzz::expect(folder.size() <= argument.size(), "decoding made the folder longer");
    fuzz::expect(!argument.contains(QLatin1String("%20")) || folder != argument, "a blank was not decoded");
    if (cut < 0)
        return 0;

    ClientDataSet cdsFieldList;
    try {
        cdsFieldList.loadFromBytes(input.mid(cut + 1));
        const FieldList fields = ReadFieldList(cdsFieldList);
        const QStringList names = FieldNames(fields);
        fuzz::expect(names.size() == int(fields.size()), "field names lost");
        ClientDataSet table = NewTableDataSet(fields);
        table.appendRow({});
        SynchronizeTableFields(table, fields);
        for (const QString &name : names)
            TableNameProblem(name);
        const QByteArray saved = table.saveToBytes();
        ClientDataSet back;
        back.loadFromBytes(saved);
    } catch (const KartovoError &) {
    }
    return 0;
}
