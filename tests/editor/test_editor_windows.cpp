// The editor's windows: controls by their names, the mouse and keys on the canvas, the list,
// the context menu, saving, and the canvas dialog's answers.
#include <QAccessible>
#include <QCheckBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "DlgEditWTInside.h"
#include "DlgWTEditSize.h"
#include "TCanvasSide.h"
#include "TEditorColorSwatch.h"
#include "TEditorView.h"
#include "TFrameGeometry.h"
#include "TLayerPictures.h"
#include "TQImageBridge.h"
#include "TestImages.h"

namespace {

// The editor shown on a canvas, its questions answered by the test.
class TEditorHarness {
public:
    // Every question the form would ask the user goes to one of the lambdas below. They read the
    // harness's fields at call time, so a test can change openPath, savePath, confirmAnswer or
    // pickedColor between steps.
    explicit TEditorHarness(QSize canvas = {300, 200}, TColor32 fill = 0xFFFFFFFF) {
        TEditorPrompts& p = form.Prompts();
        p.OpenPicture = [this](QWidget*) { return openPath; };
        p.SaveFileName = [this](QWidget*) { return savePath; };
        // Each delete confirmation is counted, so tests can tell whether the form asked at all.
        p.ConfirmDelete = [this](QWidget*) {
            ++confirmations;
            return confirmAnswer;
        };
        p.PickColor = [this](QWidget*, const QColor&) { return pickedColor; };
        // Messages are collected instead of shown, so no modal box stops the test; the title is
        // dropped.
        p.ShowMessage = [this](QWidget*, const QString&, const QString& text) { messages << text; };
        form.CreateNewImage(canvas.width(), canvas.height(), fill);
        form.show();
        // The result is kept rather than checked here, and each test verifies it before using the
        // window.
        exposed = QTest::qWaitForWindowExposed(&form);
        // Controls are found by object name; a wrong name gives null here, not a failure.
        view = form.findChild<TEditorView*>(QStringLiteral("ImgView"));
        list = form.findChild<QListWidget*>(QStringLiteral("ListBoxLayerList"));
    }

    // A picture file of one colour in the harness's folder.
    QString WritePicture(const QString& name, QSize size, QColor color) {
        // The same colour, alpha included, fills every pixel; save picks the format from the
        // file's suffix.
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(color);
        const QString path = dir.filePath(name);
        picture.save(path);
        return path;
    }
    int AddPictureLayer(QSize size, QColor color = Qt::red) {
        // Every picture layer is written to the same layer.png, overwriting the last one, and
        // openPath keeps pointing at it afterwards.
        openPath = WritePicture(QStringLiteral("layer.png"), size, color);
        Click(QStringLiteral("BtnOpenImage"));
        // The id returned is whatever the form has selected after the click.
        return form.Selection();
    }
    int AddTextLayer(const QString& text) {
        form.findChild<QLineEdit*>(QStringLiteral("EditText"))->setText(text);
        Click(QStringLiteral("BtnAddText"));
        return form.Selection();
    }
    void Click(const QString& button) {
        // QTest clicks at the widget's centre, so clicked fires as it would for the user.
        QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    }
    QRectF LayerRect(int id) const { return form.Selection(), Stack().Layer(id)->Rect; }
    const TLayerStack& Stack() const {
        // Document() is reached through a non-const form, so the const_cast lets const helpers
        // read the stack; nothing here changes it.
        return const_cast<TFormEditWTinside&>(form).Document().Stack();
    }
    // mapFromScene gives viewport coordinates, which is where Mouse sends its events.
    QPoint ViewPoint(QPointF scene) const { return view->mapFromScene(scene); }

    // A mouse event as the canvas gets it, modifiers included (QTest's move has none).
    void Mouse(QEvent::Type type, QPointF scene, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = {}) {
        const QPoint at = ViewPoint(scene);
        // The left button counts as held for press and move, so a move between a press and a
        // release is seen as a drag; after a release nothing is held.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        // sendEvent delivers at once, so the effect can be checked right after the call.
        QApplication::sendEvent(view->viewport(), &event);
    }
    // Presses at `from`, moves there in steps, releases.
    void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        // Each step is measured from the start: from (10, 10) to (30, 10) the moves reach 15, 20,
        // 25 and 30, the last one at the release point.
        for (int step = 1; step <= 4; ++step)
            Mouse(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
    }

