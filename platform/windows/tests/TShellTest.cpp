// Shell folders, the data folder, the executable's path and OpenURL's fallback.

// windows.h comes first: the shell headers build on it.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include <vector>

#include "TPlatform.h"
#include "TShellFolders.h"
#include "TShellOpen.h"
#include "TTestHarness.h"

namespace {

// The fake shell: hands out the queued results in turn and records every call.
struct TShellCall {
    std::wstring File;
    std::wstring Parameters;
    // The defaulted comparison lets CHECK_EQ compare the recorded calls with the expected list
    // directly.
    bool operator==(const TShellCall&) const = default;
};
std::vector<int> g_shellResults;
std::vector<TShellCall> g_shellCalls;

int FakeShellOpen(const std::wstring& file, const std::wstring& parameters) {
    g_shellCalls.push_back({file, parameters});
    // at() throws std::out_of_range when the fake is called more often than the case queued
    // results, so an extra shell call does not go unnoticed.
    const int result = g_shellResults.at(g_shellCalls.size() - 1);
    return result;
}

}  // namespace

namespace testing_win {
template <>
std::string Describe(const std::vector<TShellCall>& calls) {
    std::string text;
    for (const auto& call : calls)
        text += "(" + ToUtf8(call.File) + ", " + ToUtf8(call.Parameters) + ") ";
    return text;
}
}  // namespace testing_win

TEST_CASE(Shell_AppDataFolderIsNamedWithoutTrailingBackslash) {
    const std::wstring appData = tplatform::ShellFolder(tplatform::kCsidlAppData).wstring();
    REQUIRE(!appData.empty());
    CHECK(appData.back() != L'\\');
    CHECK(GetFileAttributesW(appData.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // SHGetFolderPathW expects a buffer of at least MAX_PATH characters; the zero fill keeps the
    // string terminated even if the call fails.
    wchar_t expected[MAX_PATH + 1] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, expected);
    // The shell's own answer for CSIDL_APPDATA is the reference, so no separator may be added or
    // removed.
    CHECK_EQ(appData, std::wstring(expected));
}

TEST_CASE(Shell_UnknownFolderNumberGivesEmptyPath) {
    // A folder number the shell does not recognise must give an empty path rather than an error or
    // a made-up folder.
    CHECK(tplatform::ShellFolder(0x7F).empty());
}

TEST_CASE(Shell_UserDataFolderLiesInAppDataWithTrailingBackslash) {
    const std::wstring appData = tplatform::ShellFolder(tplatform::kCsidlAppData).wstring();
    CHECK_EQ(tplatform::UserDataFolder(u"Kelvo Software", u"Tessary").wstring(),
             appData + L"\\Kelvo Software\\Tessary\\");
    // When the shell cannot name the base folder, the path is rooted at the current drive.
    CHECK_EQ(UserDataFolderIn({}, u"Kelvo Software", u"Tessary").wstring(),
             std::wstring(L"\\Kelvo Software\\Tessary\\"));
}

TEST_CASE(Shell_UserDataFolderCanBeCreated) {
    const auto folder = tplatform::UserDataFolder(u"Kelvo Software", u"Tessary Test Folder");
    std::error_code error;
    // The error_code overload reports failure in error instead of throwing, so CHECK can report it
    // as an ordinary failed check.
    std::filesystem::create_directories(folder, error);
    CHECK(!error);
    CHECK(std::filesystem::is_directory(folder));
    // remove deletes only the innermost, empty folder; the maker's folder above it stays.
    std::filesystem::remove(folder, error);
}

TEST_CASE(Shell_ExecutablePathNamesThisProgram) {
    const auto path = tplatform::ExecutablePath();
    CHECK_EQ(path.filename().wstring(), std::wstring(L"tessary_platform_windows_tests.exe"));
    CHECK(std::filesystem::is_regular_file(path));
}

TEST_CASE(Shell_OpenURLFallsBackToTheBrowserOnce) {
    struct TCase {
        const char* Name;
        std::wstring Target;
        std::vector<int> Results;
        std::vector<TShellCall> ExpectedCalls;
        int Expected;
    };
    const std::wstring site = L"https://tessary.example/support.php";
    const std::wstring help = L"C:\\Program Files\\Tessary\\help.chm";
    // Results of 32 or less are failures, so 32 sends the target to the browser and 33 does not.
    // When both calls fail, the browser's result comes back. A target with spaces reaches the
    // browser quoted but the first call bare.
    const TCase cases[] = {
        {"shell opens it", site, {42}, {{site, L""}}, 42},
        {"33 is success", site, {33}, {{site, L""}}, 33},
        {"32 is failure", site, {32, 42}, {{site, L""}, {L"iexplore", site}}, 42},
        {"no association", site, {31, 42}, {{site, L""}, {L"iexplore", site}}, 42},
        {"both fail: last result", site, {2, 3}, {{site, L""}, {L"iexplore", site}}, 3},
        {"path with spaces is one argument",
         help,
         {2, 42},
         {{help, L""}, {L"iexplore", L"\"" + help + L"\""}},
         42},
    };
    for (const TCase& c : cases) {
        // Both globals are reset for each case, because FakeShellOpen picks its result by the
        // number of calls recorded so far.
        g_shellResults = c.Results;
        g_shellCalls.clear();
        CHECK_EQ_CASE(c.Name, OpenURLWith(c.Target, FakeShellOpen), c.Expected);
        CHECK_EQ_CASE(c.Name, g_shellCalls, c.ExpectedCalls);
    }
}
