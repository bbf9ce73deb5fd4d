// The keyboard focus and the text selection as scripts see them through Selection: what
// setFocus takes, what the indices say with and without a focused field, and how setSelection
// keeps to the text. The traces are those the reference player printed for the same scripts.
#include <gtest/gtest.h>

#include "tests/swf/avm1/movie_case.h"
#include "tests/swf/avm1/script_calls.h"

using namespace movie_test;
using swf::ActionCode;
using swf::MovieBuilder;
namespace sc = script_calls;

namespace {

// trace(label + Selection.method(args))
Asm& show(Asm& a, const std::string& label, const std::string& method, const std::vector<sc::Arg>& args = {})
{
    a.push(label);
    sc::call(a, "Selection", method, args);
    return a.op(ActionCode::Add2).trace();
}

// trace(begin + "," + end + "," + caret) of the selection.
Asm& indices(Asm& a)
{
    sc::call(a, "Selection", "getBeginIndex");
    for (const char* method : {"getEndIndex", "getCaretIndex"}) {
        a.push(",").op(ActionCode::Add2);
        sc::call(a, "Selection", method).op(ActionCode::Add2);
    }
    return a.trace();
}

// _root.createTextField(name, depth, 0, 0, 200, 30) with `text`, of `type`.
Asm& field(Asm& a, const std::string& name, int depth, const std::string& text, const std::string& type = "input")
{
    sc::run(a, "_root", "createTextField", {V(name), depth, 0, 0, 200, 30});
    sc::set(a, name, "type", V(type));
    return sc::set(a, name, "text", V(text));
}

class Selection : public testing::TestWithParam<MovieCase> {};

TEST_P(Selection, FollowsFlashPlayer)
{
    EXPECT_EQ(played(GetParam()), GetParam().expected);
}

MovieCase one_frame(const char* name, std::function<void(Asm&)> script, const char* expected)
{
    return {name,
            [script](MovieBuilder& m) {
                Asm a;
                script(a);
                a.stop();
                m.actions(a).show_frame();
            },
            1, expected};
}

const MovieCase kCases[] = {
    one_frame("NoFocusAnswersMinusOne",
              [](Asm& a) {
                  field(a, "t", 1, "hello world");
                  show(a, "focus ", "getFocus");
                  indices(a);
                  sc::run(a, "Selection", "setSelection", {2, 5});
                  indices(a);
              },
              "focus null\n-1,-1,-1\n-1,-1,-1\n"),
    one_frame("SetFocusSelectsTheWholeText",
              [](Asm& a) {
                  field(a, "t", 1, "hello world");
                  show(a, "set ", "setFocus", {V("t")});
                  show(a, "focus ", "getFocus");
                  indices(a);
              },
              "set true\nfocus _level0.t\n0,11,11\n"),
    one_frame("SetSelectionOrdersAndClampsItsEnds",
              [](Asm& a) {
                  field(a, "t", 1, "hello world");
                  sc::run(a, "Selection", "setFocus", {sc::Var{"t"}});
                  for (std::vector<sc::Arg> range : std::vector<std::vector<sc::Arg>>{
                           {2, 5}, {5, 2}, {-3, 100}, {4}, {V("3"), V("x")}, {7, 7}}) {
                      sc::run(a, "Selection", "setSelection", range);
                      indices(a);
                  }
              },
              "2,5,5\n2,5,2\n0,11,11\n4,11,11\n0,3,0\n7,7,7\n"),
    one_frame("ShorterTextPullsTheSelectionIn",
              [](Asm& a) {
                  field(a, "t", 1, "hello world");
                  sc::run(a, "Selection", "setFocus", {V("t")});
                  sc::run(a, "Selection", "setSelection", {6, 10});
                  sc::set(a, "t", "text", "abc");
                  indices(a);
              },
              // The reference player keeps 6,10,10 past the end of the text.
              "3,3,3\n"),
    one_frame("FocusMovesAndGoes",
              [](Asm& a) {
                  field(a, "t", 1, "hello world");
                  field(a, "u", 2, "second");
                  field(a, "d", 3, "dynamic", "dynamic");
                  sc::run(a, "Selection", "setFocus", {V("t")});
                  sc::run(a, "Selection", "setSelection", {1, 2});
                  show(a, "u ", "setFocus", {V("u")});
                  indices(a);
                  show(a, "d ", "setFocus", {V("d")});
                  show(a, "focus ", "getFocus");
                  sc::set(a, "d", "selectable", false);
                  show(a, "unselectable ", "setFocus", {V("d")});
                  show(a, "focus ", "getFocus");
                  show(a, "missing ", "setFocus", {V("nothere")});
                  show(a, "focus ", "getFocus");
                  show(a, "null ", "setFocus", {V::null()});
                  show(a, "focus ", "getFocus");
                  indices(a);
              },
              "u true\n0,6,6\nd true\nfocus _level0.d\nunselectable true\nfocus _level0.d\nmissing false\n"
              "focus _level0.d\nnull true\nfocus null\n-1,-1,-1\n"),
    one_frame("RemovedFieldLosesTheFocus",
              [](Asm& a) {
                  field(a, "t", 1, "hello world");
                  sc::run(a, "Selection", "setFocus", {V("t")});
                  sc::run(a, "t", "removeTextField");
                  show(a, "focus ", "getFocus");
                  indices(a);
              },
              "focus null\n-1,-1,-1\n"),
    one_frame("FocusChangesAreHeard",
              [](Asm& a) {
                  field(a, "t", 1, "hello");
                  field(a, "u", 2, "world");
                  Asm on_set, on_kill, heard;
                  on_set.push("t set from ").push("old").get_variable().op(ActionCode::Add2).trace();
                  on_kill.push("t kill to ").push("next").get_variable().op(ActionCode::Add2).trace();
                  heard.push("heard ").push("old").get_variable().op(ActionCode::Add2).push(" -> ").op(ActionCode::Add2);
                  heard.push("next").get_variable().op(ActionCode::Add2).trace();
                  a.push("t").get_variable().push("onSetFocus").define_function("", {"old"}, on_set).op(ActionCode::SetMember);
                  a.push("t").get_variable().push("onKillFocus").define_function("", {"next"}, on_kill).op(ActionCode::SetMember);
                  a.push({"l", 0}).op(ActionCode::InitObject).set_variable();
                  a.push("l").get_variable().push("onSetFocus").define_function("", {"old", "next"}, heard).op(ActionCode::SetMember);
                  sc::run(a, "Selection", "addListener", {sc::Var{"l"}});
                  sc::run(a, "Selection", "setFocus", {V("t")});
                  say(a, "after t");
                  sc::run(a, "Selection", "setFocus", {V("t")});
                  say(a, "again t");
                  sc::run(a, "Selection", "setFocus", {V("u")});
                  say(a, "after u");
                  sc::run(a, "Selection", "setFocus", {V::null()});
                  say(a, "after null");
              },
              "t set from null\nheard null -> _level0.t\nafter t\nagain t\nt kill to _level0.u\n"
              "heard _level0.t -> _level0.u\nafter u\nheard _level0.u -> null\nafter null\n"),
    // A movie clip takes the focus as a button does: with a mouse handler (or focusEnabled).
    one_frame("AClipTakesTheFocusOnlyAsAButton",
              [](Asm& a) {
                  sc::run(a, "_root", "createEmptyMovieClip", {"m", 5});
                  show(a, "clip ", "setFocus", {sc::Var{"m"}});
                  show(a, "focus ", "getFocus");
                  a.push("m").get_variable().push("onPress").define_function("", {}, Asm()).op(ActionCode::SetMember);
                  show(a, "button ", "setFocus", {sc::Var{"m"}});
                  show(a, "focus ", "getFocus");
              },
              "clip false\nfocus null\nbutton true\nfocus _level0.m\n"),
    // replaceSel is a script's: neither restrict nor maxChars holds its text back; without
    // the focus there is no selection to replace.
    one_frame("ReplaceSelPutsTheTextAtTheSelection",
              [](Asm& a) {
                  field(a, "t", 1, "hello");
                  sc::set(a, "t", "restrict", "a-z");
                  sc::set(a, "t", "maxChars", 4);
                  sc::run(a, "t", "replaceSel", {"NO"});
                  sc::trace_get(a, "t", "text");
                  sc::run(a, "Selection", "setFocus", {sc::Var{"t"}});
                  sc::run(a, "Selection", "setSelection", {1, 3});
                  sc::run(a, "t", "replaceSel", {"XY9"});
                  sc::trace_get(a, "t", "text");
                  indices(a);
              },
              "hello\nhXY9lo\n4,4,4\n"),
};

INSTANTIATE_TEST_SUITE_P(Scripts, Selection, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
