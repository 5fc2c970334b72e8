// The page content stream (CBOR) and the designer's object list: a read either succeeds or
// throws KartovoError and leaves the page as it was; what reads writes again, and the written
// stream reads back to the same bytes.
#include "FuzzSupport.h"

#include "common/Error.h"
#include "document/ContentStream.h"
#include "document/Editor_U.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);

    TEditor_F page(QStringLiteral("页面"), 120, 80, 300);
    const QByteArray before = content::writePage(page);
    try {
        content::readPage(input, page);
    } catch (const KartovoError &) {
        fuzz::expect(content::writePage(page) == before, "a refused stream changed the page");
    }
    const QByteArray written = content::writePage(page);
    TEditor_F again;
    try {
        content::readPage(written, again);
    } catch (const KartovoError &) {
        fuzz::broken("a written page stream does not read");
    }
    fuzz::expect(content::writePage(again) == written, "a page stream changes on its second round trip");

    try {
        const auto objects = content::readObjects(input);
        std::vector<const CardObject *> list;
        for (const auto &o : objects)
            list.push_back(o.get());
        const QByteArray stream = content::writeObjects(list);
        fuzz::expect(content::readObjects(stream).size() == objects.size(), "objects lost on a round trip");
    } catch (const KartovoError &) {
    }
    return 0;
}
