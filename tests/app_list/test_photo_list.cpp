// The photo list: its model over the job, the states of the commands and of the status text,
// the remove mark, adding on workers in list order, drops, keyboard and accessibility.

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "DlgProgress.h"
#include "TOpenImageDialog.h"
#include "TPhotoAdder.h"
#include "TPhotoCardDelegate.h"
#include "TPhotoGate.h"
#include "TPhotoList.h"
#include "TPhotoListModel.h"
#include "TPhotoListView.h"
#include "TWaterMarkList.h"

namespace {

// The thumbnails of the fake reader: fully transparent, which the card must ignore.
constexpr TColor32 kThumbnailPixel = 0x00C81E28;
// The opaque colour the first card's thumbnail centre must show on screen; cardPainting compares
// the grabbed viewport pixel against it.
const QColor kThumbnailColor(0xC8, 0x1E, 0x28);

// Result of the reader that init installs. A path containing "broken" gets a default TPhotoInfo
// with Readable left unset. Every other path, the empty one included, gets a readable 1920x1080
// photo with a 100x56 thumbnail. The reader never touches the disk, so the paths need not exist.
TPhotoInfo FakeInfo(const QString& path) {
    TPhotoInfo info;
    if (path.contains(QLatin1String("broken"))) return info;
    info.Width = 1920;
    info.Height = 1080;
    info.Readable = true;
    info.Thumbnail.SetSize(100, 56);
    info.Thumbnail.Clear(kThumbnailPixel);
    return info;
}

// Builds paths that differ only by index, for example Photos(3) gives /photos/p0.jpg,
// /photos/p1.jpg and /photos/p2.jpg. Calling it twice with the same count yields equal lists,
// which the tests use as expected values.
QStringList Photos(int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) paths << QStringLiteral("/photos/p%1.jpg").arg(i);
    return paths;
}

// Counts the times a widget is shown, and runs a probe each time.
class TShowCounter : public QObject {
public:
    // The counter does not own the widget. count starts at zero and onShow may stay empty.
    explicit TShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;
    std::function<void()> onShow;

protected:
    // Returns false so the Show event still reaches the widget. count is raised before the probe
    // runs, so onShow already sees the new count.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            ++count;
            if (onShow) onShow();
        }
        return false;
    }
};

}  // namespace

// Each slot runs between init and cleanup, so every test starts with an empty job, a newly shown
// window and list, and a gate holding no path.
class TestPhotoList : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAreTheJobsPhotos();
    void addingEnablesCommandsAndCountsPhotos();
    void cancelledDialogWritesTheCount();
    void removeThroughMark();
    void removeThroughMenu();
    void removingLastPhotoKeepsSaveCommands();
    void clearingKeepsStatusText();
    void handPointerExactlyOverMark_data();
    void handPointerExactlyOverMark();
    void progressForTwoOrMoreFiles_data();
    void progressForTwoOrMoreFiles();
    void thumbnailsArriveInOrderWhileLoopRuns();
    void cancelKeepsWhatArrived();
    void projectPhotosSkipMissingFiles();
    void dropAddsFilesAndFolderPictures();
    void doubleClickBelowLastLineOpensDialog();
    void keyboard();
    void cardsAreAccessibleRows();
    void cardPainting();
    void realPhotosAndUnreadableFile();
    void openDialogFilterList();

private:
    // Adds the paths and returns once TPhotoList::AddingFinished has been emitted. This includes
    // the case where it is emitted inside AddPhotos itself.
    void AddAndWait(const QStringList& paths);
    // Returns the listed paths in row order. If a row disagrees with its job entry, it returns a
    // one-line message instead, so the failing QCOMPARE prints which row broke.
    QStringList ListedPaths() const;
    // A viewport point at the centre of the row's remove mark, as given by
    // TPhotoCardDelegate::RemoveMarkArea.
    QPoint MarkPoint(int row) const;
    QPoint CardPoint(int row) const;

    // The list works over this job, so cleanup destroys the job last.
    std::unique_ptr<TWaterMarkList> m_job;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TPhotoList> m_list;
    // Shared, because the reader lambda keeps its own copy for the worker threads.
    std::shared_ptr<TPhotoGate> m_gate;
    // Both are children of m_window, which deletes them.
    TPhotoListView* m_view = nullptr;
    TProgressForm* m_progress = nullptr;
};

