#pragma once

#include <string>
#include <vector>

// The roles in which the tests start this program again as a second process.
inline constexpr wchar_t kRoleHoldMutex[] = L"--hold-mutex";            // <ready event name>
inline constexpr wchar_t kRoleSecondInstance[] = L"--second-instance";  // [argument]
inline constexpr wchar_t kRoleSendRaw[] = L"--send-raw";                // <text> <cbData>

// Runs the role named by arguments[1]; returns the process exit code, or -1 when the
// arguments name no role.
int RunChildRole(const std::vector<std::wstring>& arguments);