    // Declared first, so it is destroyed last, after the form; it holds the pictures WritePicture
    // makes and the files saved in tests.
    QTemporaryDir dir;
    TFormEditWTinside form;
    bool exposed = false;
    TEditorView* view = nullptr;
    QListWidget* list = nullptr;
    QString openPath;
    QString savePath;
    // True by default, so a delete goes through unless a test answers no.
    bool confirmAnswer = true;
    int confirmations = 0;
    // Empty means the picker was cancelled.
    std::optional<QColor> pickedColor;
    QStringList messages;
};

// Row texts from top to bottom, so a whole list is compared at once.
QStringList ListTexts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
}

// Focusable controls without an accessible name, by object name or class.
QStringList Unnamed(const QWidget& window) {
    QStringList unnamed;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Skipped: widgets hidden inside the window, those Tab never reaches, and those with a
        // focus proxy, which is checked in its own right.
        if (!w->isVisibleTo(&window) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        // The line edit of an editable combo box is left out; the combo box itself is checked
        // instead.
        if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        // A missing accessible interface counts as unnamed, as does a name of only spaces; each is
        // reported by object name, or by class when it has none.
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (w->objectName().isEmpty()
                            ? QString::fromLatin1(w->metaObject()->className())
                            : w->objectName());
    }
    return unnamed;
}

}  // namespace

// Each slot is one Qt Test case; a slot ending in _data supplies rows to the slot of the same name
// without it.
class TestEditorWindows : public QObject {
    Q_OBJECT
private slots:
    void checkerboardBehindCanvas();
    void listNumbersAndFollowsSelection();
    void contextMenuNeedsSelection();
    void deleteAsksForTheSelectedEntry();
    void ctrlDragResizesAboutCentre();
    void dragMovesAndUndoesInOneStep();
    void arrowKeysNudge();
    void rotateButtonsTurnClockwise_data();
    void rotateButtonsTurnClockwise();
    void textLayerTakesPickedFontAndColour();
    void saveWritesMergedPng_data();
    void saveWritesMergedPng();
    void saveCancelledWritesNothing();
    void controlsAreNamed();
    void canvasDialogAnswers();
    void canvasDialogTransparentDisablesColour();
    void canvasDialogPicksColour();
    void canvasDialogRefusesOutOfRange();
};

void TestEditorWindows::checkerboardBehindCanvas() {
    // The samples at the viewport's corner are taken as checkerboard, so the small red canvas must
    // not cover them.
    TEditorHarness h({10, 10}, 0xFFFF0000);
    QVERIFY(h.exposed);
    // grab() renders the viewport as shown, so the checks read what is on screen rather than the
    // document.
    const QImage shown = h.view->viewport()->grab().toImage();
    const QRgb grey = qRgb(176, 176, 176), white = qRgb(255, 255, 255);
    // Tiles of 13 from the view's corner: grey where column and row agree in parity.
    QCOMPARE(shown.pixel(0, 0), grey);
    QCOMPARE(shown.pixel(12, 12), grey);
    // Pixel 13 is the first of the second tile, so it turns white; at (13, 13) both tile indices
    // are 1, equal in parity, and it is grey again.
    QCOMPARE(shown.pixel(13, 0), white);
    QCOMPARE(shown.pixel(0, 13), white);
    QCOMPARE(shown.pixel(13, 13), grey);
    QCOMPARE(shown.pixel(26, 0), grey);
    // The canvas is drawn over it.
    QCOMPARE(shown.pixel(h.ViewPoint({5, 5})), qRgb(255, 0, 0));
}

