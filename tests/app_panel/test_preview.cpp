// The live preview's scheduling: one render per pause, nothing without a selected photo, a
// superseded render never reaching the screen, the preview pass's placeholders, the pixels of
// the engine's render, and no preview during a batch.

#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "PanelTestSupport.h"
#include "TJobSetup.h"
#include "TPreviewArea.h"
#include "TPreviewRender.h"
#include "TPreviewScheduler.h"
#include "TQImageBridge.h"
#include "TWaterMarkControls.h"
#include "TWaterMarkList.h"
#include "TWaterMarkPanel.h"
#include "TestFiles.h"

using panel_test::FirstDifference;

namespace {

// A 4 by 3 bitmap in one colour. It is cheap to make, and its colour shows which render produced a
// picture.
TBitmap32 Plain(TColor32 color) {
    TBitmap32 bitmap(4, 3);
    bitmap.Clear(color);
    return bitmap;
}

// A render that draws nothing real: a small picture in one colour.
TPreviewScheduler::TRenderFunction PlainRender(std::atomic<int>* calls = nullptr) {
    // Ignores the request and the abort check. The call counter is atomic because renders run on
    // worker threads, while the test reads the count from the main thread.
    return [calls](const TPreviewRequest&, const TAbortCheck&) {
        if (calls) ++*calls;
        TPreviewResult result;
        result.Picture = Plain(0xFF00FF00u);
        return result;
    };
}

// previewReady carries the shown picture as its first argument.
TPreviewPicture Shown(const QList<QVariant>& signalArguments) {
    return signalArguments.at(0).value<TPreviewPicture>();
}

}  // namespace

// init builds a temporary folder with a "data" subfolder, a 96 by 64 gradient photo and a red 16
// by 8 logo, and a job holding that one photo. The scheduler reads m_values and m_selected through
// lambdas, so a test changes them directly between renders.
class TestPreviewScheduler : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void twoChangesInAPauseGiveOneRender();
    void noSelectedPhotoChangesNothing();
    void supersededRenderNeverReachesTheScreen();
    void previewPassPlaceholders_data();
    void previewPassPlaceholders();
    void drawsWhatTheEngineDraws_data();
    void drawsWhatTheEngineDraws();
    void unreadablePhotoShowsThePlaceholder();
    void noPreviewDuringABatch();
    void panelChangeReachesThePreviewArea();
    void damagedPhotoIsShownWithANotice();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_photo;
    QString m_logo;
    TPanelValues m_values;
    // Index of the selected photo. The job holds a single photo, so 0 is the only valid index
    // unless a test adds more.
    int m_selected = 0;
    std::unique_ptr<TWaterMarkList> m_job;
    std::unique_ptr<TPreviewScheduler> m_scheduler;
};

void TestPreviewScheduler::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    dir.mkpath(QStringLiteral("data"));
    m_photo = panel_test::MakeGradientPhoto(dir, QStringLiteral("photo.png"), 96, 64);
    m_logo = panel_test::MakePicture(dir, QStringLiteral("logotext.png"), 16, 8, Qt::red);
    QVERIFY(!m_photo.isEmpty() && !m_logo.isEmpty());

    m_values = TPanelValues{};
    m_selected = 0;
    // The data folder path ends in '/' because DataFolder is later joined directly with
    // "Preview.jpg".
    m_job =
        std::make_unique<TWaterMarkList>(dir.filePath(QStringLiteral("data")) + QLatin1Char('/'));
    m_job->AddWaterMark(m_photo);
    m_scheduler = std::make_unique<TPreviewScheduler>(*m_job);
    m_scheduler->SetPanelSource([this] { return m_values; });
    m_scheduler->SetSelectionSource([this] { return m_selected; });
    m_scheduler->SetLogoPicturePath(m_logo);
}

// The scheduler goes first because it was built on a reference to the job. The folder goes last
// because the job's files live in it.
void TestPreviewScheduler::cleanup() {
    m_scheduler.reset();
    m_job.reset();
    m_dir.reset();
}

