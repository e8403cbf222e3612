#pragma once

// The live preview's timing and threads, without widgets: every change restarts a 500 ms delay;
// when it runs out the panel is copied into the job and a snapshot of the job's values is drawn
// on a worker thread, so the window stays fluid. A newer change makes a render still running
// give up early, and a result that a newer request has overtaken is dropped. No preview starts
// while a batch runs.

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "TJobSetup.h"
#include "TPreviewRender.h"
#include "TWaterMarkSettings.h"

class TBitmap32;
class TPreviewPhotoCache;
class TWaterMarkList;

// What one render works on: copies, so the user may go on changing the panel meanwhile.
struct TPreviewRequest {
    std::uint64_t Generation = 0;
    TWaterMarkSettings Settings;
    QString PhotoPath;
    std::uint64_t Seed = 0;
    QSize FitInto;            // the preview area's size: the worker also makes the shrunk picture
    QString LogoPicturePath;  // shown when the photo cannot be drawn
};

// A finished preview: the picture at full size and, when it is larger than the preview area,
// a copy shrunk to fit it, made on the worker so the screen only has to paint.
struct TPreviewPicture {
    QImage Picture;
    QImage Fitted;
    bool Placeholder = false;  // the photo could not be drawn: the placeholder picture
    QString Warning;           // the photo is damaged: shown as far as it could be decoded
};
Q_DECLARE_METATYPE(TPreviewPicture)

class TPreviewScheduler : public QObject {
    Q_OBJECT

public:
    static constexpr int DelayMs = 500;

    // Draws a request; called on a worker thread. `shouldAbort` turns true once a newer request
    // has come.
    using TRenderFunction =
        std::function<TPreviewResult(const TPreviewRequest&, const TAbortCheck& shouldAbort)>;

    // The job is the one of the main window; the preview pass writes it on the user interface
    // thread only.
    explicit TPreviewScheduler(TWaterMarkList& job, QObject* parent = nullptr);
    ~TPreviewScheduler() override;

    // Where the panel's values and the selected photo (-1 for none) come from when the delay
    // runs out.
    void SetPanelSource(std::function<TPanelValues()> source);
    void SetSelectionSource(std::function<int()> source);
    // The placeholder picture: the watermark while no picture file is chosen, and what the
    // preview shows when the photo cannot be drawn.
    void SetLogoPicturePath(const QString& path);
    // Replaces the drawing (tests); by default the engine draws, keeping the decoded photo while
    // only the watermark's values change.
    void SetRenderFunction(TRenderFunction render);
    // The size the preview area shows pictures at; renders started later shrink for it.
    void SetFitSize(const QSize& size) { m_fitSize = size; }

    // Restarts the delay; any number of calls within 500 ms of each other cost one render.
    void StartRender();
    // The delay's end: copies the panel into the job and starts the render of the selected photo.
    void TimerPreviewRenderTimer();

    // While a batch runs no preview starts and a running one is dropped; a change made meanwhile
    // (or a delay that was running) is rendered once the batch has ended.
    void SetBatchRunning(bool running);
    bool BatchRunning() const { return m_batchRunning; }

    bool TimerActive() const { return m_timer.isActive(); }
    int RemainingTime() const { return m_timer.remainingTime(); }
    bool Rendering() const { return m_inFlight > 0; }

    // Blocks until every worker has finished (tests, shutdown).
    void WaitForWorkers();

signals:
    // The panel has been copied into the job and a render of this generation has begun.
    void renderStarted(quint64 generation);
    // The picture to show: the photo with the watermark, or the placeholder picture when the
    // photo could not be drawn. Only the newest request's result arrives.
    void previewReady(const TPreviewPicture& picture);
    // True from a render's start until no render is running any more.
    void renderRunning(bool running);

private:
    void Launch(TPreviewRequest request);
    void RunRequest(const TPreviewRequest& request);
    void Deliver(std::uint64_t generation, const TPreviewPicture& picture);
    void WritePreviewFile(std::uint64_t generation, const TBitmap32& picture);
    bool Superseded(std::uint64_t generation) const { return m_generation.load() != generation; }

    TWaterMarkList& m_job;
    QString m_dataFolder;
    std::function<TPanelValues()> m_panelSource;
    std::function<int()> m_selectionSource;
    QString m_logoPicturePath;
    TRenderFunction m_render;
    std::unique_ptr<TPreviewPhotoCache> m_photoCache;

    QSize m_fitSize;
    QTimer m_timer;
    bool m_batchRunning = false;
    bool m_pendingAfterBatch = false;
    int m_inFlight = 0;
    std::atomic<std::uint64_t> m_generation{0};
    // Serialises the writes of "Preview.jpg", so an overtaken render never writes over a newer
    // one.
    std::mutex m_fileMutex;
    // Declared last: destroyed first, after its workers have finished.
    QThreadPool m_pool;
};
