// The list separator from the decimal point of the locale's numeric category.
#include "platform/locale/ListSeparator.h"

#include <langinfo.h>
#include <locale.h>

namespace platform {

std::u16string listSeparatorOf(const char* name) {
    // A locale object of its own leaves the process's current locale (setlocale) alone.
    const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, name, locale_t{});
    if (numeric == locale_t{}) {
        return u",";
    }
    const std::string point = ::nl_langinfo_l(RADIXCHAR, numeric);
    ::freelocale(numeric);
    return point == "," ? u";" : u",";
}

std::u16string userListSeparator() {
    return listSeparatorOf("");
}

} // namespace platform
