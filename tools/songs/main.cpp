// Writes one of the ten song movies from its score (tools/music/README.md, with its words):
//   lumavo_song_gen <score> <command> <output.swf>
// <command> names the song's row of the song table, which says whether the song waits for the
// program to start it at frame 24 (the movie then opens with 24 frames of its title card).
#include "song_audio.h"
#include "song_movie.h"

#include "sound/songs.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

// Frames the program skips for the songs it starts at frame 24 (the host counts from 0).
constexpr int kIntroFrames = 24;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " <score> <command> <output.swf>\n";
        return 2;
    }
    const auto songs = sound::SongTable();
    const auto row = std::find_if(songs.begin(), songs.end(), [&](const sound::Song& s) { return std::string(s.command) == argv[2]; });
    if (row == songs.end()) {
        std::cerr << argv[2] << ": not a song of the song table\n";
        return 2;
    }
    const std::optional<music::Piece> loaded = music::loadScore(argv[1]);
    if (!loaded)
        return 1;
    const music::Piece& piece = *loaded;
    if (piece.lyrics.empty()) {
        std::cerr << argv[1] << ": a song needs its words (lyric lines)\n";
        return 1;
    }

    // Fonts are all the generator needs of the windowing system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::vector<std::int16_t> audio = songs::renderSong(piece, songs::kSampleRate);
    const int introFrames = row->startsAtFrame24 ? kIntroFrames : 0;
    const swf::MovieBuilder movie = songs::songMovie(piece, audio, introFrames, int(row - songs.begin()));
    std::string error;
    if (!movie.save(argv[3], &error)) {
        std::cerr << argv[3] << ": " << error << '\n';
        return 1;
    }
    std::printf("%s: %.1f s of song, %zu lines of words\n", argv[3], double(audio.size()) / songs::kSampleRate,
                piece.lyrics.size());
    return 0;
}
