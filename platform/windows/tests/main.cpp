// Runs every test, or those whose name contains the first argument. The tests start this
// program again in a child role (TChildRoles.h) when they need a second process.

#include "TChildProcess.h"
#include "TChildRoles.h"
#include "TTestHarness.h"

int main() {
    const std::vector<std::wstring> arguments = CommandLineArguments();
    const int childResult = RunChildRole(arguments);
    if (childResult >= 0) return childResult;
    const std::string filter = arguments.size() > 1 ? testing_win::ToUtf8(arguments[1]) : "";
    return testing_win::RunAllTests(filter);
}
