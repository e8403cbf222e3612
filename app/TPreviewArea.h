#pragma once

#include <QImage>
#include <QScrollArea>

class QLabel;
class QToolButton;
class TPreviewCanvas;

// The central picture area (`ImagePreview`): the picture centred, shrunk to fit when it is
// larger than the area and never enlarged. The "100%" button (or a double click) shows it at
// its real size with scroll bars instead, to judge the watermark on the photo's own pixels.
class TPreviewArea : public QScrollArea {
    Q_OBJECT

public:
    explicit TPreviewArea(QWidget* parent = nullptr);

    // `fitted`, when given, is the picture already shrunk for the area's present size.
    void SetPicture(const QImage& picture, const QImage& fitted = {});
    // A line over the picture saying what is wrong with it (a damaged photo); empty hides it.
    void SetNotice(const QString& text);
    QString Notice() const;
    QImage Picture() const;
    // The size pictures are fitted into.
    QSize FitSize() const;

    bool ActualSize() const;
    void SetActualSize(bool actual);

    // The picture as painted in the fitted mode (tests, the bench).
    QImage FittedPicture() const;

signals:
    // The fitted picture for the current size is ready: the new picture is on the screen.
    void picturePresented();
    void fitSizeChanged(const QSize& size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void PlaceZoomButton();

    TPreviewCanvas* m_canvas = nullptr;
    QToolButton* m_zoom = nullptr;
    QLabel* m_notice = nullptr;
};
