// MP3 files a movie loads with Sound.loadSound, and what Sound objects tell of their sounds:
// frame headers read into a length, onLoad, streaming and event sounds rendered offline (the
// machines that run the tests have no sound card), positions, loops, stops and onSoundComplete.
// The lengths and the order of the events were checked against the reference player.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "audio_data_file.h"
#include "audio_signal.h"
#include "swf/audio/movie_sound.h"
#include "swf/parser/mp3_frames.h"
#include "tests/swf/avm1/movie_fixture.h"

using namespace movie_test;
using namespace audio_signal;
using swf::ActionCode;
using swf::MovieBuilder;

namespace {

constexpr double kFps = 10;
constexpr std::size_t kFrameSamples = 4410; // output samples per frame at 10 fps

// 1 s of 440 Hz at 22.05 kHz, mono: 41 frames of 576 samples.
const char* const kMono = "tone440_22k_mono.mp3";
// 0.5 s of 440 Hz left and 660 Hz right at 44.1 kHz: 21 frames of 1152 samples.
const char* const kStereo = "tone440_660_44k_stereo.mp3";

// ---- Reading the frames ----

std::vector<std::uint8_t> joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A frame with the first frame's header and a Xing tag where the encoder puts one.
std::vector<std::uint8_t> xing_frame(const std::vector<std::uint8_t>& file, std::size_t length, std::size_t side_info)
{
    std::vector<std::uint8_t> frame(file.begin(), file.begin() + 4);
    frame.resize(length, 0);
    std::copy_n("Xing", 4, frame.begin() + 4 + std::ptrdiff_t(side_info));
    return frame;
}

struct ScanCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t rate;   // 0: not an MP3 file
    bool stereo;
    std::uint64_t samples;
};

std::vector<ScanCase> scan_cases()
{
    std::vector<std::uint8_t> mono = fixture(kMono), stereo = fixture(kStereo);
    // An ID3v2 tag of 300 bytes (its size in four 7-bit bytes) before the frames; an ID3v1
    // tag and some junk after them.
    std::vector<std::uint8_t> id3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 2, 44};
    id3.resize(310, 0xFF);
    std::vector<std::uint8_t> id3v1 = {'T', 'A', 'G'};
    id3v1.resize(128, 'x');
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(4000);
    for (auto& b : noise)
        b = std::uint8_t(random());
    std::vector<std::uint8_t> cut(stereo.begin(), stereo.begin() + 2000); // 9 whole frames of 208 or 209 bytes
    return {
        {"mono", mono, 22050, false, 41 * 576},
        {"stereo", stereo, 44100, true, 21 * 1152},
        {"tags_around", joined(joined(id3, mono), id3v1), 22050, false, 41 * 576},
        {"junk_before", joined({0x00, 0xFF, 0xFB, 0x12, 'a'}, stereo), 44100, true, 21 * 1152},
        {"xing_frame_holds_no_sound", joined(xing_frame(stereo, 209, 32), stereo), 44100, true, 21 * 1152},
        {"cut_short", cut, 44100, true, 9 * 1152},
        {"empty", {}, 0, false, 0},
        {"text", {'<', 'h', 't', 'm', 'l', '>'}, 0, false, 0},
        {"noise", noise, 0, false, 0},
        {"one_header", std::vector<std::uint8_t>(stereo.begin(), stereo.begin() + 4), 0, false, 0},
    };
}

class Mp3Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Mp3Scan, CountsTheSamplesOfTheFrames)
{
    const ScanCase& c = GetParam();
    std::optional<swf::Mp3Frames> frames = swf::scan_mp3(c.bytes);
    if (!c.rate) {
        EXPECT_FALSE(frames);
        return;
    }
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->rate, c.rate);
    EXPECT_EQ(frames->stereo, c.stereo);
    EXPECT_EQ(frames->samples, c.samples);
    // Read in slices of a few bytes, as a file that loads is read, it gives the same.
    swf::Mp3Scanner scanner(c.bytes);
    std::size_t slices = 0;
    while (!scanner.advance(97))
        ++slices;
    EXPECT_GT(slices, 8u); // a frame or two a slice
    ASSERT_TRUE(scanner.frames());
    EXPECT_EQ(scanner.frames()->samples, c.samples);
    EXPECT_EQ(scanner.frames()->data.size(), frames->data.size());
}

