// Properties found by name as an object grows past the size it scans and shrinks back: the
// first live property of a name without regard to case, the exact one with regard to it.
#include <gtest/gtest.h>

#include <string>

#include "swf/core/avm1/object.h"

using swf::avm1::PropertyMap;

namespace {

// The value each lookup finds: its name, or "-" when none.
std::string found(PropertyMap& map, std::string_view name, bool case_sensitive)
{
    swf::avm1::Property* p = map.find(name, case_sensitive);
    return p ? p->name : "-";
}

TEST(PropertyMap, FindsTheSamePropertiesAtEverySize)
{
    for (int extra : {0, 3, 6, 7, 8, 20}) {
        PropertyMap map;
        map.add("Name");
        map.add("name");
        for (int i = 0; i < extra; ++i)
            map.add("p" + std::to_string(i));
        map.add("NAME");
        SCOPED_TRACE(extra);
        EXPECT_EQ(found(map, "nAmE", false), "Name");
        EXPECT_EQ(found(map, "name", true), "name");
        EXPECT_EQ(found(map, "NAME", true), "NAME");
        EXPECT_EQ(found(map, "nAmE", true), "-");
        EXPECT_EQ(found(map, "missing", false), "-");
        if (extra > 0)
            EXPECT_EQ(found(map, "P0", false), "p0");
        EXPECT_TRUE(map.erase("Name", true));
        EXPECT_EQ(found(map, "NAME", false), "name");
        for (int i = 0; i < extra; ++i)
            EXPECT_TRUE(map.erase("p" + std::to_string(i), true));
        EXPECT_TRUE(map.erase("name", true));
        EXPECT_EQ(found(map, "name", false), "NAME");
        EXPECT_EQ(map.size(), 1u);
        map.add("nAme");
        EXPECT_EQ(found(map, "name", false), "NAME");
        EXPECT_EQ(found(map, "nAme", true), "nAme");
    }
}

} // namespace
