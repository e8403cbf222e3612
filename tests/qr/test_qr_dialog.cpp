// The QR code dialog: the linked size spinners, generating, the failure message, saving.

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "DlgQR.h"
#include "TModalAnswer.h"

using namespace Qt::Literals::StringLiterals;

class TestQRDialog : public QObject {
    Q_OBJECT

private slots:
    void StartsEmptyAt500();
    void SpinnersStayLinked_data();
    void SpinnersStayLinked();
    void GeneratesAndSaves();
    void FailureKeepsTheLastGoodCode();
    void CancelledSaveKeepsTheDialogOpen();
    void KeyboardReachesEveryControl();
};

namespace {

// Replaces the spinner's text as a user would: select everything, then type or paste.
void ReplaceText(QSpinBox* spin, const QString& text, bool paste) {
    // Keys go to the spinner's own line edit, so the text passes through the spinner's validation
    // just as a user's typing does.
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    spin->setFocus();
    edit->selectAll();
    // An empty text is entered as a Backspace on the full selection, which clears the box.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else if (paste)
        edit->insert(text);
    else
        QTest::keyClicks(edit, text);
}

}  // namespace

void TestQRDialog::StartsEmptyAt500() {
    TFormQR dialog;
    QCOMPARE(dialog.windowTitle(), u"QR код - генерация"_s);
    QVERIFY(dialog.Memo()->toPlainText().isEmpty());
    QCOMPARE(dialog.SpinEditW()->value(), 500);
    QCOMPARE(dialog.SpinEditH()->value(), 500);
    // Only the width's range of 100 to 500 is checked here. The height's range shows in the
    // linking rows.
    QCOMPARE(dialog.SpinEditW()->minimum(), 100);
    QCOMPARE(dialog.SpinEditW()->maximum(), 500);
    // The labels show the size with one space on each side.
    QCOMPARE(dialog.LabelW()->text(), u" 500 "_s);
    QCOMPARE(dialog.LabelH()->text(), u" 500 "_s);
    // Saving stays disabled and no picture exists until a code has been generated.
    QVERIFY(!dialog.BtnSave()->isEnabled());
    QVERIFY(dialog.PNGImg().isNull());
    QCOMPARE(dialog.SaveDialog()->nameFilters(), QStringList{u"PNG файлы (*.png)"_s});
}

void TestQRDialog::SpinnersStayLinked_data() {
    QTest::addColumn<bool>("width");  // which spinner the user edits
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<int>("both");

    // Each row gives which spinner is edited, the text, paste or typing, and the value both
    // spinners must show afterwards.
    QTest::newRow("width 250") << true << u"250"_s << true << 250;
    QTest::newRow("height 333") << false << u"333"_s << true << 333;
    // A cleared width is expected at the minimum of 100. 999 pasted is clamped to 500, 42 pasted
    // is raised to 100, and letters are refused, leaving 500.
    QTest::newRow("width cleared") << true << QString() << false << 100;
    QTest::newRow("width 999 pasted") << true << u"999"_s << true << 500;
    QTest::newRow("height 42 pasted") << false << u"42"_s << true << 100;
    QTest::newRow("letters refused") << true << u"abc"_s << false << 500;
}

void TestQRDialog::SpinnersStayLinked() {
    QFETCH(bool, width);
    QFETCH(QString, typed);
    QFETCH(bool, paste);
    QFETCH(int, both);

    TFormQR dialog;
    dialog.show();
    // The dialog must be exposed so focus and key events reach the spinner.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ReplaceText(width ? dialog.SpinEditW() : dialog.SpinEditH(), typed, paste);

    // At once, without leaving the box.
    QCOMPARE(dialog.SpinEditW()->value(), both);
    // The other spinner follows at once, in both value and text, with no focus change or Enter key
    // needed.
    QCOMPARE(dialog.SpinEditH()->value(), both);
    QCOMPARE(dialog.SpinEditW()->text(), QString::number(both));
    QCOMPARE(dialog.SpinEditH()->text(), QString::number(both));
    const QString label = u' ' + QString::number(both) + u' ';
    QCOMPARE(dialog.LabelW()->text(), label);
    QCOMPARE(dialog.LabelH()->text(), label);
}

