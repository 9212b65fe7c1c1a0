#pragma once
// The level meter: one horizontal bar per channel, filled from the left up to the level
// on a scale of -36 to +12 dB, green up to 0 dB and red above it, black beyond; a level of
// -127 dB shows an empty bar. A change redraws only the part of a bar between the old and
// the new level.
#include <QWidget>

#include <cstdint>
#include <span>
#include <vector>

namespace kav {

class LDBDisplay : public QWidget {
    Q_OBJECT
public:
    explicit LDBDisplay(QWidget* parent = nullptr);

    void setLevels(std::span<const int8_t> levels);
    const std::vector<int>& levels() const { return levels_; }
    // The right end of a bar's fill at `level`, in pixels from the left edge.
    int fillWidth(int level) const;

    QSize sizeHint() const override { return {200, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect barRect(size_t index) const;

    std::vector<int> levels_;
};

} // namespace kav
