#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "swf/core/player.h"
#include "swf/writer/movie_builder.h"

namespace movie_test {

using Asm = swf::ActionAssembler;
using V = Asm::Value;

struct ClipEventCode {
    std::uint32_t events;
    Asm code;
};

// PlaceObject2 of `character` at `depth`, named, with onClipEvent handlers (SWF 6 layout):
// the writer has no helper for clip actions.
std::vector<std::uint8_t> place_with_events(std::uint16_t depth, std::uint16_t character, const std::string& name,
                                            const std::vector<ClipEventCode>& events);

// A 20-pixel square shape.
std::uint16_t square(swf::MovieBuilder& m);

// A DefineEditText without an embedded font: multiline, word-wrapped, 12 pixels high.
std::uint16_t edit_text(swf::MovieBuilder& m, const std::string& variable, const std::string& text,
                        double width, double height, bool html = false);

// Exports a character under a name (attachMovie).
void export_as(swf::MovieBuilder& m, std::uint16_t character, const std::string& name);

// trace(text)
Asm& say(Asm& a, const std::string& text);
// trace(text + this._name)
Asm& say_name(Asm& a, const std::string& text);

// Script builders where a dotted path ("so.data.score") stands for GetVariable, then GetMember
// for each further name.
Asm& value_of(Asm& a, const std::string& path);
// object.method(args...), leaving the result on the stack.
Asm& call(Asm& a, const std::string& object, const std::string& method, std::vector<V> args = {});
// object.member = value: one given, or one `push_value` pushes.
Asm& assign(Asm& a, const std::string& object, const std::string& member, const V& value);
Asm& assign(Asm& a, const std::string& object, const std::string& member, const std::function<void(Asm&)>& push_value);
// trace(a + "," + b + ...) of dotted paths.
Asm& trace_all(Asm& a, const std::vector<std::string>& paths);

// A player with a host that records trace lines and fscommands ("fscommand name args").
struct Playing {
    std::vector<std::string> lines;
    std::shared_ptr<swf::Player> player;
    std::function<void(const std::string&)> on_command;

    explicit Playing(const swf::MovieBuilder& movie, swf::PlayerLimits limits = {}, swf::PlayerHost host = {});
    // Ticks, then answers the lines recorded so far, joined with newlines, and forgets them.
    std::string play(int ticks);
};

// Plays `movie` for `ticks` with the movies it loads written beside it under their names, as
// the runner plays a movie from its folder: the lines it traced. With LUMAVO_SAVE_TEST_MOVIES
// set the loaded movies are kept in that folder, beside the saved `movie`.
std::string play_loading(const swf::MovieBuilder& movie,
                         const std::vector<std::pair<std::string, const swf::MovieBuilder*>>& loaded, int ticks);

} // namespace movie_test
