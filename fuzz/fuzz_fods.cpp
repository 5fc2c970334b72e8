// OpenDocument spreadsheets in their flat XML form (.fods), which reaches the same reader as
// the content of an .ods: any file reads or is refused with KartovoError.
#include "WorkbookFuzz.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readWorkbook(fuzz::writeScratch(QStringLiteral("input.fods"), fuzz::bytes(data, size)));
    return 0;
}
