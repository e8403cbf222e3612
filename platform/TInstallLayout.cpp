/*
 * Locates the program's data folder and tells an installed copy from a build-folder run by joining
 * the build's install-relative paths onto the executable's folder and testing the result, never
 * throwing on file-system errors.
 */
#include "TInstallLayout.h"

#include <system_error>

#include "TPlatform.h"

// The build passes the install directories relative to the executables' folder
// (TESSARY_DATA_FROM_BIN, TESSARY_DESKTOP_ENTRY_FROM_BIN).

namespace tplatform {

TInstallLayout BuiltInstallLayout() {
    return {TESSARY_DATA_FROM_BIN, TESSARY_DESKTOP_ENTRY_FROM_BIN};
}

std::filesystem::path ProgramDataFolder(const std::filesystem::path& executableFolder,
                                        const TInstallLayout& layout) {
    if (!layout.dataFolder.empty()) {
        // lexically_normal folds the "..": e.g. "/opt/t/bin" with "../share/tessary" gives
        // "/opt/t/share/tessary".
        std::filesystem::path installed = (executableFolder / layout.dataFolder).lexically_normal();
        std::error_code error;
        // With the error_code overload a failed check is simply false, so the executable's folder
        // becomes the fallback.
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return executableFolder;
}

std::filesystem::path ProgramDataFolder() {
    return ProgramDataFolder(ExecutablePath().parent_path(), BuiltInstallLayout());
}

bool IsInstalledCopy(const std::filesystem::path& executableFolder, const TInstallLayout& layout) {
    if (executableFolder.empty() || layout.desktopEntry.empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(executableFolder / layout.desktopEntry, error);
}

}  // namespace tplatform
