// The readers of device-independent bitmaps: BMP files (every header version, bit fields, the
// run-length codes) and icons (directory, masks, the choice among pictures).
#include "FuzzReader.h"
#include "TBmpReader.h"
#include "TIcoReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TBmpReader bmp;
    FuzzOneReader(bmp, data, size, QStringLiteral(".bmp"));
    TIcoReader ico;
    FuzzOneReader(ico, data, size, QStringLiteral(".ico"));
    return 0;
}
