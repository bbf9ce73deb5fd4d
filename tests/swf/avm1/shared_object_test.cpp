// Local shared objects: which names and paths a movie may use, how the files are written and
// read back by the next run of a movie, and what a damaged file or a full store gives.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "swf/core/avm1/sol_file.h"
#include "swf/core/shared_object_store.h"
#include "tests/swf/avm1/movie_fixture.h"

using namespace movie_test;
using swf::ActionCode;
using swf::MovieBuilder;
using swf::SharedObjectStore;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMoviePath = "/home/ana/course/lesson.swf";

// so = SharedObject.getLocal(args...)
Asm& get_local(Asm& a, std::vector<V> args, const std::string& variable = "so")
{
    a.push(variable);
    call(a, "SharedObject", "getLocal", std::move(args));
    return a.set_variable();
}

Asm& trace_type(Asm& a, const std::string& path)
{
    return value_of(a, path).op(ActionCode::TypeOf).trace();
}

// for (k in object) trace(k), in the order the player lists them.
Asm& trace_keys(Asm& a, const std::string& object)
{
    auto top = a.new_label(), done = a.new_label();
    value_of(a, object).op(ActionCode::Enumerate2);
    a.bind(top).store_register(0).push(V::null()).op(ActionCode::Equals2).if_true(done);
    a.push("k").push(V::reg(0)).set_variable();
    a.push("k").get_variable().trace();
    a.jump(top).bind(done);
    return a;
}

void write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---- Names and paths ----

struct PlaceCase {
    std::string name;
    const char* local_path; // null: the movie's own path
    std::string place;      // empty: refused
};

class SharedObjectPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(SharedObjectPlaces, FollowFlashPlayersRulesAndStayInTheFolder)
{
    SharedObjectStore store("/tmp/unused", kMoviePath);
    const PlaceCase& c = GetParam();
    std::optional<std::string_view> local;
    if (c.local_path)
        local = c.local_path;
    std::optional<std::string> place = store.place(c.name, local);
    if (c.place.empty()) {
        EXPECT_FALSE(place) << c.name << " → " << place.value_or("");
        return;
    }
    ASSERT_TRUE(place) << c.name;
    EXPECT_EQ(*place, c.place);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SharedObjectPlaces,
    testing::Values(
        PlaceCase{"progress", nullptr, "home/ana/course/lesson.swf/progress.sol"},
        PlaceCase{"work/addresses", nullptr, "home/ana/course/lesson.swf/work/addresses.sol"},
        PlaceCase{"lección_1.v2", nullptr, "home/ana/course/lesson.swf/lección_1.v2.sol"},
        PlaceCase{"progress", "/", "progress.sol"},
        PlaceCase{"progress", "", "progress.sol"},
        PlaceCase{"progress", "/home/ana", "home/ana/progress.sol"},
        PlaceCase{"progress", "/HOME/Ana/", "home/ana/progress.sol"}, // the movie's spelling is kept
        PlaceCase{"progress", "/home/ana/course/lesson.swf", "home/ana/course/lesson.swf/progress.sol"},
        PlaceCase{"progress", "/home/bob", ""},                   // not a part of the movie's path
        PlaceCase{"progress", "/home/ana/course/lesson.swf/more", ""},
        PlaceCase{"progress", "/home/../etc", ""},
        PlaceCase{"", nullptr, "home/ana/course/lesson.swf/.sol"}, PlaceCase{"two words", nullptr, ""},
        PlaceCase{"a~b", nullptr, ""}, PlaceCase{"a%b", nullptr, ""}, PlaceCase{"a&b", nullptr, ""},
        PlaceCase{"a\\b", nullptr, ""}, PlaceCase{"a;b", nullptr, ""}, PlaceCase{"a:b", nullptr, ""},
        PlaceCase{"a\"b", nullptr, ""}, PlaceCase{"a'b", nullptr, ""}, PlaceCase{"a,b", nullptr, ""},
        PlaceCase{"a<b", nullptr, ""}, PlaceCase{"a>b", nullptr, ""}, PlaceCase{"a?b", nullptr, ""},
        PlaceCase{"a#b", nullptr, ""}, PlaceCase{"..", nullptr, ""}, PlaceCase{"../outside", nullptr, ""},
        PlaceCase{"a/../../b", nullptr, ""}, PlaceCase{"./a", nullptr, ""},
        PlaceCase{"/etc/passwd", nullptr, ""}, PlaceCase{"a/", nullptr, ""},
        PlaceCase{"a//b", nullptr, ""}, PlaceCase{std::string("a\0b", 3), nullptr, ""},
        PlaceCase{"tab\there", nullptr, ""},
        PlaceCase{std::string(SharedObjectStore::kMaxNameBytes, 'n'), "/",
                  std::string(SharedObjectStore::kMaxNameBytes, 'n') + ".sol"},
        PlaceCase{std::string(SharedObjectStore::kMaxNameBytes + 1, 'n'), nullptr, ""}));