// The first StartRender arms the timer, and no render may start within 300 ms. If the wait itself
// ran to within 20 ms of DelayMs, it may have overlapped the delay, so the attempt is retried, up
// to three times. Otherwise the second StartRender must restart the delay, and only one render may
// follow.
void TestPreviewScheduler::twoChangesInAPauseGiveOneRender() {
    std::atomic<int> calls = 0;
    m_scheduler->SetRenderFunction(PlainRender(&calls));
    QSignalSpy started(m_scheduler.get(), &TPreviewScheduler::renderStarted);

    // The second change comes 300 ms after the first. A machine so busy that the test itself
    // stalled past the delay proves nothing either way: try again.
    bool judged = false;
    for (int attempt = 0; attempt < 3 && !judged; ++attempt) {
        // Lets any render from an earlier attempt finish before the counters are reset, so it
        // cannot be counted twice.
        m_scheduler->WaitForWorkers();
        started.clear();
        calls = 0;
        m_scheduler->StartRender();
        QElapsedTimer sinceFirst;
        sinceFirst.start();
        const bool renderedEarly = started.wait(300);
        if (sinceFirst.elapsed() >= TPreviewScheduler::DelayMs - 20) continue;
        QVERIFY(!renderedEarly);
        m_scheduler->StartRender();
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        QVERIFY(started.wait(5000));
        QVERIFY2(sinceSecond.elapsed() >= TPreviewScheduler::DelayMs - 10,
                 qPrintable(QString::number(sinceSecond.elapsed())));
        judged = true;
    }
    QVERIFY(judged);
    QCOMPARE(started.count(), 1);
    QVERIFY(!m_scheduler->TimerActive());
    m_scheduler->WaitForWorkers();
    QCOMPARE(calls.load(), 1);
}

// Selection -1 means no photo, and 1 is past the job's only photo. Even when the timer is fired
// directly, nothing starts, and the job's WTType stays 0 although PageIndex is 3, so no pass is
// applied.
void TestPreviewScheduler::noSelectedPhotoChangesNothing() {
    m_scheduler->SetRenderFunction(PlainRender());
    m_values.PageIndex = 3;
    QSignalSpy started(m_scheduler.get(), &TPreviewScheduler::renderStarted);
    QSignalSpy running(m_scheduler.get(), &TPreviewScheduler::renderRunning);
    for (int selection : {-1, 1}) {
        m_selected = selection;
        m_scheduler->StartRender();
        m_scheduler->TimerPreviewRenderTimer();
        QVERIFY(!m_scheduler->TimerActive());
    }
    QCOMPARE(started.count(), 0);
    QCOMPARE(running.count(), 0);
    QCOMPARE(m_job->WTType, 0);
}

// The render tells the two requests apart by WTSize: size index 0 gives 10 and 9 gives 100. The
// first render blocks on the semaphore until the second has been shown. Once released, it sees
// abort() return true, and its red picture is dropped, so the screen shows only the blue one.
void TestPreviewScheduler::supersededRenderNeverReachesTheScreen() {
    QSemaphore releaseFirst;
    std::atomic<bool> firstAskedToStop = false;
    m_scheduler->SetRenderFunction([&](const TPreviewRequest& request, const TAbortCheck& abort) {
        TPreviewResult result;
        const bool first = request.Settings.WTSize == 10;
        if (first) {
            releaseFirst.acquire();
            firstAskedToStop = abort();
        }
        // Even a render that ignores the request to stop is dropped.
        result.Picture = Plain(first ? 0xFFFF0000u : 0xFF0000FFu);
        return result;
    });
    QSignalSpy started(m_scheduler.get(), &TPreviewScheduler::renderStarted);
    QSignalSpy ready(m_scheduler.get(), &TPreviewScheduler::previewReady);
    QSignalSpy running(m_scheduler.get(), &TPreviewScheduler::renderRunning);

    m_values.SizeIndex = 0;
    // Firing the timer slot directly starts a render without waiting for the delay.
    m_scheduler->TimerPreviewRenderTimer();
    m_values.SizeIndex = 9;
    m_scheduler->StartRender();
    m_scheduler->TimerPreviewRenderTimer();
    QCOMPARE(started.count(), 2);
    QVERIFY(ready.wait(5000));
    releaseFirst.release();
    QTRY_VERIFY(!m_scheduler->Rendering());

    QCOMPARE(ready.count(), 1);
    QCOMPARE(Shown(ready.first()).Picture.pixel(0, 0), 0xFF0000FFu);
    QVERIFY(firstAskedToStop.load());
    // renderRunning fires only twice, true when work begins and false when all of it ends, even
    // though two renders overlap.
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.first().at(0).toBool(), true);
    QCOMPARE(running.last().at(0).toBool(), false);
}

// {dir}, {logo} and {logo2} are expanded per row. An empty or missing picture path draws the logo,
// and empty text draws "Tessary".
void TestPreviewScheduler::previewPassPlaceholders_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("no picture chosen: the logo") << true << ""
                                                 << ""
                                                 << "{logo}";
    QTest::newRow("missing picture: the logo") << true << "{dir}/gone.png"
                                               << ""
                                               << "{logo}";
    QTest::newRow("picture") << true << "{logo2}"
                             << ""
                             << "{logo2}";
    QTest::newRow("empty text: Tessary") << false << ""
                                         << ""
                                         << "Tessary";
    QTest::newRow("text") << false << ""
                          << "Фото"
                          << "Фото";
}

