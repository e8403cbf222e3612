// Marking a JPEG without re-encoding what the mark leaves alone: the coefficients outside the
// mark stay as they were, the mark looks as the full decode and encode draws it (also on
// photos stored turned), and whatever the mode does not take goes the full way.
#include <gtest/gtest.h>

// clang-format off: the codec library's header needs the standard types first
#include <jpeglib.h>

#include <cstdio>
// clang-format on

#include <QFile>
#include <array>
#include <cstdlib>
#include <vector>

#include "KelvoImageUtils.h"
#include "TBatchRun.h"
#include "TKeepJpegMark.h"
#include "TestFiles.h"
#include "WaterMarkPlacements.h"
#include "WaterMarkTestUtils.h"
#include "formats/TOrientation.h"

namespace {

using testing_tessary::Psnr;
using testing_tessary::ReadAll;
using testing_tessary::WriteAll;
using wmtest::TTempFolder;

// How a fixture photo is coded.
struct TCoding {
    int LumaH = 2, LumaV = 2;  // 2 x 2: 4:2:0; 2 x 1: 4:2:2; 1 x 1: 4:4:4
    int RestartRows = 0;
    bool Progressive = false;
    bool Grey = false;
    int Orientation = kOrientationUpright;
    bool OptimisedTables = false;  // Huffman tables with only the symbols the photo uses
};

// A textured stored picture: smooth gradients plus a fine pattern, so that every block has
// AC coefficients and a misplaced or mis-coloured block shows in the PSNR.
TBitmap32 TexturedPhoto(int w, int h) {
    TBitmap32 photo(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int fine = ((x * 7 + y * 13) % 17) * 3;
            photo.SetPixel(x, y,
                           Color32(std::uint8_t(40 + x * 150 / w + fine),
                                   std::uint8_t(60 + y * 120 / h + fine / 2),
                                   std::uint8_t(200 - (x + y) * 120 / (w + h) + fine / 3)));
        }
    return photo;
}

// A TIFF-structured EXIF block with nothing but the orientation in IFD0.
QByteArray ExifWithOrientation(int orientation) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff.append("\x01\0", 2);                                 // one entry
    tiff.append("\x12\x01\x03\0\x01\0\0\0", 8);               // Orientation, SHORT, count 1
    tiff.append(char(orientation)).append(QByteArray(3, 0));  // value
    tiff.append(QByteArray(4, 0));                            // no next IFD
    return tiff;
}

QByteArray EncodeFixture(const TBitmap32& stored, const TCoding& coding) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(stored.Width());
    c.image_height = JDIMENSION(stored.Height());
    c.input_components = coding.Grey ? 1 : 3;
    c.in_color_space = coding.Grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (!coding.Grey) {
        c.comp_info[0].h_samp_factor = coding.LumaH;
        c.comp_info[0].v_samp_factor = coding.LumaV;
    }
    c.restart_in_rows = coding.RestartRows;
    if (coding.Progressive) jpeg_simple_progression(&c);
    c.optimize_coding = coding.OptimisedTables;
    jpeg_start_compress(&c, TRUE);
    if (coding.Orientation != kOrientationUpright) {
        const QByteArray exif = QByteArray("Exif\0\0", 6) + ExifWithOrientation(coding.Orientation);
        jpeg_write_marker(&c, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          unsigned(exif.size()));
    }
    std::vector<JSAMPLE> row(std::size_t(stored.Width()) * 3);
    while (c.next_scanline < c.image_height) {
        const TColor32* line = stored.ScanLine(int(c.next_scanline));
        for (int x = 0; x < stored.Width(); ++x) {
            if (coding.Grey) {
                row[std::size_t(x)] = GreenComponent(line[x]);
                continue;
            }
            row[std::size_t(x) * 3] = RedComponent(line[x]);
            row[std::size_t(x) * 3 + 1] = GreenComponent(line[x]);
            row[std::size_t(x) * 3 + 2] = BlueComponent(line[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return jpeg;
}

// Every component's quantised coefficients, block by block, and how the blocks lie.
struct TCoefficients {
    int McuW = 0, McuH = 0;
    struct TComponent {
        int BlocksX = 0, BlocksY = 0, H = 1, V = 1;
        std::vector<std::array<JCOEF, DCTSIZE2>> Blocks;
    };
    std::vector<TComponent> Components;
};

TCoefficients ReadCoefficients(const QByteArray& jpeg) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr errors{};
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&d);
    TCoefficients out;
    out.McuW = 8 * d.max_h_samp_factor;
    out.McuH = 8 * d.max_v_samp_factor;
    for (int ci = 0; ci < d.num_components; ++ci) {
        const jpeg_component_info& info = d.comp_info[ci];
        TCoefficients::TComponent comp;
        comp.BlocksX = int(info.width_in_blocks);
        comp.BlocksY = int(info.height_in_blocks);
        comp.H = info.h_samp_factor;
        comp.V = info.v_samp_factor;
        for (int by = 0; by < comp.BlocksY; ++by) {
            JBLOCKARRAY rows = (*d.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&d),
                                                            arrays[ci], JDIMENSION(by), 1, FALSE);
            for (int bx = 0; bx < comp.BlocksX; ++bx) {
                comp.Blocks.emplace_back();
                std::copy_n(rows[0][bx], DCTSIZE2, comp.Blocks.back().begin());
            }
        }
        out.Components.push_back(std::move(comp));
    }
    jpeg_destroy_decompress(&d);
    return out;
}

