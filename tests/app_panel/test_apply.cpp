// "Применить": the checks before a batch and their messages, the output folder made with its
// parents, the progress window's rule, one batch at a time with no preview meanwhile, and a
// project applied through the window writing the same pixels as tessary-cli.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "IBatchProgress.h"
#include "PanelTestSupport.h"
#include "TApplyCommand.h"
#include "TJobSetup.h"
#include "TPreviewScheduler.h"
#include "TProjectFile.h"
#include "TProjectPanel.h"
#include "TWaterMarkList.h"
#include "TWaterMarkPanel.h"

using panel_test::FirstDifference;

namespace {

// Records what the command asks of the progress window, and lets a test act while the batch
// waits.
class TFakeProgress : public IBatchProgress {
public:
    // Each position the command reports is appended in order, so
    // progressWindowForMoreThanTwoPhotos can count one entry per photo.
    void SetPosition(int position) override { Positions << position; }
    // Counts every pump and then runs OnPump, which lets a test press buttons or poke the preview
    // while a batch is still inside its loop.
    void ProcessMessages() override {
        ++Pumps;
        if (OnPump) OnPump();
    }
    // Always false, so no batch is ever cut short by this fake.
    bool Stop() const override { return false; }

    // Positions, Pumps and OnPump are public so the tests can read and set them directly; init
    // clears all three by assigning a fresh object.
    QList<int> Positions;
    int Pumps = 0;
    std::function<void()> OnPump;
};

// Only regular files are listed, sorted by name, so a result compares equal to a fixed
// QStringList; a folder that does not exist gives an empty list.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

// Each slot gets a new temporary folder, window, panel, job, preview scheduler and apply command
// from init, and cleanup tears them down afterwards.
class TestApplyCommand : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checksBeforeTheBatch_data();
    void checksBeforeTheBatch();
    void progressWindowForMoreThanTwoPhotos_data();
    void progressWindowForMoreThanTwoPhotos();
    void oneBatchAtATimeAndNoPreviewMeanwhile();
    void writesWhatTheCliWrites_data();
    void writesWhatTheCliWrites();

private:
    // Joins a name onto the temporary folder of the current test.
    QString Path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    void AddPhotos(int count);

    // The members are reset in cleanup in reverse order of dependency; m_panel is not owned here
    // but by m_window, its Qt parent.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_logo;
    std::unique_ptr<QWidget> m_window;
    TWaterMarkPanel* m_panel = nullptr;
    std::unique_ptr<TWaterMarkList> m_job;
    std::unique_ptr<TPreviewScheduler> m_preview;
    std::unique_ptr<TApplyCommand> m_command;
    // Unlike the other members, m_progress is not reset in cleanup; init reassigns it instead,
    // which drops the OnPump lambda that captured a previous test's locals.
    TFakeProgress m_progress;
    // m_warnings gets each warning text, and m_progressCalls gets "prepare N", "show" or "hide"
    // for each call made to the progress window.
    QStringList m_warnings;
    QStringList m_progressCalls;
};

// Runs before every test and every data row, so each row starts with an empty job, an empty "data"
// folder and a 12 x 6 half-transparent logo.
void TestApplyCommand::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir(m_dir->path()).mkpath(QStringLiteral("data"));
    m_logo = panel_test::MakePicture(QDir(m_dir->path()), QStringLiteral("logo.png"), 12, 6,
                                     QColor(200, 30, 30, 180));
    m_window = std::make_unique<QWidget>();
    m_panel = new TWaterMarkPanel(m_window.get());
    // The job's data folder is given with a trailing slash, matching how bench_preview builds its
    // job.
    m_job = std::make_unique<TWaterMarkList>(Path(QStringLiteral("data/")));
    m_panel->SetJob(m_job.get());
    m_preview = std::make_unique<TPreviewScheduler>(*m_job);
    // The command keeps the panel, job and preview it is given, so it has to be destroyed before
    // them.
    m_command = std::make_unique<TApplyCommand>(*m_panel, *m_job, *m_preview, m_window.get());
    m_progress = TFakeProgress{};
    m_warnings.clear();
    m_progressCalls.clear();
    m_command->SetBatchProgress(&m_progress);
    m_command->SetWarning([this](const QString& text) { m_warnings << text; });
    m_command->SetProgressWindow(
        {[this](int maximum) { m_progressCalls << QStringLiteral("prepare %1").arg(maximum); },
         [this] { m_progressCalls << QStringLiteral("show"); },
         [this] { m_progressCalls << QStringLiteral("hide"); }});
    // The default chooser returns an empty path, which acts like a cancelled dialog;
    // checksBeforeTheBatch installs a counting one.
    m_panel->SetFolderChooser([](const QString&) { return QString(); });
}

