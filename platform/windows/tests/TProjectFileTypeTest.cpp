// The project file association under the current user's classes.

// windows.h comes first: the shell headers build on it.
// clang-format off
#include <windows.h>
#include <shlwapi.h>
// clang-format on

#include "TPlatform.h"
#include "TProjectFileType.h"
#include "TRegKey.h"
#include "TTestHarness.h"

namespace {

// Used by every case here; the paths contain spaces, so the expected open command shows its
// quoting.
const tplatform::TFileTypeInfo kInfo = {
    u"TSRY",
    u"Tessary Project",
    u"tessary",
    L"C:\\Program Files\\Kelvo Software\\Tessary\\Tessary.exe",
    L"C:\\Program Files\\Kelvo Software\\Tessary\\tsryproject.ico",
};

// The unnamed default value of a key under HKEY_CURRENT_USER, with its type.
TRegValue DefaultValue(HKEY root, const std::wstring& subKey) {
    TRegValue value;
    // The empty value name is how the registry addresses a key's unnamed default value.
    TRegKey::OpenForRead(root, subKey).Read(std::wstring(), value);
    return value;
}

// Counts the values of a key under HKEY_CURRENT_USER, or gives DWORD(-1) when the key cannot be
// opened; a count of 1 means only the default value was written.
DWORD ValueCount(const std::wstring& subKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_QUERY_VALUE, &key))
        return DWORD(-1);
    DWORD values = DWORD(-1);
    // Only the value count is wanted; every other output is passed as null.
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return values;
}

// Wine's ntdll exports wine_get_version and Windows' does not, so finding that export tells the
// two apart.
bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

TEST_CASE(ProjectFileType_WritesTheThreeKeysWithTheirDefaultValues) {
    REQUIRE(tplatform::RegisterProjectFileType(kInfo));
    struct TCase {
        const wchar_t* SubKey;
        std::wstring Expected;
    };
    // Each key must hold a single REG_SZ default value. The command quotes both the executable and
    // %1, so paths with spaces reach the program as one argument each.
    const TCase cases[] = {
        {L"SOFTWARE\\CLASSES\\.TSRY", L"Tessary Project"},
        {L"SOFTWARE\\CLASSES\\.TSRY\\shell\\open\\command",
         L"\"C:\\Program Files\\Kelvo Software\\Tessary\\Tessary.exe\" \"%1\""},
        {L"SOFTWARE\\CLASSES\\.TSRY\\DefaultIcon",
         L"C:\\Program Files\\Kelvo Software\\Tessary\\tsryproject.ico"},
    };
    for (const TCase& c : cases) {
        const std::string name = testing_win::ToUtf8(c.SubKey);
        const TRegValue value = DefaultValue(HKEY_CURRENT_USER, c.SubKey);
        CHECK_EQ_CASE(name, value.Type, DWORD(REG_SZ));
        CHECK_EQ_CASE(name, TextOfRegValue(value.Data), c.Expected);
        CHECK_EQ_CASE(name, ValueCount(c.SubKey), DWORD(1));
    }
}

TEST_CASE(ProjectFileType_IsRewrittenForAMovedProgram) {
    tplatform::TFileTypeInfo moved = kInfo;
    moved.executable = L"D:\\Tools\\Tessary.exe";
    moved.icon = L"D:\\Tools\\tsryproject.ico";
    // Registering the old location first and then the moved one checks that the second call
    // replaces both values instead of keeping the first.
    REQUIRE(tplatform::RegisterProjectFileType(kInfo));
    REQUIRE(tplatform::RegisterProjectFileType(moved));
    const auto command =
        DefaultValue(HKEY_CURRENT_USER, L"SOFTWARE\\CLASSES\\.TSRY\\shell\\open\\command");
    CHECK_EQ(TextOfRegValue(command.Data), std::wstring(L"\"D:\\Tools\\Tessary.exe\" \"%1\""));
    const auto icon = DefaultValue(HKEY_CURRENT_USER, L"SOFTWARE\\CLASSES\\.TSRY\\DefaultIcon");
    CHECK_EQ(TextOfRegValue(icon.Data), std::wstring(L"D:\\Tools\\tsryproject.ico"));
}

TEST_CASE(ProjectFileType_OpenCommandQuotesTheExecutable) {
    CHECK_EQ(ProjectOpenCommand(L"C:\\Tessary\\Tessary.exe"),
             std::wstring(L"\"C:\\Tessary\\Tessary.exe\" \"%1\""));
    // A Cyrillic folder name with a space checks that non-ASCII UTF-16 text is carried over
    // unchanged inside the quotes.
    CHECK_EQ(ProjectOpenCommand(L"C:\\Мои программы\\Tessary.exe"),
             std::wstring(L"\"C:\\Мои программы\\Tessary.exe\" \"%1\""));
}

TEST_CASE(ProjectFileType_ShellSeesTheAssociationThroughClassesRoot) {
    // Windows merges HKCU\Software\Classes into HKEY_CLASSES_ROOT; Wine shows only the
    // machine's classes there, so the shell's view can be checked on Windows alone.
    if (RunningUnderWine()) {
        SKIP("Wine does not merge HKCU\\Software\\Classes into HKEY_CLASSES_ROOT");
    }
    REQUIRE(tplatform::RegisterProjectFileType(kInfo));
    CHECK_EQ(TextOfRegValue(DefaultValue(HKEY_CLASSES_ROOT, L".TSRY").Data),
             std::wstring(L"Tessary Project"));
    // AssocQueryStringW counts the buffer size in characters, not bytes.
    wchar_t command[1024] = {};
    DWORD size = ARRAYSIZE(command);
    // ASSOCSTR_COMMAND gives the open verb's command as the shell's association lookup resolves
    // it, not a raw read of the key just written.
    CHECK(SUCCEEDED(
        AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_COMMAND, L".TSRY", L"open", command, &size)));
    CHECK_EQ(std::wstring(command),
             std::wstring(L"\"C:\\Program Files\\Kelvo Software\\Tessary\\Tessary.exe\" \"%1\""));
}
