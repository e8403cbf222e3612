/*
 * Packs text into a WM_COPYDATA message for the top-level window of a given class, and reads the
 * text back out of a received one. Decoding the bytes is left to the shared copy-data helpers.
 */
#include "TInstanceMessage.h"

#include <cstdint>
#include <span>

#include "TCopyData.h"

bool SendToRunningInstance(std::u16string_view text, const wchar_t* className) {
    const HWND target = FindWindowW(className, nullptr);
    if (!target) return false;
    const std::u16string terminated(text);  // c_str() supplies the null character
    COPYDATASTRUCT data{};
    data.dwData = 0;
    // The byte count includes the null: "ab" gives (2 + 1) * 2 = 6.
    data.cbData = static_cast<DWORD>((terminated.size() + 1) * sizeof(char16_t));
    data.lpData = const_cast<char16_t*>(terminated.c_str());
    SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return true;
}

std::optional<std::u16string> TextOfCopyData(const COPYDATASTRUCT* data) {
    if (!data || data->cbData > tplatform::kCopyDataMaxText) return std::nullopt;
    // A structure with no data pointer gives empty text rather than nothing.
    if (!data->lpData) return std::u16string();
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data->lpData),
                                              data->cbData);
    return tplatform::DecodeCopyDataText(bytes);
}
