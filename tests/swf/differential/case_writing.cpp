#include "tests/swf/differential/case_writing.h"

#include "swf/writer/bit_writer.h"

namespace differential {

std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '"') out += "\\\"";
        else out += c;
    }
    return out + "\"";
}

void say_value(Asm& a, int n, const std::string& text, const std::function<void(Asm&)>& value)
{
    a.push(tag_of(n) + text);
    value(a);
    a.op(ActionCode::Add2).trace();
}

std::function<void(Asm&)> var(const std::string& name)
{
    return [name](Asm& a) { a.push(name).get_variable(); };
}

void gated(Asm& a, const std::string& counter, int limit, const std::function<void(Asm&)>& body)
{
    auto skip = a.new_label();
    std::string path = "_root." + counter;
    a.push(path).push(path).get_variable().push(0).op(ActionCode::BitOr).push(1).op(ActionCode::Add2).set_variable();
    a.push(limit).push(path).get_variable().op(ActionCode::Less2).if_true(skip);
    body(a);
    a.bind(skip);
}

Asm gated_code(const std::string& counter, int limit, const std::function<void(Asm&)>& body)
{
    Asm a;
    gated(a, counter, limit, body);
    return a;
}

void export_symbol(swf::MovieBuilder& movie, std::uint16_t sprite, const std::string& name)
{
    swf::BitWriter w;
    w.u16(1);
    w.u16(sprite);
    w.string(name);
    movie.tag(swf::TagCode::ExportAssets, w.take());
}

void init_actions(swf::MovieBuilder& movie, std::uint16_t sprite, const Asm& code)
{
    swf::BitWriter w;
    w.u16(sprite);
    w.bytes(code.bytes());
    movie.tag(swf::TagCode::DoInitAction, w.take());
}

} // namespace differential
