// The watermark panel: starting state, the type selectors' rules, corner and side buttons writing
// the job at once, the choosers, the font size spinner, the values both passes read, and names
// for assistive technology.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "TColorSwatch.h"
#include "TJobSetup.h"
#include "TWaterMarkList.h"
#include "TWaterMarkPanel.h"

namespace {

// Looks a child widget up by type and object name, so a test reaches the controls just as the
// panel names them. When no child matches, qFatal ends the whole run at once. A renamed or retyped
// control therefore fails loudly here rather than later through a null pointer.
template <typename T>
T* Find(const QWidget& panel, const char* name) {
    auto* widget = panel.findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
}

}  // namespace

// Qt Test runs each private slot as a test function, calling init before it and cleanup after it.
// Every test therefore starts from a new job and a new panel, and no state carries over from the
// test before.
class TestWaterMarkPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheDesignValues();
    void listsHoldTheEngineItems_data();
    void listsHoldTheEngineItems();
    void typeSelection_data();
    void typeSelection();
    void cornerButtons_data();
    void cornerButtons();
    void sideBoxesWriteTheirSlots();
    void passesMapTheListItems_data();
    void passesMapTheListItems();
    void pictureChooser_data();
    void pictureChooser();
    void colourSwatch_data();
    void colourSwatch();
    void fontSizeSpinner_data();
    void fontSizeSpinner();
    void setValuesSetsThePageOnly();
    void everyControlHasAnAccessibleName();
    void tabOrderFollowsThePanel();

private:
    // Runs the named steps: "next", "back", "combo:<i>" (the user picks item i), "menu:<i>".
    void Act(const QString& step);

    // The job the panel writes into. The test owns it, and the panel only receives its raw pointer
    // through SetJob.
    std::unique_ptr<TWaterMarkList> m_job;
    std::unique_ptr<TWaterMarkPanel> m_panel;
};

// Creates the job before the panel and links them before showing the panel. It then waits until
// the window is exposed, because mouse clicks and focus changes need a visible window.
void TestWaterMarkPanel::init() {
    m_job = std::make_unique<TWaterMarkList>();
    m_panel = std::make_unique<TWaterMarkPanel>();
    m_panel->SetJob(m_job.get());
    // A fixed size keeps checks that depend on layout, such as the stacked page's height,
    // independent of the platform's default window size.
    m_panel->resize(297, 700);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

// The panel is destroyed before the job because it holds the job's raw pointer. Reversing the
// order would leave the panel pointing at a freed job while it is torn down.
void TestWaterMarkPanel::cleanup() {
    m_panel.reset();
    m_job.reset();
}

// An untouched panel must report exactly the default TPanelValues. It must also show the top right
// corner checked, an empty font name, a 255-character limit on the save path, the parameters page
// at index 0 and the rotation list enabled.
void TestWaterMarkPanel::startsWithTheDesignValues() {
    QCOMPARE(m_panel->Values(), TPanelValues{});
    QVERIFY(Find<QRadioButton>(*m_panel, "RadioTopRight")->isChecked());
    QCOMPARE(Find<QFontComboBox>(*m_panel, "EsitTextFont")->currentText(), QString());
    QCOMPARE(Find<QLineEdit>(*m_panel, "EditSaveTWFilesTo")->maxLength(), 255);
    QCOMPARE(Find<QStackedWidget>(*m_panel, "PageControlWT")->height(), 158);
    QCOMPARE(Find<QStackedWidget>(*m_panel, "PageControlWTParams")->currentIndex(), 0);
    QVERIFY(Find<QComboBox>(*m_panel, "ComboBoxWTRotate")->isEnabled());
}

// Each row gives a combo box's object name, the full expected item list in order and the index
// selected at start. For example, the size list starts at index 1, which is "20".
void TestWaterMarkPanel::listsHoldTheEngineItems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("start");
    QTest::newRow("type") << "ComboBoxWTType" << TJobTables::PlacementNames << 0;
    QTest::newRow("render quality") << "ComboBoxTextQ" << TJobTables::RenderQualityNames << 1;
    QTest::newRow("size") << "ComboBoxWTSize"
                          << QStringList{QStringLiteral("10"), QStringLiteral("20"),
                                         QStringLiteral("30"), QStringLiteral("40"),
                                         QStringLiteral("50"), QStringLiteral("60"),
                                         QStringLiteral("70"), QStringLiteral("80"),
                                         QStringLiteral("90"), QStringLiteral("100")}
                          << 1;
    QTest::newRow("blend") << "ComboBoxWTBlend"
                           << QStringList{QStringLiteral("0"), QStringLiteral("25"),
                                          QStringLiteral("50"), QStringLiteral("75"),
                                          QStringLiteral("90")}
                           << 0;
    QTest::newRow("rotate") << "ComboBoxWTRotate"
                            << QStringList{QStringLiteral("0"), QStringLiteral("45"),
                                           QStringLiteral("90"), QStringLiteral("-45"),
                                           QStringLiteral("-90")}
                            << 0;
}

