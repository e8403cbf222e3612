/*
 * Turns the watermark panel's list positions and fields into the job's values and checks them
 * before a batch. The index lookups map a list position to its table value, with a fallback for a
 * position outside the list. ApplyWTParam fills the job in a fixed order and returns at the first
 * failed check, with the watermark picture prepared last. ApplyPrewiewParam fills the same fields
 * but never fails: a missing picture or text falls back to the logo or the preview text. Also
 * holds the colour byte-order conversions, the adding of existing photos and the output folder's
 * creation.
 */
#include "TJobSetup.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "TWaterMarkList.h"

namespace {

template <std::size_t N>
int ItemAt(const std::array<int, N>& items, int index, int otherwise) {
    // A position outside [0, N) gives `otherwise`: SizeAt(3) is 40, while SizeAt(-1) is
    // SizeWithoutItem, 20.
    return index >= 0 && index < int(N) ? items[std::size_t(index)] : otherwise;
}

void ApplyNames(const TPanelValues& panel, TWaterMarkList& job) {
    job.OriginalFileName = panel.OriginalNames;
    job.SavePath = panel.SaveTo;
}

void ApplyTextStyle(const TPanelValues& panel, TWaterMarkList& job) {
    job.WTText_Font.Name = panel.FontName;
    if (panel.FontSize > 0) job.WTText_Size = panel.FontSize;
    // The alpha byte is forced to opaque whatever the panel's colour carries in it.
    job.WTText_Color = 0xFF000000u | panel.TextColor;
    job.WTTextSized = panel.TextSized;
    job.WTText_RenderQuality = RenderQualityAt(panel.RenderQualityIndex);
}

void ApplyOverlay(const TPanelValues& panel, TWaterMarkList& job) {
    job.WTRotate = RotateAt(panel.RotateIndex);
    job.WTType = PlacementTypeAt(panel.PageIndex);
    job.WTSize = SizeAt(panel.SizeIndex);
    job.WTBlend = BlendAt(panel.BlendIndex);
    // A corner code of 0 (no button checked) or any other code outside 1..4 leaves the job's
    // corner as it was.
    if (panel.Corner >= 1 && panel.Corner <= 4) job.WTAngleType = panel.Corner;
}

void ApplyOutput(const TOutputParams& output, TWaterMarkList& job) {
    job.SaveNewFormat = output.SaveNewFormat;
    // A conversion without a format name keeps each photo's own format.
    if (output.SaveNewFormat && !output.Format.isEmpty())
        job.SaveToFormat = QLatin1Char('.') + output.Format;
    job.NeedResize = output.NeedResize;
    job.KeepJpegQuality = output.KeepJpegQuality;
    // Without a resize, the job keeps whatever width, height and proportion it held before.
    if (output.NeedResize) {
        job.ResizeW = output.ResizeW;
        job.ResizeH = output.ResizeH;
        job.Proportional = output.Proportional;
    }
}

}  // namespace

int RenderQualityAt(int index) {
    return ItemAt(TJobTables::RenderQualities, index, 0);
}

int SizeAt(int index) {
    return ItemAt(TJobTables::SizeItems, index, TJobTables::SizeWithoutItem);
}

int BlendAt(int index) {
    return ItemAt(TJobTables::BlendItems, index, 0);
}

int RotateAt(int index) {
    return ItemAt(TJobTables::RotateItems, index, 0);
}

int PlacementTypeAt(int page) {
    // An unknown page leaves no page active: the corner placement.
    return page >= 0 && page < TJobTables::PlacementPages ? page + 1 : 0;
}

TColor32 FromWindowsColor(int color) {
    const auto c = std::uint32_t(color);
    // The low byte is red. For example, 0x00123456 gives r 0x56, g 0x34 and b 0x12, so the result
    // is 0xFF563412.
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

int ToWindowsColor(TColor32 color) {
    // The inverse of FromWindowsColor, with the alpha dropped.
    return int(std::uint32_t(RedComponent(color)) | (std::uint32_t(GreenComponent(color)) << 8) |
               (std::uint32_t(BlueComponent(color)) << 16));
}

QString ApplyWTParam(const TPanelValues& panel, const TOutputParams& output, TWaterMarkList& job) {
    ApplyNames(panel, job);
    job.WTPaintType = panel.PictureSource;
    if (panel.PictureSource) {
        // This return, like the empty-text one, leaves the names and WTPaintType already written
        // and every later field as it was before.
        if (panel.PicturePath.isEmpty() || !QFileInfo(panel.PicturePath).isFile())
            return TApplyMessages::NoPicture;
        job.DrawImgPath = panel.PicturePath;
    } else {
        // Not trimmed: a text of blanks is a text.
        if (panel.Text.isEmpty()) return TApplyMessages::NoText;
        job.DrawText = panel.Text;
        ApplyTextStyle(panel, job);
    }
    ApplyOverlay(panel, job);
    ApplyOutput(output, job);
    // Every batch pass resets the stored overwrite answer code to -1.
    job.ReplaceFiles = -1;
    // Loaded once, here: a picture that cannot be read would otherwise give results without
    // any watermark. Last, because the photos and the size decide how large it is kept.
    if (const QString reason = job.PrepareWatermark(); !reason.isEmpty())
        return TApplyMessages::BadPictureMessage(panel.PicturePath, reason);
    return {};
}

void ApplyPrewiewParam(const TPanelValues& panel, const QString& logoPicturePath,
                       TWaterMarkList& job) {
    ApplyNames(panel, job);
    job.WTPaintType = panel.PictureSource;
    if (panel.PictureSource) {
        const bool exists = !panel.PicturePath.isEmpty() && QFileInfo(panel.PicturePath).isFile();
        job.DrawImgPath = exists ? panel.PicturePath : logoPicturePath;
    } else {
        job.DrawText = panel.Text.isEmpty() ? PreviewText : panel.Text;
        ApplyTextStyle(panel, job);
    }
    ApplyOverlay(panel, job);
}

QStringList AddExistingPhotos(const QStringList& paths, TWaterMarkList& job) {
    QStringList missing;
    for (const QString& path : paths) {
        // Empty or missing paths go to the returned list in input order and add no entry.
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            missing << path;
            continue;
        }
        auto entry = std::make_unique<TWaterMark>();
        entry->ImagePath = path;
        // IDx takes the count from before this entry is appended.
        entry->IDx = job.WTCount();
        job.WaterMarks.push_back(std::move(entry));
    }
    return missing;
}

QString PrepareOutputFolder(const QString& folder) {
    if (QFileInfo(folder).isDir()) return {};
    // Whitespace-only paths are never created. The folder is checked again after mkpath, so a path
    // that names an existing file still ends in BadFolder.
    if (!folder.trimmed().isEmpty() && QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return {};
    return TApplyMessages::BadFolder;
}
