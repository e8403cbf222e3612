#pragma once

#include <string>

// One call of the shell's "open" verb on a file or address with its parameters (may be
// empty). Returns the shell's result number; 32 or less is a failure.
using TShellOpenCall = int (*)(const std::wstring& file, const std::wstring& parameters);

// OpenURL with the shell call replaced, so that the fallback can be tested without starting
// programs.
int OpenURLWith(const std::wstring& target, TShellOpenCall open);