// ---- The files ----

class SharedObjectFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    fs::path folder() const { return fs::path(dir.path().toStdString()) / "objects"; }

    QTemporaryDir dir;
};

TEST_F(SharedObjectFiles, WritesReplaceTheWholeFileAndStayWithinTheLimit)
{
    SharedObjectStore store(folder(), kMoviePath, 1000);
    std::string place = *store.place("a", "/");
    EXPECT_FALSE(store.read(place));
    EXPECT_EQ(store.write(place, std::vector<std::uint8_t>(600, 1)), SharedObjectStore::WriteResult::Written);
    EXPECT_EQ(store.write(place, std::vector<std::uint8_t>(10, 2)), SharedObjectStore::WriteResult::Written);
    EXPECT_EQ(store.read(place), std::vector<std::uint8_t>(10, 2));
    // Only the finished files remain: no temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);

    // Every object of the folder counts towards the limit; the object's own old size does not.
    std::string other = *store.place("b", "/home");
    EXPECT_EQ(store.write(other, std::vector<std::uint8_t>(991, 3)), SharedObjectStore::WriteResult::OverLimit);
    EXPECT_EQ(store.write(other, std::vector<std::uint8_t>(990, 3)), SharedObjectStore::WriteResult::Written);
    EXPECT_EQ(store.write(place, std::vector<std::uint8_t>(11, 4)), SharedObjectStore::WriteResult::OverLimit);
    EXPECT_EQ(store.read(place), std::vector<std::uint8_t>(10, 2)); // a refused write keeps the old file
    EXPECT_EQ(store.used(), 1000u);
    EXPECT_EQ(store.write(place, std::vector<std::uint8_t>(1, 4), 1001), SharedObjectStore::WriteResult::OverLimit);

    EXPECT_TRUE(store.remove(other));
    EXPECT_FALSE(store.read(other));
}

TEST_F(SharedObjectFiles, NothingIsWrittenWithoutAFolderOrThroughALinkOutOfIt)
{
    SharedObjectStore nowhere("", kMoviePath);
    ASSERT_TRUE(nowhere.place("a", std::nullopt));
    EXPECT_EQ(nowhere.write(*nowhere.place("a", std::nullopt), std::vector<std::uint8_t>(1, 1)),
              SharedObjectStore::WriteResult::Failed);

    fs::path outside = fs::path(dir.path().toStdString()) / "outside";
    fs::create_directories(outside);
    fs::create_directories(folder());
    fs::create_directory_symlink(outside, folder() / "home");
    SharedObjectStore store(folder(), kMoviePath);
    EXPECT_EQ(store.write(*store.place("a", "/home"), std::vector<std::uint8_t>(1, 1)),
              SharedObjectStore::WriteResult::Failed);
    EXPECT_TRUE(fs::is_empty(outside));
}

// ---- Movies that keep data ----

class SharedObjectMovies : public SharedObjectFiles {
protected:
    std::string run(const MovieBuilder& m, int ticks, bool keep_files = true)
    {
        swf::PlayerHost host;
        if (keep_files)
            host.shared_objects = folder();
        host.movie_path = kMoviePath;
        Playing playing(m, {}, host);
        return playing.play(ticks);
    }

    static MovieBuilder movie(const Asm& first, const Asm& second = {})
    {
        MovieBuilder m;
        m.actions(first).show_frame();
        Asm last = second;
        m.actions(last.stop()).show_frame();
        return m;
    }

    fs::path file() const { return folder() / "home/ana/course/lesson.swf/progress.sol"; }
};