// The command goes first because it refers to the preview, job and panel; the temporary folder
// goes last, removing every file the test wrote.
void TestApplyCommand::cleanup() {
    m_command.reset();
    m_preview.reset();
    m_job.reset();
    m_window.reset();
    m_dir.reset();
}

// Writes count 40 x 30 gradient PNGs named photo0.png, photo1.png, … into the temporary folder
// root and adds each one to the job.
void TestApplyCommand::AddPhotos(int count) {
    for (int i = 0; i < count; ++i)
        m_job->AddWaterMark(panel_test::MakeGradientPhoto(
            QDir(m_dir->path()), QStringLiteral("photo%1.png").arg(i), 40, 30));
}

// {dir} and {logo} in any column are expanded at run time; an empty message means no warning, and
// an empty writtenTo means no output folder is expected to hold files.
void TestApplyCommand::checksBeforeTheBatch_data() {
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<QString>("chosen");   // what the folder chooser gives
    QTest::addColumn<QString>("picture");  // empty: text source
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("writtenTo");

    using O = TApplyCommand::TOutcome;
    // Spaces and a tab trim to nothing, so the chooser is asked, and it returns an empty path,
    // giving NoFolder.
    QTest::newRow("blank folder, chooser cancelled") << " \t "
                                                     << ""
                                                     << "{logo}"
                                                     << "" << int(O::NoFolder) << ""
                                                     << "";
    QTest::newRow("empty folder, chooser gives one") << ""
                                                     << "{dir}/chosen"
                                                     << "{logo}"
                                                     << "" << int(O::Ran) << ""
                                                     << "{dir}/chosen";
    QTest::newRow("missing parents are made") << "{dir}/a/b/c"
                                              << ""
                                              << "{logo}"
                                              << "" << int(O::Ran) << ""
                                              << "{dir}/a/b/c";
    // logo.png is a file, so no folder can be made below it.
    QTest::newRow("folder cannot be made")
        << "{dir}/logo.png/sub"
        << ""
        << "{logo}"
        << "" << int(O::BadFolder) << TApplyMessages::BadFolder << "";
    QTest::newRow("no watermark picture")
        << "{dir}/out"
        << ""
        << "{dir}/gone.png"
        << "" << int(O::NotReady) << TApplyMessages::NoPicture << "";
    // broken.png is a text file that the test writes; the expected message carries its path and
    // the reader's error text.
    QTest::newRow("watermark picture cannot be read")
        << "{dir}/out"
        << ""
        << "{dir}/broken.png"
        << "" << int(O::NotReady)
        << TApplyMessages::BadPictureMessage(QStringLiteral("{dir}/broken.png"),
                                             QStringLiteral("Invalid image format"))
        << "";
    // An empty picture column selects the text source, so here the text itself is empty; the next
    // row shows that three blanks already count as a text.
    QTest::newRow("empty text") << "{dir}/out"
                                << ""
                                << ""
                                << "" << int(O::NotReady) << TApplyMessages::NoText << "";
    QTest::newRow("text of blanks is a text") << "{dir}/out"
                                              << ""
                                              << ""
                                              << "   " << int(O::Ran) << ""
                                              << "{dir}/out";
}

