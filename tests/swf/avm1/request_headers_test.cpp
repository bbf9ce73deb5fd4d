// addRequestHeader of LoadVars and XML: a name and a value, or an array of pairs, kept in the
// object's hidden _customHeaders; names Flash Player refuses to send are kept out, and a name
// given again takes its new value. (The reference player keeps its headers out of sight, so
// _customHeaders reads undefined there.)
#include <gtest/gtest.h>

#include "tests/swf/avm1/movie_case.h"
#include "tests/swf/avm1/script_calls.h"

using namespace movie_test;
using swf::ActionCode;
using swf::MovieBuilder;
namespace sc = script_calls;

namespace {

// [values] pushed as an array.
Asm& array_of(Asm& a, const std::vector<V>& values)
{
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        a.push(*it);
    return a.push(static_cast<int>(values.size())).op(ActionCode::InitArray);
}

// A movie that makes `cls` objects and adds headers to them.
MovieCase headers_of(const char* name, const char* cls)
{
    return {name,
            [cls](MovieBuilder& m) {
                Asm a;
                a.push({"o", 0, cls}).op(ActionCode::NewObject).set_variable();
                auto add = [&](const std::vector<V>& args) {
                    sc::call(a, "o", "addRequestHeader", std::vector<sc::Arg>(args.begin(), args.end())).op(ActionCode::TypeOf).trace();
                    value_of(a, "o._customHeaders").trace();
                };
                add({"X-One", "1"});
                add({"x-one", "again"});
                add({"Content-Length", "5"});
                add({"host", "h"});
                add({5, 6});
                add({"lonely"});
                array_of(a, {"X-Two", "2", "Referer", "r", "Via", "v", "odd"});
                a.push(1).push("o").get_variable().push("addRequestHeader").op(ActionCode::CallMethod).pop();
                value_of(a, "o._customHeaders").trace();
                value_of(a, "o").op(ActionCode::Enumerate2);
                auto loop = a.new_label(), done = a.new_label();
                a.bind(loop).store_register(0).push(V::null()).op(ActionCode::Equals2).if_true(done);
                a.push(V::reg(0)).trace().jump(loop);
                a.bind(done).stop();
                m.actions(a).show_frame();
            },
            1,
            "undefined\nX-One,1\nundefined\nX-One,again\nundefined\nX-One,again\nundefined\nX-One,again\n"
            "undefined\nX-One,again\nundefined\nX-One,again\nX-One,again,X-Two,2,Referer,r\n"};
}

class RequestHeaders : public testing::TestWithParam<MovieCase> {};

TEST_P(RequestHeaders, FollowFlashPlayer)
{
    EXPECT_EQ(played(GetParam()), GetParam().expected);
}

const MovieCase kCases[] = {
    headers_of("LoadVars", "LoadVars"),
    headers_of("Xml", "XML"),
};

INSTANTIATE_TEST_SUITE_P(Scripts, RequestHeaders, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