INSTANTIATE_TEST_SUITE_P(Files, Mp3Scan, testing::ValuesIn(scan_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Movies that load sounds ----

struct Played {
    std::string traces;
    std::vector<int> left, right;
};

// The mono tone 400 times over: 428 s of sound (more than five minutes), 1.7 MB, which loads
// over several frames.
const std::vector<std::uint8_t>& long_file()
{
    static const std::vector<std::uint8_t> file = [] {
        std::vector<std::uint8_t> once = fixture(kMono), all;
        for (int i = 0; i < 400; ++i)
            all.insert(all.end(), once.begin(), once.end());
        return all;
    }();
    return file;
}
constexpr double kLongMs = 400 * 41 * 576 * 1000.0 / 22050;

// Plays `m` for `frames` ticks with the fixture MP3s, a file of noise and a text file to load.
Played play(const MovieBuilder& m, int frames)
{
    std::map<std::string, std::vector<std::uint8_t>> files = {
        {"mono.mp3", fixture(kMono)},
        {"stereo.mp3", fixture(kStereo)},
        {"page.mp3", {'<', 'h', 't', 'm', 'l', '>'}},
        {"long.mp3", long_file()},
    };
    Played run;
    swf::PlayerHost host;
    host.trace = [&](const std::string& line) { run.traces += line + "\n"; };
    host.fetch = [&](const std::string& url) -> std::optional<std::vector<std::uint8_t>> {
        auto it = files.find(url);
        return it == files.end() ? std::nullopt : std::optional(it->second);
    };
    auto player = swf::Player::create(host);
    swf::audio::OfflineAudio audio(player);
    std::string error;
    EXPECT_TRUE(player->load(m.bytes(), &error)) << error;
    for (int n = 0; n < frames; ++n) {
        player->tick();
        audio.render_frame();
    }
    run.left = channel(audio.samples(), 2, 0);
    run.right = channel(audio.samples(), 2, 1);
    return run;
}

MovieBuilder movie()
{
    swf::MovieOptions o;
    o.frame_rate = kFps;
    o.width = 100;
    o.height = 100;
    return MovieBuilder(o);
}

// trace(sound.duration + "," + sound.position + "," + sound.getBytesLoaded() + "," + sound.getBytesTotal())
Asm& trace_state(Asm& a, const std::string& sound)
{
    value_of(a, sound + ".duration").push(",").op(ActionCode::Add2);
    value_of(a, sound + ".position").op(ActionCode::Add2).push(",").op(ActionCode::Add2);
    call(a, sound, "getBytesLoaded").op(ActionCode::Add2).push(",").op(ActionCode::Add2);
    return call(a, sound, "getBytesTotal").op(ActionCode::Add2).trace();
}

// s = new Sound(); s.onLoad = trace("load " + ok + " " + duration ...); s.onSoundComplete = ...
Asm new_sound(const std::string& name)
{
    Asm a;
    a.push(name).push({0, "Sound"}).op(ActionCode::NewObject).set_variable();
    Asm on_load;
    on_load.push("load ").push("ok").get_variable().op(ActionCode::Add2).trace();
    trace_state(on_load, "this");
    assign(a, name, "onLoad", [&](Asm& s) { s.define_function("", {"ok"}, on_load); });
    Asm complete;
    complete.push("complete ").push("this").get_variable().push("position").op(ActionCode::GetMember);
    complete.op(ActionCode::Add2).trace();
    assign(a, name, "onSoundComplete", [&](Asm& s) { s.define_function("", {}, complete); });
    return a;
}

Asm& load(Asm& a, const std::string& sound, const char* url, bool streaming)
{
    return call(a, sound, "loadSound", {url, streaming}).pop();
}

// trace(s.position) on every frame.
Asm positions(const std::string& sound)
{
    Asm a;
    value_of(a, sound + ".position").trace();
    return a;
}

std::size_t frame_of(std::size_t sample)
{
    return sample / kFrameSamples;
}

TEST(LoadedSound, AnEventSoundArrivesOnTheNextFrameAndPlaysWhenStarted)
{
    Asm first = new_sound("s");
    trace_state(first, "s"); // nothing yet
    load(first, "s", "mono.mp3", false);
    trace_state(first, "s"); // asked for, not here yet
    Asm start_later; // on frame 3: s.start()
    MovieBuilder m = movie();
    m.actions(first).show_frame().show_frame();
    call(start_later, "s", "start").pop();
    m.actions(start_later).show_frame();
    for (int i = 0; i < 15; ++i)
        m.actions(positions("s")).show_frame();
    Played run = play(m, 18);
    std::string size = std::to_string(fixture(kMono).size());
    EXPECT_EQ(run.traces, ",,,\n,,0,\nload true\n1071,0," + size + "," + size +
                              "\n100\n200\n300\n400\n500\n600\n700\n800\n900\n1000\ncomplete 1071\n1071\n1071\n1071\n1071\n1071\n");
    // The tone sounds from the frame start() ran on, for its second (the rest of the file's
    // frames is the encoder's padding).
    auto [begin, end] = audible(run.left);
    EXPECT_EQ(frame_of(begin), 2u);
    EXPECT_NEAR(double(end - begin) / 44100, 1.0, 0.03);
    EXPECT_NEAR(pitch(run.left, 44100, begin, end), 440, 5);
}

TEST(LoadedSound, AStreamingSoundPlaysAsItArrives)
{
    Asm first = new_sound("s");
    load(first, "s", "stereo.mp3", true);
    MovieBuilder m = movie();
    m.actions(first).show_frame();
    for (int i = 0; i < 9; ++i)
        m.actions(positions("s")).show_frame();
    Played run = play(m, 10);
    std::string size = std::to_string(fixture(kStereo).size());
    EXPECT_EQ(run.traces, "load true\n549,0," + size + "," + size + "\n0\n100\n200\n300\n400\n500\ncomplete 549\n549\n549\n549\n");
    auto [begin, end] = audible(run.left);
    EXPECT_EQ(frame_of(begin), 1u);
    EXPECT_NEAR(pitch(run.left, 44100, begin, end), 440, 5);
    EXPECT_NEAR(pitch(run.right, 44100, begin, end), 660, 5);
}

TEST(LoadedSound, LoopsRestartAtTheOffsetAndStopKeepsThePosition)
{
    MovieBuilder m = movie();
    Asm first;
    load(first, "s", "mono.mp3", false);
    load(first, "t", "mono.mp3", false);
    m.actions(new_sound("s")).actions(new_sound("t")).actions(first).show_frame();
    Asm loop; // s.start(0.5, 2): 571 ms, twice
    call(loop, "s", "start", {0.5, 2}).pop();
    m.actions(loop).show_frame();
    Asm start_t;
    call(start_t, "t", "start").pop();
    m.actions(start_t).show_frame();
    for (int i = 0; i < 14; ++i) {
        Asm each;
        trace_all(each, {"s.position", "t.position"});
        if (i == 9)
            call(each, "t", "stop").pop(); // stop() without a name stops every sound, s too
        m.actions(each).show_frame();
    }
    Played run = play(m, 17);
    std::string size = std::to_string(fixture(kMono).size());
    std::string loaded = "load true\n1071,0," + size + "," + size + "\n";
    // s runs 100 ms a frame from 500, its second loop from 500 again; t started a frame later.
    EXPECT_EQ(run.traces, loaded + loaded +
                              "700,100\n800,200\n900,300\n1000,400\n529,500\n629,600\n729,700\n829,800\n929,900\n"
                              "1029,1000\n1029,1000\n1029,1000\n1029,1000\n1029,1000\n");
}

// The lines a run traced, split at the commas of each.
std::vector<std::vector<std::string>> trace_lines(const std::string& traces)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(traces);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ',');)
            fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

