// Dataset images (.tml, .DBF, cdsFieldList.cds and the nested blobs): whatever the bytes, a
// load either succeeds or throws KartovoError. What loads saves again, and that image reads
// back to the same image. A template record goes on to its nested lists and page contents.
#include "FuzzSupport.h"

#include "common/Error.h"
#include "document/Editor_U.h"
#include "document/TemplateFile.h"
#include "store/ClientDataSet.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ClientDataSet ds;
    try {
        ds.loadFromBytes(fuzz::bytes(data, size));
    } catch (const KartovoError &) {
        return 0;
    }
    const QByteArray saved = ds.saveToBytes();
    ClientDataSet back;
    try {
        back.loadFromBytes(saved);
    } catch (const KartovoError &) {
        fuzz::broken("a saved dataset does not load");
    }
    fuzz::expect(back.saveToBytes() == saved, "a dataset changes on its second round trip");

    try {
        const TemplateFile tpl = ReadTemplateRecord(ds);
        for (const PageRecord &p : tpl.pages) {
            TEditor_F page;
            if (!p.bContext.isEmpty())
                page.LoadContent(p.bContext);
        }
    } catch (const KartovoError &) {
    }
    return 0;
}
