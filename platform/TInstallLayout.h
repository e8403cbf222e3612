#pragma once

// Where the program finds its data files, and whether it runs as an installed copy. Run from
// the build folder, the data files lie beside the executable; installed (cmake --install or the
// package), they lie in the data folder of the installation, found relative to the executable
// so that an installation moved elsewhere (or unpacked into a scratch root) still works.

#include <filesystem>

namespace tplatform {

// Paths of an installation relative to the folder of its executables.
struct TInstallLayout {
    std::filesystem::path dataFolder;    // "../share/tessary"
    std::filesystem::path desktopEntry;  // "../share/applications/tessary.desktop"
};

// The layout this build installs.
TInstallLayout BuiltInstallLayout();

// The folder holding "Answers.dat", "help/" and "Resourse/": the installation's data folder
// when it exists beside `executableFolder`, otherwise `executableFolder` itself.
std::filesystem::path ProgramDataFolder(const std::filesystem::path& executableFolder,
                                        const TInstallLayout& layout);
// The same for the running program.
std::filesystem::path ProgramDataFolder();

// True when the executable in `executableFolder` came with its own desktop entry, which (with
// the MIME type installed beside it) registers the project file type for every user.
bool IsInstalledCopy(const std::filesystem::path& executableFolder, const TInstallLayout& layout);

}  // namespace tplatform
