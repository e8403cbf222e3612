#pragma once

#include <filesystem>
#include <string_view>

// The per-user data folder inside a given base folder: base, "\", maker, "\", product, "\".
// An empty base (the shell could not name it) gives a path that starts with the backslash.
std::filesystem::path UserDataFolderIn(const std::filesystem::path& base, std::u16string_view maker,
                                       std::u16string_view product);
