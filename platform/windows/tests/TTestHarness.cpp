/*
 * Keeps the registered test cases and runs them in registration order, printing a RUN line, then
 * OK, FAIL or SKIP for each, and a final count. Checks report through ReportFailure, which bumps a
 * counter that RunAllTests resets before each case, so a case fails when any check in it failed.
 */
#include "TTestHarness.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace testing_win {
namespace {

struct TTestCase {
    const char* Name;
    TTestBody Body;
};

// A function-local static is built on first use, so it exists even when a TEST_CASE in another
// file registers during static initialization.
std::vector<TTestCase>& Registry() {
    static std::vector<TTestCase> tests;
    return tests;
}

int g_failuresInCase = 0;

}  // namespace

bool RegisterTest(const char* name, TTestBody body) {
    Registry().push_back({name, body});
    return true;
}

void ReportFailure(const char* file, int line, const std::string& message) {
    ++g_failuresInCase;
    std::printf("  %s:%d: %s\n", file, line, message.c_str());
}

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

int RunAllTests(const std::string& filter) {
    int passed = 0, failed = 0, skipped = 0;
    for (const TTestCase& test : Registry()) {
        // An empty filter runs every case; otherwise a case runs only if its name contains the
        // filter as a substring.
        if (!filter.empty() && std::string(test.Name).find(filter) == std::string::npos) continue;
        std::printf("[ RUN  ] %s\n", test.Name);
        std::fflush(stdout);
        g_failuresInCase = 0;
        try {
            test.Body();
        } catch (const TRequireFailed&) {
        } catch (const TSkipped& skip) {
            std::printf("[ SKIP ] %s: %s\n", test.Name, skip.Reason.c_str());
            ++skipped;
            // A skipped case counts only as skipped, even if checks failed before the SKIP, and
            // gets no OK or FAIL line.
            continue;
        } catch (const std::exception& error) {
            ReportFailure(__FILE__, __LINE__, std::string("exception: ") + error.what());
        }
        std::printf("[ %s ] %s\n", g_failuresInCase ? "FAIL" : " OK ", test.Name);
        ++(g_failuresInCase ? failed : passed);
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    return failed == 0 ? 0 : 1;
}

}  // namespace testing_win
