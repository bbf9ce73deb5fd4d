// Action blocks written as text, for tests whose scripts would otherwise be long assembler
// chains. One token per pushed value or action:
//
//   'a b' 2 1.5 true null undefined     pushes (quoted strings take \' and \\)
//   GetVariable Add2 Trace              actions without operands, by their names
//   function f(x, y) { ... }            DefineFunction with its body; no name: a literal
//   With { ... }                        With and its body
//   @done  If:done  Jump:done           a label and the branches to it
//   SetTarget:'/clip'  GotoLabel:'l'  GotoFrame:3  GotoFrame2:1 (play)  GetURL2:64 (flag byte)
//   GetURL:'url','target'  StoreRegister:1  push register 1 with r:1
//
// A token it does not know throws std::invalid_argument, so a mistyped script fails loudly.
#pragma once

#include <string_view>

#include "swf/writer/action_assembler.h"

namespace movie_test {

swf::ActionAssembler action_text(std::string_view text);

} // namespace movie_test
