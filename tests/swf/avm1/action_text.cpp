#include "tests/swf/avm1/action_text.h"

#include <cctype>
#include <charconv>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace movie_test {

using swf::ActionCode;
using Asm = swf::ActionAssembler;

namespace {

const std::map<std::string_view, ActionCode>& plain_actions()
{
    static const std::map<std::string_view, ActionCode> names = {
        {"NextFrame", ActionCode::NextFrame}, {"PrevFrame", ActionCode::PrevFrame}, {"Play", ActionCode::Play},
        {"Stop", ActionCode::Stop}, {"StopSounds", ActionCode::StopSounds}, {"Add", ActionCode::Add},
        {"Subtract", ActionCode::Subtract}, {"Multiply", ActionCode::Multiply}, {"Divide", ActionCode::Divide},
        {"Equals", ActionCode::Equals}, {"Less", ActionCode::Less}, {"And", ActionCode::And}, {"Or", ActionCode::Or},
        {"Not", ActionCode::Not}, {"StringEquals", ActionCode::StringEquals}, {"StringLength", ActionCode::StringLength},
        {"StringExtract", ActionCode::StringExtract}, {"Pop", ActionCode::Pop}, {"ToInteger", ActionCode::ToInteger},
        {"GetVariable", ActionCode::GetVariable}, {"SetVariable", ActionCode::SetVariable},
        {"SetTarget2", ActionCode::SetTarget2}, {"StringAdd", ActionCode::StringAdd},
        {"GetProperty", ActionCode::GetProperty}, {"SetProperty", ActionCode::SetProperty},
        {"CloneSprite", ActionCode::CloneSprite}, {"RemoveSprite", ActionCode::RemoveSprite}, {"Trace", ActionCode::Trace},
        {"StringLess", ActionCode::StringLess}, {"MBStringLength", ActionCode::MBStringLength},
        {"CharToAscii", ActionCode::CharToAscii}, {"AsciiToChar", ActionCode::AsciiToChar},
        {"MBStringExtract", ActionCode::MBStringExtract}, {"MBCharToAscii", ActionCode::MBCharToAscii},
        {"MBAsciiToChar", ActionCode::MBAsciiToChar}, {"Call", ActionCode::Call}, {"Delete", ActionCode::Delete},
        {"Delete2", ActionCode::Delete2}, {"DefineLocal", ActionCode::DefineLocal},
        {"CallFunction", ActionCode::CallFunction}, {"Return", ActionCode::Return}, {"Modulo", ActionCode::Modulo},
        {"NewObject", ActionCode::NewObject}, {"DefineLocal2", ActionCode::DefineLocal2},
        {"InitArray", ActionCode::InitArray}, {"InitObject", ActionCode::InitObject}, {"TypeOf", ActionCode::TypeOf},
        {"TargetPath", ActionCode::TargetPath}, {"Enumerate", ActionCode::Enumerate}, {"Add2", ActionCode::Add2},
        {"Less2", ActionCode::Less2}, {"Equals2", ActionCode::Equals2}, {"ToNumber", ActionCode::ToNumber},
        {"ToString", ActionCode::ToString}, {"PushDuplicate", ActionCode::PushDuplicate},
        {"StackSwap", ActionCode::StackSwap}, {"GetMember", ActionCode::GetMember}, {"SetMember", ActionCode::SetMember},
        {"Increment", ActionCode::Increment}, {"Decrement", ActionCode::Decrement},
        {"CallMethod", ActionCode::CallMethod}, {"NewMethod", ActionCode::NewMethod}, {"InstanceOf", ActionCode::InstanceOf},
        {"Enumerate2", ActionCode::Enumerate2}, {"StrictEquals", ActionCode::StrictEquals},
        {"Greater", ActionCode::Greater}, {"StringGreater", ActionCode::StringGreater},
    };
    return names;
}

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // Assembles tokens up to the end, or up to the `}` that closes a body.
    Asm block(bool in_body)
    {
        Asm a;
        m_labels.emplace_back();
        struct Leave {
            std::vector<std::map<std::string, Asm::Label>>& labels;
            ~Leave() { labels.pop_back(); }
        } leave{m_labels};
        for (;;) {
            skip_space();
            if (at_end()) {
                if (in_body) fail("a body is not closed");
                return a;
            }
            if (peek() == '}') {
                if (!in_body) fail("'}' without a body");
                ++m_pos;
                return a;
            }
            token(a);
        }
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        throw std::invalid_argument("action text at " + std::to_string(m_pos) + ": " + why);
    }
    bool at_end() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }
    void skip_space()
    {
        while (!at_end() && std::isspace(static_cast<unsigned char>(peek())))
            ++m_pos;
    }
    void expect(char c)
    {
        skip_space();
        if (at_end() || peek() != c) fail(std::string("expected '") + c + "'");
        ++m_pos;
    }
    std::string word()
    {
        std::size_t start = m_pos;
        while (!at_end() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_' || peek() == '$'))
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }
    std::string quoted()
    {
        expect('\'');
        std::string s;
        while (!at_end() && peek() != '\'') {
            if (peek() == '\\' && m_pos + 1 < m_text.size()) ++m_pos;
            s += m_text[m_pos++];
        }
        if (at_end()) fail("a string is not closed");
        ++m_pos;
        return s;
    }
    double number()
    {
        std::size_t start = m_pos;
        if (peek() == '-') ++m_pos;
        while (!at_end() && (std::isdigit(static_cast<unsigned char>(peek())) || peek() == '.'))
            ++m_pos;
        double d = 0;
        auto [end, error] = std::from_chars(m_text.data() + start, m_text.data() + m_pos, d);
        if (error != std::errc() || end != m_text.data() + m_pos) fail("a bad number");
        return d;
    }
    int operand_number()
    {
        expect(':');
        skip_space();
        return static_cast<int>(number());
    }
    std::string operand_string()
    {
        expect(':');
        return quoted();
    }
    void token(Asm& a)
    {
        char c = peek();
        if (c == '\'') {
            a.push(quoted());
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && m_pos + 1 < m_text.size()
                                                                && std::isdigit(static_cast<unsigned char>(m_text[m_pos + 1])))) {
            double d = number();
            if (d == static_cast<std::int32_t>(d)) a.push(static_cast<int>(d));
            else a.push(d);
            return;
        }
        if (c == '@') {
            ++m_pos;
            a.bind(label_in(a, word()));
            return;
        }
        std::string name = word();
        if (name.empty()) fail(std::string("unexpected '") + c + "'");
        if (name == "true" || name == "false") a.push(name == "true");
        else if (name == "null") a.push(Asm::Value::null());
        else if (name == "undefined") a.push(Asm::Value::undefined());
        else if (name == "r") a.push(Asm::Value::reg(static_cast<std::uint8_t>(operand_number())));
        else if (name == "function") define_function(a);
        else if (name == "With") {
            expect('{');
            a.with(block(true));
        } else if (name == "If") a.if_true(label_in(a, label_operand()));
        else if (name == "Jump") a.jump(label_in(a, label_operand()));
        else if (name == "SetTarget") a.set_target(operand_string());
        else if (name == "GotoLabel") a.goto_label(operand_string());
        else if (name == "GotoFrame") a.goto_frame(static_cast<std::uint16_t>(operand_number()));
        else if (name == "GotoFrame2") a.goto_frame2(operand_number() != 0);
        else if (name == "GetURL2") a.op(ActionCode::GetURL2, {static_cast<std::uint8_t>(operand_number())});
        else if (name == "StoreRegister") a.store_register(static_cast<std::uint8_t>(operand_number()));
        else if (name == "GetURL") {
            std::string url = operand_string();
            expect(',');
            a.get_url(url, quoted());
        } else if (auto it = plain_actions().find(name); it != plain_actions().end()) a.op(it->second);
        else fail("unknown action '" + name + "'");
    }

    std::string label_operand()
    {
        expect(':');
        return word();
    }

    // Labels belong to the block they are used in: each body has its own.
    Asm::Label label_in(Asm& a, const std::string& name)
    {
        auto [it, added] = m_labels.back().try_emplace(name);
        if (added) it->second = a.new_label();
        return it->second;
    }

    void define_function(Asm& a)
    {
        skip_space();
        std::string name = word();
        expect('(');
        std::vector<std::string> params;
        skip_space();
        while (!at_end() && peek() != ')') {
            params.push_back(word());
            if (params.back().empty()) fail("a bad parameter");
            skip_space();
            if (!at_end() && peek() == ',') ++m_pos;
            skip_space();
        }
        expect(')');
        expect('{');
        Asm body = block(true);
        a.define_function(name, params, body);
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::vector<std::map<std::string, Asm::Label>> m_labels;
};

} // namespace

swf::ActionAssembler action_text(std::string_view text)
{
    return Reader(text).block(false);
}

} // namespace movie_test