void TestPhotoList::init() {
    m_job = std::make_unique<TWaterMarkList>();
    m_window = std::make_unique<QWidget>();
    // The fixed height leaves empty space below a few rows; doubleClickBelowLastLineOpensDialog
    // double-clicks at y 400 in that space.
    m_window->resize(281, 640);
    m_view = new TPhotoListView(m_window.get());
    auto* layout = new QVBoxLayout(m_window.get());
    layout->addWidget(m_view);
    m_progress = new TProgressForm(m_window.get());
    m_list = std::make_unique<TPhotoList>(*m_job, m_window.get());
    m_list->AttachView(m_view);
    m_list->SetProgressForm(m_progress);
    m_gate = std::make_shared<TPhotoGate>();
    // The reader runs on a worker. It first blocks in Pass while the test holds the path, then
    // returns FakeInfo, so a test controls when each photo's result exists.
    m_list->Adder()->SetReader([gate = m_gate](const QString& path) {
        gate->Pass(path);
        return FakeInfo(path);
    });
    m_window->show();
    // The cursor, click and painting tests need a window that is actually exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPhotoList::cleanup() {
    // Releases every path first, so no worker stays blocked in Pass while the list it reports to
    // is destroyed.
    m_gate->ReleaseAll();
    // The list goes before the window and the job it refers to.
    m_list.reset();
    m_window.reset();
    m_job.reset();
}

void TestPhotoList::AddAndWait(const QStringList& paths) {
    QSignalSpy finished(m_list.get(), &TPhotoList::AddingFinished);
    m_list->AddPhotos(paths);
    // The spy exists before AddPhotos, so a finish already emitted needs no wait. Otherwise it
    // waits for up to QSignalSpy's default timeout.
    if (finished.isEmpty()) QVERIFY(finished.wait());
}

QStringList TestPhotoList::ListedPaths() const {
    QStringList paths;
    for (int row = 0; row < m_list->Model()->rowCount(); ++row) {
        // Indexing the job by row assumes it has at least as many entries as the model has rows.
        // Each entry must carry its row as IDx and the same path as PathRole.
        const TWaterMark& entry = *m_job->WaterMarks[std::size_t(row)];
        if (entry.IDx != row ||
            entry.ImagePath != m_list->Model()->index(row).data(TPhotoListModel::PathRole))
            return {QStringLiteral("row %1 and its job entry differ").arg(row)};
        paths << entry.ImagePath;
    }
    return paths;
}

QPoint TestPhotoList::MarkPoint(int row) const {
    return TPhotoCardDelegate::RemoveMarkArea(m_view->visualRect(m_list->Model()->index(row)))
        .center();
}

QPoint TestPhotoList::CardPoint(int row) const {
    return m_view->visualRect(m_list->Model()->index(row)).center();
}