void TestEditorWindows::listNumbersAndFollowsSelection() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    const int first = h.AddTextLayer(QStringLiteral("один"));
    h.AddPictureLayer({20, 20});
    h.AddTextLayer(QStringLiteral("три"));
    // The number in an entry is not its row: rows 0, 1 and 2 show 0, 2 and 3.
    QCOMPARE(ListTexts(h.list),
             (QStringList{QStringLiteral("Слой 0[текст]"), QStringLiteral("Слой 2[изображение]"),
                          QStringLiteral("Слой 3[текст]")}));
    // The last layer added is selected, and its row is current.
    QCOMPARE(h.list->currentRow(), 2);
    // The new layer is centred on the visible part of the canvas.
    const TEditorLayer* last = h.Stack().Layer(h.form.Selection());
    QCOMPARE(last->Rect,
             TFrameGeometry::CentredRect(h.view->VisibleCentre(), last->Picture.size()));

    // A press where no layer is clears the selection and the list's.
    h.Mouse(QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    h.Mouse(QEvent::MouseButtonRelease, {2, 2}, Qt::LeftButton);
    // The list must drop its selected items too, not only the form's selection.
    QCOMPARE(h.form.Selection(), int(TLayerStack::NoLayer));
    QVERIFY(h.list->selectedItems().isEmpty());

    // Choosing an entry selects its own layer.
    h.list->setCurrentRow(0);
    // Row 0 leads back to the first layer's id.
    QCOMPARE(h.form.Selection(), first);
}

void TestEditorWindows::contextMenuNeedsSelection() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    auto* menu = h.form.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    QVERIFY(menu);
    const QStringList names = {
        QStringLiteral("MenuPopUpLayerSetFront"), QStringLiteral("MenuPopUpLayerSetUp"),
        QStringLiteral("MenuPopUpLayerSetDown"), QStringLiteral("MenuPopUpLayerSetBottom"),
        QStringLiteral("MenuPopUpLayerDelete")};
    QStringList shown;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) shown << action->objectName();
    QCOMPARE(shown, names);

    // aboutToShow is emitted by hand so the form updates the actions without the menu opening;
    // with no layer, every action must be off.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));

    // Once a layer is added and selected, the same signal must turn every action on.
    h.AddPictureLayer({10, 10});
    emit menu->aboutToShow();
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
}

void TestEditorWindows::deleteAsksForTheSelectedEntry() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    const int first = h.AddPictureLayer({10, 10});
    const int second = h.AddTextLayer(QStringLiteral("текст"));
    h.form.SetSelection(TLayerStack::NoLayer);
    QVERIFY(h.list->selectedItems().isEmpty());

    // No entry selected: the first one is selected, nothing is asked or deleted.
    h.form.DeleteSelectedLayer();
    QCOMPARE(h.confirmations, 0);
    // Row 0 is now current, so the next delete asks about the first entry.
    QCOMPARE(h.list->currentRow(), 0);
    QCOMPARE(h.Stack().LayerCount(), 2);

    // Answering no still counts as asked, and both layers stay.
    h.confirmAnswer = false;
    h.form.DeleteSelectedLayer();
    QCOMPARE(h.confirmations, 1);
    QCOMPARE(h.Stack().LayerCount(), 2);

    h.confirmAnswer = true;
    // The delete button asks as well; with yes the first layer, current since row 0 was chosen, is
    // removed and the second stays.
    h.Click(QStringLiteral("BtnDeleteLayer"));
    QCOMPARE(h.confirmations, 2);
    QVERIFY(!h.Stack().Layer(first));
    QVERIFY(h.Stack().Layer(second));
    // The remaining entry keeps its number 2, so entries are not renumbered after a delete.
    QCOMPARE(ListTexts(h.list), QStringList{QStringLiteral("Слой 2[текст]")});
}

