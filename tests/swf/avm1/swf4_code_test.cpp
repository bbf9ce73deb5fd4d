// Code of SWF 4 movies: slash paths to variables and clips, tellTarget, Call, the string and
// number actions, played alone and loaded into a clip of a SWF 6 movie, where "/" is the root
// of the level that holds it.
#include <gtest/gtest.h>

#include "tests/swf/avm1/action_text.h"
#include "tests/swf/avm1/movie_fixture.h"

using namespace movie_test;
using swf::MovieBuilder;
using swf::SpriteBuilder;

namespace {

struct Swf4Case {
    const char* name;
    std::string script;
    const char* alone;  // what it traces in a movie of its own
    const char* loaded; // what it traces loaded into "holder" of a SWF 6 movie
};

std::ostream& operator<<(std::ostream& os, const Swf4Case& c) { return os << c.name; }

// A SWF 4 movie with clip "a" holding clip "b"; each timeline sets v to its own name on its
// first frame, and a's second frame (labelled "two") says what v is there. The case's script
// runs on the root's second frame.
MovieBuilder swf4_movie(const std::string& script)
{
    MovieBuilder m({.version = 4});
    SpriteBuilder b;
    b.actions(action_text("'v' 'b v' SetVariable Stop")).show_frame();
    std::uint16_t b_id = m.sprite(b);
    SpriteBuilder a;
    a.place({.depth = 1, .character = b_id, .name = "b"});
    a.actions(action_text("'v' 'a v' SetVariable Stop")).show_frame();
    a.label("two").actions(action_text("'a frame two: ' 'v' GetVariable StringAdd Trace")).show_frame();
    std::uint16_t a_id = m.sprite(a);
    m.place({.depth = 1, .character = a_id, .name = "a"});
    m.actions(action_text("'v' 'root v' SetVariable")).show_frame();
    m.actions(action_text(std::string(script) + " Stop")).show_frame();
    return m;
}

class Swf4Code : public testing::TestWithParam<Swf4Case> {};

TEST_P(Swf4Code, RunsAloneAndLoadedIntoASwf6Movie)
{
    MovieBuilder alone = swf4_movie(GetParam().script);
    EXPECT_EQ(Playing(alone).play(3), GetParam().alone);

    MovieBuilder parent;
    SpriteBuilder empty;
    empty.show_frame();
    parent.place({.depth = 1, .character = parent.sprite(empty), .name = "holder"});
    std::string file = std::string(GetParam().name) + "_swf4.swf";
    parent.actions(action_text("'v' 'p6 v' SetVariable '" + file + "' 'holder' GetURL2:64 Stop")).show_frame();
    EXPECT_EQ(play_loading(parent, {{file, &alone}}, 5), GetParam().loaded);
}

// "form=" + what `probe` gives for each form, one line each. StringAdd reads undefined as "".
std::string each(const std::string& probe, std::initializer_list<const char*> forms)
{
    std::string code;
    for (const char* form : forms)
        code += "'" + std::string(form) + "=' " + probe + " StringAdd Trace ";
    return code;
}
std::string read_each(std::initializer_list<const char*> forms)
{
    std::string code;
    for (const char* form : forms)
        code += "'" + std::string(form) + "=' '" + form + "' GetVariable StringAdd Trace ";
    return code;
}
// "form=" + the _target of the clip tellTarget(form) reaches.
std::string tell_each(std::initializer_list<const char*> forms)
{
    std::string code;
    for (const char* form : forms)
        code += "'" + std::string(form) + "=' SetTarget:'" + form + "' '' 11 GetProperty SetTarget:'' StringAdd Trace ";
    return code;
}
// "form=" + getProperty(form, _target).
std::string target_each(std::initializer_list<const char*> forms)
{
    std::string code;
    for (const char* form : forms)
        code += "'" + std::string(form) + "=' '" + form + "' 11 GetProperty StringAdd Trace ";
    return code;
}

const Swf4Case kCases[] = {
    {"variables_by_slash_path",
     read_each({"v", "/:v", "/a:v", "/a/b:v", "a/b:v", "a:v", "a/:v", "/a/:v", "a/b/..:v", "a/b/../..:v", "A/B:V",
                "_level0:v", "_level0/:v", "_level0/a:v", "_flash0:v", "_level0.a:v"}),
     "v=root v\n/:v=root v\n/a:v=a v\n/a/b:v=b v\na/b:v=b v\na:v=a v\na/:v=a v\n/a/:v=a v\na/b/..:v=a v\n"
     "a/b/../..:v=root v\nA/B:V=b v\n_level0:v=root v\n_level0/:v=root v\n_level0/a:v=a v\n_flash0:v=root v\n"
     "_level0.a:v=root v\n",
     // "/" is the root of the level that holds the movie.
     "v=root v\n/:v=p6 v\n/a:v=\n/a/b:v=\na/b:v=b v\na:v=a v\na/:v=a v\n/a/:v=\na/b/..:v=a v\n"
     "a/b/../..:v=root v\nA/B:V=b v\n_level0:v=p6 v\n_level0/:v=p6 v\n_level0/a:v=\n_flash0:v=p6 v\n"
     "_level0.a:v=p6 v\n"},
    {"forms_that_name_no_variable",
     read_each({"_root:v", "_parent:v", "this:v", "_root.a.v", "a.b.v", "a:b:v", ":v", "a/b:", "/a", "a/b", "/", "a",
                "_level0", "_root", "this", "_parent"}),
     "_root:v=\n_parent:v=\nthis:v=\n_root.a.v=\na.b.v=\na:b:v=\n:v=\na/b:=\n/a=\na/b=\n/=\na=\n_level0=\n_root=\n"
     "this=\n_parent=\n",
     "_root:v=\n_parent:v=\nthis:v=\n_root.a.v=\na.b.v=\na:b:v=\n:v=\na/b:=\n/a=\na/b=\n/=\na=\n_level0=\n_root=\n"
     "this=\n_parent=\n"},
    {"setting_variables_by_path",
     "'/a:w' 'set a' SetVariable '/a/b:w' 'set b' SetVariable '/:w' 'set root' SetVariable 'a.b' 'dotted' SetVariable "
         + read_each({"a:w", "a/b:w", "w", "/:w", "a.b"}),
     "a:w=set a\na/b:w=set b\nw=set root\n/:w=set root\na.b=\n",
     "a:w=\na/b:w=\nw=\n/:w=set root\na.b=\n"},
    {"tell_target_forms",
     tell_each({"/a/b", "a/b/", "/a/b/..", "_level0", "_level0/a", "_flash0/a", "/nothing", "_root", "this", "_parent", "a.b"}),
     "/a/b=/a/b\na/b/=/a/b\n/a/b/..=/a\n_level0=/\n_level0/a=/a\n_flash0/a=/a\n/nothing=\n_root=\nthis=\n_parent=\na.b=\n",
     "/a/b=\na/b/=/holder/a/b\n/a/b/..=\n_level0=/\n_level0/a=\n_flash0/a=\n/nothing=\n_root=\nthis=\n_parent=\na.b=\n"},
    // Inside a tellTarget the target's variables are in reach; after one that names no clip,
    // the level's root holds them, and the current target names no clip.
    {"variables_inside_tell_target",
     "SetTarget:'/a/b' 'v' GetVariable Trace '../:v' GetVariable Trace 'x' 'in b' SetVariable SetTarget:'' "
     "'a/b:x' GetVariable Trace 'a' SetTarget2 'v' GetVariable Trace '' SetTarget2 "
     "SetTarget:'/nothing' 'v' GetVariable Trace 'y' 'set' SetVariable '' 11 GetProperty Trace SetTarget:'' "
     "'/:y' GetVariable Trace",
     "b v\na v\nin b\na v\nroot v\nundefined\nset\n",
     "p6 v\nundefined\nundefined\na v\np6 v\nundefined\nset\n"},
    {"property_targets",
     target_each({"/a/b", "a/b", "_level0/a", "/a/b/..", "..", "/", "/nothing", "_root", "this", "a.b", "_root/a"})
         + "'/a' 0 20 SetProperty 'a' 0 GetProperty Trace",
     "/a/b=/a/b\na/b=/a/b\n_level0/a=/a\n/a/b/..=/a\n..=\n/=/\n/nothing=\n_root=\nthis=\na.b=\n_root/a=\n20\n",
     "/a/b=\na/b=/holder/a/b\n_level0/a=\n/a/b/..=\n..=/\n/=/\n/nothing=\n_root=\nthis=\na.b=\n_root/a=\n0\n"},
    {"call_runs_a_frame_on_its_timeline",
     "'/a:2' Call '/a:two' Call 'a:two' Call 'v' GetVariable Trace",
     "a frame two: a v\na frame two: a v\na frame two: a v\nroot v\n",
     "a frame two: a v\nroot v\n"},
    {"string_actions",
     each("'abc' 'def' StringAdd", {"add"}) + each("'hello' StringLength", {"length"})
         + each("'hello' 2 3 StringExtract", {"extract 2 3"}) + each("'hello' 0 2 StringExtract", {"extract 0 2"})
         + each("'hello' 4 10 StringExtract", {"extract 4 10"}) + each("'hello' 2 -1 StringExtract", {"extract 2 -1"})
         + each("'hello' MBStringLength", {"mb length"}) + each("'hello' 2 2 MBStringExtract", {"mb extract 2 2"})
         + each("'A' CharToAscii", {"ord"}) + each("66 AsciiToChar", {"chr"}) + each("'abc' 'abd' StringLess", {"less"})
         + each("'abc' 'abc' StringEquals", {"equals"}),
     "add=abcdef\nlength=5\nextract 2 3=ell\nextract 0 2=he\nextract 4 10=lo\nextract 2 -1=ello\nmb length=5\n"
     "mb extract 2 2=el\nord=65\nchr=B\nless=1\nequals=1\n",
     "add=abcdef\nlength=5\nextract 2 3=ell\nextract 0 2=he\nextract 4 10=lo\nextract 2 -1=ello\nmb length=5\n"
     "mb extract 2 2=el\nord=65\nchr=B\nless=1\nequals=1\n"},
    // Numbers: text that is no number reads as 0, booleans trace as 1 and 0.
    {"numbers_and_conversions",
     each("'3.7' ToInteger", {"int 3.7"}) + each("-3.7 ToInteger", {"int -3.7"}) + each("'abc' ToInteger", {"int abc"})
         + each("'abc' 1 Add", {"abc+1"}) + each("'nothing' GetVariable 1 Add", {"unset+1"})
         + each("1 0 Divide", {"1/0"}) + each("'abc' 'def' Equals", {"abc==def"}) + each("1 2 Less", {"1<2"})
         + each("'5' '10' Less", {"5<10 as text"}) + each("'a' 'b' And", {"a and b"}) + each("'1' '0' Or", {"1 or 0"})
         + each("'x' Not", {"not x"}),
     "int 3.7=3\nint -3.7=-3\nint abc=0\nabc+1=1\nunset+1=1\n1/0=#ERROR#\nabc==def=1\n1<2=1\n5<10 as text=1\n"
     "a and b=0\n1 or 0=1\nnot x=1\n",
     "int 3.7=3\nint -3.7=-3\nint abc=0\nabc+1=1\nunset+1=1\n1/0=#ERROR#\nabc==def=1\n1<2=1\n5<10 as text=1\n"
     "a and b=0\n1 or 0=1\nnot x=1\n"},
};

INSTANTIATE_TEST_SUITE_P(Swf4, Swf4Code, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