// The first block that differs outside the MCUs where `touched` (stored frame) is set, or an
// empty text when there is none.
std::string DifferenceOutside(const TCoefficients& a, const TCoefficients& b,
                              const TBitmap32& touched) {
    if (a.Components.size() != b.Components.size()) return "component counts differ";
    for (std::size_t ci = 0; ci < a.Components.size(); ++ci) {
        const auto& ca = a.Components[ci];
        const auto& cb = b.Components[ci];
        for (int by = 0; by < ca.BlocksY; ++by)
            for (int bx = 0; bx < ca.BlocksX; ++bx) {
                const std::size_t i = std::size_t(by) * std::size_t(ca.BlocksX) + std::size_t(bx);
                if (ca.Blocks[i] == cb.Blocks[i]) continue;
                const int mx = bx / ca.H, my = by / ca.V;
                bool inside = false;
                for (int y = my * a.McuH; y < (my + 1) * a.McuH && y < touched.Height(); ++y)
                    for (int x = mx * a.McuW; x < (mx + 1) * a.McuW && x < touched.Width(); ++x)
                        inside = inside || touched.Pixel(x, y) != clBlack32;
                if (!inside)
                    return "component " + std::to_string(ci) + " block (" + std::to_string(bx) +
                           ", " + std::to_string(by) + ") changed outside the mark";
            }
    }
    return {};
}

TBitmap32 Logo() {
    // An opaque core, a translucent band and a transparent margin.
    TBitmap32 logo(60, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 60; ++x) {
            if (x < 4 || y < 4 || x >= 56 || y >= 32) continue;
            logo.SetPixel(x, y, y < 20 ? Color32(250, 250, 250) : Color32(200, 20, 20, 128));
        }
    logo.DrawMode = dmBlend;
    return logo;
}

TBitmap32 Load(const QString& path) {
    TBitmap32 picture;
    QString error;
    LoadPictureToBitmap32(&picture, path, -1, -1, error);
    return picture;
}

// The photo with the mark as the full path draws it, before any encoding.
TBitmap32 IdealResult(const QString& photo, const TWaterMarkSettings& s, const TBitmap32& logo) {
    TBitmap32 canvas = Load(photo);
    TRandom random(1);
    DrawPlacement(TPlacementInput{s, logo, random}, canvas, canvas);
    return canvas;
}

// Pixels that the mark changes, white on black, turned into the stored frame.
TBitmap32 TouchedStored(const TBitmap32& photo, const TBitmap32& marked, int orientation) {
    TBitmap32 mask(photo.Width(), photo.Height());
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x)
            mask.SetPixel(x, y, photo.Pixel(x, y) == marked.Pixel(x, y) ? clBlack32 : clWhite32);
    const int inverse = orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
    ApplyOrientation(mask, inverse);
    return mask;
}

TBitmap32 Crop(const TBitmap32& picture, const QRect& r) {
    TBitmap32 out(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) out.SetPixel(x, y, picture.Pixel(r.x() + x, r.y() + y));
    return out;
}

struct TKeptCase {
    const char* Name;
    TCoding Coding;
    int WTType;
    int Corner;
    int Rotate;
    std::array<std::uint8_t, 4> Sides;
};

class KeepJpegKept : public ::testing::TestWithParam<TKeptCase> {};

