/*
 * Runs the TGA reader over fuzz input through the shared size-then-decode harness, named as a
 * ".tga" file.
 */
#include "FuzzReader.h"
#include "TTgaReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TTgaReader reader;
    FuzzOneReader(reader, data, size, QStringLiteral(".tga"));
    return 0;
}