// Collects every item's text and compares the whole list, so a missing, extra or reordered item
// fails. The boxes must not be editable, so the user can only pick listed values.
void TestWaterMarkPanel::listsHoldTheEngineItems() {
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    QFETCH(int, start);
    // Find takes a C string, so the QString row value is converted to Latin-1 first.
    auto* box = Find<QComboBox>(*m_panel, name.toLatin1().constData());
    QStringList shown;
    for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(box->currentIndex(), start);
    QVERIFY(!box->isEditable());
}

// Interprets one scripted step. "combo:" is 6 characters and "menu:" is 5, which is why mid(6) and
// mid(5) leave just the index. Any unrecognised step fails the test rather than being ignored.
void TestWaterMarkPanel::Act(const QString& step) {
    if (step == QStringLiteral("next")) {
        QTest::mouseClick(Find<QToolButton>(*m_panel, "BtnTypeNext"), Qt::LeftButton);
    } else if (step == QStringLiteral("back")) {
        QTest::mouseClick(Find<QToolButton>(*m_panel, "BtnTypeBack"), Qt::LeftButton);
    } else if (step.startsWith(QStringLiteral("combo:"))) {
        auto* combo = Find<QComboBox>(*m_panel, "ComboBoxWTType");
        combo->setCurrentIndex(step.mid(6).toInt());
        // setCurrentIndex alone does not emit activated, which QComboBox emits only for user
        // picks, so the test emits it by hand to imitate the user choosing an item.
        emit combo->activated(combo->currentIndex());
    } else if (step.startsWith(QStringLiteral("menu:"))) {
        m_panel->SelectPlacement(step.mid(5).toInt());
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Each row is a space-separated script, the page it should end on, whether rotation stays enabled
// and whether the text source ends up chosen. For example, "menu:3 next" lands on the linear page
// 4, selects text and disables rotation. One more "next" wraps to page 0 and enables rotation
// again, while text stays selected.
void TestWaterMarkPanel::typeSelection_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("rotateEnabled");
    QTest::addColumn<bool>("textSource");

    // Splits on single spaces, so a row's steps must be separated by exactly one space.
    const auto steps = [](const char* list) {
        return QString::fromLatin1(list).split(QLatin1Char(' '));
    };
    QTest::newRow("next to linear: text source, no rotation")
        << steps("menu:3 next") << 4 << false << true;
    QTest::newRow("next from linear wraps, rotation back")
        << steps("menu:3 next next") << 0 << true << true;
    QTest::newRow("back from corner wraps, source untouched")
        << steps("back") << 4 << true << false;
    QTest::newRow("back keeps rotation off")
        << steps("menu:3 next back back") << 2 << false << true;
    QTest::newRow("combo linear: page only") << steps("combo:4") << 4 << true << false;
    QTest::newRow("menu linear: page only") << steps("menu:4") << 4 << true << false;
    QTest::newRow("combo keeps rotation off") << steps("menu:3 next combo:1") << 1 << false << true;
}

// Every step must emit exactly one placementChecked, and the last one carries the final page. Each
// step must also request at least one render. The type list's index has to match the page, and the
// parameters page must show index 1 for text and 0 for a picture.
void TestWaterMarkPanel::typeSelection() {
    QFETCH(QStringList, steps);
    QFETCH(int, page);
    QFETCH(bool, rotateEnabled);
    QFETCH(bool, textSource);

    QSignalSpy checked(m_panel.get(), &TWaterMarkPanel::placementChecked);
    QSignalSpy renders(m_panel.get(), &TWaterMarkPanel::renderRequested);
    for (const QString& step : steps) Act(step);

    QCOMPARE(Find<QStackedWidget>(*m_panel, "PageControlWT")->currentIndex(), page);
    QCOMPARE(Find<QComboBox>(*m_panel, "ComboBoxWTType")->currentIndex(), page);
    // Counting one signal per step catches both a missed emission and a duplicate, such as the
    // combo path and the button path both firing.
    QCOMPARE(checked.count(), steps.size());
    QCOMPARE(checked.last().at(0).toInt(), page);
    QVERIFY(renders.count() >= steps.size());
    QCOMPARE(Find<QComboBox>(*m_panel, "ComboBoxWTRotate")->isEnabled(), rotateEnabled);
    QCOMPARE(Find<QRadioButton>(*m_panel, "RB_WTText")->isChecked(), textSource);
    QCOMPARE(Find<QStackedWidget>(*m_panel, "PageControlWTParams")->currentIndex(),
             textSource ? 1 : 0);
    // Only the arrow buttons hand focus to the type list, so focus is checked only when the last
    // step was "next" or "back".
    if (steps.last() == QStringLiteral("next") || steps.last() == QStringLiteral("back"))
        QVERIFY(Find<QComboBox>(*m_panel, "ComboBoxWTType")->hasFocus());
}

// Each row gives the radio button to click, the corner code the job must then hold, and how many
// renders must be requested. For example, from corner 1, clicking RadioBottomLeft writes 3 and
// requests one render. Clicking RadioTopLeft leaves the code at 1 but still requests a render.
void TestWaterMarkPanel::cornerButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("renders");
    // The panel starts at the top right; the job starts at corner 1.
    QTest::newRow("already checked: nothing") << "RadioTopRight" << 1 << 0;
    QTest::newRow("same row") << "RadioTopLeft" << 1 << 1;
    QTest::newRow("other row, left") << "RadioBottomLeft" << 3 << 1;
    QTest::newRow("other row, right") << "RadioBottomRight" << 4 << 1;
}

