// The home page setting: the built-in https address, the environment's override and what it
// refuses, and pages at the server's root.
#include "platform/product/HomePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::product::homePagePage;
using platform::product::homePageUrl;

class HomePageTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so an override left behind would reach the
    // tests that follow.
    void TearDown() override { unsetenv("KZP_HOME_PAGE"); }
};

TEST_F(HomePageTest, BuiltInAddressIsHttps) {
    unsetenv("KZP_HOME_PAGE");
    const std::u16string url = homePageUrl();
    EXPECT_EQ(url.substr(0, 8), u"https://");
    // Plain joining gives the right page only while the built-in address is a server's root and
    // ends in a slash.
    EXPECT_EQ(homePagePage(u"kzp.html"), url + u"kzp.html");
}

// A refused override shows no error: the built-in address is simply used in its place, and that is
// how the test recognises it.
TEST_F(HomePageTest, OverrideAndItsLimits) {
    struct Case {
        const char* value;
        bool taken;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/", true},
        {"https://mirror.example/kzp/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
    };
    unsetenv("KZP_HOME_PAGE");
    // Read with the variable unset, as the yardstick for every row.
    const std::u16string builtIn = homePageUrl();
    for (const Case& c : cases) {
        setenv("KZP_HOME_PAGE", c.value, 1);
        const std::u16string url = homePageUrl();
        // An accepted value is only required to differ from the built-in address; the exact result
        // is checked in the next test.
        if (c.taken)
            EXPECT_NE(url, builtIn) << c.value;
        else
            EXPECT_EQ(url, builtIn) << c.value;
    }
}

// The page replaces the whole path: /kzp/index.html gives /kzp.html, not /kzp/kzp.html. The port
// is kept, and a missing slash after the host is supplied.
TEST_F(HomePageTest, PageAtTheServersRoot) {
    struct Case {
        const char* home;
        std::u16string page;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/", u"http://127.0.0.1:8080/kzp.html"},
        {"http://127.0.0.1:8080", u"http://127.0.0.1:8080/kzp.html"},
        {"https://mirror.example/kzp/index.html", u"https://mirror.example/kzp.html"},
    };
    for (const Case& c : cases) {
        setenv("KZP_HOME_PAGE", c.home, 1);
        EXPECT_EQ(homePagePage(u"kzp.html"), c.page) << c.home;
    }
}

} // namespace