void TestEditorWindows::ctrlDragResizesAboutCentre() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    const int id = h.AddPictureLayer({100, 40});
    const QRectF start = h.LayerRect(id);
    const QPointF rightHandle(start.right(), start.center().y());
    // With Ctrl the opposite side moves too: dragging the right edge 10 to the right adds 10 on
    // each side, so 100 becomes 120 and the centre stays put.
    h.Drag(rightHandle, rightHandle + QPointF(10, 0), Qt::ControlModifier);
    QCOMPARE(h.LayerRect(id).size(), QSizeF(120, 40));
    QCOMPARE(h.LayerRect(id).center(), start.center());

    // Past the centre the half-width stops at 2.
    const QRectF wide = h.LayerRect(id);
    const QPointF handle(wide.right(), wide.center().y());
    // Dragging 100 to the left from a half-width of 60 would give -40; it stops at 2 instead,
    // leaving a width of 4 about the same centre and the height unchanged.
    h.Drag(handle, handle - QPointF(100, 0), Qt::ControlModifier);
    QCOMPARE(h.LayerRect(id), QRectF(start.center().x() - 2, start.top(), 4, 40));
}

void TestEditorWindows::dragMovesAndUndoesInOneStep() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    const int id = h.AddPictureLayer({30, 30});
    // The smaller layer, added last, is centred like the first, so a point 3 pixels in from the
    // first's corner lies 12 from the centre, outside the smaller layer's 5.
    const int other = h.AddPictureLayer({10, 10});
    const QRectF start = h.LayerRect(id);
    // Pressing on a layer that is not selected selects it and drags it at once.
    const QPointF inside = start.topLeft() + QPointF(3, 3);
    h.Drag(inside, inside + QPointF(-25, 12));
    QCOMPARE(h.form.Selection(), id);
    QCOMPARE(h.LayerRect(id), start.translated(-25, 12));
    // Only the layer the drag started on moves; the other one stays.
    QVERIFY(h.Stack().Layer(other));

    // One undo after a four-step drag restores the start, so the whole drag is a single undo step,
    // and one redo brings back its end.
    h.form.findChild<QAction*>(QStringLiteral("ActionUndo"))->trigger();
    QCOMPARE(h.LayerRect(id), start);
    h.form.findChild<QAction*>(QStringLiteral("ActionRedo"))->trigger();
    QCOMPARE(h.LayerRect(id), start.translated(-25, 12));
}

void TestEditorWindows::arrowKeysNudge() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    const int id = h.AddPictureLayer({10, 10});
    const QRectF start = h.LayerRect(id);
    // Keys only reach the view in an active window, so the test waits for activation first.
    h.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.form));
    // Focus is put on another control first, so the check below proves the click moved it to the
    // view.
    h.form.findChild<QLineEdit*>(QStringLiteral("EditText"))->setFocus();
    // A click on the layer gives the canvas the keyboard.
    QTest::mouseClick(h.view->viewport(), Qt::LeftButton, {}, h.ViewPoint(start.center()));
    QCOMPARE(QApplication::focusWidget(), h.view);
    // An arrow moves the selected layer by 1 pixel, and by 10 with Shift: Shift+Up takes 10 off y.
    QTest::keyClick(h.view, Qt::Key_Right);
    QCOMPARE(h.LayerRect(id), start.translated(1, 0));
    QTest::keyClick(h.view, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(h.LayerRect(id), start.translated(1, -10));
}

void TestEditorWindows::rotateButtonsTurnClockwise_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("left") << QStringLiteral("BtnRotateL");
    QTest::newRow("right") << QStringLiteral("BtnRotateR");
}

void TestEditorWindows::rotateButtonsTurnClockwise() {
    QFETCH(QString, button);
    TEditorHarness h;
    QVERIFY(h.exposed);
    const int id = h.AddPictureLayer({100, 40});
    const QRectF start = h.LayerRect(id);
    // Held by value, so it keeps the unturned picture after the click.
    QImage before = h.Stack().Layer(id)->Picture;
    h.Click(button);
    // Both buttons are expected to turn clockwise: a 100 by 40 layer becomes 40 by 100 about its
    // old centre, and its picture must equal TurnClockwise of the old one.
    QCOMPARE(h.LayerRect(id).size(), QSizeF(40, 100));
    QCOMPARE(h.LayerRect(id).center(), start.center());
    QCOMPARE(h.Stack().Layer(id)->Picture, TLayerPictures::TurnClockwise(before));
}