// Setting WTAngleType to 1 first lets the "already checked" row show that a click on the checked
// button writes nothing.
void TestWaterMarkPanel::cornerButtons() {
    QFETCH(QString, button);
    QFETCH(int, code);
    QFETCH(int, renders);
    m_job->WTAngleType = 1;
    QSignalSpy spy(m_panel.get(), &TWaterMarkPanel::renderRequested);
    QTest::mouseClick(Find<QRadioButton>(*m_panel, button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(m_job->WTAngleType, code);
    QCOMPARE(spy.count(), renders);
    // Exactly one of the four corner buttons may be checked after any click, so they must act as
    // one exclusive group.
    int checked = 0;
    for (const char* name :
         {"RadioTopLeft", "RadioTopRight", "RadioBottomLeft", "RadioBottomRight"})
        checked += Find<QRadioButton>(*m_panel, name)->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    QVERIFY(Find<QRadioButton>(*m_panel, button.toLatin1().constData())->isChecked());
    // With no render, Values().Corner stays at 2, the value the untouched panel reports. Otherwise
    // it must equal the code written to the job.
    QCOMPARE(m_panel->Values().Corner, renders ? code : 2);
}

// Selects the linear page first so its side boxes are active. Each box owns one slot of the
// four-byte array and writes a fixed code into it: top 1, left 2, right 3 and bottom 4, with 0
// when unchecked. For example, checking bottom first gives {0,0,0,4}, and the later clicks fill
// and then empty the other slots.
void TestWaterMarkPanel::sideBoxesWriteTheirSlots() {
    m_panel->SelectPlacement(TJobTables::LinearPage);
    using TSides = std::array<std::uint8_t, 4>;
    struct TStep {
        const char* box;
        TSides expected;
    };
    const TStep steps[] = {
        {"CheckBoxWTlineBottom", {0, 0, 0, 4}}, {"CheckBoxWTlineTop", {1, 0, 0, 4}},
        {"CheckBoxWTlineLeft", {1, 2, 0, 4}},   {"CheckBoxWTlineRight", {1, 2, 3, 4}},
        {"CheckBoxWTlineTop", {0, 2, 3, 4}},    {"CheckBoxWTlineLeft", {0, 0, 3, 4}},
        {"CheckBoxWTlineRight", {0, 0, 0, 4}},  {"CheckBoxWTlineBottom", {0, 0, 0, 0}},
    };
    QSignalSpy spy(m_panel.get(), &TWaterMarkPanel::renderRequested);
    for (const TStep& step : steps) {
        QTest::mouseClick(Find<QCheckBox>(*m_panel, step.box), Qt::LeftButton);
        // Checking the job after every click shows that the panel writes its slot at once rather
        // than on a later apply. Values().Sides must agree with it at each step.
        QVERIFY2(m_job->WT_Type_Linear == step.expected, step.box);
        QVERIFY(m_panel->Values().Sides == step.expected);
    }
    // Eight clicks must request exactly eight renders, one per click, whether the box is being
    // checked or unchecked.
    QCOMPARE(spy.count(), int(std::size(steps)));
}

// Each row sets a list's index and gives the number both passes must write into the job. Quality
// maps index i to i-1, so 0 gives -1 and 5 gives 4. No item (-1) gives 0 for quality, rotation and
// blend, but 20 for size.
void TestWaterMarkPanel::passesMapTheListItems_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::newRow("quality Авто") << "ComboBoxTextQ" << 0 << -1;
    QTest::newRow("quality Не использовать") << "ComboBoxTextQ" << 1 << 0;
    QTest::newRow("quality 100%") << "ComboBoxTextQ" << 5 << 4;
    QTest::newRow("quality, no item") << "ComboBoxTextQ" << -1 << 0;
    QTest::newRow("rotate 45") << "ComboBoxWTRotate" << 1 << 45;
    QTest::newRow("rotate -90") << "ComboBoxWTRotate" << 4 << -90;
    QTest::newRow("rotate, no item") << "ComboBoxWTRotate" << -1 << 0;
    QTest::newRow("blend 75") << "ComboBoxWTBlend" << 3 << 75;
    QTest::newRow("blend, no item") << "ComboBoxWTBlend" << -1 << 0;
    QTest::newRow("size 10") << "ComboBoxWTSize" << 0 << 10;
    QTest::newRow("size 100") << "ComboBoxWTSize" << 9 << 100;
    QTest::newRow("size, no item") << "ComboBoxWTSize" << -1 << 20;
}

// Chooses the text source with non-empty text before setting the list's index. The field lambda
// then picks the job member that belongs to the list under test.
void TestWaterMarkPanel::passesMapTheListItems() {
    QFETCH(QString, list);
    QFETCH(int, index);
    QFETCH(int, value);
    Find<QRadioButton>(*m_panel, "RB_WTText")->setChecked(true);
    Find<QLineEdit>(*m_panel, "EditWTText")->setText(QStringLiteral("x"));
    Find<QComboBox>(*m_panel, list.toLatin1().constData())->setCurrentIndex(index);

    const auto field = [&](const TWaterMarkList& job) {
        if (list == QStringLiteral("ComboBoxTextQ")) return job.WTText_RenderQuality;
        if (list == QStringLiteral("ComboBoxWTRotate")) return job.WTRotate;
        if (list == QStringLiteral("ComboBoxWTBlend")) return job.WTBlend;
        return job.WTSize;
    };
    TWaterMarkList preview;
    // The preview pass is given an empty path argument. Its result must still match the batch pass
    // for these list-driven fields.
    ApplyPrewiewParam(m_panel->Values(), QString(), preview);
    QCOMPARE(field(preview), value);
    TWaterMarkList batch;
    // An empty string returned from ApplyWTParam marks success here. The same field must then hold
    // the same value as in the preview.
    QCOMPARE(ApplyWTParam(m_panel->Values(), TOutputParams{}, batch), QString());
    QCOMPARE(field(batch), value);
}

// When several files are chosen, only the first is kept. An empty list stands for a cancelled
// chooser and must leave the old path in place.
void TestWaterMarkPanel::pictureChooser_data() {
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three files: the first")
        << QStringList{QStringLiteral("/p/a.png"), QStringLiteral("/p/b.png"),
                       QStringLiteral("/p/c.png")}
        << "/p/a.png";
    QTest::newRow("cancelled: unchanged") << QStringList{} << "/old/logo.png";
}

// Injecting the chooser avoids a modal file dialog that would block the test. Exactly one render
// is requested even when the choice is cancelled.
void TestWaterMarkPanel::pictureChooser() {
    QFETCH(QStringList, chosen);
    QFETCH(QString, expected);
    Find<QLineEdit>(*m_panel, "EditWTFile")->setText(QStringLiteral("/old/logo.png"));
    m_panel->SetPictureChooser([&] { return chosen; });
    QSignalSpy spy(m_panel.get(), &TWaterMarkPanel::renderRequested);
    QTest::mouseClick(Find<QPushButton>(*m_panel, "BtnOpenWTImage"), Qt::LeftButton);
    QCOMPARE(m_panel->Values().PicturePath, expected);
    QCOMPARE(spy.count(), 1);
}

// QColor(0x10, 0x20, 0x30) is opaque, so it packs as 0xFF102030. A cancelled chooser must leave
// the colour the panel started with.
void TestWaterMarkPanel::colourSwatch_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<uint>("expected");
    QTest::newRow("left, confirmed") << int(Qt::LeftButton) << true << 0xFF102030u;
    QTest::newRow("right, confirmed") << int(Qt::RightButton) << true << 0xFF102030u;
    QTest::newRow("cancelled") << int(Qt::LeftButton) << false << 0xFFFFFFFFu;
}

