// HostIdentity: which release of the CAD program the host presents itself as, and the
// registry key where modules to load at start-up are registered for that release.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ap {

// By default R18.2 (API release 18) with the product key "ACAD-A001:804".
struct HostIdentity {
    std::u16string release = u"R18.2";
    std::u16string product = u"ACAD-A001:804";

    // The release's major number: 18 for "R18.2".
    int apiRelease() const;
    // SOFTWARE\Autodesk\AutoCAD\<release>\<product>\Applications, below HKEY_LOCAL_MACHINE in
    // the registry's 32-bit view.
    std::u16string applicationsKey() const;
};

// An identity from its two settings: release "R<major>.<minor>" (digits) and a product key
// without backslashes (it becomes one name of a registry path). Nothing when either is
// malformed.
std::optional<HostIdentity> makeHostIdentity(std::u16string_view release,
                                             std::u16string_view product);

// A release of the CAD program whose modules the host can load, with its product key: the
// Simplified Chinese editions of 2007 to 2012, the ones the plug-in's installer registers with.
struct KnownRelease {
    std::u16string_view release;
    std::u16string_view product;
    std::u16string_view name; // "AutoCAD 2012"
};

// Oldest first; the last is the default identity.
std::span<const KnownRelease> knownReleases();

// The known release of the identity's release and product; null when either is unknown or
// they belong to different releases.
const KnownRelease* findKnownRelease(std::u16string_view release, std::u16string_view product);

} // namespace ap
