// Project files: the exact file written, defaults and damaged values on reading, keeping the
// rest of an existing file, and the encodings of files made elsewhere.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QStringDecoder>
#include <QTemporaryDir>

#include "TIniFile.h"
#include "TProjectFile.h"
#include "TTestEnvironment.h"

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets a fresh QTemporaryDir, and PathOf places a file name inside it, so the tests
// never share or leave files behind.
class ProjectFile : public ::testing::Test {
protected:
    QString PathOf(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Reads a project written from raw bytes.
    TProjectData ReadBytes(const QByteArray& bytes) {
        // A read that fails comes back as a default-constructed TProjectData through value_or, so
        // the tests compare a failure just like an empty project.
        const QString path = PathOf("raw.TSRY");
        EXPECT_TRUE(WriteAll(path, bytes));
        return ReadProjectFile(path).value_or(TProjectData{});
    }

    QTemporaryDir m_dir;
};

// A project whose source is a picture (WTTypeUse 1), with three photos, one of them under a
// Cyrillic name, so the file is written with ImageCount=2, the last index.
TProjectData PictureProject() {
    TProjectData data;
    data.Images = {QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/Отпуск б.png"),
                   QStringLiteral("/photos/c.tif")};
    data.WTTypeUse = 1;
    data.ImageFile = QStringLiteral("/logos/logo.png");
    data.WTAngle = 3;
    data.WTSize = 4;
    data.WTTextBlend = 1;
    data.WTSaveTo = QStringLiteral("/out");
    data.WTSaveParam = true;
    data.WTType = 2;
    return data;
}

// A project whose source is text (WTTypeUse 2); its colour 0x00FF8040 is 255*65536 + 128*256 + 64
// = 16744512, the decimal number the file holds.
TProjectData TextProject() {
    TProjectData data;
    data.Images = {QStringLiteral("/photos/a.jpg")};
    data.WTTypeUse = 2;
    data.WTText = QStringLiteral("© Фотостудия");
    data.WTTextSized = true;
    data.WTTextFont = QStringLiteral("Liberation Sans");
    data.WTTextSize = 36;
    data.WTTextColor = 0x00FF8040;
    data.WTTextRenderQ = 5;
    data.WTType = 4;
    return data;
}

// The writer emits CRLF line ends, UTF-8 text, the last index rather than the count, flags as 1,
// and under [SETTINGS] only the picture source's keys, in a fixed order.
TEST_F(ProjectFile, PictureProjectIsWrittenExactlyAndReadBack) {
    const QString path = PathOf("p.TSRY");
    ASSERT_TRUE(WriteProjectFile(path, PictureProject()));
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)),
              QStringLiteral("[IMAGES]\r\nImageCount=2\r\n0=/photos/a.jpg\r\n"
                             "1=/photos/Отпуск б.png\r\n2=/photos/c.tif\r\n"
                             "[SETTINGS]\r\nWTTypeUse=1\r\nImageFile=/logos/logo.png\r\n"
                             "WTAngle=3\r\nWTSize=4\r\nWTTextBlend=1\r\nWTSaveTo=/out\r\n"
                             "WTSaveParam=1\r\nWTType=2\r\n"));
    EXPECT_EQ(ReadProjectFile(path), PictureProject());
}