// Captures the settings handed to the render. Both those settings and the job's own fields must
// hold the expanded placeholder.
void TestPreviewScheduler::previewPassPlaceholders() {
    QFETCH(bool, picture);
    QFETCH(QString, path);
    QFETCH(QString, text);
    QFETCH(QString, drawn);
    const QDir dir(m_dir->path());
    const QString logo2 = panel_test::MakePicture(dir, QStringLiteral("mine.png"), 8, 8, Qt::blue);
    const auto expand = [&](QString s) {
        return s.replace(QStringLiteral("{logo2}"), logo2)
            .replace(QStringLiteral("{logo}"), m_logo)
            .replace(QStringLiteral("{dir}"), m_dir->path());
    };
    TWaterMarkSettings seen;
    m_scheduler->SetRenderFunction([&](const TPreviewRequest& request, const TAbortCheck&) {
        seen = request.Settings;
        return TPreviewResult{Plain(0xFF000000u), {}, false};
    });
    m_values.PictureSource = picture;
    m_values.PicturePath = expand(path);
    m_values.Text = text;
    QSignalSpy ready(m_scheduler.get(), &TPreviewScheduler::previewReady);
    m_scheduler->TimerPreviewRenderTimer();
    QVERIFY(ready.wait(5000));

    QCOMPARE(seen.WTPaintType, picture);
    QCOMPARE(picture ? seen.DrawImgPath : seen.DrawText, expand(drawn));
    // The render works on a copy of what the pass wrote into the job.
    QCOMPARE(picture ? m_job->DrawImgPath : m_job->DrawText, expand(drawn));
}

void TestPreviewScheduler::drawsWhatTheEngineDraws_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("picture");
    QTest::newRow("corner, picture") << 0 << true;
    QTest::newRow("fill, picture") << 1 << true;
    QTest::newRow("centre, text") << 2 << false;
    QTest::newRow("linear, text") << 4 << false;
}

// For each page and source, the shown picture must match, pixel for pixel, RenderPreview of the
// job's settings on the photo. Fit size 48 by 48 turns the 96 by 64 photo into 48 by 32, because
// the 2:3 proportion is kept.
void TestPreviewScheduler::drawsWhatTheEngineDraws() {
    QFETCH(int, page);
    QFETCH(bool, picture);
    m_values.PageIndex = page;
    m_values.PictureSource = picture;
    m_values.PicturePath = m_logo;
    m_values.Text = QStringLiteral("Tessary");
    m_values.SizeIndex = 3;
    m_values.BlendIndex = 2;
    m_job->WT_Type_Linear = {1, 0, 3, 0};
    m_scheduler->SetFitSize(QSize(48, 48));
    QSignalSpy ready(m_scheduler.get(), &TPreviewScheduler::previewReady);

    // Twice: the second render draws on the kept photo.
    for (int pass = 0; pass < 2; ++pass) {
        m_scheduler->TimerPreviewRenderTimer();
        QVERIFY(ready.wait(10000));
        const TWaterMarkSettings settings = m_job->Settings();
        const TPreviewResult expected =
            RenderPreview(settings, LoadWatermarkSource(settings), m_photo, 0);
        QVERIFY(expected.Ok());
        const TPreviewPicture shown = Shown(ready.last());
        QVERIFY(!shown.Placeholder);
        const QString difference =
            FirstDifference(shown.Picture, Bitmap32ToQImage(expected.Picture));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Shrunk on the worker for the preview area, proportions kept.
        QCOMPARE(shown.Fitted.size(), QSize(48, 32));
    }

    // "Preview.jpg" is still written, for whoever wants the file.
    m_scheduler->WaitForWorkers();
    // The full-size preview file sits in the job's data folder and keeps the photo's 96 by 64
    // size.
    const QImage file(m_job->DataFolder + QStringLiteral("Preview.jpg"));
    QCOMPARE(file.size(), QSize(96, 64));
}

// A file whose bytes are not an image makes the preview show the logo, marked as a placeholder.
// Pointing the logo at a nonexistent file then leaves the render running and ending (two
// renderRunning signals) with no new previewReady.
void TestPreviewScheduler::unreadablePhotoShowsThePlaceholder() {
    const QString broken = QDir(m_dir->path()).filePath(QStringLiteral("broken.jpg"));
    QVERIFY(testing_tessary::WriteAll(broken, QByteArrayLiteral("not a picture")));
    m_job->ClearAllWT();
    m_job->AddWaterMark(broken);
    QSignalSpy ready(m_scheduler.get(), &TPreviewScheduler::previewReady);
    m_scheduler->TimerPreviewRenderTimer();
    QVERIFY(ready.wait(5000));
    QVERIFY(Shown(ready.last()).Placeholder);
    const QString difference = FirstDifference(Shown(ready.last()).Picture, QImage(m_logo));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Without a placeholder either, the preview keeps its picture.
    m_scheduler->SetLogoPicturePath(QDir(m_dir->path()).filePath(QStringLiteral("none.png")));
    QSignalSpy running(m_scheduler.get(), &TPreviewScheduler::renderRunning);
    m_scheduler->TimerPreviewRenderTimer();
    QTRY_VERIFY(running.count() == 2);
    QCOMPARE(ready.count(), 1);
}

