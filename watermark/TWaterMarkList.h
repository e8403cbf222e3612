#pragma once

#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "IBatchProgress.h"
#include "IOverwriteQuestion.h"
#include "KelvoImageUtils.h"
#include "TBatchReport.h"
#include "TBitmap32.h"
#include "TPhotoInfo.h"
#include "TWaterMark.h"
#include "TWaterMarkSettings.h"

struct TPlacementInput;
class TRandom;

enum TWT_Type_Linear_Fill { wt_lfCenter, wt_lf_Fill };
enum TWT_Type_Linear_Color { wt_lc_Transparent, wt_lc_Black, wt_lc_White };

// The watermark job: the photos, the watermark, how it is laid on each photo and how each
// result is written. Its fields are set by the owner before a preview or a batch.
class TWaterMarkList : public TWaterMarkSettings {
public:
    // dataFolder: the per-user folder for the working files "UserWTText.png" and "Preview.jpg",
    // ending with the path separator.
    explicit TWaterMarkList(QString dataFolder = {});
    virtual ~TWaterMarkList();
    TWaterMarkList(const TWaterMarkList&) = delete;
    TWaterMarkList& operator=(const TWaterMarkList&) = delete;

    // Photos in list order; entry k has IDx k after every operation.
    std::vector<std::unique_ptr<TWaterMark>> WaterMarks;
    bool CheckDublicate = false;
    QString SavePath;
    bool OriginalFileName = false;
    bool SaveNewFormat = false;
    QString SaveToFormat;
    // Standing answer to a name conflict: -1 ask; 1 replace all; 2 replace this photo; 3 new name
    // for all; 4 new name for this photo; 5 skip this photo; 6 skip all.
    int ReplaceFiles = -1;
    int WT_Type_USER = 0;
    int WT_Type_Random_Fill = 0;
    TWT_Type_Linear_Fill WT_Type_LinearFill = wt_lfCenter;
    TWT_Type_Linear_Color WT_Type_LinearColor = wt_lc_Transparent;
    // Folder of the working files, ending with the path separator.
    QString DataFolder;

    // Appends a photo: learns its upright size and makes its thumbnail. An unreadable photo is
    // still added, with size 0 x 0 and a transparent thumbnail.
    void AddWaterMark(const QString& path);
    // Appends a photo whose size and thumbnail were read already (ReadPhotoInfo, on a worker).
    void AddWaterMark(const QString& path, TPhotoInfo info);
    void ClearAllWT();
    int WTCount() const { return int(WaterMarks.size()); }
    // Writes the results: all photos for -1, otherwise the photo at that position. Reports what
    // happened to every photo reached.
    TBatchReport Start(int IDx);
    // Renders the photo at IDx with the current settings into DataFolder + "Preview.jpg".
    bool GenPreview(int IDx);
    // Renders the text watermark into DataFolder + "UserWTText.png"; true when written.
    bool PaintWTTexit(const QString& Text) const;
    void DrawWTUgol(const TBitmap32& SrcIMG, TBitmap32& DstIMG);
    void DrawWTFill(const TBitmap32& SrcIMG, TBitmap32& DstIMG);
    void DrawWTCenter(const TBitmap32& SrcIMG, TBitmap32& DstIMG);
    void DrawWTRandomFill(const TBitmap32& SrcIMG, TBitmap32& DstIMG);
    void DrawWTLinear(const TBitmap32& SrcIMG, TBitmap32& DstIMG);
    void DrawWTUser(const TBitmap32& SrcIMG, TBitmap32& DstIMG);
    // Removes the photo at position Id (0 to WTCount() - 1; other values are ignored).
    void DeleteArrElbyIdx(int Id);
    // Resizes IMGSave on request and writes it under NewName; nothing happens for an empty name.
    TSaveResult SaveWidthParams(TBitmap32& IMGSave, const QString& NewName) const;
    // Target path of the photo at IMGNum; with NeedNEW a time-stamped copy name. Empty when
    // SavePath is empty.
    QString GetSaveFileName(int IMGNum, bool NeedNEW) const;
    // The same for a photo path at position IMGNum, whatever the list holds now.
    QString SaveFileNameFor(const QString& photoPath, int IMGNum, bool NeedNEW) const;

    // Where the batch reports progress and asks about name conflicts; either may be null (no
    // progress; without a question a conflict skips the photo). Not owned.
    void SetBatchProgress(IBatchProgress* progress) { m_progress = progress; }
    void SetOverwriteQuestion(IOverwriteQuestion* question) { m_question = question; }
    IBatchProgress* BatchProgress() const { return m_progress; }
    IOverwriteQuestion* OverwriteQuestion() const { return m_question; }
    // The clock of the copy names' time stamps; local time unless a test sets another.
    void SetClock(std::function<QTime()> clock) { m_clock = std::move(clock); }

    // The values drawing and writing a photo read, as a copy (for a worker or a batch).
    TWaterMarkSettings Settings() const;
    // The watermark as the placements start from it: the loaded picture, or the rendered text
    // (also written to "UserWTText.png" when writeTextFile is set).
    TBitmap32 LoadWatermarkSource(bool writeTextFile) const;

    // Loads the watermark picture for the next batch, which then uses it instead of reading
    // the file again; a picture far larger than the photos' boxes is kept reduced. Nothing to do
    // for a text watermark. Empty on success; otherwise why the picture cannot be read.
    QString PrepareWatermark();
    // The picture PrepareWatermark loaded, once, while the job still names that file.
    std::optional<TBitmap32> TakePreparedWatermark();

private:
    void RenumberFrom(int position);
    bool WriteTextPicture(const TBitmap32& picture) const;
    using TPlacementRoutine = void (*)(const TPlacementInput&, const TBitmap32&, TBitmap32&);
    // Prepares the watermark (writing the text picture file in text mode) and draws with the
    // shared random generator.
    void DrawWith(TPlacementRoutine placement, const TBitmap32& src, TBitmap32& dst);

    // The size the watermark picture needs at most for the photos; invalid: its own.
    QSize WatermarkPictureLimit(QSize picture) const;

    std::optional<TBitmap32> m_prepared;
    QString m_preparedPath;
    IBatchProgress* m_progress = nullptr;
    IOverwriteQuestion* m_question = nullptr;
    std::function<QTime()> m_clock;
};