// The tester watches the model for the whole test and reports any broken model signal or index
// rule as a test failure.
void TestPhotoList::rowsAreTheJobsPhotos() {
    QAbstractItemModelTester tester(m_list->Model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    AddAndWait(Photos(4));
    QCOMPARE(ListedPaths(), Photos(4));
    // The display role is only the file name, not the full path.
    QCOMPARE(m_list->Model()->index(2).data().toString(), QStringLiteral("p2.jpg"));
    QCOMPARE(m_list->Model()->index(2).data(TPhotoListModel::SizeTextRole).toString(),
             QStringLiteral("Размер: 1920x1080"));
    // After row 1 goes, only rows 0 to 2 remain, so RemovePhoto(3) is out of range and must return
    // false without removing anything.
    QVERIFY(m_list->Model()->RemovePhoto(1));
    QVERIFY(!m_list->Model()->RemovePhoto(3));
    QCOMPARE(ListedPaths(), (QStringList{Photos(4)[0], Photos(4)[2], Photos(4)[3]}));
    // An entry added straight to the job appears only after Reload: 3 rows plus 1 gives 4.
    m_job->AddWaterMark(QStringLiteral("/elsewhere/x.jpg"), FakeInfo(QString()));
    m_list->Model()->Reload();
    QCOMPARE(m_list->Model()->rowCount(), 4);
    // Clearing the model empties the job as well.
    m_list->Model()->Clear();
    QCOMPARE(m_job->WTCount(), 0);
}

void TestPhotoList::addingEnablesCommandsAndCountsPhotos() {
    QCOMPARE(m_list->StatusText(), QStringLiteral("Добавлено изображений: 0"));
    // With no photos, all four commands start disabled.
    QVERIFY(!m_list->IsStartEnabled() && !m_list->IsClearEnabled());
    QVERIFY(!m_list->IsDeleteEnabled() && !m_list->IsSaveEnabled());
    QSignalSpy status(m_list.get(), &TPhotoList::StatusTextChanged);
    QLabel* label = m_list->CreateStatusLabel(m_window.get());
    QCOMPARE(label->text(), QStringLiteral("Добавлено изображений: 0"));
    // The same file twice gives two lines and two entries.
    AddAndWait({Photos(1)[0], Photos(1)[0]});
    QCOMPARE(ListedPaths(), (QStringList{Photos(1)[0], Photos(1)[0]}));
    // last() is the most recent status text, after both photos arrived.
    QCOMPARE(status.last().first().toString(), QStringLiteral("Добавлено изображений: 2"));
    QCOMPARE(label->text(), QStringLiteral("Добавлено изображений: 2"));
    QVERIFY(m_list->IsStartEnabled() && m_list->IsClearEnabled() && m_list->IsSaveEnabled());
    // Adding selects no line, so remove stays off.
    QVERIFY(!m_list->IsDeleteEnabled());
}

void TestPhotoList::cancelledDialogWritesTheCount() {
    AddAndWait(Photos(2));
    // A chooser returning no paths acts as a cancelled dialog.
    m_list->SetFileChooser([] { return QStringList(); });
    QSignalSpy status(m_list.get(), &TPhotoList::StatusTextChanged);
    m_list->BtnOpenImageClick();
    // Cancelling still emits the status text exactly once, with the unchanged count of 2.
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.last().first().toString(), QStringLiteral("Добавлено изображений: 2"));
    QCOMPARE(m_list->Model()->rowCount(), 2);
}

// A left click on row 2's mark removes p2 without selecting anything. It requests no preview, asks
// for the placeholder once, and leaves remove disabled.
void TestPhotoList::removeThroughMark() {
    AddAndWait(Photos(5));
    QSignalSpy placeholder(m_list.get(), &TPhotoList::PlaceholderRequested);
    QSignalSpy preview(m_list.get(), &TPhotoList::PreviewRequested);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, MarkPoint(2));
    QCOMPARE(ListedPaths(),
             (QStringList{QStringLiteral("/photos/p0.jpg"), QStringLiteral("/photos/p1.jpg"),
                          QStringLiteral("/photos/p3.jpg"), QStringLiteral("/photos/p4.jpg")}));
    QCOMPARE(m_list->SelectedRow(), -1);
    QCOMPARE(m_list->StatusText(), QStringLiteral("Добавлено изображений: 4"));
    QCOMPARE(placeholder.count(), 1);
    QCOMPARE(preview.count(), 0);
    QVERIFY(!m_list->IsDeleteEnabled());
    QCOMPARE(m_view->viewport()->cursor().shape(), Qt::ArrowCursor);
}

