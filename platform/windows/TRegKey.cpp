/*
 * Wraps one registry key handle that can be moved between objects but never copied. Creating or
 * opening a key leaves an empty object on failure. Raw value reads and writes go through the
 * handle, and a separate function turns REG_SZ bytes into text.
 */
#include "TRegKey.h"

#include <cstring>
#include <utility>

TRegKey TRegKey::Create(HKEY root, const std::wstring& subKey) {
    HKEY key = nullptr;
    const LSTATUS status =
        RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    // A failed call leaves a null handle; every later method checks for it instead of reporting
    // the original status.
    return TRegKey(status == ERROR_SUCCESS ? key : nullptr);
}

TRegKey TRegKey::OpenForRead(HKEY root, const std::wstring& subKey) {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key);
    return TRegKey(status == ERROR_SUCCESS ? key : nullptr);
}

TRegKey::~TRegKey() {
    if (m_key) RegCloseKey(m_key);
}

TRegKey::TRegKey(TRegKey&& other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}

TRegKey& TRegKey::operator=(TRegKey&& other) noexcept {
    if (this != &other) {
        // The handle held before the move is closed first, so it is not left open.
        if (m_key) RegCloseKey(m_key);
        m_key = std::exchange(other.m_key, nullptr);
    }
    return *this;
}

LSTATUS TRegKey::Read(const std::wstring& name, TRegValue& value) const {
    if (!m_key) return ERROR_INVALID_HANDLE;
    DWORD size = 0;
    // This first query passes no buffer and only learns the value's type and size.
    LSTATUS status = RegQueryValueExW(m_key, name.c_str(), nullptr, &value.Type, nullptr, &size);
    // Another writer may enlarge the value between the calls: ask again until it fits.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        value.Data.resize(size);
        status =
            RegQueryValueExW(m_key, name.c_str(), nullptr, &value.Type, value.Data.data(), &size);
        if (status == ERROR_SUCCESS) {
            // The query may write fewer bytes than were asked for, so the data is trimmed to the
            // reported size.
            value.Data.resize(size);
            break;
        }
    }
    return status;
}

bool TRegKey::Write(const std::wstring& name, DWORD type, const void* data, DWORD size) const {
    if (!m_key) return false;
    return RegSetValueExW(m_key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool TRegKey::WriteString(const std::wstring& name, const std::wstring& text) const {
    // The size counts the null: "abc" gives (3 + 1) * 2 = 8 bytes.
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return Write(name, REG_SZ, text.c_str(), size);
}

std::wstring TextOfRegValue(const std::vector<std::uint8_t>& data) {
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    if (text.empty()) return text;
    std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    return text;
}
