// The settings dialog's first-run state, its states and writes, and the save-project hint.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "DlgHelpSaveProject.h"
#include "DlgSetting.h"
#include "OtherFunc.h"
#include "TMessageBoxCatcher.h"
#include "TTestEnvironment.h"

namespace {

using testing_tessary::ReadAll;
using testing_tessary::WriteAll;

// What the main window writes on the very first start.
void WriteFirstRunDefaults() {
    // Each test gets a new TTestEnvironment from init, so a test that needs the first-start flags
    // writes them here before it builds a dialog; the dialog's checkboxes and format option are
    // loaded from these values.
    RegWriteBool(SettingNames::NotFirstRun, true);
    RegWriteBool(SettingNames::NeedNewFormat, false);
    RegWriteBool(SettingNames::NeedNewSize, false);
    RegWriteBool(SettingNames::ShowHelpStart, true);
    RegWriteBool(SettingNames::HideTray, false);
    RegWriteBool(SettingNames::SaveBackUp, false);
}

// Presses "Сохранить" of a shown dialog, answering the message box it may show.
QList<TMessageBoxCatcher::TShown> Save(TFormSettings& dialog, std::function<void()> probe = {}) {
    // The catcher exists before the click so that a message box opened by the save handler is
    // recorded; the optional probe lets a test read the store at the moment a box appears, as
    // writesBeforeAndAfterTheTrayMessage does.
    TMessageBoxCatcher catcher(std::move(probe));
    QTest::mouseClick(dialog.BtnOk(), Qt::LeftButton);
    // An empty list means the save showed no message box at all.
    return catcher.Shown();
}

// Snapshot of the output controls: convert is the "my format" option, and width and height are the
// raw edit texts, not numbers.
struct TDialogState {
    bool convert;
    bool formatEnabled;
    QString format;
    bool resize;
    QString width;
    QString height;
    bool proportional;
};

// Brace initialisation fills the fields in declaration order, so the reads below must stay in the
// same order as TDialogState's members.
TDialogState StateOf(const TFormSettings& d) {
    return {d.RadioButtonFormatMy()->isChecked(),
            d.ComboBoxFormatMy()->isEnabled(),
            d.ComboBoxFormatMy()->currentText(),
            d.CheckBoxNewSize()->isChecked(),
            d.EditW()->text(),
            d.EditH()->text(),
            d.CheckBoxSaveProportion()->isChecked()};
}

}  // namespace

