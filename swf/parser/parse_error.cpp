#include "swf/parser/parse_error.h"

#include <iostream>
#include <mutex>
#include <utility>

#include "swf/parser/movie.h"
#include "swf/parser/tag_codes.h"

namespace swf {

ParseError tag_error(const Tag& tag, const std::string& what)
{
    std::string_view name = tag_name(tag.code);
    return ParseError{"tag " + (name.empty() ? std::to_string(tag.code) : std::string(name)) + " at offset "
                          + std::to_string(tag.offset) + ": " + what,
                      tag.offset};
}

bool tag_decoded(bool decoded, const Tag& tag, ParseError* error)
{
    if (!decoded && error)
        *error = tag_error(tag, "damaged or cut short");
    return decoded;
}

namespace {

std::mutex handler_mutex;
DecodeErrorHandler& handler()
{
    static DecodeErrorHandler h;
    return h;
}

} // namespace

DecodeErrorHandler set_decode_error_handler(DecodeErrorHandler next)
{
    std::lock_guard lock(handler_mutex);
    return std::exchange(handler(), std::move(next));
}

void report_decode_error(const ParseError& error)
{
    std::lock_guard lock(handler_mutex);
    if (handler())
        handler()(error);
    else
        std::cerr << "swf: " << error.message << "\n";
}

} // namespace swf
