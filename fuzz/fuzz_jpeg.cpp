// The JPEG reader: our own walk of the marker segments and EXIF orientation reader in front of
// the codec library, the reduced-scale path and the turn to upright.
#include "FuzzReader.h"
#include "TJpegCodec.h"
#include "TOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TJpegReader reader;
    FuzzOneReader(reader, data, size, QStringLiteral(".jpg"));
    // The same bytes as an EXIF block on their own.
    ExifOrientation(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
