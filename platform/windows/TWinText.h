#pragma once

#include <string>
#include <string_view>

// UTF-16 text between the platform seam (char16_t) and the wide Win32 functions (wchar_t,
// also UTF-16 on Windows): the code units are copied unchanged.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t is UTF-16 on Windows");

inline std::wstring ToWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

inline std::u16string FromWide(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}