void TestQRDialog::GeneratesAndSaves() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"code"_s);  // the dialog adds ".png"
    TFormQR dialog;
    dialog.SpinEditW()->setValue(200);
    dialog.Memo()->setPlainText(u"Tessary\nвторая строка"_s);
    // Only the width was set to 200, yet the image is expected to be 200 by 200, because the
    // height follows the width.
    dialog.SupportButton()->click();

    QVERIFY(dialog.BtnSave()->isEnabled());
    QCOMPARE(dialog.PNGImg().size(), QSize(200, 200));
    QVERIFY(!dialog.Image1()->pixmap().isNull());

    // The answer is queued from the file dialog's show event, so it runs inside the exec that
    // BtnSave's click starts.
    TModalAnswer<QFileDialog> save([&](QFileDialog* d) {
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");  // as the user pressing "Save"
    });
    QSignalSpy finished(&dialog, &QDialog::finished);
    // open makes the dialog modal without blocking, so the test can go on to press Save. A
    // completed save is expected to close the dialog as accepted.
    dialog.open();
    dialog.BtnSave()->click();
    // QTRY_COMPARE runs the event loop until the finished signal arrives or a timeout expires.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QImage saved(path + u".png"_s);
    // The comparison is done in greyscale, so differing pixel formats between the saved file and
    // the held image do not matter.
    QCOMPARE(saved.convertToFormat(QImage::Format_Grayscale8),
             dialog.PNGImg().convertToFormat(QImage::Format_Grayscale8));
}

void TestQRDialog::FailureKeepsTheLastGoodCode() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kept.png"_s);
    TFormQR dialog;
    dialog.Memo()->setPlainText(u"good"_s);
    dialog.SupportButton()->click();
    const QImage good = dialog.PNGImg();
    // The pixmap's cache key identifies the picture shown. An unchanged key later means the label
    // was not given a new picture.
    const qint64 shown = dialog.Image1()->pixmap().cacheKey();

    // Both failures of the local encoder tell the user, with the QR caption.
    QStringList told;
    TModalAnswer<QMessageBox> messages([&](QMessageBox* box) {
        told << box->windowTitle() + u": "_s + box->text();
        box->accept();
    });
    // Empty text and 3000 characters are the two failures. Each must raise exactly one message
    // box, answered with accept.
    for (const QString& text : {QString(), QString(3000, u'x')}) {
        dialog.Memo()->setPlainText(text);
        dialog.SupportButton()->click();
    }
    QCOMPARE(told.size(), 2);
    for (const QString& message : told) QVERIFY(message.startsWith(u"Генерация QR кода: "_s));
    QVERIFY(dialog.BtnSave()->isEnabled());
    // After both failures, the label still shows the last good picture, the held image is
    // unchanged, and saving stays enabled.
    QCOMPARE(dialog.Image1()->pixmap().cacheKey(), shown);
    QCOMPARE(dialog.PNGImg(), good);

    TModalAnswer<QFileDialog> save([&](QFileDialog* d) {
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");  // as the user pressing "Save"
    });
    // Here the chosen name already ends in ".png", and the file is expected at that exact path, so
    // no second extension is added.
    dialog.BtnSave()->click();
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_Grayscale8),
             good.convertToFormat(QImage::Format_Grayscale8));
}

void TestQRDialog::CancelledSaveKeepsTheDialogOpen() {
    TFormQR dialog;
    dialog.Memo()->setPlainText(u"x"_s);
    dialog.SupportButton()->click();
    dialog.show();
    QSignalSpy finished(&dialog, &QDialog::finished);
    TModalAnswer<QFileDialog> cancel([](QFileDialog* d) { d->reject(); });
    dialog.BtnSave()->click();
    // Exactly one file dialog was shown. Rejecting it leaves the form visible and never finished.
    QCOMPARE(cancel.Count(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(finished.count(), 0);
}

void TestQRDialog::KeyboardReachesEveryControl() {
    TFormQR dialog;
    dialog.Memo()->setPlainText(u"x"_s);
    dialog.SupportButton()->click();  // enables "Сохранить"
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The Tab order is checked starting from the memo.
    dialog.Memo()->setFocus();

    const QList<QWidget*> expected = {dialog.Memo(),      dialog.SpinEditW(),
                                      dialog.SpinEditH(), dialog.SupportButton(),
                                      dialog.BtnSave(),   dialog.CloseButton()};
    // The list gives the required Tab order. Each control must have an accessible name and hold
    // focus, or contain the focused widget as a spinner contains its edit. The Tab key then moves
    // to the next one.
    for (QWidget* control : expected) {
        QVERIFY(!control->accessibleName().isEmpty());
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused == control || control->isAncestorOf(focused),
                 qPrintable(control->objectName()));
        // The key goes to the widget that actually has focus, such as a spinner's inner edit.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // The labels name the boxes they stand before.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Checking label->window() skips labels that belong to other windows parented to the form.
        // Each of the form's own labels ending in ':' must have a buddy, so its mnemonic moves
        // focus to that box.
        if (label->window() == &dialog && label->text().endsWith(u':'))
            QVERIFY2(label->buddy() != nullptr, qPrintable(label->text()));
    }
}

QTEST_MAIN(TestQRDialog)
#include "test_qr_dialog.moc"