class TestSettingsWindows : public QObject {
    Q_OBJECT

private slots:
    // A new environment before every test and its release after keep stored settings from leaking
    // from one test into the next.
    void init() { m_env = std::make_unique<TTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void firstRunState();
    void optionsStayExclusiveAndDriveTheirControls();
    void conversionRoundTrip();
    void unknownStoredFormatSavesJpeg();
    void resizeValuesStoredAsTypedAndOnlyWhileOn();
    void writesBeforeAndAfterTheTrayMessage();
    void trayMessageAtEverySaveWhileTicked_data();
    void trayMessageAtEverySaveWhileTicked();
    void cancelWritesNothing();

    void saveHintRemembersItsBoxOnlyThroughOk_data();
    void saveHintRemembersItsBoxOnlyThroughOk();

private:
    // Owns the environment for the current test; its StoreFile and Root are used for the byte
    // comparison on cancel and for the project file of the hint test.
    std::unique_ptr<TTestEnvironment> m_env;
};

void TestSettingsWindows::firstRunState() {
    WriteFirstRunDefaults();
    TFormSettings dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Основные настройки"));
    QVERIFY(dialog.CheckBoxShowAnswer()->isChecked());
    QVERIFY(!dialog.CheckBoxTrayHide()->isChecked());
    QVERIFY(!dialog.CheckBoxAutoSave()->isChecked());
    QVERIFY(dialog.RadioButtonFormatUser()->isChecked());
    QVERIFY(!dialog.RadioButtonFormatMy()->isChecked());
    QVERIFY(!dialog.ComboBoxFormatMy()->isEnabled());
    QCOMPARE(dialog.ComboBoxFormatMy()->currentText(), QStringLiteral("JPEG"));
    QVERIFY(!dialog.CheckBoxNewSize()->isChecked());
    // isVisibleTo is needed because this dialog is never shown; isVisible would be false for every
    // child of a hidden dialog.
    QVERIFY(!dialog.PanelNewSize()->isVisibleTo(&dialog));
    QVERIFY(dialog.CheckBoxSaveProportion()->isChecked());
    // The proportion box starts ticked but disabled; it is only enabled while resizing is on.
    QVERIFY(!dialog.CheckBoxSaveProportion()->isEnabled());
    QCOMPARE(dialog.EditW()->text(), QStringLiteral("1000"));
    QCOMPARE(dialog.EditH()->text(), QStringLiteral("1000"));
}

void TestSettingsWindows::optionsStayExclusiveAndDriveTheirControls() {
    TFormSettings dialog;
    // Showing the dialog lets the isVisible checks below report the panel's own state.
    dialog.show();
    QTest::mouseClick(dialog.RadioButtonFormatMy(), Qt::LeftButton);
    QVERIFY(!dialog.RadioButtonFormatUser()->isChecked());
    QVERIFY(dialog.ComboBoxFormatMy()->isEnabled());
    // A click on the chosen option keeps it chosen.
    QTest::mouseClick(dialog.RadioButtonFormatMy(), Qt::LeftButton);
    QVERIFY(dialog.RadioButtonFormatMy()->isChecked());
    QTest::mouseClick(dialog.RadioButtonFormatUser(), Qt::LeftButton);
    QVERIFY(!dialog.RadioButtonFormatMy()->isChecked());
    QVERIFY(!dialog.ComboBoxFormatMy()->isEnabled());

    // Ticking resize shows the size panel and enables the proportion box; the second click undoes
    // both.
    dialog.CheckBoxNewSize()->click();
    QVERIFY(dialog.PanelNewSize()->isVisible());
    QVERIFY(dialog.CheckBoxSaveProportion()->isEnabled());
    dialog.CheckBoxNewSize()->click();
    QVERIFY(!dialog.PanelNewSize()->isVisible());
    QVERIFY(!dialog.CheckBoxSaveProportion()->isEnabled());
}

void TestSettingsWindows::conversionRoundTrip() {
    WriteFirstRunDefaults();
    {
        // Each dialog lives only inside its block, so it is destroyed before the store is read
        // after it.
        TFormSettings dialog;
        dialog.show();
        dialog.RadioButtonFormatMy()->click();
        dialog.ComboBoxFormatMy()->setCurrentText(QStringLiteral("PNG"));
        Save(dialog);
    }
    QVERIFY(RegReadBool(SettingNames::NeedNewFormat));
    QCOMPARE(RegReadString(SettingNames::NewFormat), QStringLiteral("PNG"));
    {
        TFormSettings dialog;
        QVERIFY(dialog.RadioButtonFormatMy()->isChecked());
        QVERIFY(dialog.ComboBoxFormatMy()->isEnabled());
        QCOMPARE(dialog.ComboBoxFormatMy()->currentText(), QStringLiteral("PNG"));
        dialog.show();
        dialog.RadioButtonFormatUser()->click();
        Save(dialog);
    }
    // Switching back to the user's format clears the flag but leaves PNG stored.
    QVERIFY(!RegReadBool(SettingNames::NeedNewFormat));
    QCOMPARE(RegReadString(SettingNames::NewFormat), QStringLiteral("PNG"));
    TFormSettings reopened;
    QVERIFY(!reopened.ComboBoxFormatMy()->isEnabled());
    // Although PNG is still stored, a dialog with conversion off shows JPEG in its disabled combo.
    QCOMPARE(reopened.ComboBoxFormatMy()->currentText(), QStringLiteral("JPEG"));
}

void TestSettingsWindows::unknownStoredFormatSavesJpeg() {
    RegWriteBool(SettingNames::NeedNewFormat, true);
    RegWriteString(SettingNames::NewFormat, QStringLiteral("png"));
    {
        // Stored "png" is matched to the combo's "PNG" item.
        TFormSettings dialog;  // letter case is ignored when the item is looked up
        QCOMPARE(dialog.ComboBoxFormatMy()->currentText(), QStringLiteral("PNG"));
    }
    RegWriteString(SettingNames::NewFormat, QStringLiteral("GIF"));
    TFormSettings dialog;
    // A stored name with no matching item leaves the combo with no selection, index -1, while it
    // stays enabled because conversion is on.
    QCOMPARE(dialog.ComboBoxFormatMy()->currentIndex(), -1);
    QVERIFY(dialog.ComboBoxFormatMy()->isEnabled());
    dialog.show();
    Save(dialog);
    // Saving with no item chosen writes JPEG rather than an empty name.
    QCOMPARE(RegReadString(SettingNames::NewFormat), QStringLiteral("JPEG"));
}

void TestSettingsWindows::resizeValuesStoredAsTypedAndOnlyWhileOn() {
    RegWriteString(SettingNames::ResizeIMG_W, QStringLiteral("640"));
    RegWriteString(SettingNames::ResizeIMG_H, QStringLiteral("480"));
    RegWriteBool(SettingNames::NeedNewProportional, false);
    {
        // Resizing off: the stored values are neither shown nor touched.
        TFormSettings dialog;
        // With NeedNewSize never written, resizing is off and the edit shows 1000 instead of the
        // stored 640; the proportion box is ticked even though false is stored.
        QCOMPARE(StateOf(dialog).width, QStringLiteral("1000"));
        QVERIFY(dialog.CheckBoxSaveProportion()->isChecked());
        dialog.show();
        Save(dialog);
    }
    QVERIFY(!RegReadBool(SettingNames::NeedNewSize));
    QCOMPARE(RegReadString(SettingNames::ResizeIMG_W), QStringLiteral("640"));
    QCOMPARE(RegReadString(SettingNames::ResizeIMG_H), QStringLiteral("480"));
    // A save with resizing off writes none of width, height or proportion.
    QVERIFY(!RegReadBool(SettingNames::NeedNewProportional));
    {
        TFormSettings dialog;
        dialog.show();
        dialog.CheckBoxNewSize()->click();
        // The edit texts are not validated: "abc" and " 720" with its leading space are stored
        // exactly as typed.
        dialog.EditW()->setText(QStringLiteral("abc"));
        dialog.EditH()->setText(QStringLiteral(" 720"));
        Save(dialog);
    }
    QVERIFY(RegReadBool(SettingNames::NeedNewSize));
    QCOMPARE(RegReadString(SettingNames::ResizeIMG_W), QStringLiteral("abc"));
    QCOMPARE(RegReadString(SettingNames::ResizeIMG_H), QStringLiteral(" 720"));
    // The proportion box was ticked by default, and with resizing on it is now written as true.
    QVERIFY(RegReadBool(SettingNames::NeedNewProportional));
    TFormSettings reopened;
    // The reopened dialog is never shown, hence isVisibleTo.
    QVERIFY(reopened.PanelNewSize()->isVisibleTo(&reopened));
    QCOMPARE(reopened.EditW()->text(), QStringLiteral("abc"));
}

void TestSettingsWindows::writesBeforeAndAfterTheTrayMessage() {
    // The output values are written before the restart message, the program's three flags
    // after it.
    WriteFirstRunDefaults();
    TFormSettings dialog;
    dialog.show();
    dialog.RadioButtonFormatMy()->click();
    dialog.CheckBoxNewSize()->click();
    dialog.CheckBoxTrayHide()->click();
    dialog.CheckBoxShowAnswer()->click();
    // The start values are the opposite of the expected results, so if the probe never ran, the
    // checks below fail instead of passing by default.
    bool convertWritten = false, resizeWritten = false, trayWritten = true, tipsWritten = true;
    const auto shown = Save(dialog, [&] {
        convertWritten = RegReadBool(SettingNames::NeedNewFormat);
        resizeWritten = RegReadBool(SettingNames::NeedNewSize);
        trayWritten = RegReadBool(SettingNames::HideTray);
        tipsWritten = !RegReadBool(SettingNames::ShowHelpStart);
    });
    QCOMPARE(shown.size(), 1);
    QVERIFY(convertWritten);
    QVERIFY(resizeWritten);
    // HideTray was still false while the box was open, so it is written after the message.
    QVERIFY(!trayWritten);
    QVERIFY(!tipsWritten);
    QVERIFY(RegReadBool(SettingNames::HideTray));
    QVERIFY(!RegReadBool(SettingNames::ShowHelpStart));
    // The dialog is still accepted after the warning.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The message depends only on the box being ticked at save time: the "left on" row shows it even
// when the stored value does not change.
void TestSettingsWindows::trayMessageAtEverySaveWhileTicked_data() {
    QTest::addColumn<bool>("storedTray");
    QTest::addColumn<bool>("tickedAtSave");
    QTest::addColumn<bool>("message");
    QTest::newRow("switched on") << false << true << true;
    QTest::newRow("left on") << true << true << true;
    QTest::newRow("switched off") << true << false << false;
    QTest::newRow("left off") << false << false << false;
}

void TestSettingsWindows::trayMessageAtEverySaveWhileTicked() {
    QFETCH(bool, storedTray);
    QFETCH(bool, tickedAtSave);
    QFETCH(bool, message);
    RegWriteBool(SettingNames::HideTray, storedTray);
    TFormSettings dialog;
    dialog.show();
    // setChecked forces the wanted state whatever the box loaded from storedTray.
    dialog.CheckBoxTrayHide()->setChecked(tickedAtSave);
    const auto shown = Save(dialog);
    QCOMPARE(shown.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(shown[0].title, QStringLiteral("Основные настройки"));
        QCOMPARE(
            shown[0].text,
            QStringLiteral("Для сворачивания в трей, либо отмены эффекта необходим перезапуск"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
    }
    // In every row the stored flag follows the box.
    QCOMPARE(RegReadBool(SettingNames::HideTray), tickedAtSave);
}

void TestSettingsWindows::cancelWritesNothing() {
    WriteFirstRunDefaults();
    // Comparing the raw bytes of the store file means any write made on cancel fails the test.
    const QByteArray before = ReadAll(m_env->StoreFile());
    TFormSettings dialog;
    dialog.show();
    dialog.RadioButtonFormatMy()->click();
    dialog.CheckBoxNewSize()->click();
    dialog.CheckBoxTrayHide()->click();
    dialog.CheckBoxAutoSave()->click();
    // Cancel comes after four options were changed, so each of them is covered.
    QTest::mouseClick(dialog.BtnCancel(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(ReadAll(m_env->StoreFile()), before);
}

void TestSettingsWindows::saveHintRemembersItsBoxOnlyThroughOk_data() {
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("byOk");
    QTest::addColumn<bool>("hiddenNextTime");
    QTest::newRow("ok, ticked") << true << true << true;
    QTest::newRow("ok, clear") << false << true << false;
    // Closing the window with the box ticked must not remember it; only Ok writes
    // HelpSaveProjHide.
    QTest::newRow("closed, ticked") << true << false << false;
}

void TestSettingsWindows::saveHintRemembersItsBoxOnlyThroughOk() {
    QFETCH(bool, ticked);
    QFETCH(bool, byOk);
    QFETCH(bool, hiddenNextTime);
    // In a fresh environment with no project path the hint needs showing.
    QVERIFY(TFormHelpSaveProject::NeedsShowing(QString()));
    TFormHelpSaveProject hint;
    QCOMPARE(hint.windowTitle(), QStringLiteral("Сохранение проекта - помощь"));
    hint.show();
    hint.CheckBoxNoAgain()->setChecked(ticked);
    if (byOk)
        QTest::mouseClick(hint.BtnOk(), Qt::LeftButton);
    else
        hint.close();
    QCOMPARE(RegReadBool(SettingNames::HelpSaveProjHide), hiddenNextTime);
    // For a project path that does not exist, the hint is shown unless the box was saved through
    // Ok.
    QCOMPARE(TFormHelpSaveProject::NeedsShowing(QStringLiteral("/no/such/project.TSRY")),
             !hiddenNextTime);
    // Never before saving into a project file that exists.
    const QString project = m_env->Root() + QStringLiteral("/saved.TSRY");
    // Once the project file exists, NeedsShowing is false in every row, whatever HelpSaveProjHide
    // holds.
    QVERIFY(WriteAll(project, "[IMAGES]\r\n"));
    QVERIFY(!TFormHelpSaveProject::NeedsShowing(project));
}

QTEST_MAIN(TestSettingsWindows)
#include "test_settings_windows.moc"
