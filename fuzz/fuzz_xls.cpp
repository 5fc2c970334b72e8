// .xls workbooks through libfreexl: any file opens and reads, or is refused with KartovoError.
#include "WorkbookFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readWorkbook(fuzz::writeScratch(QStringLiteral("input.xls"), fuzz::bytes(data, size)));
    return 0;
}