// duration,position,bytesLoaded,bytesTotal on every frame while a long file loads: each grows
// until the whole file is there, then onLoad.
void expect_growing_load(const std::string& traces)
{
    std::vector<std::vector<std::string>> lines = trace_lines(traces);
    double size = double(long_file().size());
    int partial = 0;
    double last_bytes = 0, last_duration = 0;
    std::size_t i = 0;
    for (; i < lines.size() && lines[i].size() == 4; ++i) {
        if (lines[i][2] == "0")
            continue; // asked for, not here yet
        double duration = std::stod(lines[i][0]), bytes = std::stod(lines[i][2]);
        EXPECT_EQ(std::stod(lines[i][3]), size) << i;
        EXPECT_GT(bytes, last_bytes) << i;
        EXPECT_GT(duration, last_duration) << i;
        // The length read so far is the share of the file read so far.
        EXPECT_NEAR(duration / kLongMs, bytes / size, 0.01) << i;
        last_bytes = bytes;
        last_duration = duration;
        partial += bytes < size;
    }
    EXPECT_GE(partial, 2) << traces;
    ASSERT_LT(i + 1, lines.size()) << traces;
    EXPECT_EQ(lines[i], std::vector<std::string>{"load true"});
    EXPECT_EQ(std::stod(lines[i + 1][0]), std::round(kLongMs));
    EXPECT_EQ(std::stod(lines[i + 1][2]), size);
}