void TestApplyCommand::checksBeforeTheBatch() {
    QFETCH(QString, saveTo);
    QFETCH(QString, chosen);
    QFETCH(QString, picture);
    QFETCH(QString, text);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QString, writtenTo);
    // The expected message also goes through expand, because BadPictureMessage is given a path
    // that still holds {dir}.
    const auto expand = [&](QString s) {
        return s.replace(QStringLiteral("{dir}"), m_dir->path())
            .replace(QStringLiteral("{logo}"), m_logo);
    };
    AddPhotos(2);
    QFile broken(Path(QStringLiteral("broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("a text file, not a picture\n");
    broken.close();
    int chooserCalls = 0;
    // The counting chooser lets the test prove it is consulted only when the folder text is blank.
    m_panel->SetFolderChooser([&](const QString&) {
        ++chooserCalls;
        return expand(chosen);
    });
    TPanelValues values = m_panel->Values();
    values.SaveTo = expand(saveTo);
    values.PictureSource = !picture.isEmpty();
    values.PicturePath = expand(picture);
    values.Text = text;
    values.OriginalNames = true;
    m_panel->SetValues(values);
    // A marker value, so the test can see whether a failed folder check wrote to the job.
    m_job->SavePath = QStringLiteral("untouched");

    QCOMPARE(int(m_command->BtnStartClick()), outcome);
    QCOMPARE(m_warnings, message.isEmpty() ? QStringList() : QStringList{expand(message)});
    // For example, " \t " and "" expect exactly one chooser call, and "{dir}/a/b/c" expects none.
    QCOMPARE(chooserCalls, TrimmedFolderText(saveTo).isEmpty() ? 1 : 0);
    // When nothing should be written, "out" must be absent or hold no files.
    if (writtenTo.isEmpty()) {
        QVERIFY(!QDir(Path(QStringLiteral("out"))).exists() ||
                FilesIn(Path(QStringLiteral("out"))).isEmpty());
        // A folder check that fails leaves the job as it was.
        if (outcome != int(TApplyCommand::TOutcome::NotReady))
            QCOMPARE(m_job->SavePath, QStringLiteral("untouched"));
    } else {
        // OriginalNames is set, so both photos keep their own names in the output folder.
        QCOMPARE(FilesIn(expand(writtenTo)),
                 (QStringList{QStringLiteral("photo0.png"), QStringLiteral("photo1.png")}));
        // After every row that ran, the test expects ReplaceFiles to be -1.
        QCOMPARE(m_job->ReplaceFiles, -1);
    }
}

// "prepare" always comes with the photo count and "hide" always comes last, but "show" appears
// only in the three-photo row.
void TestApplyCommand::progressWindowForMoreThanTwoPhotos_data() {
    QTest::addColumn<int>("photos");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("one") << 1 << QStringList{QStringLiteral("prepare 1"), QStringLiteral("hide")};
    QTest::newRow("two") << 2 << QStringList{QStringLiteral("prepare 2"), QStringLiteral("hide")};
    QTest::newRow("three") << 3
                           << QStringList{QStringLiteral("prepare 3"), QStringLiteral("show"),
                                          QStringLiteral("hide")};
}

// For each count, the test expects one progress position per photo, exactly one batchFinished
// signal and one report entry per photo.
void TestApplyCommand::progressWindowForMoreThanTwoPhotos() {
    QFETCH(int, photos);
    QFETCH(QStringList, calls);
    AddPhotos(photos);
    TPanelValues values = m_panel->Values();
    values.SaveTo = Path(QStringLiteral("out"));
    values.PicturePath = m_logo;
    m_panel->SetValues(values);
    QSignalSpy finished(m_command.get(), &TApplyCommand::batchFinished);
    QCOMPARE(m_command->BtnStartClick(), TApplyCommand::TOutcome::Ran);
    QCOMPARE(m_progressCalls, calls);
    QCOMPARE(m_progress.Positions.size(), photos);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(int(m_command->LastReport().Photos.size()), photos);
}

// The batch runs one photo, and OnPump checks the state in the middle of it.
void TestApplyCommand::oneBatchAtATimeAndNoPreviewMeanwhile() {
    AddPhotos(1);
    TPanelValues values = m_panel->Values();
    values.SaveTo = Path(QStringLiteral("out"));
    values.PicturePath = m_logo;
    m_panel->SetValues(values);
    m_preview->SetSelectionSource([] { return 0; });
    m_preview->SetPanelSource([this] { return m_panel->Values(); });

    QList<TApplyCommand::TOutcome> secondPress;
    bool paintingHeld = false;
    bool previewHeld = false;
    // While the batch runs, a second press must come back Busy, window painting must be switched
    // off, and a render request must not start the delay timer.
    m_progress.OnPump = [&] {
        secondPress << m_command->BtnStartClick();
        paintingHeld = !m_window->updatesEnabled();
        m_preview->StartRender();
        // The preview counts as held only when the delay timer is stopped and the scheduler knows
        // a batch is running.
        previewHeld = !m_preview->TimerActive() && m_preview->BatchRunning();
    };
    // A preview delay running when "Применить" is pressed waits for the batch.
    m_preview->StartRender();
    // Afterwards painting is back on, no batch is running, and the delay that was started before
    // the press is active again.
    QCOMPARE(m_command->BtnStartClick(), TApplyCommand::TOutcome::Ran);
    QVERIFY(m_progress.Pumps >= 1);
    QCOMPARE(secondPress.first(), TApplyCommand::TOutcome::Busy);
    QVERIFY(paintingHeld);
    QVERIFY(previewHeld);
    QVERIFY(m_window->updatesEnabled());
    QVERIFY(!m_command->Running());
    QVERIFY(m_preview->TimerActive());
    QCOMPARE(FilesIn(Path(QStringLiteral("out"))).size(), 1);
}

// page becomes WTType, corner is passed both to the panel and to --corner, and sides is a comma
// list for --sides.
void TestApplyCommand::writesWhatTheCliWrites_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("corner");
    QTest::addColumn<QString>("sides");
    QTest::newRow("corner, picture, bottom left") << 0 << true << 3 << "";
    QTest::newRow("fill, picture") << 1 << true << 2 << "";
    QTest::newRow("centre, text") << 2 << false << 2 << "";
    QTest::newRow("linear, text, top and right") << 4 << false << 2 << "top,right";
}

// The same stored project is applied two ways: through the window into "window" and through
// tessary-cli into "cli", and both results must match pixel for pixel.
void TestApplyCommand::writesWhatTheCliWrites() {
    QFETCH(int, page);
    QFETCH(bool, picture);
    QFETCH(int, corner);
    QFETCH(QString, sides);
    // The CLI path comes from the build folder macro; the test is skipped rather than failed when
    // the binary is missing.
    const QString cli = QStringLiteral(TESSARY_BINARY_DIR "/cli/tessary-cli");
    if (!QFileInfo(cli).isExecutable()) QSKIP("tessary-cli is not built");

    TProjectData project;
    for (int i = 0; i < 2; ++i)
        project.Images << panel_test::MakeGradientPhoto(QDir(m_dir->path()),
                                                        QStringLiteral("p%1.png").arg(i), 120, 80);
    // The picture column chooses WTTypeUse 1 and the text column chooses 2; the other watermark
    // fields stay the same in every row.
    project.WTTypeUse = picture ? 1 : 2;
    project.ImageFile = m_logo;
    project.WTText = QStringLiteral("© Tessary");
    project.WTTextSized = true;
    project.WTTextColor = 0x00336699;
    project.WTTextRenderQ = 3;
    project.WTAngle = 1;
    project.WTSize = 4;
    project.WTTextBlend = 2;
    // WTSaveTo points at "window", so the command writes there, while the CLI is sent to "cli" by
    // --out.
    project.WTSaveTo = Path(QStringLiteral("window"));
    project.WTSaveParam = true;
    project.WTType = page;
    const QString projectPath = Path(QStringLiteral("job.TSRY"));
    QVERIFY(WriteProjectFile(projectPath, project));

    // Opened as the window opens it: the panel takes the stored values, the corner and the
    // sides are the user's clicks.
    const std::optional<TProjectData> opened = ReadProjectFile(projectPath);
    QVERIFY(opened);
    TPanelValues values = m_panel->Values();
    PanelValuesFromProject(*opened, values);
    values.Corner = corner;
    // top, left and right map to slots 0, 1 and 2, and any other word maps to 3; each chosen slot
    // holds slot + 1, so "top,right" sets Sides[0] = 1 and Sides[2] = 3.
    for (const QString& side : sides.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int slot = side == QStringLiteral("top")     ? 0
                         : side == QStringLiteral("left")  ? 1
                         : side == QStringLiteral("right") ? 2
                                                           : 3;
        values.Sides[std::size_t(slot)] = std::uint8_t(slot + 1);
    }
    m_panel->SetValues(values);
    for (const QString& photo : opened->Images) m_job->AddWaterMark(photo);
    QCOMPARE(m_command->BtnStartClick(), TApplyCommand::TOutcome::Ran);

    // The CLI reads the same project file with the same corner and sides, so the only difference
    // between the two runs is which path applies them.
    QStringList arguments{QStringLiteral("apply"),    projectPath,
                          QStringLiteral("--out"),    Path(QStringLiteral("cli")),
                          QStringLiteral("--corner"), QString::number(corner)};
    if (!sides.isEmpty()) arguments << QStringLiteral("--sides") << sides;
    QProcess process;
    process.start(cli, arguments);
    // The CLI gets up to 60 seconds; a non-zero exit shows its stderr in the failure.
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());

    const QStringList written = FilesIn(Path(QStringLiteral("window")));
    // Both runs must produce the same two file names.
    QCOMPARE(written, FilesIn(Path(QStringLiteral("cli"))));
    QCOMPARE(written.size(), 2);
    for (const QString& name : written) {
        const QImage ours(QDir(Path(QStringLiteral("window"))).filePath(name));
        const QImage theirs(QDir(Path(QStringLiteral("cli"))).filePath(name));
        // FirstDifference compares with a tolerance of 0, so even one channel off by one fails the
        // row.
        const QString difference = FirstDifference(ours, theirs);
        QVERIFY2(difference.isEmpty(), qPrintable(name + QStringLiteral(": ") + difference));
        // The watermark is really there.
        QVERIFY(!FirstDifference(ours, QImage(Path(name))).isEmpty());
    }
}

// QTEST_MAIN creates the application object and runs every private slot, with its data rows, in
// order.
QTEST_MAIN(TestApplyCommand)
#include "test_apply.moc"
