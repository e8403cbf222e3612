// The Linux settings file: any text either parses or is refused, and what parses serialises
// to text that parses again.

#include <cstddef>
#include <cstdint>

#include "TRegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto file = tplatform::TRegFile::Parse(bytes);
    if (file && !tplatform::TRegFile::Parse(file->Serialize())) __builtin_trap();
    return 0;
}
