#pragma once

#include <QAbstractButton>
#include <QColor>

// The text colour's swatch: a rounded rectangle filled with the colour. Any mouse button
// released over it (and Space or Enter, for the keyboard) asks for the colour dialog.
class TColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    explicit TColorSwatch(QWidget* parent = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    void mouseUp();
    void contextPopup();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QColor m_color = Qt::white;
};
