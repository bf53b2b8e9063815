// The locale comes from the build (localedef, below the build folder), so that the tests do not
// depend on the locales the machine has.
#include "tests/support/CommaDecimalLocale.h"

#include <clocale>
#include <cstdlib>

namespace testsupport {

CommaDecimalLocale::CommaDecimalLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    ::setenv("LOCPATH", KZP_TEST_LOCPATH, 1);
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    ok_ = set != nullptr && std::localeconv()->decimal_point[0] == ',';
}

CommaDecimalLocale::~CommaDecimalLocale() {
    std::setlocale(LC_ALL, previous_.c_str());
    ::unsetenv("LOCPATH");
}

} // namespace testsupport
