/*
 * A list view that paints photo cards through TPhotoCardDelegate and turns mouse, keyboard, drop
 * and tooltip events into a few signals, leaving every change to its listeners. One hit test, the
 * delegate's RemoveMarkArea over the card's visualRect, drives the cursor, the tooltip and the
 * onMark flag of MouseReleased. Drops are accepted only when they carry at least one local file
 * URL.
 */
#include "TPhotoListView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>
#include <QUrl>

#include "TPhotoCardDelegate.h"

namespace {

// Keeps only URLs that are local files, in the order the mime data lists them. Null mime data or
// no URLs gives an empty list, which the drag handlers treat as a refusal.
QStringList LocalPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

TPhotoListView::TPhotoListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("ListBoxFiles"));
    setAccessibleName(QStringLiteral("Список изображений"));
    setAccessibleDescription(QStringLiteral(
        "Delete удаляет выбранное изображение, двойной щелчок добавляет изображения"));
    setItemDelegate(new TPhotoCardDelegate(this));
    // Every card has the same size, so the view need not measure each row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking delivers moves with no button held, so the cursor can change on hover.
    setMouseTracking(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    // The view accepts drops from outside but never starts a drag of its own rows.
    setDragDropMode(QAbstractItemView::DropOnly);
}

int TPhotoListView::RowAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

bool TPhotoListView::IsOnRemoveMark(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    // The mark counts only inside the card under the point, taken from that card's visualRect.
    return index.isValid() && TPhotoCardDelegate::RemoveMarkArea(visualRect(index)).contains(point);
}

void TPhotoListView::UpdatePointer(const QPoint& point) {
    // The hand only where a press removes the photo; the arrow everywhere else on the list.
    viewport()->setCursor(IsOnRemoveMark(point) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TPhotoListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // The card under the pointer may be gone: back to the arrow until the pointer moves.
    viewport()->setCursor(Qt::ArrowCursor);
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void TPhotoListView::mouseMoveEvent(QMouseEvent* e) {
    UpdatePointer(e->position().toPoint());
    QListView::mouseMoveEvent(e);
}

void TPhotoListView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint point = e->position().toPoint();
    // Both flags come from the release position and are taken before the base handler runs.
    const bool overLine = RowAt(point) >= 0;
    const bool onMark = overLine && IsOnRemoveMark(point);
    QListView::mouseReleaseEvent(e);
    emit MouseReleased(overLine, onMark);
}

void TPhotoListView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Anywhere on the list, cards included; the second press still selects like a press.
    QListView::mousePressEvent(e);
    emit AddRequested();
}

void TPhotoListView::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Delete:
            emit DeleteRequested();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // With a current row, the key selects that row if needed and reports a click on the
            // card, not on its mark. Without a current row, the key falls through to the base
            // handler.
            if (currentIndex().isValid()) {
                if (selectionModel() && !selectionModel()->isSelected(currentIndex()))
                    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
                emit MouseReleased(true, false);
                return;
            }
            break;
        case Qt::Key_Insert:
            emit AddRequested();
            return;
        default:
            break;
    }
    QListView::keyPressEvent(e);
}

void TPhotoListView::dragEnterEvent(QDragEnterEvent* e) {
    // Refusing here keeps the pointer from offering a drop when nothing usable is carried.
    if (LocalPaths(e->mimeData()).isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void TPhotoListView::dragMoveEvent(QDragMoveEvent* e) {
    // This replaces the base item-view handling, so every position over the list follows the same
    // rule as entering.
    if (LocalPaths(e->mimeData()).isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
}

void TPhotoListView::dropEvent(QDropEvent* e) {
    const QStringList paths = LocalPaths(e->mimeData());
    if (paths.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    emit PathsDropped(paths);
}

bool TPhotoListView::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // Only the remove mark gets its own tooltip. Elsewhere the base handler shows the row's
        // ToolTipRole text.
        if (IsOnRemoveMark(help->pos())) {
            QToolTip::showText(help->globalPos(), QStringLiteral("Удалить изображение"),
                               viewport());
            return true;
        }
    }
    return QListView::viewportEvent(e);
}
