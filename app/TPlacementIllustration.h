#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

// The picture of a placement page: a small photo with the watermark laid on it the way that
// placement lays it, so each type reads at a glance. The corner picture follows the chosen
// corner, the linear picture the chosen sides.
class TPlacementIllustration : public QWidget {
    Q_OBJECT

public:
    explicit TPlacementIllustration(int placement, QWidget* parent = nullptr);

    void SetCorner(int code);
    void SetSides(const std::array<std::uint8_t, 4>& sides);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_placement;
    int m_corner = 2;
    std::array<std::uint8_t, 4> m_sides{};
};
