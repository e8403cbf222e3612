#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The window class a second instance looks for among the top-level windows.
inline constexpr wchar_t kMainWindowClassName[] = L"TMainForm";

// Sends the text to the running instance's top-level window of the given class as one
// WM_COPYDATA message (dwData 0, UTF-16 with its terminating null, cbData counting that
// null) and waits until it has been handled. False when no such window exists.
bool SendToRunningInstance(std::u16string_view text,
                           const wchar_t* className = kMainWindowClassName);

// The text a received WM_COPYDATA carries: UTF-16 characters up to the first null or to the
// end of cbData bytes, whichever comes first. Nothing when the message has no structure or
// more bytes than any path needs.
std::optional<std::u16string> TextOfCopyData(const COPYDATASTRUCT* data);
