// The editor's document without its window: numbering, restacking, frame geometry, turns,
// undo and redo, the merged picture, and the canvas dialog's size rule.
#include <QtTest>

#include "TCanvasSide.h"
#include "TEditorDocument.h"
#include "TFrameGeometry.h"
#include "TQImageBridge.h"
#include "TestImages.h"

namespace {

// Premultiplied ARGB picture of one colour, used as the content of every test layer.
QImage Picture(int width, int height, QColor color) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(color);
    return picture;
}

// Stack order by the layers' add order (0, 1, 2 ...), the frame as -1.
std::vector<int> OrderByAddIndex(const TLayerStack& stack, const std::vector<int>& ids) {
    // Each layer id becomes its index in ids. For example, a stack of ids[1], ids[2], ids[0] and
    // the frame gives {1, 2, 0, -1}; an id missing from ids would map to ids.size().
    std::vector<int> order;
    for (int id : stack.Order()) {
        if (id == TLayerStack::FrameId) {
            order.push_back(-1);
            continue;
        }
        order.push_back(int(std::find(ids.begin(), ids.end(), id) - ids.begin()));
    }
    return order;
}

// Three layers added one after another; each was selected on adding, so the frame is on top.
std::vector<int> AddThreeLayers(TEditorDocument& document) {
    std::vector<int> ids;
    // All three are centred at (50, 50); the second is a 12 x 6 picture layer, the others 10 x 10
    // text layers.
    ids.push_back(document.AddLayer(TLayerKind::Text, Picture(10, 10, Qt::red), {50, 50}));
    ids.push_back(document.AddLayer(TLayerKind::Picture, Picture(12, 6, Qt::green), {50, 50}));
    ids.push_back(document.AddLayer(TLayerKind::Text, Picture(10, 10, Qt::blue), {50, 50}));
    return ids;
}

}  // namespace

using TOrder = std::vector<int>;
// These declarations let TOrder and TFrameHandle be used as QTest data columns and with QFETCH.
Q_DECLARE_METATYPE(TOrder)
Q_DECLARE_METATYPE(TFrameHandle)

class TestEditorModel : public QObject {
    Q_OBJECT
private slots:
    void entriesNumberedByStackSize();
    void newLayerCentredAtOwnSize();
    void restacking_data();
    void restacking();
    void entriesStayBoundToTheirLayers();
    void frameDrag_data();
    void frameDrag();
    void quarterTurnKeepsCentre();
    void undoRedoRestoresEachEdit_data();
    void undoRedoRestoresEachEdit();
    void dragStepsMergeIntoOneUndoStep();
    void hitTestFollowsStack();
    void mergedPictureKeepsTransparency();
    void canvasSideFromText_data();
    void canvasSideFromText();
};

void TestEditorModel::entriesNumberedByStackSize() {
    TEditorDocument document;
    document.CreateNewImage(100, 100, 0xFFFFFFFF);
    const std::vector<int> ids = AddThreeLayers(document);
    const TLayerStack& stack = document.Stack();
    // Each name carries the stack size at the time of adding, and the frame counts too. The first
    // layer sees an empty stack and gets 0, after which the stack holds the layer and the frame,
    // so the next gets 2, then 3.
    QCOMPARE(stack.Layer(ids[0])->EntryText, QStringLiteral("Слой 0[текст]"));
    QCOMPARE(stack.Layer(ids[1])->EntryText, QStringLiteral("Слой 2[изображение]"));
    QCOMPARE(stack.Layer(ids[2])->EntryText, QStringLiteral("Слой 3[текст]"));
    // Entries keeps the layers in add order.
    QCOMPARE(stack.Entries(), ids);

    // A new canvas forgets the frame too: numbering starts again at 0.
    document.CreateNewImage(50, 50, 0xFFFFFFFF);
    const int id = document.AddLayer(TLayerKind::Text, Picture(4, 4, Qt::red), {0, 0});
    QCOMPARE(stack.Layer(id)->EntryText, QStringLiteral("Слой 0[текст]"));
}

