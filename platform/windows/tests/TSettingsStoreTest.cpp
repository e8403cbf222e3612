// The settings store against the registry of the test's own Windows user (a throwaway Wine
// prefix in CI). Most cases use a scratch key that is deleted afterwards.

#include <windows.h>

#include <cstring>
#include <vector>

#include "TPlatform.h"
#include "TRegKey.h"
#include "TTestHarness.h"
#include "TWinText.h"

using tplatform::TSettingsStore;
using tplatform::TStoreStatus;

namespace testing_win {
// Names a TStoreStatus for failure messages. The array is indexed by the enumerator's value, so
// its order has to follow the enum's order.
template <>
std::string Describe(const TStoreStatus& status) {
    static const char* const names[] = {"Ok", "Absent", "WrongType", "Unavailable"};
    return names[static_cast<int>(status)];
}
}  // namespace testing_win

namespace {

// Adding the process id gives each test run its own product key. For example, process 4242 gets a
// name ending in 4242, so concurrent runs cannot share values.
std::u16string ScratchProduct() {
    return u"Tessary Test " + FromWide(std::to_wstring(GetCurrentProcessId()));
}

// A store under HKCU\Software\Kelvo Software\<scratch product>, removed when the test ends.
class TScratchStore {
public:
    TScratchStore() : m_store(u"Kelvo Software", ScratchProduct()) {}
    // RegDeleteTreeW removes the key together with all its values, so no case sees what an earlier
    // one left behind.
    ~TScratchStore() { RegDeleteTreeW(HKEY_CURRENT_USER, SubKey().c_str()); }

    const TSettingsStore& Store() const { return m_store; }
    std::wstring SubKey() const {
        // Must name the same key the store builds from its two names, because the raw helpers read
        // and write around the store.
        return L"Software\\Kelvo Software\\" + ToWide(m_store.Product());
    }

    void WriteRaw(const std::wstring& name, DWORD type,
                  const std::vector<std::uint8_t>& bytes) const {
        const TRegKey key = TRegKey::Create(HKEY_CURRENT_USER, SubKey());
        // REQUIRE stops the case if the raw value cannot be written, so a later check never runs
        // against an older value.
        REQUIRE(key.Write(name, type, bytes.data(), static_cast<DWORD>(bytes.size())));
    }

