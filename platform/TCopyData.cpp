/*
 * Packs and unpacks the hand-over message. EncodeCopyData writes dwData as zero, then cbData as
 * the size in bytes of the text with its null, then the text as UTF-16LE. DecodeCopyData reverses
 * this: the header must pass the size limit, the message length must match exactly, and the text
 * ends at the first null. Each number goes through the little-endian helpers, so the layout does
 * not depend on the host's byte order.
 */
#include "TCopyData.h"

namespace tplatform {

namespace {

template <typename T>
T ReadLittleEndian(std::span<const std::uint8_t> bytes) {
    // At least sizeof(T) bytes must be given; byte i lands at bit 8 * i, so 01 02 reads as 0x0201.
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(bytes[i]) << (8 * i);
    return value;
}

template <typename T>
void AppendLittleEndian(std::vector<std::uint8_t>& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> EncodeCopyData(std::u16string_view argument) {
    // For example, "ab" gives (2 + 1) * 2 = 6 bytes.
    const auto cbData = static_cast<std::uint32_t>((argument.size() + 1) * 2);
    std::vector<std::uint8_t> out;
    out.reserve(kCopyDataHeaderSize + cbData);
    AppendLittleEndian<std::uint64_t>(out, 0);
    AppendLittleEndian<std::uint32_t>(out, cbData);
    for (char16_t c : argument) AppendLittleEndian<std::uint16_t>(out, c);
    AppendLittleEndian<std::uint16_t>(out, 0);
    return out;
}

std::optional<TCopyDataHeader> DecodeCopyDataHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kCopyDataHeaderSize) return std::nullopt;
    TCopyDataHeader header;
    header.dwData = ReadLittleEndian<std::uint64_t>(bytes.first(8));
    header.cbData = ReadLittleEndian<std::uint32_t>(bytes.subspan(8, 4));
    // An oversized cbData is refused before any text is looked at.
    if (header.cbData > kCopyDataMaxText) return std::nullopt;
    return header;
}

std::u16string DecodeCopyDataText(std::span<const std::uint8_t> data) {
    std::u16string text;
    // Stopping at i + 1 drops an odd last byte; characters after an embedded null are dropped too.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const auto c = static_cast<char16_t>(ReadLittleEndian<std::uint16_t>(data.subspan(i, 2)));
        if (c == u'\0') break;
        text.push_back(c);
    }
    return text;
}

std::optional<std::u16string> DecodeCopyData(std::span<const std::uint8_t> message) {
    const auto header = DecodeCopyDataHeader(message);
    // The length must match exactly: for "ab" the message is 12 + 6 = 18 bytes, and any extra or
    // missing byte gives nullopt.
    if (!header || message.size() != kCopyDataHeaderSize + header->cbData) return std::nullopt;
    return DecodeCopyDataText(message.subspan(kCopyDataHeaderSize));
}

}  // namespace tplatform