// Values of every kind a movie keeps, written by one run and read by the next.
Asm keep_values(bool flush)
{
    Asm a;
    get_local(a, {"progress"});
    assign(a, "so.data", "number", 2.5);
    assign(a, "so.data", "text", "Lección ✓");
    assign(a, "so.data", "yes", true);
    assign(a, "so.data", "nothing", V::null());
    // 65 536 characters, more than an AMF0 string holds: "x" doubled sixteen times.
    assign(a, "so.data", "long", [](Asm& s) {
        s.push("x");
        for (int i = 0; i < 16; ++i)
            s.store_register(1).push(V::reg(1)).op(ActionCode::Add2);
    });
    assign(a, "so.data", "list", [](Asm& s) { s.push({3, 2, 1, 3}).op(ActionCode::InitArray); });
    assign(a, "so.data.list", "label", "named");
    assign(a, "so.data", "when", [](Asm& s) { s.push({86400000, 1, "Date"}).op(ActionCode::NewObject); });
    assign(a, "so.data", "lesson", [](Asm& s) { s.push({"page", 4, "done", false, 2}).op(ActionCode::InitObject); });
    assign(a, "so.data.lesson", "self", [](Asm& s) { value_of(s, "so.data.lesson"); });
    assign(a, "so.data", "same", [](Asm& s) { value_of(s, "so.data.lesson"); });
    assign(a, "so.data", "method", [](Asm& s) { s.define_function("", {}, Asm()); });
    assign(a, "so.data", "clip", [](Asm& s) { s.push("_root").get_variable(); });
    if (flush)
        call(a, "so", "flush").trace();
    return a;
}

Asm read_values()
{
    Asm a;
    get_local(a, {"progress"});
    trace_all(a, {"so.data.number", "so.data.text", "so.data.yes", "so.data.nothing"});
    value_of(a, "so.data.long").push("length").op(ActionCode::GetMember).trace();
    trace_all(a, {"so.data.list", "so.data.list.length", "so.data.list.label"});
    call(a, "so.data.when", "getTime").trace();
    trace_all(a, {"so.data.lesson.page", "so.data.lesson.done", "so.data.lesson.self.self.page"});
    value_of(a, "so.data.same");
    value_of(a, "so.data.lesson").op(ActionCode::StrictEquals).trace();
    trace_type(a, "so.data.method");
    trace_type(a, "so.data.clip");
    return a;
}

TEST_F(SharedObjectMovies, DataSurvivesTheNextRunOfTheMovie)
{
    EXPECT_EQ(run(movie(keep_values(true)), 1), "true\n");
    ASSERT_TRUE(fs::exists(file()));
    std::string expected = "2.5,Lección ✓,true,null\n";
    std::string read = run(movie(read_values()), 1);
    EXPECT_EQ(read.substr(0, expected.size()), expected) << read;
    EXPECT_EQ(read.substr(expected.size()), "65536\n1,2,3,3,named\n86400000\n4,false,4\ntrue\n"
                                             "undefined\nundefined\n"); // no function, no clip
}

TEST_F(SharedObjectMovies, AClosingMovieKeepsItsObjectsWithoutAFlush)
{
    run(movie(keep_values(false)), 2);
    EXPECT_TRUE(fs::exists(file()));
    std::string read = run(movie(read_values()), 1);
    EXPECT_EQ(read.substr(0, 4), "2.5,") << read;
}

TEST_F(SharedObjectMovies, GetLocalGivesOneObjectPerPlaceAndNullForRefusedNames)
{
    Asm a;
    get_local(a, {"progress"}, "one");
    get_local(a, {"/", "progress"}, "other"); // another place: another object
    get_local(a, {"progress"}, "again");
    value_of(a, "one");
    value_of(a, "again").op(ActionCode::StrictEquals).trace();
    value_of(a, "one");
    value_of(a, "other").op(ActionCode::StrictEquals).trace();
    for (V bad : {V("a b"), V("../up"), V("x#y"), V("")}) {
        a.push("bad");
        call(a, "SharedObject", "getLocal", {bad}).set_variable();
        trace_type(a, "bad");
    }
    get_local(a, {"/elsewhere", "progress"}, "bad");
    trace_type(a, "bad");
    get_local(a, {}, "bad");
    trace_type(a, "bad");
    trace_type(a, "one.data");
    // An empty name, and no name at all, are taken as the reference player takes them.
    EXPECT_EQ(run(movie(a), 1), "true\nfalse\nnull\nnull\nnull\nobject\nnull\nobject\nobject\n");
}