// With the text source, the text keys are written and ImageFile is left out altogether.
TEST_F(ProjectFile, TextProjectRoundTrips) {
    const QString path = PathOf("t.TSRY");
    ASSERT_TRUE(WriteProjectFile(path, TextProject()));
    const QString text = QString::fromUtf8(ReadAll(path));
    EXPECT_TRUE(
        text.contains(QStringLiteral("WTTypeUse=2\r\nWTText=© Фотостудия\r\nWTTextSized=1\r\n"
                                     "WTTextFont=Liberation Sans\r\nWTTextSize=36\r\n"
                                     "WTTextColor=16744512\r\nWTTextRenderQ=5\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("ImageFile")));
    EXPECT_EQ(ReadProjectFile(path), TextProject());
}

// No photos gives a last index of -1, no numbered keys, and an empty list when read back.
TEST_F(ProjectFile, EmptyListIsLastIndexMinusOne) {
    const QString path = PathOf("e.TSRY");
    TProjectData data = PictureProject();
    data.Images.clear();
    ASSERT_TRUE(WriteProjectFile(path, data));
    EXPECT_TRUE(ReadAll(path).startsWith("[IMAGES]\r\nImageCount=-1\r\n[SETTINGS]\r\n"));
    EXPECT_TRUE(ReadProjectFile(path)->Images.isEmpty());
}

// The hand-made file already holds a comment, an [OTHER] section and a stale key 3; writing the
// picture project and then the text project must update keys in place and keep everything else.
TEST_F(ProjectFile, ResavingKeepsKeysItDoesNotWrite) {
    const QString path = PathOf("r.TSRY");
    ASSERT_TRUE(WriteAll(path,
                         "; made by hand\r\n[OTHER]\r\nKeep=me\r\n\r\n"
                         "[IMAGES]\r\nImageCount=3\r\n0=/x\r\n1=/y\r\n2=/z\r\n3=/w\r\n\r\n"));
    ASSERT_TRUE(WriteProjectFile(path, PictureProject()));
    TProjectData text = TextProject();
    ASSERT_TRUE(WriteProjectFile(path, text));

    const QString written = QString::fromUtf8(ReadAll(path));
    // After the text project (one photo), ImageCount is 0 and key 0 is rewritten, while keys 1 and
    // 2 from the picture project, key 3 from the hand-made file, and the blank line are all left
    // in place.
    EXPECT_TRUE(
        written.startsWith(QStringLiteral("; made by hand\r\n[OTHER]\r\nKeep=me\r\n\r\n"
                                          "[IMAGES]\r\nImageCount=0\r\n0=/photos/a.jpg\r\n"
                                          "1=/photos/Отпуск б.png\r\n2=/photos/c.tif\r\n"
                                          "3=/w\r\n\r\n[SETTINGS]\r\n")));
    EXPECT_TRUE(written.contains(QStringLiteral("ImageFile=/logos/logo.png")));
    // The reader stops at the last index and reads only the chosen source's keys.
    EXPECT_EQ(ReadProjectFile(path), text);
}

// Without ImageCount the last index is 0, so key 0 is read; WTSize, WTTextSize and WTTextRenderQ
// fall back to 2, 18 and 1.
TEST_F(ProjectFile, MissingKeysTakeTheirDefaults) {
    const TProjectData read = ReadBytes("[IMAGES]\r\n0=/only\r\n[SETTINGS]\r\nWTTypeUse=2\r\n");
    TProjectData expected;
    expected.Images = {QStringLiteral("/only")};  // "ImageCount" missing counts as 0
    expected.WTTypeUse = 2;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.WTSize, 2);
    EXPECT_EQ(read.WTTextSize, 18);
    EXPECT_EQ(read.WTTextRenderQ, 1);
}

// Text with no sections reads like an empty project: last index 0 gives one entry, whose key "0"
// is absent and so empty, and WTTypeUse 0 picks neither source.
TEST_F(ProjectFile, NotAProjectOpensEmptyWithNeitherSource) {
    const TProjectData read = ReadBytes("just some text\nwith = signs\n");
    EXPECT_EQ(read.Images, QStringList{QString()});  // key "0" of "ImageCount" 0, absent
    EXPECT_EQ(read.WTTypeUse, 0);
    EXPECT_EQ(read.WTSize, 2);
}

// A pointer to a member of TProjectData lets one table check different int fields; each case sets
// WTTypeUse=2 so that the text keys are read as well.
TEST_F(ProjectFile, ValuesThatAreNotNumbersTakeTheDefault) {
    const struct {
        const char* line;
        int TProjectData::*field;
        int expected;
    } cases[] = {
        {"WTSize=abc", &TProjectData::WTSize, 2},
        {"WTSize= 5 ", &TProjectData::WTSize, 5},
        {"WTSize=5x", &TProjectData::WTSize, 2},
        {"WTSize=", &TProjectData::WTSize, 2},
        {"WTSize=-3", &TProjectData::WTSize, -3},
        {"WTSize=99999999999", &TProjectData::WTSize, 2},
        {"WTSize=\"7\"", &TProjectData::WTSize, 7},
        {"WTTextSize=big", &TProjectData::WTTextSize, 18},
        {"WTTextRenderQ=x", &TProjectData::WTTextRenderQ, 1},
        {"WTTextColor=255", &TProjectData::WTTextColor, 255},
    };
    // Blanks around a value and enclosing double quotes are stripped; trailing letters, an empty
    // value and a number that overflows int fall back to the field's default, while a negative
    // number is kept.
    for (const auto& c : cases) {
        const TProjectData read = ReadBytes(QByteArray("[SETTINGS]\nWTTypeUse=2\n") + c.line);
        EXPECT_EQ(read.*c.field, c.expected) << c.line;
    }
}

// Any integer other than zero is true; text that is not a number and an empty value read as false.
TEST_F(ProjectFile, FlagsAreAnyNonZeroInteger) {
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"2", true}, {"-1", true}, {"0", false}, {"yes", false}, {"", false},
    };
    for (const auto& [value, expected] : cases) {
        const TProjectData read = ReadBytes(QByteArray("[SETTINGS]\nWTSaveParam=") + value);
        EXPECT_EQ(read.WTSaveParam, expected) << value;
    }
}

