#pragma once

#include <QListView>

// The photo list on screen: one card per row, painted by TPhotoCardDelegate. The pointer is a
// hand exactly over a card's remove mark. The view reports what the user did and leaves the
// deciding to the photo list (TPhotoList):
// - a mouse button released over the list, on a card or on its remove mark;
// - a double click anywhere on the list, which adds photos;
// - Delete, which removes the selected photo; Enter or Space, which act as a click on the
//   current card;
// - files and folders dropped from a file manager.
class TPhotoListView : public QListView {
    Q_OBJECT

public:
    explicit TPhotoListView(QWidget* parent = nullptr);

    // The row whose card the point (in viewport coordinates) lies on; -1 when none.
    int RowAt(const QPoint& point) const;
    bool IsOnRemoveMark(const QPoint& point) const;

signals:
    // A mouse button was released over the list; overLine tells whether on a card, onMark
    // whether on its remove mark.
    void MouseReleased(bool overLine, bool onMark);
    void AddRequested();
    void DeleteRequested();
    // Local files and folders dropped on the list, in the order of the drop.
    void PathsDropped(const QStringList& paths);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    void UpdatePointer(const QPoint& point);
};
