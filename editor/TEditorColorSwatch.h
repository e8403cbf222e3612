#pragma once

#include <QAbstractButton>
#include <QColor>

// A colour shown as a rounded rectangle under a hand cursor. Releasing any mouse button over
// it, Space, or a context-menu request from the keyboard emits clicked(), so that a picker
// can open; the owner decides what a click does.
class TEditorColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TEditorColorSwatch(QWidget* parent = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QColor m_color = Qt::white;
};
