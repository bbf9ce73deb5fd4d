#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>

namespace pad {

// The pad's three-step undo history: three images of the canvas, newest first, and the number of
// steps the learner can still take back. A push records the canvas as it is before a stroke or
// an erase; a full history drops its oldest image. Taking a step back returns the newest image
// and moves the older ones up; the oldest slot keeps its image, so after a step back the two
// oldest slots hold the same picture.
class UndoHistory {
public:
    static constexpr std::int16_t kSteps = 3;

    // Every slot starts as `blank`.
    explicit UndoHistory(const QImage& blank);

    // Records an independent copy of `canvas`.
    void push(const QImage& canvas);
    // The image to put back on the canvas, or nothing when no step is left; the history is then
    // unchanged. The image returned shares no pixels with the slots that stay.
    std::optional<QImage> pop();

    std::int16_t count() const { return m_count; }
    const QImage& slot(int index) const { return m_slots[index]; }

private:
    std::array<QImage, kSteps> m_slots; // newest first
    std::int16_t m_count = 0;
};

} // namespace pad