TEST_P(KeepJpegKept, KeepsCoefficientsOutsideAndDrawsTheMarkAsTheFullPath) {
    const TKeptCase& c = GetParam();
    TTempFolder folder;
    // Not a whole number of MCUs either way, so the edge blocks are exercised too.
    const QString photo = folder.File(QStringLiteral("photo.jpg"));
    const QByteArray original = EncodeFixture(TexturedPhoto(203, 139), c.Coding);
    ASSERT_TRUE(WriteAll(photo, original));
    TWaterMarkSettings s;
    s.WTType = c.WTType;
    s.WTAngleType = c.Corner;
    s.WTRotate = c.Rotate;
    s.WT_Type_Linear = c.Sides;
    s.WTPaintType = true;
    s.WTSize = 30;
    s.WTBlend = 25;
    s.KeepJpegQuality = true;
    const TBitmap32 logo = Logo();

    const QString target = folder.File(QStringLiteral("kept.jpg"));
    const auto saved = MarkJpegInPlace(s, logo, photo, target);
    ASSERT_TRUE(saved.has_value()) << "the photo was sent to the full path";
    ASSERT_EQ(saved->Outcome, TSaveOutcome::Written) << saved->Error.toStdString();

    const TBitmap32 upright = Load(photo);
    const TBitmap32 ideal = IdealResult(photo, s, logo);
    const TBitmap32 touched = TouchedStored(upright, ideal, c.Coding.Orientation);
    const QByteArray kept = ReadAll(target);
    EXPECT_EQ(DifferenceOutside(ReadCoefficients(original), ReadCoefficients(kept), touched), "");

    // Upright, the result shows the mark where the full path puts it, and within the mark it
    // is about as close to the drawing as the full path's quality 80 result.
    TBitmap32 drawn;
    drawn.Assign(ideal);
    const QString fullTarget = folder.File(QStringLiteral("full.jpg"));
    ASSERT_EQ(SaveBitmap32ToFileEx(drawn, fullTarget, -1).Outcome, TSaveOutcome::Written);
    const TBitmap32 full = Load(fullTarget);
    const TBitmap32 result = Load(target);
    ASSERT_EQ(wmtest::SizeOf(result), wmtest::SizeOf(ideal));
    const QRect area = wmtest::ChangedArea(upright, ideal);
    ASSERT_FALSE(area.isEmpty());
    // Tables optimised for a small photo code few values, so its changed blocks may lose a
    // little more than the full path's own quality 80; a misplaced mark loses 15 dB and more.
    const double keptPsnr = Psnr(Crop(result, area), Crop(ideal, area));
    EXPECT_GE(keptPsnr, 30.0);
    EXPECT_GE(keptPsnr, Psnr(Crop(full, area), Crop(ideal, area)) - 1.0);
    // Over the whole photo it loses less than the full path.
    EXPECT_GT(Psnr(result, upright), Psnr(full, upright));
}

const std::array<std::uint8_t, 4> kNoSides{};
const std::array<std::uint8_t, 4> kLeftAndBottom{0, wtSideLeft, 0, wtSideBottom};

INSTANTIATE_TEST_SUITE_P(
    Layouts, KeepJpegKept,
    ::testing::Values(
        TKeptCase{"corner_420", {}, wtCorner, wtBottomRight, 0, kNoSides},
        TKeptCase{"centre_420_restarts", {2, 2, 1}, wtCentre, 1, 0, kNoSides},
        TKeptCase{"user_422_rotated", {2, 1}, wtUser, 1, 30, kNoSides},
        TKeptCase{"linear_444", {1, 1}, wtLinear, 1, 0, kLeftAndBottom},
        TKeptCase{"corner_420_turned_right",
                  {2, 2, 0, false, false, 6},
                  wtCorner,
                  wtTopLeft,
                  0,
                  kNoSides},
        TKeptCase{"corner_420_turned_left",
                  {2, 2, 0, false, false, 8},
                  wtCorner,
                  wtBottomRight,
                  0,
                  kNoSides},
        TKeptCase{"corner_420_upside_down",
                  {2, 2, 0, false, false, 3},
                  wtCorner,
                  wtTopRight,
                  0,
                  kNoSides},
        TKeptCase{
            "linear_420_transposed", {2, 2, 0, false, false, 5}, wtLinear, 1, 0, kLeftAndBottom},
        TKeptCase{"corner_420_optimised_tables",
                  {2, 2, 0, false, false, 1, true},
                  wtCorner,
                  wtBottomRight,
                  0,
                  kNoSides},
        TKeptCase{"corner_422_mirrored",
                  {2, 1, 0, false, false, 2},
                  wtCorner,
                  wtBottomLeft,
                  0,
                  kNoSides}),
    [](const auto& param) { return std::string(param.param.Name); });

// What the mode does not take goes the full way: nothing is written by it.
struct TFallbackCase {
    const char* Name;
    TCoding Coding;
    int WTType;
    bool Resize;
    const char* Target;
    bool SwitchedOn;
};

class KeepJpegFallback : public ::testing::TestWithParam<TFallbackCase> {};

