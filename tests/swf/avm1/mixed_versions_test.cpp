// A movie that loads a movie of another SWF version, and code of each calling the other: every
// action follows the rules of the movie whose code it is, wherever it is called from.
#include <gtest/gtest.h>

#include "tests/swf/avm1/action_text.h"
#include "tests/swf/avm1/movie_fixture.h"

using namespace movie_test;
using swf::MovieBuilder;

namespace {

// A loading movie and the movie it loads.
struct PairCase {
    const char* name;
    int parent_version;
    std::string parent; // its first frame, before it loads the other movie
    int child_version;
    std::string child;  // the loaded movie's first frame
    const char* into;   // "holder" (a clip of the loading movie) or a level
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const PairCase& c) { return os << c.name; }

class MovieLoadingAnother : public testing::TestWithParam<PairCase> {};

// The loading movie holds an empty clip "holder", runs its script, then loads the other.
std::string play(const PairCase& c, int ticks)
{
    std::string child_file = std::string(c.name) + "_child.swf";
    MovieBuilder child({.version = static_cast<std::uint8_t>(c.child_version)});
    child.actions(action_text(c.child + " Stop")).show_frame();

    MovieBuilder parent({.version = static_cast<std::uint8_t>(c.parent_version)});
    swf::SpriteBuilder empty;
    empty.show_frame();
    parent.place({.depth = 1, .character = parent.sprite(empty), .name = "holder"});
    parent.actions(action_text(c.parent + " '" + child_file + "' '" + c.into + "' GetURL2:"
                               + (std::string(c.into) == "holder" ? "64" : "0") + " Stop"))
        .show_frame();
    return play_loading(parent, {{child_file, &child}}, ticks);
}

TEST_P(MovieLoadingAnother, EachMoviesCodeKeepsItsOwnRules)
{
    EXPECT_EQ(play(GetParam(), 4), GetParam().expected);
}

// trace(tag + ":" + " name=" + expression...): what a function sees, on one line.
std::string probe(const std::vector<std::pair<std::string, std::string>>& values)
{
    std::string code = "'tag' GetVariable ':' Add2 ";
    for (const auto& [name, expression] : values)
        code += "' " + name + "=' Add2 " + expression + " Add2 ";
    return code + "Trace ";
}

// rules(tag): the rules that differ between SWF 5 and SWF 6 code, as the code running it has
// them, and some that do not (strings as booleans, undefined as text, names in any case).
const std::string kRules = "function rules(tag) { "
    + probe({{"hex", "'0x10' 1 Multiply"},
             {"global", "'_global' GetVariable TypeOf"},
             {"swf6_method", "'_root' GetVariable 'createEmptyMovieClip' GetMember TypeOf"},
             {"closure", "0 function () { 'tag' GetVariable Return } undefined CallMethod"},
             {"timeline", "'' 11 GetProperty"},
             {"same_in_both", "'abc' Not Not ',' Add2 '2' Not Not Add2 ',[' Add2 undefined Add2 '],' Add2 'TAG' GetVariable Add2"}})
    + "} ";

// who(tag): what `this`, the timeline and the timeline variable x are in the function.
const std::string kWho = "function who(tag) { "
    + probe({{"this", "'this' GetVariable"}, {"timeline", "'' 11 GetProperty"}, {"x", "'x' GetVariable"}}) + "} ";

// Calls other.who in every form, `tag` naming the caller.
std::string calls(const std::string& tag, const std::string& other)
{
    std::string t = "'" + tag;
    return t + " method' 1 '" + other + "' GetVariable 'who' CallMethod Pop "
        + "'w' '" + other + "' GetVariable 'who' GetMember DefineLocal "
        + t + " plain' 1 'w' CallFunction Pop "
        + "'o' 'toString' function () { 'obj' Return } 1 InitObject DefineLocal "
        + t + " call obj' 'o' GetVariable 2 'w' GetVariable 'call' CallMethod Pop "
        + t + " apply null' 1 InitArray null 2 'w' GetVariable 'apply' CallMethod Pop "
        + "'o' GetVariable 'm' 'w' GetVariable SetMember "
        + t + " obj method' 1 'o' GetVariable 'm' CallMethod Pop ";
}

// clip.onEnterFrame = a handler that says `text` once.
std::string once(const std::string& clip, const std::string& text)
{
    return "'" + clip + "' GetVariable 'onEnterFrame' function () { '" + text
        + "' Trace 'this' GetVariable 'onEnterFrame' Delete Pop } SetMember ";
}

const PairCase kPairs[] = {
    {"swf6_loads_swf5_into_a_clip", 6,
     kRules + "function probe(child) { 'c5 by p6' 1 'child' GetVariable 'rules' CallMethod Pop "
              "'p6 by p6' 1 'rules' CallFunction Pop } ",
     5,
     kRules + "'c5 by c5' 1 'rules' CallFunction Pop "
              "'this' GetVariable 'r' '_level0' GetVariable 'rules' GetMember SetMember "
              "'p6 on c5 clip by c5' 1 'this' GetVariable 'r' CallMethod Pop "
              "'p6 by c5' 1 '_level0' GetVariable 'rules' CallMethod Pop "
              "'this' GetVariable 1 '_level0' GetVariable 'probe' CallMethod Pop",
     "holder",
     "c5 by c5: hex=NaN global=undefined swf6_method=undefined closure= timeline=/holder same_in_both=false,true,[],c5 by c5\n"
     "p6 on c5 clip by c5: hex=NaN global=undefined swf6_method=undefined closure= timeline=/holder same_in_both=false,true,[],p6 on c5 clip by c5\n"
     "p6 by c5: hex=16 global=object swf6_method=function closure=p6 by c5 timeline=/ same_in_both=false,true,[],p6 by c5\n"
     "c5 by p6: hex=NaN global=undefined swf6_method=undefined closure= timeline=/holder same_in_both=false,true,[],c5 by p6\n"
     "p6 by p6: hex=16 global=object swf6_method=function closure=p6 by p6 timeline=/ same_in_both=false,true,[],p6 by p6\n"},
    {"this_across_swf6_and_swf5", 6,
     kWho + "'x' 'p6 x' SetVariable function probe(child) { " + calls("p6", "child")
         + "'_level0' GetVariable 'w5' 'child' GetVariable 'who' GetMember SetMember "
           "'p6 on p6 clip' 1 '_level0' GetVariable 'w5' CallMethod Pop } ",
     5,
     kWho + "'x' 'c5 x' SetVariable " + calls("c5", "_level0")
         + "'this' GetVariable 1 '_level0' GetVariable 'probe' CallMethod Pop",
     "holder",
     "c5 method: this=_level0 timeline=/ x=p6 x\n"
     "c5 plain: this=_level0.holder timeline=/holder x=c5 x\n"
     "c5 call obj: this=obj timeline=/holder x=c5 x\n"
     "c5 apply null: this= timeline=/holder x=c5 x\n"
     "c5 obj method: this=obj timeline=/holder x=c5 x\n"
     "p6 method: this=_level0.holder timeline=/holder x=c5 x\n"
     "p6 plain: this= timeline=/holder x=c5 x\n"
     "p6 call obj: this=obj timeline=/holder x=c5 x\n"
     "p6 apply null: this= timeline=/holder x=c5 x\n"
     "p6 obj method: this=obj timeline=/holder x=c5 x\n"
     "p6 on p6 clip: this=_level0 timeline=/holder x=c5 x\n"},
    {"this_across_swf5_and_swf6_level", 5,
     kWho + "'x' 'p5 x' SetVariable function probe(child) { " + calls("p5", "child") + "} ",
     6,
     kWho + "'x' 'c6 x' SetVariable " + calls("c6", "_level0")
         + "'this' GetVariable 1 '_level0' GetVariable 'probe' CallMethod Pop",
     "_level1",
     "c6 method: this=_level0 timeline=/ x=p5 x\n"
     "c6 plain: this=_level1 timeline=/ x=p5 x\n"
     "c6 call obj: this=obj timeline=/ x=p5 x\n"
     "c6 apply null: this= timeline=/ x=p5 x\n"
     "c6 obj method: this=obj timeline=/ x=p5 x\n"
     "p5 method: this=_level1 timeline=/ x=c6 x\n"
     "p5 plain: this= timeline=/ x=p5 x\n"
     "p5 call obj: this=obj timeline=/ x=p5 x\n"
     "p5 apply null: this= timeline=/ x=p5 x\n"
     "p5 obj method: this=obj timeline=/ x=p5 x\n"},
    {"event_methods_by_the_clips_movie", 6,
     "function probe(child) { " + once("child", "p6 handler on c5 clip") + once("_level0", "p6 handler on p6 clip") + "} ",
     5,
     once("this", "c5 handler on c5 clip") + once("_level0", "c5 handler on p6 clip")
         + "'this' GetVariable 1 '_level0' GetVariable 'probe' CallMethod Pop",
     "holder", "p6 handler on p6 clip\n"},
    {"event_methods_by_the_clips_movie_level", 5, "",
     6, once("this", "c6 handler on c6 clip") + once("_level0", "c6 handler on p5 clip"),
     "_level1", "c6 handler on c6 clip\n"},
    {"this_between_two_swf5_movies", 5,
     kWho + "'x' 'p5 x' SetVariable function probe(child) { " + calls("p5", "child") + "} ",
     5,
     kWho + "'x' 'c5 x' SetVariable " + calls("c5", "_level0")
         + "'this' GetVariable 1 '_level0' GetVariable 'probe' CallMethod Pop",
     "holder",
     "c5 method: this=_level0 timeline=/ x=p5 x\n"
     "c5 plain: this=_level0.holder timeline=/holder x=c5 x\n"
     "c5 call obj: this=obj timeline=/holder x=c5 x\n"
     "c5 apply null: this= timeline=/holder x=c5 x\n"
     "c5 obj method: this=obj timeline=/holder x=c5 x\n"
     "p5 method: this=_level0.holder timeline=/holder x=c5 x\n"
     "p5 plain: this= timeline=/ x=p5 x\n"
     "p5 call obj: this=obj timeline=/ x=p5 x\n"
     "p5 apply null: this= timeline=/ x=p5 x\n"
     "p5 obj method: this=obj timeline=/ x=p5 x\n"},
    {"inner_function_of_swf5_code", 6,
     "'v' 'p6 timeline' SetVariable function probe(inner) { 'p6' 1 'inner' CallFunction Pop } ",
     5,
     "'v' 'c5 timeline' SetVariable "
     "function outer() { 'v' 'outer local' DefineLocal function (tag) { " + probe({{"v", "'v' GetVariable"}}) + "} Return } "
     "'inner' 0 'outer' CallFunction SetVariable 'c5' 1 'inner' CallFunction Pop "
     "'inner' GetVariable 1 '_level0' GetVariable 'probe' CallMethod Pop",
     "holder", "c5: v=c5 timeline\np6: v=outer local\n"},
    // After a tellTarget to a clip that is not there the current target names no clip, and
    // variables go to the level's root; _flashN is _levelN; clip names match in any case.
    {"paths_in_swf6_and_swf5_code", 6,
     "'holder' GetVariable 'v' 'hv' SetMember 'v' 'rv' SetVariable "
     "SetTarget:'nothing' '' 11 GetProperty Trace 'v' GetVariable Trace SetTarget:'' "
     "'HOLDER' 11 GetProperty Trace 'HOLDER:V' GetVariable Trace '_flash0:v' GetVariable Trace "
     "'_level0.holder:v' GetVariable Trace",
     5, "'nothing' SetTarget2 '' 11 GetProperty Trace 'v' GetVariable Trace '' SetTarget2", "holder",
     "undefined\nrv\n/holder\nhv\nrv\nhv\nundefined\nrv\n"},
    // From SWF 5 code a conversion's toString runs on the timeline that defined it, a getter
    // on the caller's; SWF 6 members stay hidden from SWF 5 code on any object.
    {"objects_of_one_movie_read_by_the_other", 6,
     "'o' 'a' 1 'toString' function () { 'made by p6, seen on ' '' 11 GetProperty Add2 Return } 2 InitObject SetVariable "
     "null function () { 'got ' 'this' GetVariable 'a' GetMember Add2 ' on ' Add2 '' 11 GetProperty Add2 Return } 'g' 3 "
     "'o' GetVariable 'addProperty' CallMethod Pop ",
     5,
     "'o' '_level0' GetVariable 'o' GetMember DefineLocal "
     "'' 'o' GetVariable Add2 Trace 'o' GetVariable 'g' GetMember Trace 'o' GetVariable 'addProperty' GetMember TypeOf Trace",
     "holder", "made by p6, seen on /\ngot 1 on /holder\nundefined\n"},
};

INSTANTIATE_TEST_SUITE_P(Pairs, MovieLoadingAnother, testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
