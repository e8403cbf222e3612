/*
 * Registers a window class and creates a hidden top-level window whose procedure passes the text
 * of each WM_COPYDATA to the stored handler. The object's address goes in as CreateWindowExW's
 * creation parameter and is kept in the window's user data. That is how the static procedure finds
 * its object.
 */
#include "TInstanceWindow.h"

#include <utility>

namespace {

bool RegisterWindowClass(const wchar_t* className, WNDPROC windowProc) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    // A later window of the same class in this process reuses the registration.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

TInstanceWindow::TInstanceWindow(THandler handler, const wchar_t* className)
    : m_handler(std::move(handler)) {
    // If registration fails, no window is made and m_window stays null, so IsValid reports false.
    if (!RegisterWindowClass(className, WindowProc)) return;
    // Top level and never shown: FindWindow does not see message-only windows.
    m_window = CreateWindowExW(0, className, L"Tessary", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                               nullptr, GetModuleHandleW(nullptr), this);
}

TInstanceWindow::~TInstanceWindow() {
    if (m_window) DestroyWindow(m_window);
}

LRESULT CALLBACK TInstanceWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    // WM_NCCREATE arrives before CreateWindowExW returns, so the pointer is stored before any
    // WM_COPYDATA can reach the window. Clearing it at WM_NCDESTROY leaves later messages with no
    // object, so they go to the default procedure.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    auto* self = reinterpret_cast<TInstanceWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
        const auto text = TextOfCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        if (text && self->m_handler) self->m_handler(*text);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