void TestEditorWindows::textLayerTakesPickedFontAndColour() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    auto* fonts = h.form.findChild<QFontComboBox*>(QStringLiteral("FontComboBox"));
    // At least two fonts are needed, and the last one is chosen.
    QVERIFY(fonts->count() > 1);
    fonts->setCurrentIndex(fonts->count() - 1);
    // Clicking the swatch calls PickColor, which answers blue; the new text layer must be drawn in
    // that colour.
    h.pickedColor = QColor(0, 0, 255);
    QTest::mouseClick(h.form.findChild<TEditorColorSwatch*>(QStringLiteral("ColorBg")),
                      Qt::LeftButton);

    const int id = h.AddTextLayer(QStringLiteral("Водяной знак"));
    // The expected picture is rendered from the chosen family at a 13-pixel size, so a different
    // size or colour in the layer would not match.
    QFont font(fonts->currentFont().family());
    font.setPixelSize(13);
    const QImage expected =
        TLayerPictures::RenderText(QStringLiteral("Водяной знак"), font, QColor(0, 0, 255));
    QVERIFY(!expected.isNull());
    QCOMPARE(h.Stack().Layer(id)->Picture, expected);
}

void TestEditorWindows::saveWritesMergedPng_data() {
    QTest::addColumn<TColor32>("fill");
    QTest::newRow("transparent") << TColor32(0x00000000);
    QTest::newRow("opaque") << TColor32(0xFF336699);
}

void TestEditorWindows::saveWritesMergedPng() {
    QFETCH(TColor32, fill);
    TEditorHarness h({40, 30}, fill);
    QVERIFY(h.exposed);
    const int id = h.AddPictureLayer({4, 2}, Qt::red);
    const QRectF at = h.LayerRect(id);
    h.savePath = h.dir.filePath(QStringLiteral("mark"));  // the extension comes by itself
    h.Click(QStringLiteral("BtnSave"));
    // Saving closes the form as accepted.
    QCOMPARE(h.form.result(), int(QDialog::Accepted));

    // Everything but the layer keeps the canvas's fill, transparent or not.
    QImage expected(40, 30, QImage::Format_ARGB32);
    expected.fill(fill);
    // The red rectangle is filled over integer bounds with the end left out, since QRectF's right
    // and bottom are left plus width and top plus height: a 4 by 2 layer covers 4 columns and 2
    // rows.
    for (int y = int(at.top()); y < int(at.bottom()); ++y)
        for (int x = int(at.left()); x < int(at.right()); ++x)
            expected.setPixel(x, y, qRgba(255, 0, 0, 255));
    const QImage saved(h.dir.filePath(QStringLiteral("mark.png")));
    QVERIFY(!saved.isNull());
    // With a tolerance of 0, every pixel must match exactly.
    const auto same =
        testing_tessary::BitmapsNear(Bitmap32FromQImage(saved), Bitmap32FromQImage(expected), 0);
    QVERIFY2(same, same.message());
}

void TestEditorWindows::saveCancelledWritesNothing() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    h.AddPictureLayer({4, 4});
    // The picture written for the layer is removed, so an empty folder afterwards means the
    // cancelled save wrote nothing.
    QFile::remove(h.openPath);
    // SaveFileName answers with an empty path, as it does when the user cancels; the form still
    // closes as accepted.
    h.savePath.clear();
    h.Click(QStringLiteral("BtnSave"));
    QCOMPARE(h.form.result(), int(QDialog::Accepted));
    QVERIFY(!h.form.isVisible());
    QVERIFY(QDir(h.dir.path()).isEmpty());
}

void TestEditorWindows::controlsAreNamed() {
    TEditorHarness h;
    QVERIFY(h.exposed);
    // A failure lists the offending controls by name.
    QCOMPARE(Unnamed(h.form), QStringList());
    TFormWTEditorSize dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(Unnamed(dialog), QStringList());
}