TEST_P(KeepJpegFallback, LeavesThePhotoToTheFullPath) {
    const TFallbackCase& c = GetParam();
    TTempFolder folder;
    const QString photo = folder.File(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(WriteAll(photo, EncodeFixture(TexturedPhoto(64, 48), c.Coding)));
    TWaterMarkSettings s;
    s.WTType = c.WTType;
    s.WTPaintType = true;
    s.WTSize = 30;
    s.KeepJpegQuality = c.SwitchedOn;
    s.NeedResize = c.Resize;
    s.ResizeW = s.ResizeH = 32;
    const QString target = folder.File(QString::fromLatin1(c.Target));
    EXPECT_FALSE(MarkJpegInPlace(s, Logo(), photo, target).has_value());
    EXPECT_FALSE(QFile::exists(target));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepJpegFallback,
    ::testing::Values(TFallbackCase{"switched_off", {}, wtCorner, false, "r.jpg", false},
                      TFallbackCase{"progressive", {2, 2, 0, true}, wtCorner, false, "r.jpg", true},
                      TFallbackCase{"grey", {1, 1, 0, false, true}, wtCorner, false, "r.jpg", true},
                      TFallbackCase{"fill", {}, wtFill, false, "r.jpg", true},
                      TFallbackCase{"random_fill", {}, wtRandomFill, false, "r.jpg", true},
                      TFallbackCase{"resize", {}, wtCorner, true, "r.jpg", true},
                      TFallbackCase{"conversion", {}, wtCorner, false, "r.png", true}),
    [](const auto& param) { return std::string(param.param.Name); });

// Damaged and hostile files: the batch reports them exactly as without the mode.
TEST(KeepJpegDamaged, ReportsAsTheFullPath) {
    TTempFolder folder;
    const QByteArray good = EncodeFixture(TexturedPhoto(64, 48), {});
    QByteArray hugeHeader = good;
    // SOF0 height and width (after the JFIF APP0 segment) declare 65000 x 65000.
    const qsizetype sof = hugeHeader.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (int i = 0; i < 4; i += 2) {
        hugeHeader[sof + 5 + i] = char(0xFD);
        hugeHeader[sof + 6 + i] = char(0xE8);
    }
    QByteArray badTable = good;
    badTable.replace(QByteArray("\xFF\xC4", 2), QByteArray("\xFF\xC4\xFF\xFF", 4));
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"truncated", good.left(good.size() / 2)},
        {"header_only", good.left(200)},
        {"huge_header", hugeHeader},
        {"bad_table", badTable},
        {"garbage", QByteArray("\xFF\xD8\xFF") + QByteArray(500, '\x5A')},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString photo = folder.File(QString::fromLatin1(name) + QStringLiteral(".jpg"));
        ASSERT_TRUE(WriteAll(photo, bytes));
        TWaterMarkSettings s;
        s.WTPaintType = true;
        s.WTSize = 30;
        const QString fullTarget =
            folder.File(QStringLiteral("full-%1.jpg").arg(QLatin1String(name)));
        TPhotoJob job{0, photo, fullTarget, 1};
        const TPhotoReport full = ProcessPhoto(s, Logo(), job);
        s.KeepJpegQuality = true;
        job.TargetPath = folder.File(QStringLiteral("kept-%1.jpg").arg(QLatin1String(name)));
        const TPhotoReport kept = ProcessPhoto(s, Logo(), job);
        EXPECT_EQ(kept.Outcome, full.Outcome);
        EXPECT_EQ(QFile::exists(job.TargetPath), QFile::exists(fullTarget));
    }
}

// Corrupted coded data (the walk with the photo's own Huffman tables reads it first): every
// outcome is a clean one, a written file or the full path, and never a crash or a wild read.
TEST(KeepJpegDamaged, CorruptedScansAreHandledCleanly) {
    TTempFolder folder;
    const QByteArray good = EncodeFixture(TexturedPhoto(96, 64), {2, 2, 0, false, false, 1, true});
    const qsizetype scan = good.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(scan, 0);
    TWaterMarkSettings s;
    s.WTPaintType = true;
    s.WTSize = 30;
    s.WTAngleType = wtBottomRight;
    s.KeepJpegQuality = true;
    const TBitmap32 logo = Logo();
    const QString photo = folder.File(QStringLiteral("photo.jpg"));
    const QString target = folder.File(QStringLiteral("kept.jpg"));
    std::uint32_t state = 12345;  // a fixed sequence, so that a failure repeats
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes = good;
        for (int flips = 0; flips < 1 + round % 3; ++flips) {
            state = state * 1664525u + 1013904223u;
            const qsizetype at =
                scan + 14 + qsizetype(state % std::uint32_t(good.size() - scan - 16));
            bytes[at] = char(state >> 24);
        }
        if (round % 10 == 9) bytes.truncate(scan + 14 + (bytes.size() - scan) * round / 200);
        ASSERT_TRUE(WriteAll(photo, bytes));
        QFile::remove(target);
        const auto saved = MarkJpegInPlace(s, logo, photo, target);
        if (!saved) {
            EXPECT_FALSE(QFile::exists(target)) << "round " << round;
            continue;
        }
        EXPECT_EQ(saved->Outcome, TSaveOutcome::Written) << "round " << round;
        EXPECT_FALSE(Load(target).Empty()) << "round " << round;
    }
}

}  // namespace
