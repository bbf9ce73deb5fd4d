#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace syllable_clips {

// The frame the finder's player goes to when it starts a clip; the voice starts there.
inline constexpr int kVoiceFrame = 3;
inline constexpr double kFrameRate = 20;

// A clip movie: a small SWF 6 movie whose frame kVoiceFrame starts the recording, carried as
// the MP3 frames it came in (22,050 Hz), and stops the timeline there so the clip sounds once.
// The frames before it are empty, so a clip played from its first frame sounds as well, after
// kVoiceFrame / kFrameRate seconds. None when the data holds no MP3 frame at a rate a movie's
// sound can have.
std::optional<std::vector<std::uint8_t>> clip_movie(const std::vector<std::uint8_t>& mp3);

} // namespace syllable_clips