// Counting openings proves that either mouse button opens the chooser exactly once per click. The
// chosen colour must then show in Values().TextColor.
void TestWaterMarkPanel::colourSwatch() {
    QFETCH(int, button);
    QFETCH(bool, confirm);
    QFETCH(uint, expected);
    int opened = 0;
    m_panel->SetColorChooser([&]() -> std::optional<QColor> {
        ++opened;
        if (!confirm) return std::nullopt;
        return QColor(0x10, 0x20, 0x30);
    });
    Find<QRadioButton>(*m_panel, "RB_WTText")->setChecked(true);
    QSignalSpy spy(m_panel.get(), &TWaterMarkPanel::renderRequested);
    QTest::mouseClick(Find<TColorSwatch>(*m_panel, "ColorText"), Qt::MouseButton(button));
    QCOMPARE(opened, 1);
    QCOMPARE(m_panel->Values().TextColor, TColor32(expected));
    QVERIFY(spy.count() >= 1);
}

// Each row gives the text typed, the size read while typing and the size read once focus leaves.
// Out-of-range entries are used as typed, then clamped to 1..400, so "500" reads 500 and then 400.
// Letters are refused, so "1a2" gives 12. At most three digits are taken, so "1234" gives 123.
void TestWaterMarkPanel::fontSizeSpinner_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("whileTyping");
    QTest::addColumn<int>("afterFocusLeaves");
    QTest::newRow("in range") << "72" << 72 << 72;
    QTest::newRow("above: used, then 400") << "500" << 500 << 400;
    QTest::newRow("zero: used, then 1") << "0" << 0 << 1;
    QTest::newRow("empty reads 0") << "" << 0 << 1;
    QTest::newRow("letters refused") << "1a2" << 12 << 12;
    QTest::newRow("three digits at most") << "1234" << 123 << 123;
}

