#pragma once

// The single-instance hand-over, laid out as a WM_COPYDATA message's COPYDATASTRUCT so that
// both platforms carry the same payload:
//   dwData  8 bytes, little-endian, 0
//   cbData  4 bytes, little-endian: the size in bytes of the text, its terminating null included
//   lpData  cbData bytes: the argument as UTF-16LE text ending with a null character
// Plain C++ so that the Windows side can use it too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tplatform {

inline constexpr std::size_t kCopyDataHeaderSize = 12;
// A path is at most 32767 UTF-16 characters; anything larger is not a hand-over.
inline constexpr std::uint32_t kCopyDataMaxText = (32767 + 1) * 2;

struct TCopyDataHeader {
    std::uint64_t dwData = 0;
    std::uint32_t cbData = 0;
};

// The whole message for `argument`: header and text with its null character.
std::vector<std::uint8_t> EncodeCopyData(std::u16string_view argument);

// The header from the first kCopyDataHeaderSize bytes; empty when fewer bytes are given or
// cbData exceeds kCopyDataMaxText.
std::optional<TCopyDataHeader> DecodeCopyDataHeader(std::span<const std::uint8_t> bytes);

// The text of cbData bytes of lpData: UTF-16 characters up to the first null character or to
// the end of the bytes, whichever comes first (an odd last byte is dropped).
std::u16string DecodeCopyDataText(std::span<const std::uint8_t> data);

// A whole message (header and exactly cbData bytes); empty when malformed or oversized.
std::optional<std::u16string> DecodeCopyData(std::span<const std::uint8_t> message);

}  // namespace tplatform
