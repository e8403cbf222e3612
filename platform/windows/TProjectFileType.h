#pragma once

#include <filesystem>
#include <string>

// Texts of the project file association, exposed for the tests.

// The executable's path in double quotes, so that a folder with spaces cannot be taken for
// another program, then the quoted document placeholder: "C:\Tessary\Tessary.exe" "%1".
std::wstring ProjectOpenCommand(const std::filesystem::path& executable);
