#pragma once

#include "score.h"

#include "swf/writer/movie_builder.h"

#include <cstdint>
#include <vector>

namespace songs {

// The song movies' stage, 600 x 450 pixels (the song window's player), and their timing: the
// sound is streamed with the frames, 1470 samples of 22,050 Hz mono to each of 15 frames a
// second, so the words shown stay in step with the music in any player.
constexpr double kStageWidth = 600;
constexpr double kStageHeight = 450;
constexpr int kFrameRate = 15;
constexpr int kSampleRate = 22050;
constexpr int kSamplesPerFrame = kSampleRate / kFrameRate;

// A song movie: `introFrames` frames of a title card, then the song, `audio` (kSampleRate mono)
// in the movie's own sound stream, under a heading with its title and its words line by line:
// the current line in hanzi, pinyin and Spanish, and the coming line below it, smaller. The
// movie stops on its last frame with the title card shown again. `look` picks one of the songs'
// colour schemes. The piece's title is "hanzi / pinyin / Spanish".
swf::MovieBuilder songMovie(const music::Piece& piece, const std::vector<std::int16_t>& audio, int introFrames,
                            int look);

} // namespace songs
