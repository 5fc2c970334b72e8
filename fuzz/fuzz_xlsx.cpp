// .xlsx workbooks. An input that starts like a zip file is read as it is, which tries the zip
// layer. Any other input is a list of parts, each introduced by a line "==> part name <==",
// packed here into a zip without compression: the checksums then stay right, so the mutations
// reach the XML readers instead of stopping at a CRC error.
#include "WorkbookFuzz.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {

struct Part
{
    QString name;
    QByteArray data;
};

QList<Part> splitParts(const QByteArray &input)
{
    static const QByteArray open = "==> ";
    static const QByteArray close = " <==\n";
    QList<Part> parts;
    qsizetype at = input.startsWith(open) ? 0 : input.indexOf("\n" + open);
    while (at >= 0) {
        if (input.at(at) == '\n')
            ++at;
        const qsizetype nameFrom = at + open.size();
        const qsizetype nameTo = input.indexOf(close, nameFrom);
        if (nameTo < 0)
            break;
        const qsizetype dataFrom = nameTo + close.size();
        const qsizetype next = input.indexOf("\n" + open, dataFrom);
        const qsizetype dataTo = next < 0 ? input.size() : next;
        parts.append(Part{QString::fromUtf8(input.mid(nameFrom, nameTo - nameFrom)),
                          input.mid(dataFrom, dataTo - dataFrom)});
        at = next;
    }
    return parts;
}

bool writeZip(const QString &path, const QList<Part> &parts)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Part &p : parts) {
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(p.name), nullptr, 0, 0, 0))
            break;
        out.write(p.data);
        out.close();
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFolder() + QStringLiteral("/input.xlsx");
    if (input.startsWith("PK")) {
        fuzz::writeScratch(QStringLiteral("input.xlsx"), input);
    } else {
        const QList<Part> parts = splitParts(input);
        if (parts.isEmpty() || !writeZip(path, parts))
            return 0;
    }
    fuzz::readWorkbook(path);
    return 0;
}
