// Special folders through the shell, the per-user data folder and the executable's path.

#include "TShellFolders.h"

// windows.h comes first: the shell headers build on it.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include "TPlatform.h"
#include "TWinText.h"

std::filesystem::path UserDataFolderIn(const std::filesystem::path& base, std::u16string_view maker,
                                       std::u16string_view product) {
    // Built as text so that the trailing backslash stays.
    return std::filesystem::path(base.wstring() + L"\\" + ToWide(maker) + L"\\" + ToWide(product) +
                                 L"\\");
}

namespace tplatform {

std::filesystem::path ShellFolder(int csidl) {
    wchar_t buffer[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
    return std::filesystem::path(buffer);
}

std::filesystem::path UserDataFolder(std::u16string_view maker, std::u16string_view product) {
    return UserDataFolderIn(ShellFolder(kCsidlAppData), maker, product);
}

std::filesystem::path ExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A full buffer means the path may have been cut: try again with more room.
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace tplatform
