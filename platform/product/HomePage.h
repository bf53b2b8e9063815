// The maker's web site: one setting that the plug-in's menu ("访问主页") and the installer's
// product page both read, so that the address is kept in one place.
#pragma once

#include <string>
#include <string_view>

namespace platform::product {

// The home page address, always https. KZP_HOME_PAGE in the environment replaces the built-in
// address (a test's own server, a mirror); a value that is not an http or https address is
// ignored, so that the browser and the installer never open anything else.
std::u16string homePageUrl();

// The address of page (a file name such as "kzp.html") at the root of the home page's server.
std::u16string homePagePage(std::u16string_view page);

} // namespace platform::product
