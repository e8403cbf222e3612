/*
 * Holds the job's photo list together with its watermark settings; Settings returns a
 * TWaterMarkSettings copy of this object. Batch runs, previews and the per-placement drawing calls
 * all start here. Each entry's IDx equals its position: AddWaterMark sets it to the list length,
 * and RenumberFrom restores it after a deletion. Save names join SavePath, an optional timestamped
 * prefix, and either the photo's own name or its index. PrepareWatermark loads a possibly reduced
 * watermark picture ahead of a run, and TakePreparedWatermark hands it over once, only while the
 * picture path is unchanged.
 */
#include "TWaterMarkList.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "KelvoImageUtils.h"
#include "TBatchRun.h"
#include "TPreviewRender.h"
#include "TRandom.h"
#include "TextWaterMark.h"
#include "WaterMarkPlacements.h"

namespace {

const QString& TextPictureName() {
    static const QString name = QStringLiteral("UserWTText.png");
    return name;
}

// The last component of a path, whichever separator it uses.
QString FileNameOf(const QString& path) {
    // lastIndexOf gives -1 when a separator is absent, so with neither present cut + 1 is 0 and
    // the whole path is the name. For "C:\x/b.jpg" the later '/' wins and the name is "b.jpg".
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// The extension with its dot, empty when the name has none.
QString ExtensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot);
}

// Only the last dot counts: "a.tar.gz" with ".png" gives "a.tar.png". The extension is appended as
// it stands.
QString WithExtension(const QString& fileName, const QString& extension) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

// Watermark pictures up to this many pixels are kept as they are: reading the photos' sizes
// to bound one would cost more than it saves.
constexpr std::int64_t kWatermarkPixelsKeptWhole = 16'000'000;

// Fields are not zero-padded: 9:05:03 gives "9_5_3".
QString TimeStamp(const QTime& time) {
    return QStringLiteral("%1_%2_%3").arg(time.hour()).arg(time.minute()).arg(time.second());
}

}  // namespace

TWaterMarkList::TWaterMarkList(QString dataFolder)
    : DataFolder(std::move(dataFolder)), m_clock([] { return QTime::currentTime(); }) {}

TWaterMarkList::~TWaterMarkList() = default;

void TWaterMarkList::AddWaterMark(const QString& path) {
    AddWaterMark(path, ReadPhotoInfo(path));
}

void TWaterMarkList::AddWaterMark(const QString& path, TPhotoInfo info) {
    auto entry = std::make_unique<TWaterMark>();
    entry->ImagePath = path;
    entry->Width = info.Width;
    entry->Height = info.Height;
    entry->SmallPreview = std::move(info.Thumbnail);
    // The list length before the push is the new entry's index.
    entry->IDx = WTCount();
    WaterMarks.push_back(std::move(entry));
}

void TWaterMarkList::ClearAllWT() {
    WaterMarks.clear();
}

void TWaterMarkList::DeleteArrElbyIdx(int Id) {
    // Out-of-range indexes are ignored. After the erase, the entries from Id on shift down by one
    // and are renumbered.
    if (Id < 0 || Id >= WTCount()) return;
    WaterMarks.erase(WaterMarks.begin() + Id);
    RenumberFrom(Id);
}

void TWaterMarkList::RenumberFrom(int position) {
    for (int k = position; k < WTCount(); ++k) WaterMarks[std::size_t(k)]->IDx = k;
}

QString TWaterMarkList::GetSaveFileName(int IMGNum, bool NeedNEW) const {
    if (IMGNum < 0 || IMGNum >= WTCount()) return {};
    return SaveFileNameFor(WaterMarks[std::size_t(IMGNum)]->ImagePath, IMGNum, NeedNEW);
}

QString TWaterMarkList::SaveFileNameFor(const QString& photoPath, int IMGNum, bool NeedNEW) const {
    if (SavePath.isEmpty()) return {};
    const QString photoName = FileNameOf(photoPath);
    const bool convert = SaveNewFormat && !SaveToFormat.isEmpty();

    QString base;
    // With OriginalFileName the photo's name is kept, with its extension swapped when converting.
    // Otherwise the index names the result: IMGNum 4 of "x.png" gives "4.png", or "4.jpg" when
    // SaveToFormat is ".jpg".
    if (OriginalFileName)
        base = convert ? WithExtension(photoName, SaveToFormat) : photoName;
    else
        base = QString::number(IMGNum) + (convert ? SaveToFormat : ExtensionOf(photoName));

    QString prefix;
    if (NeedNEW)
        prefix =
            QStringLiteral("copy_width_watermark_(") + TimeStamp(m_clock()) + QStringLiteral(")_");

    const QChar separator = QDir::separator();
    // A separator is added only when SavePath does not already end with the native one or '/', so
    // "/out" and "a.jpg" give "/out/a.jpg".
    const bool hasSeparator = SavePath.endsWith(separator) || SavePath.endsWith(QLatin1Char('/'));
    return SavePath + (hasSeparator ? QString() : QString(separator)) + prefix + base;
}

TSaveResult TWaterMarkList::SaveWidthParams(TBitmap32& IMGSave, const QString& NewName) const {
    return SaveResult(Settings(), IMGSave, NewName);
}

TBatchReport TWaterMarkList::Start(int IDx) {
    // -1 runs the whole list with the progress callback. A valid index runs just that photo
    // without progress, and any other value returns an empty report.
    if (IDx == -1) return TBatchRun(*this, m_progress, m_question).RunAll();
    if (IDx < 0 || IDx >= WTCount()) return {};
    return TBatchRun(*this, nullptr, m_question).RunOne(IDx);
}

