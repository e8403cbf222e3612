#pragma once

#include <windows.h>

#include <utility>

// Owns one kernel handle (mutex, event, process, thread) and closes it on every path.
class TWinHandle {
public:
    TWinHandle() = default;
    explicit TWinHandle(HANDLE handle) : m_handle(handle) {}
    ~TWinHandle() { Reset(); }

    TWinHandle(TWinHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    TWinHandle& operator=(TWinHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    TWinHandle(const TWinHandle&) = delete;
    TWinHandle& operator=(const TWinHandle&) = delete;

    HANDLE Get() const { return m_handle; }
    // CreateFile reports failure as INVALID_HANDLE_VALUE, everything else as null.
    bool IsValid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

    void Reset() {
        if (IsValid()) CloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HANDLE m_handle = nullptr;
};