void TestPhotoList::removeThroughMenu() {
    AddAndWait(Photos(3));
    QSignalSpy preview(m_list.get(), &TPhotoList::PreviewRequested);
    // A click on the card body selects row 1, requests its preview and enables remove.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, CardPoint(1));
    QCOMPARE(preview.count(), 1);
    QVERIFY(m_list->IsDeleteEnabled());

    QSignalSpy placeholder(m_list.get(), &TPhotoList::PlaceholderRequested);
    QSignalSpy deleteState(m_list.get(), &TPhotoList::DeleteCommandEnabled);
    // Removing through the command, unlike through the mark, keeps remove enabled without a
    // DeleteCommandEnabled emission and asks for no placeholder.
    m_list->MainItemDeleteImageClick();
    QCOMPARE(ListedPaths(),
             (QStringList{QStringLiteral("/photos/p0.jpg"), QStringLiteral("/photos/p2.jpg")}));
    QVERIFY(m_list->IsDeleteEnabled());
    QCOMPARE(deleteState.count(), 0);
    QCOMPARE(placeholder.count(), 0);

    // Again, with no line selected: nothing at all.
    QSignalSpy status(m_list.get(), &TPhotoList::StatusTextChanged);
    // The selection went with the removed row, so this call must change neither the rows nor the
    // status.
    m_list->MainItemDeleteImageClick();
    QCOMPARE(m_list->Model()->rowCount(), 2);
    QCOMPARE(status.count(), 0);
    // A click on a mark with no line selected does nothing either.
    QTest::mouseRelease(m_view->viewport(), Qt::RightButton, {}, MarkPoint(0));
    QCOMPARE(m_list->Model()->rowCount(), 2);
}

void TestPhotoList::removingLastPhotoKeepsSaveCommands() {
    AddAndWait(Photos(1));
    // Selecting through the selection model directly gives no preview, yet the remove command
    // still acts on the selected row.
    m_list->SelectionModel()->select(m_list->Model()->index(0), QItemSelectionModel::Select);
    // Removing the last photo turns Start and Clear off while Save stays on, and the count drops
    // to 0.
    m_list->MainItemDeleteImageClick();
    QCOMPARE(m_job->WTCount(), 0);
    QVERIFY(!m_list->IsStartEnabled());
    QVERIFY(!m_list->IsClearEnabled());
    QVERIFY(m_list->IsSaveEnabled());
    QCOMPARE(m_list->StatusText(), QStringLiteral("Добавлено изображений: 0"));
}

void TestPhotoList::clearingKeepsStatusText() {
    AddAndWait(Photos(3));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, CardPoint(0));
    // Clearing empties the model and the job and disables Start, Clear and remove. Save stays on
    // and the status text still reports the 3 photos added.
    m_list->BtnClearImageListClick();
    QCOMPARE(m_list->Model()->rowCount(), 0);
    QCOMPARE(m_job->WTCount(), 0);
    QVERIFY(!m_list->IsStartEnabled());
    QVERIFY(!m_list->IsClearEnabled());
    QVERIFY(!m_list->IsDeleteEnabled());
    QVERIFY(m_list->IsSaveEnabled());
    QCOMPARE(m_list->StatusText(), QStringLiteral("Добавлено изображений: 3"));
}

// The corner rows pin the mark to x from R-27 to R-9 and y from T+1 to T+19, both inclusive, so 19
// by 19 pixels. Each false row sits one pixel outside one side: -28, -8, 0 and 20.
void TestPhotoList::handPointerExactlyOverMark_data() {
    // Offsets from the line's right edge R (exclusive) and top T.
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<int>("fromTop");
    QTest::addColumn<bool>("hand");
    QTest::newRow("top left corner") << -27 << 1 << true;
    QTest::newRow("bottom right corner") << -9 << 19 << true;
    QTest::newRow("top right corner") << -9 << 1 << true;
    QTest::newRow("bottom left corner") << -27 << 19 << true;
    QTest::newRow("left of it") << -28 << 10 << false;
    QTest::newRow("right of it") << -8 << 10 << false;
    QTest::newRow("above it") << -18 << 0 << false;
    QTest::newRow("below it") << -18 << 20 << false;
}

