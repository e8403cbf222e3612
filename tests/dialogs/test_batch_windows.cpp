// The progress window's rules and the overwrite prompt's answers.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DlgProgress.h"
#include "DlgReplace.h"
#include "TWaterMarkList.h"

// Registers TOverwriteAnswer with Qt's meta-type system so addColumn and QFETCH can carry it as a
// data column.
Q_DECLARE_METATYPE(TOverwriteAnswer)

class TestBatchWindows : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs each slot once per row that its _data partner adds.
    void setSettingsDlgLayout_data();
    void setSettingsDlgLayout();
    void showingDisablesOwnerAndHidingEnablesIt();
    void cancelOnlyOnceUntilPrepared();
    void closeRequestActsAsCancel_data();
    void closeRequestActsAsCancel();
    void stopStaysSetWhenReactivated();

    void replaceAnswers_data();
    void replaceAnswers();
    void questionStartsClearEachTime();

    // These two run a whole TWaterMarkList batch through the real windows.
    void batchCancelledFromTheWindow();
    void batchAsksThroughThePrompt();
};

namespace {

// A job with photos of 40 x 30 pixels and a picture watermark, writing into its own folder.
struct TSmallJob {
    // Members are built in declaration order, so data already exists when job's constructor is
    // handed data.path(); all three folders go with the struct.
    QTemporaryDir photos, out, data;
    TWaterMarkList job;

    // Photos are solid dark green PNGs named p0.png, p1.png and so on; the watermark is a white
    // logo with alpha 200 at WTSize 50.
    explicit TSmallJob(int count) : job(data.path() + QLatin1Char('/')) {
        job.SavePath = out.path();
        job.OriginalFileName = true;
        job.WTPaintType = true;
        job.DrawImgPath = Write(QStringLiteral("logo.png"), QColor(255, 255, 255, 200));
        job.WTSize = 50;
        for (int k = 0; k < count; ++k)
            job.AddWaterMark(Write(QStringLiteral("p%1.png").arg(k), Qt::darkGreen));
    }
    QString Write(const QString& name, QColor color) {
        // ARGB32 keeps the logo's alpha when the image is saved as PNG.
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = QDir(photos.path()).filePath(name);
        image.save(path);
        return path;
    }
    // Regular files only, sorted by name, so comparisons against a literal list do not depend on
    // folder order.
    QStringList Written() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }
};

}  // namespace

// A window with a stop button is expected to be 120 pixels high, one without it 90.
void TestBatchWindows::setSettingsDlgLayout_data() {
    QTest::addColumn<bool>("withStop");
    QTest::addColumn<int>("height");
    QTest::newRow("with stop button") << true << 120;
    QTest::newRow("without stop button") << false << 90;
}

// The window is first put into a used state, at position 7 of 10 and cancelled, so the checks show
// that SetSettingsDlg resets the bar, clears Stop and sets the title.
void TestBatchWindows::setSettingsDlgLayout() {
    QFETCH(bool, withStop);
    QFETCH(int, height);
    QWidget owner;
    TProgressForm progress(&owner);
    progress.ProgressBar()->setMaximum(10);
    progress.SetPosition(7);
    progress.CancelBtnClick();

    progress.SetSettingsDlg(&owner, withStop);
    QCOMPARE(progress.height(), height);
    QCOMPARE(progress.CancelBtn()->isEnabled(), withStop);
    // isVisibleTo(&progress) asks about visibility relative to the window, which is itself never
    // shown here.
    QCOMPARE(progress.CancelBtn()->isVisibleTo(&progress), withStop);
    QCOMPARE(progress.ProgressBar()->value(), 0);
    QVERIFY(!progress.Stop());
    QCOMPARE(progress.windowTitle(), QStringLiteral("Загрузка..."));
}

void TestBatchWindows::showingDisablesOwnerAndHidingEnablesIt() {
    QMainWindow owner;
    owner.show();
    // Parented to owner, which deletes it when the test ends.
    auto* progress = new TProgressForm(&owner);
    progress->SetSettingsDlg(&owner, true);
    progress->show();
    QVERIFY(!owner.isEnabled());
    // The progress window is the owner's child window, yet stays usable.
    QVERIFY(progress->isEnabled());
    QVERIFY(progress->CancelBtn()->isEnabled());
    progress->hide();
    QVERIFY(owner.isEnabled());
}

