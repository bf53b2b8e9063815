// The list separator follows the locale's decimal point; the user's comes from the environment
// and leaves the process's current locale as it was.
#include "platform/locale/ListSeparator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the scope, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ListSeparator, FollowsTheDecimalPointOfTheNamedLocale) {
    const ScopedEnv locales("LOCPATH", KZP_TEST_LOCPATH);
    struct Row {
        const char* locale;
        std::u16string separator;
    };
    const Row rows[] = {
        {"C", u","},
        {"C.UTF-8", u","},
        {"de_DE.UTF-8", u";"},      // decimal comma
        {"xx_NOWHERE.UTF-8", u","}, // cannot be loaded: as "C"
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::listSeparatorOf(row.locale), row.separator) << row.locale;
    }
}

TEST(ListSeparator, TheUsersComesFromTheEnvironmentNotFromSetlocale) {
    const ScopedEnv locales("LOCPATH", KZP_TEST_LOCPATH);
    const std::string current = std::setlocale(LC_ALL, nullptr);
    {
        const ScopedEnv user("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(platform::userListSeparator(), u";");
    }
    {
        const ScopedEnv user("LC_ALL", "C.UTF-8");
        EXPECT_EQ(platform::userListSeparator(), u",");
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), current);
}

} // namespace