void TestPhotoList::handPointerExactlyOverMark() {
    QFETCH(int, fromRight);
    QFETCH(int, fromTop);
    QFETCH(bool, hand);
    AddAndWait(Photos(3));
    const QRect line = m_view->visualRect(m_list->Model()->index(1));
    // left plus width is R, one past line.right(). For example, a line with left 0 and width 250
    // puts fromRight -27 at x 223.
    const QPoint at(line.left() + line.width() + fromRight, line.top() + fromTop);
    // Starting over card 0's centre with an arrow makes each data row begin from the same cursor,
    // so a stale hand cannot pass a false row.
    QTest::mouseMove(m_view->viewport(), CardPoint(0));
    QTRY_COMPARE(m_view->viewport()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(m_view->viewport(), at);
    QTRY_COMPARE(m_view->viewport()->cursor().shape(),
                 hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, at);
    // A click at a hand point removes row 1, 3 rows to 2; anywhere else the rows stay at 3.
    QCOMPARE(m_list->Model()->rowCount(), hand ? 2 : 3);
}

void TestPhotoList::progressForTwoOrMoreFiles_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QList<int>>("positions");
    // A single file never shows the progress form. Two files show it once and move the bar to 1
    // and then 2.
    QTest::newRow("one file") << 1 << 0 << QList<int>{};
    QTest::newRow("two files") << 2 << 1 << QList<int>{1, 2};
}

void TestPhotoList::progressForTwoOrMoreFiles() {
    QFETCH(int, count);
    QFETCH(int, shown);
    QFETCH(QList<int>, positions);
    TShowCounter shows(m_progress);
    QList<int> seen;
    connect(m_progress->ProgressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        // Only values above zero are recorded, so resets of the bar to 0 do not appear in seen.
        if (value > 0) seen << value;
    });
    AddAndWait(Photos(count));
    QCOMPARE(shows.count, shown);
    QCOMPARE(seen, positions);
    // The bar's maximum is the number of files, checked only when the form was shown.
    if (shown) QCOMPARE(m_progress->ProgressBar()->maximum(), count);
    // After the adding finishes, the form is hidden and the window is enabled again.
    QVERIFY(!m_progress->isVisible());
    QVERIFY(m_window->isEnabled());
}

void TestPhotoList::thumbnailsArriveInOrderWhileLoopRuns() {
    const QStringList photos = Photos(3);
    for (const QString& p : photos) m_gate->Hold(p);
    // A worker for each photo, so that the last can finish while the first ones are held.
    m_list->Adder()->Pool().setMaxThreadCount(int(photos.size()));
    QSignalSpy read(m_list->Adder(), &TPhotoAdder::PhotoRead);
    QSignalSpy finished(m_list.get(), &TPhotoList::AddingFinished);
    m_list->AddPhotos(photos);
    // The window stays disabled while photos are being added.
    QVERIFY(!m_window->isEnabled());

    m_gate->Release(photos[2]);
    QVERIFY(read.wait());
    // The first argument of PhotoRead is the photo's index in the added list. p2 is read, yet no
    // row appears, because rows are inserted in list order.
    QCOMPARE(read.last().first().toInt(), 2);
    QCOMPARE(m_list->Model()->rowCount(), 0);

    // The first photos are still being read, and the event loop goes on.
    QTimer ticker;
    QSignalSpy ticks(&ticker, &QTimer::timeout);
    ticker.start(1);
    // A timer tick proves the event loop keeps running while two workers are blocked.
    QVERIFY(ticks.wait());

    QSignalSpy inserted(m_list->Model(), &QAbstractItemModel::rowsInserted);
    m_gate->Release(photos[0]);
    // Releasing p0 inserts only p0; p1 is still held, so the already read p2 must wait behind it.
    QVERIFY(inserted.wait());
    QCOMPARE(ListedPaths(), QStringList{photos[0]});
    m_gate->Release(photos[1]);
    QVERIFY(finished.wait());
    QCOMPARE(ListedPaths(), photos);
    QVERIFY(m_window->isEnabled());
}

