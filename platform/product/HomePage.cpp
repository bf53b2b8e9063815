// The home page setting: the built-in address and its override from the environment.
#include "platform/product/HomePage.h"

#include "platform/codepage/Unicode.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace platform::product {
namespace {

constexpr std::u16string_view kBuiltInHomePage = u"https://www.kelvosoft.com/";

bool isWebAddress(std::u16string_view url) {
    for (std::u16string_view scheme : {u"https://", u"http://"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme)
            return true;
    }
    return false;
}

} // namespace

std::u16string homePageUrl() {
    if (const char* value = std::getenv("KZP_HOME_PAGE")) {
        std::u16string url = platform::utf8ToUtf16(value).text;
        if (isWebAddress(url))
            return url;
    }
    return std::u16string(kBuiltInHomePage);
}

std::u16string homePagePage(std::u16string_view page) {
    std::u16string url = homePageUrl();
    // The server's root: scheme and host, whatever path the home page has.
    const std::size_t hostStart = url.find(u"//") + 2;
    const std::size_t pathStart = url.find(u'/', hostStart);
    if (pathStart != std::u16string::npos)
        url.resize(pathStart);
    url += u'/';
    url += page;
    return url;
}

} // namespace platform::product