void TestEditorWindows::canvasDialogAnswers() {
    TFormWTEditorSize dialog;
    auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("EditWidth"));
    auto* height = dialog.findChild<QLineEdit*>(QStringLiteral("EditHeight"));
    QCOMPARE(width->text(), QStringLiteral("256"));
    QCOMPARE(height->text(), QStringLiteral("256"));
    // Text that is not a number and an empty field both come back as 256 once the canvas is
    // created, and the fill stays opaque white.
    width->setText(QStringLiteral("abc"));
    height->clear();
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BtnNew")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.CanvasWidth(), 256);
    QCOMPARE(dialog.CanvasHeight(), 256);
    QCOMPARE(dialog.Request().Fill, TColor32(0xFFFFFFFF));

    // A fresh dialog closed with BtnClose is rejected.
    TFormWTEditorSize cancelled;
    cancelled.show();
    QTest::mouseClick(cancelled.findChild<QPushButton*>(QStringLiteral("BtnClose")),
                      Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
}

void TestEditorWindows::canvasDialogTransparentDisablesColour() {
    TFormWTEditorSize dialog;
    auto* transparent = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBoxTransparent"));
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("BtnColor"));
    auto* swatch = dialog.findChild<TEditorColorSwatch*>(QStringLiteral("ColorBg"));
    // click() toggles the box as a user would, so its signals run; checking it turns off both the
    // colour button and the swatch.
    transparent->click();
    QVERIFY(!button->isEnabled());
    QVERIFY(!swatch->isEnabled());
    QVERIFY(dialog.Transparent());
    // A transparent canvas is really transparent, not opaque black.
    QCOMPARE(dialog.Request().Fill, TColor32(0x00000000));
    transparent->click();
    QVERIFY(button->isEnabled());
    QVERIFY(swatch->isEnabled());
}

void TestEditorWindows::canvasDialogPicksColour() {
    TFormWTEditorSize dialog;
    QList<QColor> presets;
    std::optional<QColor> answer;
    // Every colour the picker is opened with is recorded; answer is empty at first, as when the
    // picker is cancelled.
    dialog.Prompts().PickColor = [&](QWidget*, const QColor& initial) {
        presets << initial;
        return answer;
    };
    dialog.show();
    auto* swatch = dialog.findChild<TEditorColorSwatch*>(QStringLiteral("ColorBg"));
    // Any mouse button released over the swatch opens the picker; cancelling keeps the colour.
    QTest::mouseClick(swatch, Qt::RightButton);
    // The picker opened once, starting from the dialog's white.
    QCOMPARE(presets, QList<QColor>{QColor(Qt::white)});
    QCOMPARE(dialog.Color(), TColor32(0xFFFFFFFF));

    answer = QColor(255, 0, 0);
    // BtnColor opens the same picker; its red answer updates both the dialog's colour and the
    // swatch.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("BtnColor")), Qt::LeftButton);
    QCOMPARE(dialog.Color(), TColor32(0xFFFF0000));
    QCOMPARE(swatch->Color(), QColor(255, 0, 0));
}

void TestEditorWindows::canvasDialogRefusesOutOfRange() {
    TFormWTEditorSize dialog;
    QStringList messages;
    dialog.Prompts().ShowMessage = [&](QWidget*, const QString&, const QString& text) {
        messages << text;
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("EditWidth"));
    auto* create = dialog.findChild<QPushButton*>(QStringLiteral("BtnNew"));
    // Width 0 is refused with the TCanvasSide message, and the dialog stays open.
    width->setText(QStringLiteral("0"));
    QTest::mouseClick(create, Qt::LeftButton);
    QCOMPARE(messages, QStringList{TCanvasSide::OutOfRangeMessage});
    QVERIFY(dialog.isVisible());

    // 10000 is accepted, so the upper limit is at least that.
    width->setText(QStringLiteral("10000"));
    QTest::mouseClick(create, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.CanvasWidth(), 10000);
}

// QTEST_MAIN supplies main() with the QApplication the widgets need; the .moc include is required
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestEditorWindows)
#include "test_editor_windows.moc"