void TestPhotoList::cancelKeepsWhatArrived() {
    const QStringList photos = Photos(4);
    // p0 is not held, so exactly one row arrives before the cancel.
    for (int i = 1; i < photos.size(); ++i) m_gate->Hold(photos[i]);
    QSignalSpy finished(m_list.get(), &TPhotoList::AddingFinished);
    m_list->AddPhotos(photos);
    QTRY_COMPARE(m_list->Model()->rowCount(), 1);
    QVERIFY(m_progress->CancelBtn()->isVisible());
    QTest::mouseClick(m_progress->CancelBtn(), Qt::LeftButton);
    // The cancel emits AddingFinished at once, inside the click, and hides the form.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!m_progress->isVisible());
    QVERIFY(m_window->isEnabled());

    // Photos read after the cancel are dropped.
    m_gate->ReleaseAll();
    // Releasing the workers and waiting for the pool lets every late read complete.
    // sendPostedEvents then handles any result queued to this thread, so a late row would show up
    // in the check below.
    m_list->Adder()->Pool().waitForDone();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ListedPaths(), QStringList{photos[0]});
    QCOMPARE(m_list->StatusText(), QStringLiteral("Добавлено изображений: 1"));
    QVERIFY(m_list->IsStartEnabled());
}

void TestPhotoList::projectPhotosSkipMissingFiles() {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.jpg"));
    const QString c = dir.filePath(QStringLiteral("c.jpg"));
    // Only a.jpg and c.jpg are created, both empty. b.jpg never exists.
    for (const QString& path : {a, c}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    AddAndWait(Photos(2));
    TShowCounter shows(m_progress);
    bool stopShown = true;
    // isVisibleTo asks whether the Cancel button is visible within the form itself, which can be
    // answered at the moment the form is shown.
    shows.onShow = [&] { stopShown = m_progress->CancelBtn()->isVisibleTo(m_progress); };
    bool barMoved = false;
    connect(m_progress->ProgressBar(), &QProgressBar::valueChanged, this,
            [&](int value) { barMoved = barMoved || value > 0; });
    QSignalSpy finished(m_list.get(), &TPhotoList::AddingFinished);
    // The reader from init reports every path here as readable, so b.jpg is left out by the list
    // itself. The earlier two rows are replaced, giving exactly a and c with a count of 2.
    m_list->LoadProjectPhotos({a, dir.filePath(QStringLiteral("b.jpg")), c}, true);
    QVERIFY(finished.wait());
    QCOMPARE(shows.count, 1);
    QVERIFY(!stopShown);
    // Loading these photos shows the form once, without Cancel, and never moves the bar above
    // zero.
    QVERIFY(!barMoved);
    QCOMPARE(ListedPaths(), (QStringList{a, c}));
    QCOMPARE(m_list->StatusText(), QStringLiteral("Добавлено изображений: 2"));
    QVERIFY(m_list->IsStartEnabled() && m_list->IsSaveEnabled());
}

void TestPhotoList::dropAddsFilesAndFolderPictures() {
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("folder/sub")));
    QVERIFY(root.mkpath(QStringLiteral("other")));
    for (const char* name : {"folder/img10.jpg", "folder/b.PNG", "folder/img2.jpg",
                             "folder/notes.txt", "folder/sub/d.jpg", "other/loose.bmp"}) {
        QFile file(root.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    // A drag of a remote URL must be refused at drag enter.
    QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(root.filePath(QStringLiteral("folder"))),
                  QUrl::fromLocalFile(root.filePath(QStringLiteral("other/loose.bmp")))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QSignalSpy finished(m_list.get(), &TPhotoList::AddingFinished);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &drop);
    QVERIFY(finished.wait());
    QStringList names;
    for (const QString& path : ListedPaths()) names << QFileInfo(path).fileName();
    // A dropped folder adds only its own pictures, in natural order: img2 before img10, and the
    // uppercase .PNG accepted. notes.txt and sub/d.jpg are not taken. The separately dropped file
    // follows the folder's contents.
    QCOMPARE(names, (QStringList{QStringLiteral("b.PNG"), QStringLiteral("img2.jpg"),
                                 QStringLiteral("img10.jpg"), QStringLiteral("loose.bmp")}));
}