    TRegValue ReadRaw(const std::wstring& name) const {
        TRegValue value;
        TRegKey::OpenForRead(HKEY_CURRENT_USER, SubKey()).Read(name, value);
        return value;
    }

private:
    TSettingsStore m_store;
};

bool KeyExists(const std::wstring& subKey) {
    return TRegKey::OpenForRead(HKEY_CURRENT_USER, subKey).IsOpen();
}

// Gives DWORD(-1) for a key that cannot be opened, so a missing key never passes a check for zero
// values.
DWORD ValueCount(const std::wstring& subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return DWORD(-1);
    }
    DWORD values = DWORD(-1);
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return values;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> head,
                                 const std::vector<std::uint8_t>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<std::uint8_t> BytesOf(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

// Only the characters' bytes, with no terminator; callers append L'\0' or leave it out on purpose.
std::vector<std::uint8_t> BytesOfText(const std::wstring& text) {
    return BytesOf(text.data(), text.size() * sizeof(wchar_t));
}

}  // namespace

TEST_CASE(SettingsStore_UsesTheProductKeyAndCreatesItOnFirstRead) {
    const std::wstring subKey = L"Software\\Kelvo Software\\Tessary";
    // The case needs the real product key to be absent, so it only runs on an account where no
    // settings were stored yet.
    if (KeyExists(subKey)) SKIP("the settings key exists already: not a fresh account");
    const TSettingsStore store(u"Kelvo Software", u"Tessary");
    CHECK_EQ(store.ReadDword(u"NeedNewFormat").status, TStoreStatus::Absent);
    // The key stays behind, empty.
    CHECK(KeyExists(subKey));
    // Zero values shows that a read creates the key but writes nothing into it.
    CHECK_EQ(ValueCount(subKey), DWORD(0));
}

TEST_CASE(SettingsStore_DwordsRoundTripAsFourByteRegDword) {
    const TScratchStore scratch;
    // Flags are written as 0 and 1; a counter of -1 is stored as its two's complement.
    for (const std::uint32_t value : {0u, 1u, 2u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        const std::string name = "dword " + std::to_string(value);
        REQUIRE(scratch.Store().WriteDword(u"CountRuns", value));
        const auto read = scratch.Store().ReadDword(u"CountRuns");
        CHECK_EQ_CASE(name, read.status, TStoreStatus::Ok);
        CHECK_EQ_CASE(name, read.value, value);
        const TRegValue raw = scratch.ReadRaw(L"CountRuns");
        CHECK_EQ_CASE(name, raw.Type, DWORD(REG_DWORD));
        // The stored bytes must be the value's own four-byte memory image, with no widening or
        // conversion.
        CHECK_EQ_CASE(name, raw.Data, BytesOf(&value, sizeof value));
    }
}

TEST_CASE(SettingsStore_TextsRoundTripAsTerminatedRegSz) {
    const TScratchStore scratch;
    const std::u16string texts[] = {
        u"", u"Calcium (internal)", u"Темный стиль — ёЁ",
        u"C:\\Фото\\\U0001F600 \U0001F389.TSRY",  // surrogate pairs
    };
    for (const auto& text : texts) {
        const std::string name = testing_win::ToUtf8(ToWide(text));
        REQUIRE(scratch.Store().WriteText(u"Skin", text));
        const auto read = scratch.Store().ReadText(u"Skin");
        CHECK_EQ_CASE(name, read.status, TStoreStatus::Ok);
        CHECK_EQ_CASE(name, ToWide(read.value), ToWide(text));
        const TRegValue raw = scratch.ReadRaw(L"Skin");
        CHECK_EQ_CASE(name, raw.Type, DWORD(REG_SZ));
        // The stored value carries exactly one terminator, so its size is (characters + 1) × 2
        // bytes; the empty text is stored as two zero bytes.
        CHECK_EQ_CASE(name, raw.Data, BytesOfText(ToWide(text) + L'\0'));
    }
}

TEST_CASE(SettingsStore_OleDatesRoundTripAsEightByteRegBinary) {
    const TScratchStore scratch;
    // 45000.75 is 15 March 2023 18:00; 0 is the epoch itself; a negative date lies before it.
    for (const double date : {45000.75, 0.0, -1.5, 46000.123456789}) {
        const std::string name = "date " + testing_win::Describe(date);
        REQUIRE(scratch.Store().WriteOleDate(u"LastUpdate", date));
        const auto read = scratch.Store().ReadOleDate(u"LastUpdate");
        CHECK_EQ_CASE(name, read.status, TStoreStatus::Ok);
        CHECK_EQ_CASE(name, read.value, date);
        const TRegValue raw = scratch.ReadRaw(L"LastUpdate");
        CHECK_EQ_CASE(name, raw.Type, DWORD(REG_BINARY));
        // The double's eight bytes are stored as they lie in memory, so even a fraction that
        // binary cannot hold exactly comes back bit for bit and compares equal.
        CHECK_EQ_CASE(name, raw.Data, BytesOf(&date, sizeof date));
    }
    // The byte layout is the little-endian IEEE double: 45000.75 = 0x40E5F91800000000.
    scratch.Store().WriteOleDate(u"LastUpdate", 45000.75);
    const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0x18, 0xF9, 0xE5, 0x40};
    CHECK_EQ(scratch.ReadRaw(L"LastUpdate").Data, expected);
}

TEST_CASE(SettingsStore_MissingValuesReadAsAbsent) {
    const TScratchStore scratch;
    // The first read of LastUpdate finds nothing; the caller then stores the current time.
    CHECK_EQ(scratch.Store().ReadOleDate(u"LastUpdate").status, TStoreStatus::Absent);
    CHECK_EQ(scratch.Store().ReadDword(u"NotFirstRun").status, TStoreStatus::Absent);
    CHECK_EQ(scratch.Store().ReadText(u"NewFormat").status, TStoreStatus::Absent);
    REQUIRE(scratch.Store().WriteOleDate(u"LastUpdate", 45000.5));
    const auto second = scratch.Store().ReadOleDate(u"LastUpdate");
    CHECK_EQ(second.status, TStoreStatus::Ok);
    CHECK_EQ(second.value, 45000.5);
}

TEST_CASE(SettingsStore_ValuesOfAnotherTypeOrSizeReadAsWrongType) {
    const TScratchStore scratch;
    const std::uint32_t one = 1;
    const double date = 45000.0;
    const std::uint64_t big = 1;
    struct TCase {
        const char* Name;
        DWORD Type;
        std::vector<std::uint8_t> Bytes;
        const char* Reader;  // "dword", "text" or "date"
    };
    // A reader must refuse each of these: a wrong registry type, or the right type with a wrong
    // size such as a 2-byte REG_DWORD or a 9-byte date. REG_EXPAND_SZ is refused for texts even
    // though it holds a string.
    const TCase cases[] = {
        {"flag stored as text", REG_SZ, BytesOfText(L"1"), "dword"},
        {"flag as 4-byte binary", REG_BINARY, BytesOf(&one, 4), "dword"},
        {"flag as qword", REG_QWORD, BytesOf(&big, 8), "dword"},
        {"dword of 2 bytes", REG_DWORD, BytesOf(&one, 2), "dword"},
        {"text stored as dword", REG_DWORD, BytesOf(&one, 4), "text"},
        {"text as expandable string", REG_EXPAND_SZ, BytesOfText(std::wstring(L"%TEMP%\0", 7)),
         "text"},
        {"text as binary", REG_BINARY, BytesOfText(L"abc"), "text"},
        {"date as dword", REG_DWORD, BytesOf(&one, 4), "date"},
        {"date of 4 bytes", REG_BINARY, BytesOf(&one, 4), "date"},
        {"date of 9 bytes", REG_BINARY, Concat(BytesOf(&date, 8), {0}), "date"},
        {"date as text", REG_SZ, BytesOfText(L"45000"), "date"},
    };
    for (const TCase& c : cases) {
        scratch.WriteRaw(L"Value", c.Type, c.Bytes);
        const std::string reader = c.Reader;
        // Picks the reader named by the case, so one table covers all three readers.
        const TStoreStatus status = reader == "dword" ? scratch.Store().ReadDword(u"Value").status
                                    : reader == "text"
                                        ? scratch.Store().ReadText(u"Value").status
                                        : scratch.Store().ReadOleDate(u"Value").status;
        CHECK_EQ_CASE(c.Name, status, TStoreStatus::WrongType);
    }
}

TEST_CASE(SettingsStore_TextIsCutAtItsFirstNullAndNeedsNoTerminator) {
    const TScratchStore scratch;
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        std::wstring Expected;
    };
    // A REG_SZ value is read up to its first null or its end, whichever comes first. In "odd
    // size", the 5 bytes give two whole characters and the last byte is dropped.
    const TCase cases[] = {
        {"no terminator", BytesOfText(L"Проект"), L"Проект"},
        {"inner null", BytesOfText(std::wstring(L"ab\0cd", 5)), L"ab"},
        {"odd size", Concat(BytesOfText(L"ab"), {'c'}), L"ab"},
        {"no bytes", {}, L""},
    };
    for (const TCase& c : cases) {
        scratch.WriteRaw(L"Value", REG_SZ, c.Bytes);
        const auto read = scratch.Store().ReadText(u"Value");
        CHECK_EQ_CASE(c.Name, read.status, TStoreStatus::Ok);
        CHECK_EQ_CASE(c.Name, ToWide(read.value), c.Expected);
    }
}

TEST_CASE(SettingsStore_KeyThatCannotBeCreatedIsUnavailable) {
    // A key name is at most 255 characters; the registry refuses a longer one.
    const TSettingsStore store(u"Kelvo Software", std::u16string(300, u'x'));
    CHECK_EQ(store.ReadDword(u"NotFirstRun").status, TStoreStatus::Unavailable);
    CHECK_EQ(store.ReadText(u"Skin").status, TStoreStatus::Unavailable);
    CHECK_EQ(store.ReadOleDate(u"LastUpdate").status, TStoreStatus::Unavailable);
    CHECK(!store.WriteDword(u"NotFirstRun", 1));
    CHECK(!store.WriteText(u"Skin", u"x"));
    CHECK(!store.WriteOleDate(u"LastUpdate", 1.0));
}