TEST_F(SharedObjectMovies, ADamagedFileGivesAnEmptyObject)
{
    Asm a;
    get_local(a, {"progress"});
    trace_type(a, "so.data");
    trace_keys(a, "so.data");
    a.push("end").trace();
    std::vector<std::uint8_t> kept;
    {
        // A good file first, then the same damaged in several ways.
        Asm write;
        get_local(write, {"progress"});
        assign(write, "so.data", "score", 7);
        call(write, "so", "flush").pop();
        run(movie(write), 1);
        kept = read_file(file());
        ASSERT_FALSE(kept.empty());
    }
    std::vector<std::vector<std::uint8_t>> damaged = {{}, {0x00}, {'h', 'e', 'l', 'l', 'o'}};
    damaged.push_back(std::vector<std::uint8_t>(kept.begin(), kept.end() - 3)); // cut short
    std::vector<std::uint8_t> wrong_length = kept;
    wrong_length[5] ^= 1;
    damaged.push_back(wrong_length);
    std::vector<std::uint8_t> bad_marker = kept;
    bad_marker[bad_marker.size() - 10] = 0x42; // the score's value marker
    damaged.push_back(bad_marker);
    for (const auto& bytes : damaged) {
        write_file(file(), bytes);
        EXPECT_EQ(run(movie(a), 1), "object\nend\n") << bytes.size() << " bytes";
    }
    write_file(file(), kept);
    EXPECT_EQ(run(movie(a), 1), "object\nscore\nend\n");
}

// so.onStatus = function (info) { trace("status " + info.code + " " + info.level); }
void trace_status(Asm& a)
{
    Asm status;
    status.push("status ").push("info").get_variable().push("code").op(ActionCode::GetMember).op(ActionCode::Add2);
    status.push(" ").op(ActionCode::Add2).push("info").get_variable().push("level").op(ActionCode::GetMember);
    status.op(ActionCode::Add2).trace();
    assign(a, "so", "onStatus", [&](Asm& s) { s.define_function("", {"info"}, status); });
}

// A flush that needs more room than the allowance answers "pending"; before the next frame the
// host is asked for the room (Flash Player asks the learner), and onStatus tells the outcome.
struct MoreRoomCase {
    const char* name;
    std::optional<bool> answer; // nullopt: the host gives no answer
    const char* status;
    bool written;
};

class SharedObjectMoreRoom : public SharedObjectMovies, public testing::WithParamInterface<MoreRoomCase> {};

TEST_P(SharedObjectMoreRoom, APendingFlushIsKeptOnlyWhenTheHostGrantsTheRoom)
{
    const MoreRoomCase& c = GetParam();
    Asm a;
    get_local(a, {"progress"});
    trace_status(a);
    call(a, "so", "getSize").trace();
    assign(a, "so.data", "small", 1);
    call(a, "so", "flush", {200 * 1024}).trace(); // asks for more than the allowance
    a.push("same frame").trace();
    swf::PlayerHost host;
    host.shared_objects = folder();
    host.movie_path = kMoviePath;
    std::vector<std::size_t> asked;
    if (c.answer)
        host.more_room = [&](std::size_t bytes) {
            asked.push_back(bytes);
            return *c.answer;
        };
    Playing playing(movie(a), {}, host);
    EXPECT_EQ(playing.play(2), std::string("0\npending\nsame frame\nstatus ") + c.status + "\n");
    EXPECT_EQ(fs::exists(file()), c.written);
    if (c.answer)
        EXPECT_EQ(asked, std::vector<std::size_t>{200 * 1024});
}

