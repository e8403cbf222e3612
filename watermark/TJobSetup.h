#pragma once

// How the watermark panel's values become a job: the panel's lists and the value behind each
// item, the checks before a batch and their messages, the output folder's preparation. The
// window and tessary-cli both build their jobs here, so the same values give the same pixels.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "TColor32.h"

class TWaterMarkList;

namespace TJobTables {

// Placement pages, in the order of the type list; page index + 1 is the job's WTType.
inline const QStringList PlacementNames{
    QStringLiteral("Угловой"), QStringLiteral("Заполнение"), QStringLiteral("Центральный"),
    QStringLiteral("Случайное заполнение"), QStringLiteral("Линейный")};
inline constexpr int PlacementPages = 5;
inline constexpr int LinearPage = 4;

inline const QStringList RenderQualityNames{
    QStringLiteral("Авто"), QStringLiteral("Не использовать"),
    QStringLiteral("25%"),  QStringLiteral("50%"),
    QStringLiteral("75%"),  QStringLiteral("100%")};
inline constexpr std::array RenderQualities{-1, 0, 1, 2, 3, 4};
inline constexpr int StartRenderQualityIndex = 1;  // "Не использовать"

inline constexpr std::array SizeItems{10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
inline constexpr int StartSizeIndex = 1;    // "20"
inline constexpr int SizeWithoutItem = 20;  // the size box shows no number

inline constexpr std::array BlendItems{0, 25, 50, 75, 90};
inline constexpr std::array RotateItems{0, 45, 90, -45, -90};

inline constexpr int MinFontSize = 1;
inline constexpr int MaxFontSize = 400;
inline constexpr int StartFontSize = 18;
inline constexpr TColor32 StartTextColor = 0xFFFFFFFFu;  // white

// Corner codes of the four corner buttons; the panel starts at the top right.
inline constexpr int StartCorner = 2;

// Output conversions the settings offer, as the settings store keeps them; each is also the
// results' file extension.
inline const QStringList ConversionFormats{QStringLiteral("BMP"), QStringLiteral("JPEG"),
                                           QStringLiteral("PNG"), QStringLiteral("TIFF"),
                                           QStringLiteral("PSD")};
inline const QString DefaultConversionFormat = QStringLiteral("JPEG");

// The items' texts of a list of numbers, for filling a drop-down list.
template <std::size_t N>
QStringList ItemTexts(const std::array<int, N>& items) {
    QStringList texts;
    for (int item : items) texts << QString::number(item);
    return texts;
}

}  // namespace TJobTables

// The texts the window shows (and tessary-cli prints) when a job cannot start.
namespace TApplyMessages {
inline const QString Caption = QStringLiteral("Сохранение...");
inline const QString NoProject = QStringLiteral("Проект не существует...");
inline const QString NoPicture = QStringLiteral("Не указано изображение ватермарка");
inline const QString NoText = QStringLiteral("Не указан текст ватермарка");
// The picture file and the reader's reason.
inline const QString BadPicture =
    QStringLiteral("Не удалось загрузить изображение ватермарка: %1\n%2");
// The message for a watermark picture that exists but cannot be read.
inline QString BadPictureMessage(const QString& path, const QString& reason) {
    return BadPicture.arg(path, reason);
}
inline const QString BadFolder =
    QStringLiteral("По указанному пути невозможно сохранить файлы. Измените путь для продолжения");
}  // namespace TApplyMessages

// The watermark panel's state as its controls hold it: list positions, not values. An index
// outside its list stands for a list that shows no item.
struct TPanelValues {
    int PageIndex = 0;  // placement page, 0 to 4
    // Code of the checked corner button (1 top left, 2 top right, 3 bottom left, 4 bottom
    // right); 0 when none is checked.
    int Corner = TJobTables::StartCorner;
    // The linear sides' slots (top, left, right, bottom), each 0 or its side code.
    std::array<std::uint8_t, 4> Sides{};
    bool PictureSource = true;  // false: text
    QString PicturePath;
    QString Text;
    QString FontName;
    int FontSize = TJobTables::StartFontSize;  // 0 or less leaves the job's size as it was
    TColor32 TextColor = TJobTables::StartTextColor;
    bool TextSized = false;
    int RenderQualityIndex = TJobTables::StartRenderQualityIndex;
    int SizeIndex = TJobTables::StartSizeIndex;
    int BlendIndex = 0;
    int RotateIndex = 0;
    QString SaveTo;
    bool OriginalNames = false;

    bool operator==(const TPanelValues&) const = default;
};

// The output conversion and resize of a batch, as values (the settings layer reads them from
// the settings store).
struct TOutputParams {
    bool SaveNewFormat = false;
    QString Format;  // "JPEG"; empty keeps each photo's own format
    bool NeedResize = false;
    int ResizeW = 0;
    int ResizeH = 0;
    bool Proportional = false;
    bool KeepJpegQuality = false;  // JPEG results keep the photo's coded data outside the mark
};

// The value behind each list position.
int RenderQualityAt(int index);
int SizeAt(int index);
int BlendAt(int index);
int RotateAt(int index);
// The job's WTType for a placement page: page + 1, the corner placement for an unknown page.
int PlacementTypeAt(int page);

// Colours as Windows keeps them (0x00BBGGRR, in project files) and as the job does (opaque
// 0xFFRRGGBB).
TColor32 FromWindowsColor(int color);
int ToWindowsColor(TColor32 color);

// Copies the panel into the job for a batch, in the order the checks need: names and folder,
// the source (a missing picture file or an empty text ends the pass with its message), the
// overlay values, the output conversion and resize, and the overwrite question asked anew.
// Last, the watermark picture is loaded for the batch (TWaterMarkList::PrepareWatermark): one
// that cannot be read ends the pass with TApplyMessages::BadPicture, every field set.
// Returns the message when the job is not ready; empty when it is. The linear sides are not
// copied: their buttons write the job at once.
QString ApplyWTParam(const TPanelValues& panel, const TOutputParams& output, TWaterMarkList& job);

// Copies the panel into the job for a preview: never fails. A missing picture file shows the
// placeholder logo, an empty text shows "Tessary"; output conversion and resize are not used.
void ApplyPrewiewParam(const TPanelValues& panel, const QString& logoPicturePath,
                       TWaterMarkList& job);

// The text a preview shows while the panel's text is empty.
inline const QString PreviewText = QStringLiteral("Tessary");

// Appends the photos that exist, in order, without reading them (a headless run needs no
// thumbnails; the batch reads every photo itself). Returns the paths that do not exist, which
// are left out as opening a project in the window leaves them out.
QStringList AddExistingPhotos(const QStringList& paths, TWaterMarkList& job);

// Creates the output folder with its missing parents when needed. Empty when the folder is
// there; TApplyMessages::BadFolder when it neither exists nor can be created.
QString PrepareOutputFolder(const QString& folder);
