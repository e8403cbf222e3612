#include "TApplyParams.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <memory>

#include "OtherFunc.h"
#include "TWaterMarkList.h"

namespace {

// The panel's lists: the value behind each stored index.
constexpr std::array kRotations = {0, 45, 90, -45, -90};
constexpr std::array kBlends = {0, 25, 50, 75, 90};
constexpr std::array kRenderQualities = {-1, 0, 1, 2, 3, 4};
constexpr int kSizeItems = 10;        // "10" to "100" in steps of 10
constexpr int kSizeWithoutItem = 20;  // the size box shows no number: read as 20
constexpr int kPlacementPages = 5;
constexpr int kMaxFontSize = 400;  // the size spinner's range is 1 to 400

template <std::size_t N>
int ItemValue(const std::array<int, N>& items, int index, int otherwise) {
    return index >= 0 && index < int(N) ? items[std::size_t(index)] : otherwise;
}

// A Windows colour 0x00BBGGRR as an opaque TColor32 0xFFRRGGBB.
TColor32 FromWindowsColor(int color) {
    const auto c = std::uint32_t(color);
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

QString ApplySource(const TProjectData& project, TWaterMarkList& job) {
    // A project that names no source leaves the panel as it starts: picture, no file.
    const bool picture = project.WTTypeUse != 2;
    job.WTPaintType = picture;
    if (picture) {
        const QString path = project.WTTypeUse == 1 ? project.ImageFile : QString();
        if (path.isEmpty() || !QFileInfo(path).isFile()) return TApplyMessages::NoPicture;
        job.DrawImgPath = path;
        return {};
    }
    if (project.WTText.isEmpty()) return TApplyMessages::NoText;
    job.DrawText = project.WTText;
    job.WTText_Font.Name = project.WTTextFont;
    if (project.WTTextSize > 0) job.WTText_Size = std::min(project.WTTextSize, kMaxFontSize);
    job.WTText_Color = FromWindowsColor(project.WTTextColor);
    job.WTTextSized = project.WTTextSized;
    job.WTText_RenderQuality = ItemValue(kRenderQualities, project.WTTextRenderQ, 0);
    return {};
}

void ApplyOutput(const TOutputSettings& output, const TCliOptions& options, TWaterMarkList& job) {
    job.SaveNewFormat = output.NeedNewFormat;
    // A conversion without a format name keeps each photo's own format.
    if (output.NeedNewFormat && !output.NewFormat.isEmpty())
        job.SaveToFormat = QLatin1Char('.') + output.NewFormat;
    job.NeedResize = output.NeedNewSize;
    if (output.NeedNewSize) {
        job.ResizeW = ResizeSideFromText(output.ResizeW);
        job.ResizeH = ResizeSideFromText(output.ResizeH);
        job.Proportional = output.NeedNewProportional;
    }

    if (options.Format) {
        job.SaveNewFormat = true;
        job.SaveToFormat = QLatin1Char('.') + *options.Format;
    }
    if (options.Resize) {
        job.NeedResize = true;
        job.ResizeW = options.Resize->width();
        job.ResizeH = options.Resize->height();
        job.Proportional = true;
    }
    if (options.Stretch) job.Proportional = false;
}

}  // namespace

QStringList AddExistingPhotos(const QStringList& paths, TWaterMarkList& job) {
    QStringList missing;
    for (const QString& path : paths) {
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            missing << path;
            continue;
        }
        // The batch loads every photo itself; the list's thumbnail and size are not needed here.
        auto entry = std::make_unique<TWaterMark>();
        entry->ImagePath = path;
        entry->IDx = job.WTCount();
        job.WaterMarks.push_back(std::move(entry));
    }
    return missing;
}

QString ApplyProjectParams(const TProjectData& project, const TOutputSettings& output,
                           const TCliOptions& options, TWaterMarkList& job) {
    job.OriginalFileName = project.WTSaveParam;
    job.SavePath = OutputFolder(project, options);
    if (QString error = ApplySource(project, job); !error.isEmpty()) return error;

    job.WTRotate = ItemValue(kRotations, project.WTAngle, 0);
    // A page index outside the pages leaves no page active: the corner placement.
    job.WTType = project.WTType >= 0 && project.WTType < kPlacementPages ? project.WTType + 1 : 0;
    job.WTSize = project.WTSize >= 0 && project.WTSize < kSizeItems ? (project.WTSize + 1) * 10
                                                                    : kSizeWithoutItem;
    job.WTBlend = ItemValue(kBlends, project.WTTextBlend, 0);
    job.WTAngleType = options.Corner;
    job.WT_Type_Linear = options.Sides;

    ApplyOutput(output, options, job);
    job.ReplaceFiles = -1;
    return {};
}

QString OutputFolder(const TProjectData& project, const TCliOptions& options) {
    return options.OutDir.value_or(project.WTSaveTo);
}

QString PrepareOutputFolder(const QString& folder) {
    if (QFileInfo(folder).isDir()) return {};
    if (!folder.trimmed().isEmpty() && QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return {};
    return TApplyMessages::BadFolder;
}