void TestEditorModel::newLayerCentredAtOwnSize() {
    TEditorDocument document;
    document.CreateNewImage(300, 200, 0xFFFFFFFF);
    // The expected left edge of 100 is 150 - 50, so half of the odd width 101 is rounded down
    // rather than taken as 50.5; the top is 100 - 20 = 80.
    const int id = document.AddLayer(TLayerKind::Picture, Picture(101, 40, Qt::red), {150, 100});
    QCOMPARE(document.Stack().Layer(id)->Rect, QRectF(100, 80, 101, 40));
    // The added layer becomes the selection.
    QCOMPARE(document.Stack().Selection(), id);
}

void TestEditorModel::restacking_data() {
    QTest::addColumn<int>("selected");  // by add order
    QTest::addColumn<int>("tag");
    QTest::addColumn<TOrder>("expected");
    // Start: layers 0, 1, 2 with the frame on top.
    QTest::newRow("front: just below the frame") << 0 << int(RestackFront) << TOrder{1, 2, 0, -1};
    QTest::newRow("front when already there") << 2 << int(RestackFront) << TOrder{0, 1, 2, -1};
    QTest::newRow("bottom") << 2 << int(RestackBottom) << TOrder{2, 0, 1, -1};
    QTest::newRow("bottom of the bottom layer") << 0 << int(RestackBottom) << TOrder{0, 1, 2, -1};
    QTest::newRow("up") << 1 << int(RestackUp) << TOrder{0, 2, 1, -1};
    QTest::newRow("up past the frame") << 2 << int(RestackUp) << TOrder{0, 1, -1, 2};
    QTest::newRow("down") << 1 << int(RestackDown) << TOrder{1, 0, 2, -1};
    QTest::newRow("down at position 0") << 0 << int(RestackDown) << TOrder{0, 1, 2, -1};
}

void TestEditorModel::restacking() {
    QFETCH(int, selected);
    QFETCH(int, tag);
    QFETCH(TOrder, expected);
    TEditorDocument document;
    document.CreateNewImage(100, 100, 0xFFFFFFFF);
    const std::vector<int> ids = AddThreeLayers(document);
    TLayerStack& stack = document.Stack();
    // Restack acts on the selected layer, so the selection picks which one moves.
    stack.SetSelection(ids[std::size_t(selected)]);
    const TOrder before = OrderByAddIndex(stack, ids);
    const int steps = document.UndoStack().count();

    const bool moved = document.Restack(tag);
    QCOMPARE(OrderByAddIndex(stack, ids), expected);
    // Restack reports a move exactly when the order changed.
    QCOMPARE(moved, expected != before);
    // Moving nowhere leaves nothing to undo; the list never changes.
    QCOMPARE(document.UndoStack().count(), steps + (moved ? 1 : 0));
    QCOMPARE(stack.Entries(), ids);

    // Above the frame, one more step up is clamped at the top.
    if (expected.back() != -1) {
        // With the layer already above the frame there is nowhere higher to go, so RestackUp
        // returns false and the order stays.
        QVERIFY(!document.Restack(RestackUp));
        QCOMPARE(OrderByAddIndex(stack, ids), expected);
    }
}

void TestEditorModel::entriesStayBoundToTheirLayers() {
    TEditorDocument document;
    document.CreateNewImage(100, 100, 0xFFFFFFFF);
    const std::vector<int> ids = AddThreeLayers(document);
    TLayerStack& stack = document.Stack();
    stack.SetSelection(ids[2]);
    document.Restack(RestackBottom);
    // Entry 0 still names the first layer added, now at stack position 1.
    QCOMPARE(stack.LayerAtEntry(0), ids[0]);
    QCOMPARE(stack.LayerAtEntry(2), ids[2]);
    // Deleting the middle layer closes the gap in the list, so entry 1 now names ids[2].
    document.DeleteLayer(ids[1]);
    QCOMPARE(stack.Entries(), (std::vector<int>{ids[0], ids[2]}));
    QCOMPARE(stack.LayerAtEntry(1), ids[2]);
}

