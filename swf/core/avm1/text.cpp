#include "swf/core/avm1/text.h"

#include <algorithm>

#include "swf/core/text/unicode.h"

namespace swf::avm1 {

std::vector<uint32_t> decode_chars(std::string_view s, int version)
{
    if (version >= 6) return text::utf8_decode(s);
    std::vector<uint32_t> bytes;
    bytes.reserve(s.size());
    for (char c : s) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

size_t char_count(std::string_view s, int version)
{
    bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    return version < 6 || ascii ? s.size() : text::utf8_decode(s).size();
}

std::string encode_char(uint32_t c, int version)
{
    if (version < 6) return std::string(1, static_cast<char>(c & 0xFF));
    std::string out;
    text::utf8_append(out, c);
    return out;
}

std::string encode_chars(const std::vector<uint32_t>& chars, size_t from, size_t to, int version)
{
    std::string out;
    for (size_t i = from; i < to && i < chars.size(); ++i) out += encode_char(chars[i], version);
    return out;
}

}  // namespace swf::avm1
