#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace swf {

struct Tag;

// Why movie data could not be read, or what damage was skipped while reading it. Every parse
// path of the parser reports this one type: a refused file, a skipped tag, a damaged action
// record. Each decode_* function that answers false fills the `error` it is given.
struct ParseError {
    std::string message;    // what was wrong, in words fit for a log or a dialog
    std::size_t offset = 0; // where: a byte offset in the data that was being read

    bool empty() const { return message.empty(); }
};

// Damage that a reader skipped while it went on (a tag cut short, bytes after the file's end).
using ParseWarnings = std::vector<ParseError>;

// "tag DefineShape at offset 120: <what>", at the tag's offset.
ParseError tag_error(const Tag& tag, const std::string& what);
// The end of every tag decoder: answers `decoded`, and when it is false reports the tag as
// damaged in `error` (if given).
bool tag_decoded(bool decoded, const Tag& tag, ParseError* error);

// Damage found after a movie has loaded, in a definition that is read only when first used
// (a shape's styles and edges at its first drawing): each is reported once, here, to the
// handler the embedder set; by default they go to standard error. Safe from any thread.
using DecodeErrorHandler = std::function<void(const ParseError&)>;
// Sets the handler (an empty one restores the default) and answers the one it replaces.
DecodeErrorHandler set_decode_error_handler(DecodeErrorHandler handler);
void report_decode_error(const ParseError& error);

} // namespace swf
