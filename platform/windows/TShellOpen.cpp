// Handing addresses and documents to the shell, with a browser as the fallback.

#include "TShellOpen.h"

// windows.h comes first: the shell headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "TPlatform.h"
#include "TWinText.h"

namespace {

constexpr wchar_t kFallbackBrowser[] = L"iexplore";
constexpr int kLastShellError = 32;

// Called on the window thread, where the application has already initialised COM for the
// shell extensions that ShellExecute may load.
int ShellOpen(const std::wstring& file, const std::wstring& parameters) {
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", file.c_str(),
                      parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL);
    // The result is a number dressed as a handle, at most a few thousand.
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

// A document path with spaces must reach the browser as one argument.
std::wstring AsOneArgument(const std::wstring& text) {
    const bool needsQuotes =
        text.find_first_of(L" \t") != std::wstring::npos && text.find(L'"') == std::wstring::npos;
    return needsQuotes ? L"\"" + text + L"\"" : text;
}

}  // namespace

int OpenURLWith(const std::wstring& target, TShellOpenCall open) {
    const int result = open(target, std::wstring());
    if (result > kLastShellError) return result;
    return open(kFallbackBrowser, AsOneArgument(target));
}

namespace tplatform {

int OpenURL(std::u16string_view target) {
    return OpenURLWith(ToWide(target), ShellOpen);
}

}  // namespace tplatform