// The first click sets Stop, disables the button and emits Cancelled once; a second click on the
// disabled button emits nothing. After hiding, SetSettingsDlg(nullptr, ...) clears Stop,
// re-enables the button and keeps the earlier ParentForm.
void TestBatchWindows::cancelOnlyOnceUntilPrepared() {
    QWidget owner;
    TProgressForm progress(&owner);
    progress.SetSettingsDlg(&owner, true);
    progress.show();
    QSignalSpy cancelled(&progress, &TProgressForm::Cancelled);
    QTest::mouseClick(progress.CancelBtn(), Qt::LeftButton);
    QVERIFY(progress.Stop());
    QVERIFY(!progress.CancelBtn()->isEnabled());
    QCOMPARE(cancelled.count(), 1);
    QTest::mouseClick(progress.CancelBtn(), Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);

    progress.hide();
    progress.SetSettingsDlg(nullptr, true);
    QVERIFY(!progress.Stop());
    QVERIFY(progress.CancelBtn()->isEnabled());
    QCOMPARE(progress.ParentForm(), &owner);
}

// Both ways of asking to close, with and without a stop button.
void TestBatchWindows::closeRequestActsAsCancel_data() {
    QTest::addColumn<bool>("withStop");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("close during a batch") << true << false;
    QTest::newRow("Esc during a batch") << true << true;
    QTest::newRow("close while adding photos") << false << false;
    QTest::newRow("Esc while adding photos") << false << true;
}

// Either request is refused, so close() returns false and the window stays visible, and the cancel
// button is disabled; Stop is set only when the window has a stop button.
void TestBatchWindows::closeRequestActsAsCancel() {
    QFETCH(bool, withStop);
    QFETCH(bool, byEscape);
    QWidget owner;
    TProgressForm progress(&owner);
    progress.SetSettingsDlg(&owner, withStop);
    progress.show();
    if (byEscape)
        QTest::keyClick(&progress, Qt::Key_Escape);
    else
        QVERIFY(!progress.close());
    QVERIFY(progress.isVisible());
    QCOMPARE(progress.Stop(), withStop);
    QVERIFY(!progress.CancelBtn()->isEnabled());
}

// A WindowActivate arriving after a cancel must neither clear Stop nor re-enable the owner.
void TestBatchWindows::stopStaysSetWhenReactivated() {
    QWidget owner;
    TProgressForm progress(&owner);
    progress.SetSettingsDlg(&owner, true);
    progress.show();
    progress.CancelBtnClick();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&progress, &activate);
    QVERIFY(progress.Stop());
    QVERIFY(!owner.isEnabled());
}

// Each row names the button to click by object name, or Esc, or a frame close, whether the box is
// ticked, and the expected result code and answer; Esc gives the same answers as CloseButton,
// while a frame close gives Closed even with the box ticked.
void TestBatchWindows::replaceAnswers_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("forAll");
    QTest::addColumn<int>("code");
    QTest::addColumn<TOverwriteAnswer>("answer");
    QTest::newRow("replace") << "SupportButton" << false << 6 << TOverwriteAnswer::ReplaceThis;
    QTest::newRow("replace all") << "SupportButton" << true << 10 << TOverwriteAnswer::ReplaceAll;
    QTest::newRow("rename") << "sBitBtn1" << false << 7 << TOverwriteAnswer::RenameThis;
    QTest::newRow("rename all") << "sBitBtn1" << true << 9 << TOverwriteAnswer::RenameAll;
    QTest::newRow("skip") << "CloseButton" << false << 2 << TOverwriteAnswer::SkipThis;
    QTest::newRow("skip all") << "CloseButton" << true << 11 << TOverwriteAnswer::SkipAll;
    QTest::newRow("Esc") << "Esc" << false << 2 << TOverwriteAnswer::SkipThis;
    QTest::newRow("Esc, for all") << "Esc" << true << 11 << TOverwriteAnswer::SkipAll;
    QTest::newRow("frame") << "frame" << false << 2 << TOverwriteAnswer::Closed;
    QTest::newRow("frame, box ticked") << "frame" << true << 2 << TOverwriteAnswer::Closed;
}