void TestEditorModel::frameDrag_data() {
    QTest::addColumn<TFrameHandle>("handle");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QRectF>("expected");
    // The layer is 100 x 40 at the origin, centre (50, 20).
    using H = TFrameHandle;
    // With ctrl the frame changes symmetrically about the centre. Dragging the right edge +10
    // gives (0, 0, 110, 40), and mirroring moves the left edge by -10, giving (-10, 0, 120, 40).
    QTest::newRow("ctrl right +10")
        << H::Right << QPointF(10, 0) << true << QRectF(-10, 0, 120, 40);
    QTest::newRow("ctrl left -10") << H::Left << QPointF(-10, 0) << true << QRectF(-10, 0, 120, 40);
    QTest::newRow("ctrl bottom +5") << H::Bottom << QPointF(0, 5) << true << QRectF(0, -5, 100, 50);
    QTest::newRow("ctrl corner") << H::BottomRight << QPointF(10, 10) << true
                                 << QRectF(-10, -10, 120, 60);
    // Dragging the right edge to x = 30 crosses the centre at 50; the symmetric result clamps to
    // width 4 centred on 50, so the left edge is at 48. The corner row clamps both axes the same
    // way, around (50, 20).
    QTest::newRow("ctrl right past the centre")
        << H::Right << QPointF(-70, 0) << true << QRectF(48, 0, 4, 40);
    QTest::newRow("ctrl corner past the centre")
        << H::TopLeft << QPointF(80, 30) << true << QRectF(48, 18, 4, 4);
    QTest::newRow("ctrl move is a move")
        << H::Move << QPointF(5, 7) << true << QRectF(5, 7, 100, 40);
    // Without ctrl only the dragged edges move, with at least 1 unit kept. Dragging the right edge
    // -200 leaves width 1 at the left edge, and the top dragged +90 stops at 39, one above the
    // bottom.
    QTest::newRow("right +10") << H::Right << QPointF(10, 0) << false << QRectF(0, 0, 110, 40);
    QTest::newRow("top-left") << H::TopLeft << QPointF(10, 5) << false << QRectF(10, 5, 90, 35);
    QTest::newRow("right past the left edge")
        << H::Right << QPointF(-200, 0) << false << QRectF(0, 0, 1, 40);
    QTest::newRow("top past the bottom")
        << H::Top << QPointF(0, 90) << false << QRectF(0, 39, 100, 1);
}

void TestEditorModel::frameDrag() {
    QFETCH(TFrameHandle, handle);
    QFETCH(QPointF, delta);
    QFETCH(bool, ctrl);
    QFETCH(QRectF, expected);
    const QRectF start(0, 0, 100, 40);
    // SymmetricResize takes both the start rect and the dragged rect, so it can mirror the dragged
    // edge's change onto the opposite edge.
    QRectF rect = TFrameGeometry::DragFrame(start, handle, delta);
    if (ctrl) rect = TFrameGeometry::SymmetricResize(start, rect, handle);
    QCOMPARE(rect, expected);
}

void TestEditorModel::quarterTurnKeepsCentre() {
    TEditorDocument document;
    document.CreateNewImage(300, 300, 0xFFFFFFFF);
    QImage picture = Picture(100, 40, Qt::blue);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));  // marks the top-left corner
    const int id = document.AddLayer(TLayerKind::Picture, picture, {150, 150});
    // Centred at (150, 150), the 100 x 40 layer spans (100, 130, 100, 40).
    const QRectF before = document.Stack().Layer(id)->Rect;

    QVERIFY(document.QuarterTurn());
    const TEditorLayer* layer = document.Stack().Layer(id);
    QCOMPARE(layer->Rect.size(), QSizeF(40, 100));
    // The turned layer is (130, 100, 40, 100): the size swaps and the centre stays at (150, 150).
    QCOMPARE(layer->Rect.center(), before.center());
    // Clockwise: the top-left corner goes to the top-right.
    QCOMPARE(layer->Picture.size(), QSize(40, 100));
    // In the 40-wide turned picture, x = 39 in row 0 is the top-right pixel.
    QCOMPARE(layer->Picture.pixel(39, 0), qRgba(255, 0, 0, 255));

    document.Stack().SetSelection(TLayerStack::NoLayer);
    // With no selection there is nothing to turn, so QuarterTurn returns false.
    QVERIFY(!document.QuarterTurn());
}