// Selecting all and deleting clears the spinner's old value, so the typed text is not added after
// it.
void TestWaterMarkPanel::fontSizeSpinner() {
    QFETCH(QString, typed);
    QFETCH(int, whileTyping);
    QFETCH(int, afterFocusLeaves);
    auto* spin = Find<QSpinBox>(*m_panel, "TextFontSize");
    Find<QRadioButton>(*m_panel, "RB_WTText")->setChecked(true);
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, typed);
    QCOMPARE(m_panel->Values().FontSize, whileTyping);

    // 0 leaves the job's size as it was.
    TWaterMarkList job;
    job.WTText_Size = 33;
    Find<QLineEdit>(*m_panel, "EditWTText")->setText(QStringLiteral("x"));
    QCOMPARE(ApplyWTParam(m_panel->Values(), TOutputParams{}, job), QString());
    // A font size of 0, from "0" or empty input, must leave the job's 33 in place. Any positive
    // size must be written.
    QCOMPARE(job.WTText_Size, whileTyping > 0 ? whileTyping : 33);

    // Moving focus to the text field is what triggers the clamp, so the final size is read only
    // after the spinner has lost focus.
    Find<QLineEdit>(*m_panel, "EditWTText")->setFocus();
    QTRY_VERIFY(!spin->hasFocus());
    QCOMPARE(m_panel->Values().FontSize, afterFocusLeaves);
}