// open() shows the dialog without a nested event loop, so the test goes on to drive it directly;
// the box must start unticked.
void TestBatchWindows::replaceAnswers() {
    QFETCH(QString, action);
    QFETCH(bool, forAll);
    QFETCH(int, code);
    QFETCH(TOverwriteAnswer, answer);
    TFormReplace dialog;
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.CheckBoxAll()->isChecked());
    if (forAll) QTest::mouseClick(dialog.CheckBoxAll(), Qt::LeftButton);
    // The spy is made after the box click, so only the answering action is counted; finished must
    // fire exactly once.
    QSignalSpy finished(&dialog, &QDialog::finished);
    if (action == QLatin1String("Esc"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (action == QLatin1String("frame"))
        dialog.close();
    else
        QTest::mouseClick(dialog.findChild<QPushButton*>(action), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog.result(), code);
    QCOMPARE(dialog.Answer(), answer);
}

void TestBatchWindows::questionStartsClearEachTime() {
    // The batch asks through a fresh dialog per conflict: a ticked box does not carry over.
    QWidget owner;
    TReplaceQuestion question(&owner);
    QList<bool> boxAtStart;
    // Ask blocks in its own modal loop, so the answer is queued beforehand as a zero timer that
    // finds the dialog, records the box's starting state, sets it and clicks a button by object
    // name.
    auto answerWith = [&](bool tick, const char* button) {
        // tick and button are copied because the timer's lambda outlives the call to answerWith.
        QTimer::singleShot(0, [&, tick, button] {
            auto* dialog = qobject_cast<TFormReplace*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            boxAtStart << dialog->CheckBoxAll()->isChecked();
            dialog->CheckBoxAll()->setChecked(tick);
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
        });
    };
    // Rename with the box ticked gives RenameAll; the second prompt must still start with the box
    // clear, and Replace unticked gives ReplaceThis.
    answerWith(true, "sBitBtn1");
    QCOMPARE(question.Ask(QStringLiteral("/out/photo.jpg")), TOverwriteAnswer::RenameAll);
    answerWith(false, "SupportButton");
    QCOMPARE(question.Ask(QStringLiteral("/out/photo.jpg")), TOverwriteAnswer::ReplaceThis);
    QCOMPARE(boxAtStart, (QList<bool>{false, false}));
}

void TestBatchWindows::batchCancelledFromTheWindow() {
    // "Отмена" pressed while the third photo is drawn is handled when the batch lets the event
    // loop run before the fourth: the bar reaches 4, three results are written.
    TSmallJob small(6);
    QWidget owner;
    TProgressForm progress(&owner);
    progress.SetSettingsDlg(&owner, true);
    // The bar's maximum is the job's photo count, six here.
    progress.ProgressBar()->setMaximum(small.job.WTCount());
    progress.show();
    // The click is queued, not made inside the valueChanged emission, so it only runs once the
    // batch lets the event loop turn.
    connect(progress.ProgressBar(), &QProgressBar::valueChanged, &progress, [&](int value) {
        if (value == 3)
            QMetaObject::invokeMethod(progress.CancelBtn(), &QPushButton::click,
                                      Qt::QueuedConnection);
    });
    small.job.SetBatchProgress(&progress);
    const TBatchReport report = small.job.Start(-1);
    QVERIFY(report.Cancelled);
    QCOMPARE(progress.ProgressBar()->value(), 4);
    QCOMPARE(small.Written(), (QStringList{QStringLiteral("p0.png"), QStringLiteral("p1.png"),
                                           QStringLiteral("p2.png")}));
    // After a cancel the button stays disabled.
    QVERIFY(!progress.CancelBtn()->isEnabled());
}

void TestBatchWindows::batchAsksThroughThePrompt() {
    TSmallJob small(3);
    // Existing p0.png and p1.png in the output folder make two conflicts; p2.png has none.
    for (const char* name : {"p0.png", "p1.png"}) {
        QFile old(QDir(small.out.path()).filePath(QLatin1String(name)));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    QWidget owner;
    TReplaceQuestion question(&owner);
    small.job.SetOverwriteQuestion(&question);
    int asked = 0;
    // The first conflict is answered "Пропустить" with "Применить для всех": the second one
    // is not asked.
    QTimer::singleShot(0, [&] {
        // The zero timer fires once, inside the first prompt's modal loop; Esc with the box ticked
        // gives SkipAll, as the replaceAnswers rows show.
        auto* dialog = qobject_cast<TFormReplace*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        ++asked;
        dialog->CheckBoxAll()->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const TBatchReport report = small.job.Start(-1);
    // The timer answers a single prompt, so a count of 1 with the batch finished shows the second
    // conflict was skipped without asking, while p2.png was still written.
    QCOMPARE(asked, 1);
    QCOMPARE(report.Photos.size(), std::size_t(3));
    QCOMPARE(report.Photos[0].Outcome, TPhotoOutcome::Skipped);
    QCOMPARE(report.Photos[1].Outcome, TPhotoOutcome::Skipped);
    QCOMPARE(report.Photos[2].Outcome, TPhotoOutcome::Written);
}

// QTEST_MAIN supplies main(); the .moc include below is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestBatchWindows)
#include "test_batch_windows.moc"
