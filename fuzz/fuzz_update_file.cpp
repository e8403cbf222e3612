// The update information file comes from the network: decoding it and building the offer
// must never crash, whatever the server sends.

#include <cstddef>
#include <cstdint>

#include "TTextDecoding.h"
#include "Updates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = DecodeText(bytes).text.split(u'\n');
    UpdateOfferMessage(lines, QStringLiteral("2.0"));
    return 0;
}