// Loads the long file as an event sound, then plays it from `offset` seconds, `loops` times.
Played play_long_from(double offset, int loops)
{
    Asm first = new_sound("s");
    load(first, "s", "long.mp3", false);
    MovieBuilder m = movie();
    m.actions(first).show_frame();
    for (int i = 0; i < 7; ++i) {
        Asm each;
        trace_state(each, "s");
        m.actions(each).show_frame();
    }
    Asm start;
    call(start, "s", "start", {offset, loops}).pop();
    m.actions(start).show_frame();
    for (int i = 0; i < 25; ++i)
        m.show_frame();
    return play(m, 33);
}

// 10 ms windows in which the sound is heard.
int audible_windows(const std::vector<int>& s)
{
    int count = 0;
    for (std::size_t at = 0; at + 441 <= s.size(); at += 441)
        count += rms(s, at, at + 441) > 1000;
    return count;
}

TEST(LoadedSound, ALongFileLoadsOverSeveralFramesAndPlaysPastFiveMinutes)
{
    // 427.9 s: the end of the last tone, past the five minutes a sound of a movie may have.
    Played once = play_long_from(427.9, 1);
    expect_growing_load(once.traces);
    auto [begin, end] = audible(once.left);
    EXPECT_EQ(frame_of(begin), 8u);
    EXPECT_NEAR(pitch(once.left, 44100, begin, end), 440, 5);
    // Twice: the tone again from the same offset.
    Played twice = play_long_from(427.9, 2);
    int heard_once = audible_windows(once.left), heard_twice = audible_windows(twice.left);
    EXPECT_GT(heard_once, 20);
    EXPECT_NEAR(heard_twice, 2 * heard_once, 3);
    EXPECT_NEAR(pitch(twice.left, 44100, audible(twice.left).second - 4410, audible(twice.left).second), 440, 5);
}

TEST(LoadedSound, ALongStreamingSoundPlaysWhileItLoads)
{
    Asm first = new_sound("s");
    load(first, "s", "long.mp3", true);
    MovieBuilder m = movie();
    m.actions(first).show_frame();
    for (int i = 0; i < 9; ++i) {
        Asm each;
        trace_state(each, "s");
        m.actions(each).show_frame();
    }
    Played run = play(m, 10);
    expect_growing_load(run.traces);
    // It sounds from the frame its first slice arrived on, before onLoad; its position runs on
    // with the movie's time meanwhile.
    auto [begin, end] = audible(run.left);
    EXPECT_EQ(frame_of(begin), 1u);
    EXPECT_GT(end, run.left.size() - kFrameSamples);
    std::vector<std::vector<std::string>> lines = trace_lines(run.traces);
    ASSERT_GE(lines.size(), 3u);
    ASSERT_EQ(lines[0].size(), 4u) << run.traces;
    ASSERT_EQ(lines[1].size(), 4u) << run.traces;
    EXPECT_EQ(lines[0][1], "0");
    EXPECT_EQ(lines[1][1], "100");
}

TEST(LoadedSound, AFileThatIsMissingOrNoMp3FailsToLoad)
{
    MovieBuilder m = movie();
    Asm a;
    load(a, "a", "missing.mp3", false);
    load(a, "b", "page.mp3", true);
    load(a, "c", "", false);
    call(a, "b", "start").pop();
    m.actions(new_sound("a")).actions(new_sound("b")).actions(new_sound("c")).actions(a).show_frame().show_frame();
    Asm after;
    trace_all(after, {"b.duration", "b.position"});
    m.actions(after).show_frame();
    Played run = play(m, 3);
    EXPECT_EQ(run.traces, "load false\n,,0,\nload false\n,,0,\nload false\n,,0,\n,\n");
    EXPECT_EQ(audible(run.left).second, 0u);
}

TEST(LoadedSound, AnAttachedSoundTellsItsLengthAndPosition)
{
    MovieBuilder m = movie();
    std::vector<std::int16_t> tone(11025);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 22050));
    export_as(m, m.sound(tone, 22050, false), "tone");
    Asm a = new_sound("s");
    trace_all(a, {"s.duration", "s.position"});
    call(a, "s", "attachSound", {"tone"}).pop();
    trace_all(a, {"s.duration", "s.position"});
    call(a, "s", "start").pop();
    m.actions(a).show_frame();
    for (int i = 0; i < 6; ++i)
        m.actions(positions("s")).show_frame();
    Played run = play(m, 7);
    EXPECT_EQ(run.traces, ",\n500,0\n100\n200\n300\n400\ncomplete 500\n500\n500\n");
}

} // namespace
