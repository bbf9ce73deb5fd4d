// The maker's web page goes to the desktop's URL opener, once per request.
#include "desktop/web_page.h"
#include "tests/desktop/desktop_environment.h"

namespace {

TEST(OpenWebPage, HandsTheAddressToTheOpenerEachTime)
{
    const struct {
        const char* given;
        const char* handed;
    } cases[] = {
        {"https://www.lumavo.example/", "https://www.lumavo.example/"},
        {"www.lumavo.example", "http://www.lumavo.example"},
        {"https://www.lumavo.example/ayuda?tema=tonos y pinyin", "https://www.lumavo.example/ayuda?tema=tonos%20y%20pinyin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        test::StandInOpener opener;
        EXPECT_TRUE(desktop::OpenWebPage(QString::fromUtf8(c.given)));
        EXPECT_TRUE(desktop::OpenWebPage(QString::fromUtf8(c.given)));
        const QStringList expected(2, QString::fromUtf8(c.handed));
        EXPECT_EQ(opener.arguments(2), expected);
    }
}

// Only web addresses reach the opener, which would as readily start a file named to it.
TEST(OpenWebPage, OtherAddressesAreNotOpened)
{
    test::StandInOpener opener;
    for (const char* address : {"", "file:///bin/sh", "/usr/bin/xterm", "javascript:alert(1)"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(desktop::OpenWebPage(QString::fromUtf8(address)));
    }
    // A web address after them shows that none of them went to the opener.
    ASSERT_TRUE(desktop::OpenWebPage(QStringLiteral("https://www.lumavo.example/")));
    EXPECT_EQ(opener.arguments(1), QStringList {QStringLiteral("https://www.lumavo.example/")});
}

TEST(OpenWebPage, WithoutAnOpenerNothingHappens)
{
    test::StandInOpener none(false);
    EXPECT_FALSE(desktop::OpenWebPage(QStringLiteral("https://www.lumavo.example/")));
}

} // namespace