void TestPhotoList::doubleClickBelowLastLineOpensDialog() {
    AddAndWait(Photos(1));
    int asked = 0;
    m_list->SetFileChooser([&] {
        ++asked;
        return QStringList();
    });
    // With one row, y 400 lies below the last line. QTRY_COMPARE allows the chooser to run after
    // the double-click has returned.
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(40, 400));
    QTRY_COMPARE(asked, 1);
}

void TestPhotoList::keyboard() {
    AddAndWait(Photos(3));
    QVERIFY(m_view->focusPolicy() & Qt::TabFocus);
    m_view->setFocus();
    QSignalSpy preview(m_list.get(), &TPhotoList::PreviewRequested);
    QSignalSpy deleteState(m_list.get(), &TPhotoList::DeleteCommandEnabled);
    // The first Down selects row 0 and the second moves to row 1.
    QTest::keyClick(m_view, Qt::Key_Down);
    QTest::keyClick(m_view, Qt::Key_Down);
    QCOMPARE(m_list->SelectedRow(), 1);
    // Moving the selection neither previews nor changes the remove command.
    QCOMPARE(preview.count(), 0);
    QCOMPARE(deleteState.count(), 0);
    // Return, unlike the arrow keys, requests the preview and enables remove.
    QTest::keyClick(m_view, Qt::Key_Return);
    QCOMPARE(preview.count(), 1);
    QVERIFY(m_list->IsDeleteEnabled());
    // Delete removes the selected p1 and leaves no row selected.
    QTest::keyClick(m_view, Qt::Key_Delete);
    QCOMPARE(ListedPaths(),
             (QStringList{QStringLiteral("/photos/p0.jpg"), QStringLiteral("/photos/p2.jpg")}));
    QCOMPARE(m_list->SelectedRow(), -1);
}

void TestPhotoList::cardsAreAccessibleRows() {
    AddAndWait(Photos(3));
    m_list->SelectionModel()->select(m_list->Model()->index(1), QItemSelectionModel::Select);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(m_view);
    QVERIFY(list);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Список изображений"));
    QStringList names;
    QList<bool> selected;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        // Children other than list items are skipped, so only the cards are counted.
        if (!child || child->role() != QAccessible::ListItem) continue;
        names << child->text(QAccessible::Name);
        selected << child->state().selected;
    }
    QCOMPARE(names, (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p1.jpg"),
                                 QStringLiteral("p2.jpg")}));
    // Each card's accessible state follows the selection model: only row 1 is selected.
    QCOMPARE(selected, (QList<bool>{false, true, false}));
}

void TestPhotoList::cardPainting() {
    AddAndWait(Photos(2));
    m_list->SelectionModel()->select(m_list->Model()->index(0), QItemSelectionModel::Select);
    m_window->setFocus();
    const QImage shot = m_view->viewport()->grab().toImage();
    const QRect first = m_view->visualRect(m_list->Model()->index(0));
    const QRect second = m_view->visualRect(m_list->Model()->index(1));
    const auto g0 =
        TPhotoCardDelegate::Geometry(first, TPhotoCardDelegate::DetailFont(m_view->font()));
    const auto g1 =
        TPhotoCardDelegate::Geometry(second, TPhotoCardDelegate::DetailFont(m_view->font()));
    // All samples are taken 60 pixels below the card's top edge.
    const int midY = g0.Card.top() + 60;
    // x 2 lies outside the cards and shows the view's base colour.
    QCOMPARE(shot.pixelColor(2, midY), m_view->palette().color(QPalette::Base));
    // The selected first card has a red left column and a light grey pixel just inside it. The
    // unselected second card is white at that spot.
    QCOMPARE(shot.pixelColor(g0.Card.left(), midY), QColor(255, 0, 0));
    QCOMPARE(shot.pixelColor(g0.Card.left() + 1, midY), QColor(225, 225, 225));
    QCOMPARE(shot.pixelColor(g1.Card.left() + 1, g1.Card.top() + 60), QColor(255, 255, 255));
    QCOMPARE(shot.pixelColor(g0.InnerBox.topLeft() + QPoint(1, 1)), QColor(62, 62, 62));
    // The thumbnail, centred and opaque although its pixels are transparent.
    QCOMPARE(shot.pixelColor(g0.InnerBox.center()), kThumbnailColor);
    const QColor mark = shot.pixelColor(g0.MarkTopLeft + QPoint(12, 5));
    // Only the mark's hue is checked, strongly red with little green, with the colour's name in
    // the failure message.
    QVERIFY2(mark.red() > 180 && mark.green() < 80, qPrintable(mark.name()));
}

