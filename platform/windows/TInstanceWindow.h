#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "TInstanceMessage.h"

// A hidden top-level window of class TMainForm that a second instance finds and sends its
// command-line argument to. It belongs to the thread that creates it, and any message loop
// of that thread (the application's own included) delivers to it. Each text received goes
// to the handler while the sender still waits.
class TInstanceWindow {
public:
    using THandler = std::function<void(const std::u16string& text)>;

    explicit TInstanceWindow(THandler handler, const wchar_t* className = kMainWindowClassName);
    ~TInstanceWindow();
    TInstanceWindow(const TInstanceWindow&) = delete;
    TInstanceWindow& operator=(const TInstanceWindow&) = delete;

    // False when the window could not be created; no message can arrive then.
    bool IsValid() const { return m_window != nullptr; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    THandler m_handler;
    HWND m_window = nullptr;
};
