// The progress window's rules and the overwrite prompt's answers.

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "DlgProgress.h"
#include "DlgReplace.h"

Q_DECLARE_METATYPE(TOverwriteAnswer)

class TestBatchWindows : public QObject {
    Q_OBJECT

private slots:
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
};

void TestBatchWindows::setSettingsDlgLayout_data() {
    QTest::addColumn<bool>("withStop");
    QTest::addColumn<int>("height");
    QTest::newRow("with stop button") << true << 120;
    QTest::newRow("without stop button") << false << 90;
}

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
    QCOMPARE(progress.CancelBtn()->isVisibleTo(&progress), withStop);
    QCOMPARE(progress.ProgressBar()->value(), 0);
    QVERIFY(!progress.Stop());
    QCOMPARE(progress.windowTitle(), QStringLiteral("Загрузка..."));
}

void TestBatchWindows::showingDisablesOwnerAndHidingEnablesIt() {
    QMainWindow owner;
    owner.show();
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

void TestBatchWindows::closeRequestActsAsCancel_data() {
    QTest::addColumn<bool>("withStop");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("close during a batch") << true << false;
    QTest::newRow("Esc during a batch") << true << true;
    QTest::newRow("close while adding photos") << false << false;
    QTest::newRow("Esc while adding photos") << false << true;
}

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
    auto answerWith = [&](bool tick, const char* button) {
        QTimer::singleShot(0, [&, tick, button] {
            auto* dialog = qobject_cast<TFormReplace*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            boxAtStart << dialog->CheckBoxAll()->isChecked();
            dialog->CheckBoxAll()->setChecked(tick);
            dialog->findChild<QPushButton*>(QLatin1String(button))->click();
        });
    };
    answerWith(true, "sBitBtn1");
    QCOMPARE(question.Ask(QStringLiteral("/out/photo.jpg")), TOverwriteAnswer::RenameAll);
    answerWith(false, "SupportButton");
    QCOMPARE(question.Ask(QStringLiteral("/out/photo.jpg")), TOverwriteAnswer::ReplaceThis);
    QCOMPARE(boxAtStart, (QList<bool>{false, false}));
}

QTEST_MAIN(TestBatchWindows)
#include "test_batch_windows.moc"