void TestEditorModel::undoRedoRestoresEachEdit_data() {
    QTest::addColumn<QString>("edit");
    for (const char* edit : {"add text", "add picture", "move", "resize", "nudge", "quarter turn",
                             "restack", "delete"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

void TestEditorModel::undoRedoRestoresEachEdit() {
    QFETCH(QString, edit);
    TEditorDocument document;
    document.CreateNewImage(200, 200, 0xFFFFFFFF);
    const std::vector<int> ids = AddThreeLayers(document);
    TLayerStack& stack = document.Stack();
    // Nudge, quarter turn and restack act on the selection, so they all target the middle layer.
    stack.SetSelection(ids[1]);

    // The snapshot covers order, entries and each layer's rect, picture and name; the defaulted ==
    // compares all of them.
    struct TState {
        std::vector<int> order, entries;
        std::map<int, QRectF> rects;
        std::map<int, QImage> pictures;
        std::map<int, QString> texts;
        bool operator==(const TState&) const = default;
    };
    // Capturing the stack by reference lets each call read the state current at that moment.
    const auto state = [&stack] {
        TState s{stack.Order(), stack.Entries(), {}, {}, {}};
        for (int id : stack.Entries()) {
            s.rects[id] = stack.Layer(id)->Rect;
            s.pictures[id] = stack.Layer(id)->Picture;
            s.texts[id] = stack.Layer(id)->EntryText;
        }
        return s;
    };
    const TState before = state();
    const int steps = document.UndoStack().count();

    // Each branch must add exactly one undo step, as checked below; moving ids[1] to the bottom
    // gives 1, 0, 2, which is a real change.
    if (edit == QLatin1String("add text"))
        document.AddLayer(TLayerKind::Text, Picture(8, 4, Qt::black), {20, 20});
    else if (edit == QLatin1String("add picture"))
        document.AddLayer(TLayerKind::Picture, Picture(8, 4, Qt::black), {20, 20});
    else if (edit == QLatin1String("move"))
        document.SetLayerRect(ids[1], QRectF(3, 4, 10, 10), TSetLayerRectCommand::TKind::Move,
                              document.NewGesture());
    else if (edit == QLatin1String("resize"))
        document.SetLayerRect(ids[1], QRectF(30, 40, 12, 40), TSetLayerRectCommand::TKind::Resize,
                              document.NewGesture());
    else if (edit == QLatin1String("nudge"))
        QVERIFY(document.Nudge({-10, 0}, document.NewGesture()));
    else if (edit == QLatin1String("quarter turn"))
        QVERIFY(document.QuarterTurn());
    else if (edit == QLatin1String("restack"))
        QVERIFY(document.Restack(RestackBottom));
    else if (edit == QLatin1String("delete"))
        document.DeleteLayer(ids[1]);

    const TState after = state();
    QVERIFY(!(after == before));
    QCOMPARE(document.UndoStack().count(), steps + 1);
    document.UndoStack().undo();
    // Undo must restore every field, and redo must bring back exactly the edited state.
    QVERIFY(state() == before);
    document.UndoStack().redo();
    QVERIFY(state() == after);
}

void TestEditorModel::dragStepsMergeIntoOneUndoStep() {
    TEditorDocument document;
    document.CreateNewImage(200, 200, 0xFFFFFFFF);
    const int id = document.AddLayer(TLayerKind::Text, Picture(10, 10, Qt::red), {50, 50});
    const QRectF start = document.Stack().Layer(id)->Rect;
    const int steps = document.UndoStack().count();
    const int gesture = document.NewGesture();
    // All five moves share one gesture id, so they merge into a single undo step, and one undo
    // returns to the start rect.
    for (int dx = 1; dx <= 5; ++dx)
        document.SetLayerRect(id, start.translated(dx, 0), TSetLayerRectCommand::TKind::Move,
                              gesture);
    QCOMPARE(document.UndoStack().count(), steps + 1);
    document.UndoStack().undo();
    QCOMPARE(document.Stack().Layer(id)->Rect, start);

    // A drag that comes back to where it began leaves no step behind.
    const int back = document.NewGesture();
    document.SetLayerRect(id, start.translated(4, 0), TSetLayerRectCommand::TKind::Move, back);
    // Moving out and back within one gesture leaves no net change, and no step remains on the
    // stack.
    document.SetLayerRect(id, start, TSetLayerRectCommand::TKind::Move, back);
    QCOMPARE(document.UndoStack().count(), steps);
}

void TestEditorModel::hitTestFollowsStack() {
    TEditorDocument document;
    document.CreateNewImage(200, 200, 0xFFFFFFFF);
    // Two overlapping 20 x 20 layers: A at (40..60), B at (50..70).
    const int a = document.AddLayer(TLayerKind::Text, Picture(20, 20, Qt::red), {50, 50});
    const int b = document.AddLayer(TLayerKind::Text, Picture(20, 20, Qt::red), {60, 60});
    TLayerStack& stack = document.Stack();
    const double side = TFrameGeometry::HandleSide;
    // The frame of the selected B is on top: its handles and inside win.
    QCOMPARE(stack.HitTest({70, 70}, side).Handle, TFrameHandle::BottomRight);
    QCOMPARE(stack.HitTest({55, 55}, side).LayerId, b);
    QCOMPARE(stack.HitTest({55, 55}, side).Handle, TFrameHandle::Move);
    // (42, 42) lies only inside A, which is not selected, so no handle is reported.
    QCOMPARE(stack.HitTest({42, 42}, side).LayerId, a);
    QCOMPARE(stack.HitTest({42, 42}, side).Handle, TFrameHandle::None);
    QCOMPARE(stack.HitTest({150, 150}, side).LayerId, int(TLayerStack::NoLayer));
    // With nothing selected the frame is deaf; the upper layer is hit.
    stack.SetSelection(TLayerStack::NoLayer);
    // Without a selection the overlap goes to B because it is higher in the stack, and no handle
    // is reported.
    QCOMPARE(stack.HitTest({55, 55}, side).LayerId, b);
    QCOMPARE(stack.HitTest({55, 55}, side).Handle, TFrameHandle::None);
}

void TestEditorModel::mergedPictureKeepsTransparency() {
    TEditorDocument document;
    // The canvas starts fully transparent, so every pixel the layers leave uncovered must stay
    // transparent in the result.
    document.CreateNewImage(6, 4, 0x00000000);
    // The 2 x 2 red layer centred at (3, 2) covers x 2..3 and y 1..2, matching the loops below.
    document.AddLayer(TLayerKind::Picture, Picture(2, 2, Qt::red), {3, 2});
    // One green pixel stretched over the right column.
    const int green =
        document.AddLayer(TLayerKind::Picture, Picture(1, 1, QColor(0, 255, 0, 255)), {5, 0});
    // Resizing the one-pixel layer to 1 x 4 fills the whole right column with the same green.
    document.SetLayerRect(green, QRectF(5, 0, 1, 4), TSetLayerRectCommand::TKind::Resize,
                          document.NewGesture());

    QImage expected(6, 4, QImage::Format_ARGB32);
    expected.fill(0);
    for (int y = 1; y < 3; ++y)
        for (int x = 2; x < 4; ++x) expected.setPixel(x, y, qRgba(255, 0, 0, 255));
    for (int y = 0; y < 4; ++y) expected.setPixel(5, y, qRgba(0, 255, 0, 255));
    const QImage merged = document.Stack().RenderMerged();
    // The merged picture is plain ARGB32, not the premultiplied format the layers use.
    QCOMPARE(merged.format(), QImage::Format_ARGB32);
    const auto same =
        testing_tessary::BitmapsNear(Bitmap32FromQImage(merged), Bitmap32FromQImage(expected), 0);
    QVERIFY2(same, same.message());
}

void TestEditorModel::canvasSideFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("side");  // 0: out of range
    QTest::newRow("number") << QStringLiteral("640") << 640;
    QTest::newRow("spaces around") << QStringLiteral(" 42 ") << 42;
    // Text that is not a whole number gives 256, while a whole number outside 1..10000 gives no
    // value at all. Surrounding spaces are ignored.
    QTest::newRow("letters") << QStringLiteral("abc") << 256;
    QTest::newRow("empty") << QString() << 256;
    QTest::newRow("fraction") << QStringLiteral("1.5") << 256;
    QTest::newRow("smallest") << QStringLiteral("1") << 1;
    QTest::newRow("largest") << QStringLiteral("10000") << 10000;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("negative") << QStringLiteral("-5") << 0;
    QTest::newRow("too large") << QStringLiteral("10001") << 0;
    // A number too large for any integer counts as out of range, not as unparseable text.
    QTest::newRow("past any integer") << QStringLiteral("99999999999999999999") << 0;
}

void TestEditorModel::canvasSideFromText() {
    QFETCH(QString, text);
    QFETCH(int, side);
    // value_or(0) turns a missing value into 0, which is why the 0 rows mean "no side".
    QCOMPARE(TCanvasSide::FromText(text).value_or(0), side);
}

QTEST_MAIN(TestEditorModel)
#include "test_editor_model.moc"