// Sets every field to a value other than its default and expects Values() to return the same set.
// Because PictureSource is false, the parameters page must switch to text (index 1).
void TestWaterMarkPanel::setValuesSetsThePageOnly() {
    TPanelValues v;
    v.PageIndex = 3;
    v.Corner = 3;
    v.Sides = {1, 0, 3, 0};
    v.PictureSource = false;
    v.PicturePath = QStringLiteral("/p/logo.png");
    v.Text = QStringLiteral("© Фото");
    v.FontName = QStringLiteral("No Such Face");
    v.FontSize = 40;
    v.TextColor = 0xFF336699u;
    v.TextSized = true;
    v.RenderQualityIndex = 5;
    v.SizeIndex = 4;
    v.BlendIndex = 2;
    v.RotateIndex = 3;
    v.SaveTo = QStringLiteral("/out");
    v.OriginalNames = true;

    QSignalSpy checked(m_panel.get(), &TWaterMarkPanel::placementChecked);
    m_panel->SetValues(v);
    QCOMPARE(m_panel->Values(), v);
    QCOMPARE(Find<QStackedWidget>(*m_panel, "PageControlWTParams")->currentIndex(), 1);
    // The type list and the menu keep their state.
    QCOMPARE(Find<QComboBox>(*m_panel, "ComboBoxWTType")->currentIndex(), 0);
    // SetValues changes only the page. The type list stays at 0 and no placementChecked is
    // emitted, yet the job still receives the corner and sides.
    QCOMPARE(checked.count(), 0);
    QCOMPARE(m_job->WTAngleType, 3);
    QVERIFY((m_job->WT_Type_Linear == std::array<std::uint8_t, 4>{1, 0, 3, 0}));
}

// Walks every child widget and skips those that take no focus or sit in another window. Each
// remaining widget without a non-blank accessible name is listed as objectName(ClassName), so a
// failure names every offender at once.
void TestWaterMarkPanel::everyControlHasAnAccessibleName() {
    QStringList unnamed;
    for (QWidget* widget : m_panel->findChildren<QWidget*>()) {
        // Drop-down lists' popups are windows of their own, named through their box.
        if (widget->focusPolicy() == Qt::NoFocus || widget->window() != m_panel.get()) continue;
        // A combo box's or spin box's own line edit is named through its box.
        if (qobject_cast<QComboBox*>(widget->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << widget->objectName() + QLatin1Char('(') +
                           QString::fromLatin1(widget->metaObject()->className()) +
                           QLatin1Char(')');
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// Activates the window so Tab key presses reach the focused widget, then starts at BtnTypeBack.
// Tab is pressed until focus returns there. The cap of 30 ends the loop if the cycle never comes
// back.
void TestWaterMarkPanel::tabOrderFollowsThePanel() {
    QApplication::setActiveWindow(m_panel.get());
    QVERIFY(QTest::qWaitForWindowActive(m_panel.get()));
    auto* first = Find<QToolButton>(*m_panel, "BtnTypeBack");
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QStringList order;
    for (int i = 0; i < 30; ++i) {
        QWidget* focused = QApplication::focusWidget();
        QWidget* named = focused;
        while (named && named->objectName().isEmpty()) named = named->parentWidget();
        order << (named ? named->objectName() : QStringLiteral("?"));
        QTest::keyClick(focused, Qt::Key_Tab);
        if (QApplication::focusWidget() == first) break;
    }
    // Top to bottom; a row of radio buttons is one stop (the arrows move within it).
    const QStringList expected{
        QStringLiteral("BtnTypeBack"),         QStringLiteral("ComboBoxWTType"),
        QStringLiteral("BtnTypeNext"),         QStringLiteral("RadioTopLeft"),
        QStringLiteral("RadioBottomLeft"),     QStringLiteral("RB_WTImage"),
        QStringLiteral("EditWTFile"),          QStringLiteral("BtnOpenWTImage"),
        QStringLiteral("qt_tabwidget_tabbar"), QStringLiteral("ComboBoxWTSize"),
        QStringLiteral("ComboBoxWTBlend"),     QStringLiteral("ComboBoxWTRotate")};
    QCOMPARE(order, expected);
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestWaterMarkPanel)
#include "test_panel.moc"
