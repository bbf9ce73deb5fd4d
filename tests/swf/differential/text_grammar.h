#pragma once

#include <cstdint>

#include "tests/swf/differential/grammar.h"

namespace differential {

// The movie a seed stands for in the "text" area: text fields created and printed.
GeneratedMovie text_movie(std::uint64_t seed);

} // namespace differential
