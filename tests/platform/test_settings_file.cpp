// The Linux settings file as the store reads it: which texts are values of which type, which
// are absent and which make the whole file unusable.

#include <gtest/gtest.h>

#include "TPlatform.h"
#include "TTestEnvironment.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

namespace {

using tplatform::TStoreStatus;

const QByteArray kHead =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\M\\P]\n";

TEST(SettingsFile, StatusOfADwordRead) {
    const struct {
        const char* what;
        QByteArray file;
        TStoreStatus status;
        std::uint32_t value;
    } cases[] = {
        {"value", kHead + "\"V\"=dword:ffffffff\n", TStoreStatus::Ok, 0xffffffffu},
        {"short dword", kHead + "\"V\"=dword:2a\n", TStoreStatus::Ok, 42},
        {"default value line", kHead + "@=\"x\"\n\"V\"=dword:1\n", TStoreStatus::Ok, 1},
        {"last of two wins", kHead + "\"V\"=dword:1\n\"v\"=dword:2\n", TStoreStatus::Ok, 2},
        {"other name", kHead + "\"W\"=dword:1\n", TStoreStatus::Absent, 0},
        {"empty key", kHead, TStoreStatus::Absent, 0},
        {"text", kHead + "\"V\"=\"1\"\n", TStoreStatus::WrongType, 0},
        {"binary", kHead + "\"V\"=hex:01,00,00,00\n", TStoreStatus::WrongType, 0},
        {"dword of odd size", kHead + "\"V\"=hex(4):01,00\n", TStoreStatus::WrongType, 0},
        {"no header", "[HKEY_CURRENT_USER\\x]\n\"V\"=dword:1\n", TStoreStatus::Unavailable, 0},
        {"two keys", kHead + "[HKEY_CURRENT_USER\\y]\n", TStoreStatus::Unavailable, 0},
        {"value before key", "Windows Registry Editor Version 5.00\n\"V\"=dword:1\n",
         TStoreStatus::Unavailable, 0},
        {"bad dword", kHead + "\"V\"=dword:xyz\n", TStoreStatus::Unavailable, 0},
        {"dword too long", kHead + "\"V\"=dword:123456789\n", TStoreStatus::Unavailable, 0},
        {"bad escape", kHead + "\"V\\n\"=dword:1\n", TStoreStatus::Unavailable, 0},
        {"deletion", kHead + "\"V\"=-\n", TStoreStatus::Unavailable, 0},
        {"not UTF-8", kHead + "\"V\"=\"\xff\"\n", TStoreStatus::Unavailable, 0},
    };
    for (const auto& c : cases) {
        TTestEnvironment env;
        ASSERT_TRUE(WriteAll(env.Root() + QStringLiteral("/config/M/P.reg"), c.file));
        const auto read = tplatform::TSettingsStore(u"M", u"P").ReadDword(u"V");
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_EQ(read.value, c.value) << c.what;
    }
}

TEST(SettingsFile, TextsSurviveAnyCharacter) {
    TTestEnvironment env;
    const tplatform::TSettingsStore store(u"M", u"P");
    const std::u16string texts[] = {u"", u"\"quoted\" \\ back", u"line\r\nbreak\ttab", u"Ёлка 🎄",
                                    std::u16string(u"nul\0inside", 10)};
    for (const std::u16string& text : texts) {
        ASSERT_TRUE(store.WriteText(u"T", text));
        const auto read = store.ReadText(u"T");
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(read.value, text.substr(0, text.find(u'\0')));
    }
    EXPECT_FALSE(store.WriteText(u"bad\nname", u"x"));
}

}  // namespace