// Section and key names match whatever their letter case and surrounding blanks; values lose their
// blanks and quotes, and WTText stays empty because the picture source was chosen.
TEST_F(ProjectFile, NamesIgnoreCaseAndBlanks) {
    const TProjectData read = ReadBytes(
        "[images]\nimagecount = 1\n 0 = /a b \n1=\"/quoted\"\n"
        "[ Settings ]\nwttypeuse=1\nIMAGEFILE=/logo.png\nWTText=ignored\n");
    EXPECT_EQ(read.Images, (QStringList{QStringLiteral("/a b"), QStringLiteral("/quoted")}));
    EXPECT_EQ(read.WTTypeUse, 1);
    EXPECT_EQ(read.ImageFile, QStringLiteral("/logo.png"));
    EXPECT_TRUE(read.WTText.isEmpty());
}

// The reader must not try two billion keys; only the two keys present can yield photos, and the
// test allows at most 10 entries.
TEST_F(ProjectFile, HugeLastIndexStopsAtTheKeysThatCanExist) {
    const TProjectData read = ReadBytes("[IMAGES]\nImageCount=2147483647\n0=/a\n1=/b\n");
    ASSERT_GE(read.Images.size(), 2);
    EXPECT_LE(read.Images.size(), 10);
    EXPECT_EQ(read.Images.mid(0, 2), (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
}

// The photo list is read in one pass; it must still find each key as a lookup by name would.
TEST_F(ProjectFile, PhotoKeysAreFoundAsByName) {
    // Each case pairs a file with the list that separate lookups by name would give: the count may
    // follow the entries, the first of duplicate keys or counts wins, "01" is not key 1, and keys
    // of a repeated or different section do not count.
    const struct {
        const char* what;
        QByteArray file;
        QStringList images;
    } cases[] = {
        {"out of order, count last", "[IMAGES]\n1=/b\n0=/a\nImageCount=1\n", {u"/a"_s, u"/b"_s}},
        {"first of two wins", "[IMAGES]\nImageCount=0\n0=/first\n0=/second\n", {u"/first"_s}},
        {"first count wins", "[IMAGES]\nImageCount=0\nImageCount=1\n0=/a\n1=/b\n", {u"/a"_s}},
        {"leading zero is another key", "[IMAGES]\nImageCount=1\n0=/a\n01=/b\n", {u"/a"_s, {}}},
        {"second section ignored", "[IMAGES]\nImageCount=1\n0=/a\n[IMAGES]\n1=/b\n", {u"/a"_s, {}}},
        {"keys of another section", "[IMAGES]\nImageCount=1\n[SETTINGS]\n0=/a\n1=/b\n", {{}, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadBytes(c.file).Images, c.images) << c.what;
}

// The same path arrives as Windows-1251 without a BOM, UTF-8 without and with a BOM, and UTF-16LE
// with the FF FE BOM; each must decode to the same photo.
TEST_F(ProjectFile, FilesOfOtherSystemsAreDecoded) {
    const QString path = QStringLiteral("C:\\Фото\\Ёлка.jpg");
    const QByteArray ascii = "[IMAGES]\r\nImageCount=0\r\n0=";
    // "C:\Фото\Ёлка.jpg" in Windows-1251.
    const QByteArray cp1251 = QByteArray("C:\\\xD4\xEE\xF2\xEE\\\xA8\xEB\xEA\xE0.jpg");
    QByteArray utf16 = "\xFF\xFE";
    // Builds the UTF-16LE bytes by hand, low byte before high byte for each code unit; every
    // character here fits in a single unit.
    for (QChar c : QString::fromLatin1(ascii) + path) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    const QByteArray cases[] = {
        ascii + cp1251,
        ascii + path.toUtf8(),
        "\xEF\xBB\xBF" + ascii + path.toUtf8(),
        utf16,
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(ReadBytes(bytes).Images, QStringList{path}) << bytes.toHex().toStdString();
}

// Decodes the 128 bytes 0x80 to 0xFF in one string, so the character for byte b sits at index b -
// 0x80; for example, the 32 letters starting at 0xC0 start at index 64.
TEST_F(ProjectFile, Windows1251TableMatchesTheCodePage) {
    QByteArray all;
    for (int b = 0x80; b <= 0xFF; ++b) all.append(static_cast<char>(b));
    const QString text = DecodeWindows1251(all);
    EXPECT_EQ(text.mid(0xC0 - 0x80, 32), QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));
    EXPECT_EQ(text.mid(0xE0 - 0x80, 32), QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя"));
    EXPECT_EQ(text[0x88 - 0x80], QChar(0x20AC));  // euro sign
    EXPECT_EQ(text[0xB9 - 0x80], QChar(0x2116));  // numero sign
    EXPECT_EQ(text[0xA8 - 0x80], QChar(0x0401));  // Ё
}

// A Windows-1251 file is read correctly and rewritten as UTF-8; hasError confirms that every byte
// written is valid UTF-8 and that the path survived.
TEST_F(ProjectFile, ResavingAnOldFileWritesUtf8AndKeepsItsText) {
    const QString path = PathOf("old.TSRY");
    ASSERT_TRUE(WriteAll(path, "[SETTINGS]\r\nWTSaveTo=C:\\\xD4\xEE\xF2\xEE\r\n"));
    TProjectData data = ReadProjectFile(path).value();
    ASSERT_EQ(data.WTSaveTo, QStringLiteral("C:\\Фото"));
    data.WTTextBlend = 3;
    ASSERT_TRUE(WriteProjectFile(path, data));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(ReadAll(path));
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(text.contains(QStringLiteral("WTSaveTo=C:\\Фото")));
    EXPECT_EQ(ReadProjectFile(path)->WTTextBlend, 3);
}

TEST_F(ProjectFile, Utf16FileStaysUtf16) {
    // The explicit length is needed because the bytes contain NULs; the file is UTF-16LE with a
    // BOM and holds only the section [A].
    TIniFile ini = TIniFile::FromBytes(QByteArray("\xFF\xFE[\0A\0]\0", 8));
    ini.WriteString(u"A", u"k", QStringLiteral("ж"));
    // The new key goes after the section in UTF-16LE with CRLF: 2 BOM + 6 "[A]" + 4 CRLF + 4 "k="
    // + 2 for U+0436 + 4 CRLF = 22 bytes.
    EXPECT_EQ(ini.ToBytes(), QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\x36\x04\r\0\n\0", 22));
}

// An image path containing line breaks must not start a new line in the file, so no [SETTINGS]
// section or WTSaveTo key can be slipped in; WTSaveTo keeps "/out" and the list holds one photo.
TEST_F(ProjectFile, LineBreaksCannotInjectKeys) {
    const QString path = PathOf("n.TSRY");
    TProjectData data = PictureProject();
    data.Images = {QStringLiteral("/a\n[SETTINGS]\nWTSaveTo=/elsewhere")};
    ASSERT_TRUE(WriteProjectFile(path, data));
    const TProjectData read = ReadProjectFile(path).value();
    EXPECT_EQ(read.WTSaveTo, QStringLiteral("/out"));
    EXPECT_EQ(read.Images.size(), 1);
}

// A missing file gives nullopt; a FIFO is refused up front with "not a regular file", because
// opening one to read would block until a writer appears.
TEST_F(ProjectFile, FailuresAreReported) {
    EXPECT_EQ(ReadProjectFile(PathOf("missing.TSRY")), std::nullopt);
    // Neither read nor written, and never waited on.
    const QString fifo = PathOf("fifo.TSRY");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0600), 0);
    QString error;
    EXPECT_EQ(ReadProjectFile(fifo, &error), std::nullopt);
    EXPECT_EQ(error.toStdString(), "not a regular file");
    EXPECT_FALSE(WriteProjectFile(fifo, PictureProject()));
    // Writes fail into a folder that does not exist and onto a path that is itself a folder.
    EXPECT_FALSE(WriteProjectFile(PathOf("no/such/folder/p.TSRY"), PictureProject()));
    EXPECT_FALSE(WriteProjectFile(m_dir.path(), PictureProject()));  // a folder, not a file
}

}  // namespace
