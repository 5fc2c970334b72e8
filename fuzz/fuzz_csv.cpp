// .csv files in every text encoding the reader guesses: any file reads or is refused with
// KartovoError.
#include "WorkbookFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readWorkbook(fuzz::writeScratch(QStringLiteral("input.csv"), fuzz::bytes(data, size)));
    return 0;
}