bool TWaterMarkList::GenPreview(int IDx) {
    if (IDx < 0 || IDx >= WTCount() || DataFolder.isEmpty()) return false;
    // The watermark is loaded, and for text written to its file, on every call. Each preview gets
    // a fresh seed from the shared generator, so random fills differ between calls.
    const TBitmap32 watermark = LoadWatermarkSource(true);
    const TPreviewResult preview = RenderPreview(
        Settings(), watermark, WaterMarks[std::size_t(IDx)]->ImagePath, NextPhotoSeed());
    if (!preview.Ok()) return false;
    // DataFolder is joined to the file name with no separator, so it must end with one; the same
    // holds for the text picture below.
    return SaveBitmap32ToFile(&preview.Picture, DataFolder + QStringLiteral("Preview.jpg"), -1);
}

bool TWaterMarkList::PaintWTTexit(const QString& Text) const {
    TTextWatermarkStyle style{WTText_Font.Name, WTText_Size, WTText_Color, WTText_RenderQuality};
    return WriteTextPicture(RenderTextWatermark(Text, style));
}

bool TWaterMarkList::WriteTextPicture(const TBitmap32& picture) const {
    // Without a data folder the file would land in whatever the current folder is.
    if (DataFolder.isEmpty()) return false;
    return SaveBitmap32ToFile(&picture, DataFolder + TextPictureName(), -1);
}

TWaterMarkSettings TWaterMarkList::Settings() const {
    return *this;
}

TBitmap32 TWaterMarkList::LoadWatermarkSource(bool writeTextFile) const {
    TBitmap32 source = ::LoadWatermarkSource(Settings());
    // The rendered picture is used as it is: the file is only a copy for whoever wants it, so a
    // file that cannot be written never brings back an older text.
    if (!WTPaintType && writeTextFile) WriteTextPicture(source);
    return source;
}

QString TWaterMarkList::PrepareWatermark() {
    // The earlier prepared picture is dropped first, so a failed call or text mode leaves nothing
    // to take.
    m_prepared.reset();
    m_preparedPath.clear();
    if (!WTPaintType) return {};
    QSize size;
    QString error;
    if (!ReadPictureSize(DrawImgPath, size, error))
        return error.isEmpty() ? QStringLiteral("Invalid image format") : error;
    // For pictures of at most kWatermarkPixelsKeptWhole pixels the limit is an invalid size, and
    // the picture is loaded whole.
    TWatermarkPicture loaded = LoadWatermarkPicture(DrawImgPath, WatermarkPictureLimit(size));
    if (!loaded.Ok()) return loaded.Error;
    m_prepared = std::move(loaded.Picture);
    m_preparedPath = DrawImgPath;
    return {};
}

std::optional<TBitmap32> TWaterMarkList::TakePreparedWatermark() {
    // Both fields are emptied whatever the outcome, so a prepared picture is handed out at most
    // once. It is refused when the settings have since switched to text or to another picture
    // path.
    std::optional<TBitmap32> prepared = std::exchange(m_prepared, std::nullopt);
    const QString path = std::exchange(m_preparedPath, QString());
    if (!WTPaintType || path != DrawImgPath) return std::nullopt;
    return prepared;
}

QSize TWaterMarkList::WatermarkPictureLimit(QSize picture) const {
    // Example: 4000 x 4000 is exactly 16,000,000 pixels and is kept whole; 4001 x 4000 is bounded.
    if (std::int64_t(picture.width()) * picture.height() <= kWatermarkPixelsKeptWhole) return {};
    QList<QSize> photos;
    for (const auto& photo : WaterMarks) {
        QSize size(photo->Width, photo->Height);
        QString error;
        // A photo listed without reading it (tessary-cli): its header says.
        if (size.isEmpty() && !ReadPictureSize(photo->ImagePath, size, error)) continue;
        photos << size;
    }
    const QSize limit = WatermarkLimit(picture, photos, WTSize);
    // No photo of known size: a picture of this many pixels is still plenty for any box.
    if (!limit.isValid()) return picture.scaled(4000, 4000, Qt::KeepAspectRatio);
    return limit;
}

void TWaterMarkList::DrawWith(TPlacementRoutine placement, const TBitmap32& src, TBitmap32& dst) {
    // Every call takes a fresh settings copy and watermark, and draws with the shared generator,
    // so the random placements advance the program-wide sequence.
    const TWaterMarkSettings settings = Settings();
    const TBitmap32 watermark = LoadWatermarkSource(true);
    placement(TPlacementInput{settings, watermark, SharedRandom()}, src, dst);
}

void TWaterMarkList::DrawWTUgol(const TBitmap32& SrcIMG, TBitmap32& DstIMG) {
    DrawWith(DrawCornerPlacement, SrcIMG, DstIMG);
}

void TWaterMarkList::DrawWTFill(const TBitmap32& SrcIMG, TBitmap32& DstIMG) {
    DrawWith(DrawFillPlacement, SrcIMG, DstIMG);
}

void TWaterMarkList::DrawWTCenter(const TBitmap32& SrcIMG, TBitmap32& DstIMG) {
    DrawWith(DrawCentrePlacement, SrcIMG, DstIMG);
}

void TWaterMarkList::DrawWTRandomFill(const TBitmap32& SrcIMG, TBitmap32& DstIMG) {
    DrawWith(DrawRandomFillPlacement, SrcIMG, DstIMG);
}

void TWaterMarkList::DrawWTLinear(const TBitmap32& SrcIMG, TBitmap32& DstIMG) {
    DrawWith(DrawLinearPlacement, SrcIMG, DstIMG);
}

void TWaterMarkList::DrawWTUser(const TBitmap32& SrcIMG, TBitmap32& DstIMG) {
    // The user position draws with the centre routine, just as TShrinkOnLoad lays wtUser like
    // wtCentre.
    DrawWith(DrawCentrePlacement, SrcIMG, DstIMG);
}