// Starting a batch stops the armed timer. Neither StartRender nor a direct timer fire does
// anything during the batch, and WTType stays 0.
void TestPreviewScheduler::noPreviewDuringABatch() {
    m_scheduler->SetRenderFunction(PlainRender());
    QSignalSpy started(m_scheduler.get(), &TPreviewScheduler::renderStarted);
    m_scheduler->StartRender();
    m_scheduler->SetBatchRunning(true);
    QVERIFY(!m_scheduler->TimerActive());
    m_values.PageIndex = 2;
    m_scheduler->StartRender();
    m_scheduler->TimerPreviewRenderTimer();
    QVERIFY(!m_scheduler->TimerActive());
    QCOMPARE(started.count(), 0);
    QCOMPARE(m_job->WTType, 0);

    // The change made meanwhile is drawn once the batch is over.
    m_scheduler->SetBatchRunning(false);
    QVERIFY(m_scheduler->TimerActive());
    QVERIFY(started.wait(2000));
    // Ending the batch re-arms the timer for the change made meanwhile. The render that follows
    // applies page 2, which the job stores as WTType 3.
    QCOMPARE(m_job->WTType, 3);
}

// Uses the full set of controls. Until a photo is drawn, the area shows the 16 by 8 logo.
void TestPreviewScheduler::panelChangeReachesThePreviewArea() {
    TWaterMarkControls controls(*m_job, nullptr);
    controls.SetSelectionSource([] { return 0; });
    controls.SetLogoPicturePath(m_logo);
    TPreviewArea& area = *controls.PreviewArea();
    area.resize(60, 60);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    // The placeholder is shown until a photo is drawn.
    QCOMPARE(area.Picture().size(), QSize(16, 8));

    QSignalSpy presented(&area, &TPreviewArea::picturePresented);
    auto* size = controls.Panel()->findChild<QComboBox*>(QStringLiteral("ComboBoxWTSize"));
    size->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, so it is emitted by hand to act as the user's pick.
    // Item 4 is "50", which is what the job must then hold.
    emit size->activated(4);
    QVERIFY(presented.wait(5000));
    QCOMPARE(area.Picture().size(), QSize(96, 64));
    QCOMPARE(m_job->WTSize, 50);
    // Shrunk to the area with the photo's proportions.
    const QSize fit = area.FitSize();
    QCOMPARE(area.FittedPicture().size(), QSize(96, 64).scaled(fit, Qt::KeepAspectRatio));
    controls.Scheduler().WaitForWorkers();
}

// Encodes a 96 by 64 JPEG in memory and writes only its first half to disk. The damaged file comes
// first in the job and a sound photo second.
void TestPreviewScheduler::damagedPhotoIsShownWithANotice() {
    // A JPEG cut in half: decoded as far as it goes, and said to be damaged.
    QImage noise(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x * 2, y * 3, x ^ y));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "JPEG", 90));
    const QString damaged = QDir(m_dir->path()).filePath(QStringLiteral("half.jpg"));
    QVERIFY(testing_tessary::WriteAll(damaged, jpeg.left(jpeg.size() / 2)));
    m_job->ClearAllWT();
    m_job->AddWaterMark(damaged);
    m_job->AddWaterMark(m_photo);

    int selected = 0;
    TWaterMarkControls controls(*m_job, nullptr);
    controls.SetSelectionSource([&selected] { return selected; });
    controls.SetLogoPicturePath(m_logo);
    TPreviewArea& area = *controls.PreviewArea();
    area.resize(200, 120);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QSignalSpy presented(&area, &TPreviewArea::picturePresented);
    controls.Scheduler().TimerPreviewRenderTimer();
    QVERIFY(presented.wait(5000));
    QCOMPARE(area.Picture().size(), QSize(96, 64));
    // The notice must contain both the Russian and the English word, so it is checked for each
    // language separately.
    QVERIFY2(area.Notice().contains(QStringLiteral("повреждён")), qPrintable(area.Notice()));
    QVERIFY2(area.Notice().contains(QStringLiteral("damaged")), qPrintable(area.Notice()));

    // A sound photo clears the notice.
    selected = 1;
    controls.Scheduler().TimerPreviewRenderTimer();
    QVERIFY(presented.wait(5000));
    QVERIFY(area.Notice().isEmpty());
    controls.Scheduler().WaitForWorkers();
}

// The moc include is needed because TestPreviewScheduler is declared in this .cpp file.
QTEST_MAIN(TestPreviewScheduler)
#include "test_preview.moc"
