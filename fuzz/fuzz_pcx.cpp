#include "FuzzReader.h"
#include "TPcxReader.h"

// PCX and its multipage wrapper DCX share one decoder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TPcxReader pcx;
    FuzzOneReader(pcx, data, size, QStringLiteral(".pcx"));
    TDcxReader dcx;
    FuzzOneReader(dcx, data, size, QStringLiteral(".dcx"));
    return 0;
}