void TestPhotoList::realPhotosAndUnreadableFile() {
    QTemporaryDir dir;
    const QString wide = dir.filePath(QStringLiteral("wide.jpg"));
    const QString tall = dir.filePath(QStringLiteral("tall.PNG"));
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(wide, "JPEG"));
    QVERIFY(picture.scaled(300, 900).save(tall, "PNG"));
    QFile junk(broken);
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a picture") > 0);
    junk.close();

    // This test uses the real reader on real files instead of the gate reader.
    m_list->Adder()->SetReader(&ReadPhotoInfo);
    AddAndWait({wide, tall, broken});
    const TPhotoListModel& model = *m_list->Model();
    QCOMPARE(model.index(0).data(TPhotoListModel::SizeTextRole).toString(),
             QStringLiteral("Размер: 640x480"));
    QCOMPARE(model.index(1).data(TPhotoListModel::SizeTextRole).toString(),
             QStringLiteral("Размер: 300x900"));
    QCOMPARE(model.index(1).data(TPhotoListModel::FormatTextRole).toString(),
             QStringLiteral("Формат: .PNG"));
    QCOMPARE(model.index(2).data(TPhotoListModel::SizeTextRole).toString(),
             QStringLiteral("Размер: 0x0"));
    const QImage thumbnail = model.index(1).data(Qt::DecorationRole).value<QImage>();
    // The thumbnail of the tall picture is 80 pixels high and no wider than 100.
    QCOMPARE(thumbnail.height(), 80);
    QVERIFY(thumbnail.width() <= 100);
}

void TestPhotoList::openDialogFilterList() {
    const std::vector<TFileFilter> filters = TOpenImageDialog::Filters();
    QVERIFY(filters.size() > 2);
    QCOMPARE(filters.front().Name, QStringLiteral("Все поддерживаемые форматы"));
    QCOMPARE(filters.back().Description(), QStringLiteral("Все файлы (*.*)"));
    // The first entry holds the first pattern of each format entry, and no other.
    QStringList firsts;
    // The loop skips the first entry and the last, all-files entry, collecting only the format
    // entries in between.
    for (std::size_t i = 1; i + 1 < filters.size(); ++i) firsts << filters[i].Patterns.first();
    QCOMPARE(filters.front().Patterns, firsts);
    // The first entry holds only each format's first pattern, so *.jpeg is missing there, yet
    // PicturePatterns still offers it.
    QVERIFY(!firsts.contains(QStringLiteral("*.jpeg")));
    QVERIFY(TOpenImageDialog::PicturePatterns().contains(QStringLiteral("*.jpeg")));
    // Pictures Qt's plugins read here are offered too.
    const bool svg = QImageReader::supportedImageFormats().contains("svg");
    // SVG is offered exactly when an installed Qt image plugin can read it.
    QCOMPARE(TOpenImageDialog::PicturePatterns().contains(QStringLiteral("*.svg")), svg);
}

// The test class is declared in this file, so its moc output is included here.
QTEST_MAIN(TestPhotoList)
#include "test_photo_list.moc"