INSTANTIATE_TEST_SUITE_P(Answers, SharedObjectMoreRoom,
                         testing::Values(MoreRoomCase{"granted", true, "SharedObject.Flush.Success status", true},
                                         MoreRoomCase{"declined", false, "SharedObject.Flush.Failed error", false},
                                         MoreRoomCase{"no_answer", std::nullopt, "SharedObject.Flush.Failed error", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedObjectMovies, AFlushThatNeedsMoreRoomIsPendingThenFails)
{
    Asm a;
    get_local(a, {"progress"});
    trace_status(a);
    call(a, "so", "getSize").trace();
    assign(a, "so.data", "small", 1);
    call(a, "so", "flush", {200 * 1024}).trace(); // asks for more than the allowance
    // 120 000 characters: more than the whole allowance.
    assign(a, "so.data", "big", [](Asm& s) {
        s.push("0123456789");
        for (int i = 0; i < 14; ++i)
            s.store_register(1).push(V::reg(1)).op(ActionCode::Add2);
    });
    call(a, "so", "flush").trace();
    a.push("same frame").trace();
    std::string out = run(movie(a), 2);
    EXPECT_EQ(out, "0\npending\npending\nsame frame\nstatus SharedObject.Flush.Failed error\n"
                   "status SharedObject.Flush.Failed error\n");
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SharedObjectMovies, SizeGrowsWithTheDataAndClearForgetsIt)
{
    Asm a;
    get_local(a, {"progress"});
    call(a, "so", "getSize").trace();
    assign(a, "so.data", "name", "Ana");
    call(a, "so", "getSize").trace();
    call(a, "so", "flush").trace();
    call(a, "so", "clear").pop();
    call(a, "so", "getSize").trace();
    trace_keys(a, "so.data");
    a.push("end").trace();
    // The whole file: its header of 30 bytes with the name "progress", then "name" (2 + 4
    // bytes), a string of 3 (1 + 2 + 3) and the property's closing zero. The reference player
    // gives the same sizes.
    EXPECT_EQ(run(movie(a), 1), "0\n43\ntrue\n0\nend\n");
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SharedObjectMovies, WithoutAFolderDataLastsOnlyWhileThePlayerRuns)
{
    Asm a;
    get_local(a, {"progress"});
    assign(a, "so.data", "score", 3);
    call(a, "so", "flush").trace();
    trace_all(a, {"so.data.score"});
    EXPECT_EQ(run(movie(a), 1, false), "false\n3\n");
    EXPECT_FALSE(fs::exists(folder()));
}

// A file as Flash Player 6 writes it, made byte by byte from the format.
TEST_F(SharedObjectMovies, ReadsTheFilesFlashPlayerWrites)
{
    std::vector<std::uint8_t> body = {'T', 'C', 'S', 'O', 0, 4, 0, 0, 0, 0, 0, 8, 'p', 'r', 'o', 'g', 'r', 'e', 's', 's', 0, 0, 0, 0};
    auto key = [&](std::string k) {
        body.push_back(0);
        body.push_back(std::uint8_t(k.size()));
        body.insert(body.end(), k.begin(), k.end());
    };
    key("score");
    body.insert(body.end(), {0x00, 0x40, 0x14, 0, 0, 0, 0, 0, 0}); // 5.0
    body.push_back(0);
    key("who");
    body.insert(body.end(), {0x02, 0, 3, 'A', 'n', 'a'});
    body.push_back(0);
    key("words");
    body.insert(body.end(), {0x0A, 0, 0, 0, 2, 0x02, 0, 2, 'n', 'i', 0x02, 0, 3, 'h', 'a', 'o'}); // strict array
    body.push_back(0);
    key("typed");
    body.insert(body.end(), {0x10, 0, 1, 'P', 0, 1, 'x', 0x01, 1, 0, 0, 0x09}); // typed object {x: true}
    body.push_back(0);
    key("again");
    body.insert(body.end(), {0x07, 0, 1}); // the second object read: the typed one
    body.push_back(0);
    std::vector<std::uint8_t> file_bytes = {0x00, 0xBF, 0, 0, std::uint8_t(body.size() >> 8), std::uint8_t(body.size())};
    file_bytes.insert(file_bytes.end(), body.begin(), body.end());
    write_file(file(), file_bytes);

    Asm a;
    get_local(a, {"progress"});
    trace_all(a, {"so.data.score", "so.data.who", "so.data.words", "so.data.typed.x", "so.data.again.x"});
    EXPECT_EQ(run(movie(a), 1), "5,Ana,ni,hao,true,true\n");
}

} // namespace
