#include "TPreviewScheduler.h"

#include <QMetaObject>

#include "KelvoImageUtils.h"
#include "TBitmap32.h"
#include "TPreviewPhotoCache.h"
#include "TRandom.h"
#include "TWaterMarkList.h"

namespace {

// A superseded render giving up and the newest one running side by side.
constexpr int kWorkerThreads = 2;

const QString& PreviewFileName() {
    static const QString name = QStringLiteral("Preview.jpg");
    return name;
}

bool Opaque(const TBitmap32& bitmap) {
    const TColor32* pixel = bitmap.Bits();
    const TColor32* end = pixel + std::size_t(bitmap.Width()) * std::size_t(bitmap.Height());
    TColor32 all = 0xFF000000u;
    for (; pixel != end; ++pixel) all &= *pixel;
    return (all & 0xFF000000u) == 0xFF000000u;
}

// A QImage over the rendered bitmap's own pixels, keeping the bitmap alive: a photo of 24
// megapixels reaches the screen without a copy. An opaque photo is shown as RGB32, which Qt
// scales and paints without converting it first.
QImage SharedImage(std::shared_ptr<const TBitmap32> bitmap) {
    const QImage::Format format = Opaque(*bitmap) ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    auto* holder = new std::shared_ptr<const TBitmap32>(std::move(bitmap));
    const TBitmap32& b = **holder;
    return QImage(
        reinterpret_cast<const uchar*>(b.Bits()), b.Width(), b.Height(),
        qsizetype(b.Width()) * qsizetype(sizeof(TColor32)), format,
        [](void* info) { delete static_cast<std::shared_ptr<const TBitmap32>*>(info); }, holder);
}

// The picture shrunk to fit `area` with its proportions, never enlarged; null when it already
// fits (the picture itself is shown then).
QImage FittedImage(const QImage& picture, const QSize& area) {
    if (picture.isNull() || area.isEmpty()) return {};
    if (picture.width() <= area.width() && picture.height() <= area.height()) return {};
    const QSize size = picture.size().scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::uint64_t NextSeed() {
    // From the program's shared generator, so the random fill varies between previews as it
    // does between batches.
    TRandom& random = SharedRandom();
    return (std::uint64_t(random.Next()) << 32) | random.Next();
}

}  // namespace

TPreviewScheduler::TPreviewScheduler(TWaterMarkList& job, QObject* parent)
    : QObject(parent),
      m_job(job),
      m_dataFolder(job.DataFolder),
      m_photoCache(std::make_unique<TPreviewPhotoCache>()) {
    m_render = [cache = m_photoCache.get()](const TPreviewRequest& request,
                                            const TAbortCheck& abort) {
        return cache->Render(request, abort);
    };
    qRegisterMetaType<TPreviewPicture>();
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    // Never early: the delay is the user's pause.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TPreviewScheduler::TimerPreviewRenderTimer);
    m_pool.setMaxThreadCount(kWorkerThreads);
}

TPreviewScheduler::~TPreviewScheduler() {
    m_generation.fetch_add(1);
    m_pool.waitForDone();
}

void TPreviewScheduler::SetPanelSource(std::function<TPanelValues()> source) {
    m_panelSource = std::move(source);
}

void TPreviewScheduler::SetSelectionSource(std::function<int()> source) {
    m_selectionSource = std::move(source);
}

void TPreviewScheduler::SetLogoPicturePath(const QString& path) {
    m_logoPicturePath = path;
}

void TPreviewScheduler::SetRenderFunction(TRenderFunction render) {
    m_render = std::move(render);
}

void TPreviewScheduler::WaitForWorkers() {
    m_pool.waitForDone();
}

void TPreviewScheduler::StartRender() {
    // A render of older values is no longer wanted.
    m_generation.fetch_add(1);
    if (m_batchRunning) {
        m_pendingAfterBatch = true;
        return;
    }
    m_timer.stop();
    m_timer.start();
}

void TPreviewScheduler::SetBatchRunning(bool running) {
    if (running == m_batchRunning) return;
    m_batchRunning = running;
    if (running) {
        m_pendingAfterBatch = m_timer.isActive();
        m_timer.stop();
        m_generation.fetch_add(1);
        return;
    }
    if (m_pendingAfterBatch) {
        m_pendingAfterBatch = false;
        StartRender();
    }
}

void TPreviewScheduler::TimerPreviewRenderTimer() {
    m_timer.stop();
    if (m_batchRunning) {
        m_pendingAfterBatch = true;
        return;
    }
    const int selected = m_selectionSource ? m_selectionSource() : -1;
    if (selected < 0 || selected >= m_job.WTCount()) return;

    if (m_panelSource) ApplyPrewiewParam(m_panelSource(), m_logoPicturePath, m_job);
    TPreviewRequest request;
    request.Generation = m_generation.fetch_add(1) + 1;
    request.Settings = m_job.Settings();
    request.PhotoPath = m_job.WaterMarks[std::size_t(selected)]->ImagePath;
    request.Seed = NextSeed();
    request.FitInto = m_fitSize;
    request.LogoPicturePath = m_logoPicturePath;
    Launch(std::move(request));
}

void TPreviewScheduler::Launch(TPreviewRequest request) {
    if (m_inFlight++ == 0) emit renderRunning(true);
    emit renderStarted(request.Generation);
    m_pool.start([this, request = std::move(request)] { RunRequest(request); });
}

void TPreviewScheduler::RunRequest(const TPreviewRequest& request) {
    const std::uint64_t generation = request.Generation;
    const TAbortCheck abort = [this, generation] { return Superseded(generation); };
    TPreviewResult result = m_render(request, abort);

    TPreviewPicture shown;
    std::shared_ptr<const TBitmap32> picture;
    if (!result.Aborted && !Superseded(generation)) {
        if (result.Ok()) {
            picture = std::make_shared<TBitmap32>(std::move(result.Picture));
            shown.Picture = SharedImage(picture);
            shown.Warning = result.Warning;
        } else {
            // The photo could not be drawn: the placeholder picture; when that cannot be read
            // either, the preview keeps what it shows.
            shown.Picture = QImage(request.LogoPicturePath);
            shown.Placeholder = true;
        }
        if (!Superseded(generation)) shown.Fitted = FittedImage(shown.Picture, request.FitInto);
    }
    QMetaObject::invokeMethod(
        this, [this, generation, shown] { Deliver(generation, shown); }, Qt::QueuedConnection);
    // After the picture is on its way: the file is for whoever wants it, the screen does not
    // wait for the encoder.
    if (picture) WritePreviewFile(generation, *picture);
}

void TPreviewScheduler::Deliver(std::uint64_t generation, const TPreviewPicture& picture) {
    if (!Superseded(generation) && !picture.Picture.isNull()) emit previewReady(picture);
    if (--m_inFlight == 0) emit renderRunning(false);
}

void TPreviewScheduler::WritePreviewFile(std::uint64_t generation, const TBitmap32& picture) {
    if (m_dataFolder.isEmpty()) return;
    std::lock_guard lock(m_fileMutex);
    if (Superseded(generation)) return;
    SaveBitmap32ToFile(&picture, m_dataFolder + PreviewFileName(), -1);
}
