/*
 * Runs the PSD reader over fuzz input through the shared size-then-decode harness, named as a
 * ".psd" file.
 */
#include "FuzzReader.h"
#include "TPsdReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TPsdReader reader;
    FuzzOneReader(reader, data, size, QStringLiteral(".psd"));
    return 0;
}
