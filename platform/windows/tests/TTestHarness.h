/*
 * Declares the harness entry points and the macros that tests are written with. The macros expand
 * to calls of ReportFailure or to throws of TRequireFailed and TSkipped, which RunAllTests catches
 * to end a case. Describe turns compared values into readable text for the CHECK_EQ messages,
 * choosing the form from the value's type at compile time.
 */
#pragma once

// A small test harness: TEST_CASE registers a function, CHECK and CHECK_EQ record a failure
// and go on, REQUIRE stops the test case, SKIP ends it with a reason. Values are printed as
// UTF-8 so that failing texts can be read.

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace testing_win {

using TTestBody = void (*)();
bool RegisterTest(const char* name, TTestBody body);
void ReportFailure(const char* file, int line, const std::string& message);
int RunAllTests(const std::string& filter);

// Carries nothing because REQUIRE prints and counts the failure before throwing it.
struct TRequireFailed {};
struct TSkipped {
    std::string Reason;
};

std::string ToUtf8(const std::wstring& text);

template <typename T>
std::string Describe(const T& value) {
    // Branch order matters: std::wstring and anything convertible to const wchar_t*, such as wide
    // literals, go through ToUtf8 and get quotes; a narrow std::string is quoted as it is.
    if constexpr (std::is_same_v<T, std::wstring>) {
        return "\"" + ToUtf8(value) + "\"";
    } else if constexpr (std::is_convertible_v<T, const wchar_t*>) {
        return "\"" + ToUtf8(value) + "\"";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "\"" + value + "\"";
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        // Each byte becomes two uppercase hex digits: {0x0A, 0xFF} prints as "{0A FF}", and an
        // empty vector as "{}".
        static const char digits[] = "0123456789ABCDEF";
        std::string hex = "{";
        for (const std::uint8_t byte : value) {
            // A size above 1 means a byte is already written after the brace, so blanks go only
            // between bytes.
            if (hex.size() > 1) hex += ' ';
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        return hex + "}";
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else {
        std::ostringstream out;
        // Seventeen significant digits print any double so that it reads back as the same value,
        // so two nearly equal doubles show as different texts.
        out.precision(17);
        out << value;
        return out.str();
    }
}

}  // namespace testing_win

// Declares the function, registers it through the initializer of a static bool during static
// initialization, then opens the definition, so the test body follows the macro directly.
#define TEST_CASE(name)                                                                            \
    static void name();                                                                            \
    [[maybe_unused]] static const bool name##_registered = testing_win::RegisterTest(#name, name); \
    static void name()

// The do/while(false) wrapper makes the macro one statement that takes a semicolon and nests under
// an unbraced if/else.
#define CHECK(condition)                                                              \
    do {                                                                              \
        if (!(condition)) testing_win::ReportFailure(__FILE__, __LINE__, #condition); \
    } while (false)

// Binds each side once to a const reference, so an expression with side effects runs once and a
// temporary lives until the message is built.
#define CHECK_EQ(actual, expected)                                                                \
    do {                                                                                          \
        const auto& check_actual_ = (actual);                                                     \
        const auto& check_expected_ = (expected);                                                 \
        if (!(check_actual_ == check_expected_)) {                                                \
            testing_win::ReportFailure(__FILE__, __LINE__,                                        \
                                       std::string(#actual) + " is " +                            \
                                           testing_win::Describe(check_actual_) + ", expected " + \
                                           testing_win::Describe(check_expected_));               \
        }                                                                                         \
    } while (false)

// Reports first and then throws, so the case stops here but the failure is still counted.
#define REQUIRE(condition)                                                           \
    do {                                                                             \
        if (!(condition)) {                                                          \
            testing_win::ReportFailure(__FILE__, __LINE__, "required: " #condition); \
            throw testing_win::TRequireFailed{};                                     \
        }                                                                            \
    } while (false)

// Expands to a throw without a semicolon; the reason must be able to construct a std::string.
#define SKIP(reason)              \
    throw testing_win::TSkipped { \
        reason                    \
    }

// Adds the case name to failure messages of table-driven tests.
#define CHECK_EQ_CASE(caseName, actual, expected)                                                 \
    do {                                                                                          \
        const auto& check_actual_ = (actual);                                                     \
        const auto& check_expected_ = (expected);                                                 \
        if (!(check_actual_ == check_expected_)) {                                                \
            testing_win::ReportFailure(__FILE__, __LINE__,                                        \
                                       std::string("[") + (caseName) + "] " + #actual + " is " +  \
                                           testing_win::Describe(check_actual_) + ", expected " + \
                                           testing_win::Describe(check_expected_));               \
        }                                                                                         \
    } while (false)
