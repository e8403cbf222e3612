#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// One registry value as stored: its type and its raw bytes.
struct TRegValue {
    DWORD Type = REG_NONE;
    std::vector<std::uint8_t> Data;
};

// An open registry key, closed when the object goes.
class TRegKey {
public:
    // Opens Root\SubKey for reading and writing, creating every missing key on the way.
    static TRegKey Create(HKEY root, const std::wstring& subKey);
    // Opens an existing key for reading only.
    static TRegKey OpenForRead(HKEY root, const std::wstring& subKey);

    TRegKey() = default;
    ~TRegKey();
    TRegKey(TRegKey&& other) noexcept;
    TRegKey& operator=(TRegKey&& other) noexcept;
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    bool IsOpen() const { return m_key != nullptr; }

    // Reads a whole value; an empty name means the key's unnamed default value. Returns the
    // registry's status: ERROR_FILE_NOT_FOUND when there is no such value.
    LSTATUS Read(const std::wstring& name, TRegValue& value) const;

    bool Write(const std::wstring& name, DWORD type, const void* data, DWORD size) const;
    // REG_SZ with its terminating null.
    bool WriteString(const std::wstring& name, const std::wstring& text) const;

private:
    explicit TRegKey(HKEY key) : m_key(key) {}

    HKEY m_key = nullptr;
};

// The text of a REG_SZ value's bytes, cut at its first null character. The registry enforces
// neither the terminator nor an even size; an odd last byte is dropped.
std::wstring TextOfRegValue(const std::vector<std::uint8_t>& data);
