// The hand-over payload, laid out as WM_COPYDATA's COPYDATASTRUCT.

#include <gtest/gtest.h>

#include "TCopyData.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a message by hand: dwData as 8 little-endian bytes, cbData as 4, then the payload. This
// lets tests forge headers that disagree with their data.
Bytes Message(std::uint64_t dwData, std::uint32_t cbData, const Bytes& data) {
    Bytes out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(dwData >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(cbData >> (8 * i)));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(CopyData, EncodesHeaderAndNullTerminatedText) {
    // Text is encoded as UTF-16 little-endian plus a null terminator that cbData counts. 'a' and
    // U+0416 give four bytes and the terminator two more, 6 in all.
    EXPECT_EQ(tplatform::EncodeCopyData(u"aЖ"), Message(0, 6, {'a', 0, 0x16, 0x04, 0, 0}));
    EXPECT_EQ(tplatform::EncodeCopyData(u""), Message(0, 2, {0, 0}));
}

TEST(CopyData, DecodesByTheReceiversRules) {
    const struct {
        const char* what;
        Bytes message;
        std::optional<std::u16string> text;
    } cases[] = {
        {"round trip", tplatform::EncodeCopyData(u"/home/u/Проект 1.TSRY"),
         u"/home/u/Проект 1.TSRY"},
        {"empty argument", tplatform::EncodeCopyData(u""), u""},
        {"stops at the first null", Message(0, 8, {'a', 0, 0, 0, 'b', 0, 0, 0}), u"a"},
        {"stops at cbData without a null", Message(0, 4, {'a', 0, 'b', 0}), u"ab"},
        {"odd last byte dropped", Message(0, 3, {'a', 0, 'b'}), u"a"},
        {"no data", Message(0, 0, {}), u""},
        {"dwData is carried, not judged", Message(7, 2, {'x', 0}), u"x"},
        {"short header", Bytes{0, 0, 0}, std::nullopt},
        {"fewer bytes than cbData", Message(0, 6, {'a', 0}), std::nullopt},
        {"more bytes than cbData", Message(0, 2, {'a', 0, 'b', 0}), std::nullopt},
        {"oversized", Message(0, tplatform::kCopyDataMaxText + 2, {}), std::nullopt},
    };
    // Decoding requires the bytes after the header to number exactly cbData. It stops at the first
    // null unit, drops an odd trailing byte and ignores dwData. A short header or a cbData past
    // kCopyDataMaxText gives no text.
    for (const auto& c : cases) EXPECT_EQ(tplatform::DecodeCopyData(c.message), c.text) << c.what;
}

}  // namespace
