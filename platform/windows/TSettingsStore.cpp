// The settings store in the registry: HKEY_CURRENT_USER\Software\<maker>\<product>, opened
// (and created when missing) by every call and closed before it returns.

#include <windows.h>

#include <cstring>

#include "TPlatform.h"
#include "TRegKey.h"
#include "TWinText.h"

namespace tplatform {
namespace {

std::wstring SettingsSubKey(const std::u16string& maker, const std::u16string& product) {
    return L"Software\\" + ToWide(maker) + L"\\" + ToWide(product);
}

// Reads one value and sorts the outcome; Ok only for the expected type and, when size is
// not zero, exactly that many bytes.
TStoreStatus ReadTyped(const TSettingsStore& store, std::u16string_view name, DWORD type,
                       std::size_t size, TRegValue& value) {
    const TRegKey key =
        TRegKey::Create(HKEY_CURRENT_USER, SettingsSubKey(store.Maker(), store.Product()));
    if (!key.IsOpen()) return TStoreStatus::Unavailable;
    const LSTATUS status = key.Read(ToWide(name), value);
    if (status == ERROR_FILE_NOT_FOUND) return TStoreStatus::Absent;
    if (status != ERROR_SUCCESS) return TStoreStatus::Unavailable;
    if (value.Type != type || (size != 0 && value.Data.size() != size)) {
        return TStoreStatus::WrongType;
    }
    return TStoreStatus::Ok;
}

template <typename T>
TStoreRead<T> ReadFixedSize(const TSettingsStore& store, std::u16string_view name, DWORD type) {
    TRegValue value;
    TStoreRead<T> result;
    result.status = ReadTyped(store, name, type, sizeof(T), value);
    if (result.Ok()) std::memcpy(&result.value, value.Data.data(), sizeof(T));
    return result;
}

bool WriteValue(const TSettingsStore& store, std::u16string_view name, DWORD type, const void* data,
                std::size_t size) {
    const TRegKey key =
        TRegKey::Create(HKEY_CURRENT_USER, SettingsSubKey(store.Maker(), store.Product()));
    return key.Write(ToWide(name), type, data, static_cast<DWORD>(size));
}

}  // namespace

// The registry keeps each value whole: the key either opens (as every read opens it) or not.
TStoreCheck TSettingsStore::Check() const {
    TStoreCheck check;
    check.location = u"HKEY_CURRENT_USER\\Software\\" + Maker() + u"\\" + Product();
    const TRegKey key = TRegKey::Create(HKEY_CURRENT_USER, SettingsSubKey(Maker(), Product()));
    check.state = key.IsOpen() ? TStoreState::Sound : TStoreState::Unreadable;
    if (!key.IsOpen()) check.reason = u"the registry key cannot be opened";
    return check;
}

TStoreRead<std::uint32_t> TSettingsStore::ReadDword(std::u16string_view name) const {
    return ReadFixedSize<std::uint32_t>(*this, name, REG_DWORD);
}

TStoreRead<std::u16string> TSettingsStore::ReadText(std::u16string_view name) const {
    TRegValue value;
    TStoreRead<std::u16string> result;
    result.status = ReadTyped(*this, name, REG_SZ, 0, value);
    if (result.Ok()) result.value = FromWide(TextOfRegValue(value.Data));
    return result;
}

TStoreRead<double> TSettingsStore::ReadOleDate(std::u16string_view name) const {
    return ReadFixedSize<double>(*this, name, REG_BINARY);
}

bool TSettingsStore::WriteDword(std::u16string_view name, std::uint32_t value) const {
    return WriteValue(*this, name, REG_DWORD, &value, sizeof value);
}

bool TSettingsStore::WriteText(std::u16string_view name, std::u16string_view value) const {
    const std::wstring text = ToWide(value);
    return WriteValue(*this, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool TSettingsStore::WriteOleDate(std::u16string_view name, double value) const {
    // Windows is little-endian, so the double's own bytes are the stored layout.
    return WriteValue(*this, name, REG_BINARY, &value, sizeof value);
}

}  // namespace tplatform
