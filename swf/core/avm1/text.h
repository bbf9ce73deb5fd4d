#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "swf/core/text/code_page.h"

namespace swf::avm1 {

// Strings of SWF 6 and later are UTF-8 and their methods count characters; older movies'
// strings are bytes. Invalid UTF-8 reads as one character per byte.
std::vector<uint32_t> decode_chars(std::string_view s, int version);
// The number of characters decode_chars finds, without decoding text that is all ASCII.
size_t char_count(std::string_view s, int version);
std::string encode_chars(const std::vector<uint32_t>& chars, size_t from, size_t to, int version);
std::string encode_char(uint32_t c, int version);
// SWF 5 and older strings are in the system's code page, Windows-1252 on a Western system.
using text::windows_1252_to_utf8;

}  // namespace swf::avm1
