// cadhost's options, checked against the releases the host knows.
#include "host/cadhost/StartupOptions.h"

#include "host/core/ap/Text.h"

namespace cadhost {
namespace {

// The conversion goes through UTF-8, so the result is ASCII only while the table's own texts are.
std::string ascii(std::u16string_view text) {
    return ap::utf8(text);
}

// The known releases, one a line, indented.
std::string releaseTable() {
    std::string table;
    for (const ap::KnownRelease& known : ap::knownReleases()) {
        table += "  " + ascii(known.release) + "  " + ascii(known.product) + "  " +
                 ascii(known.name) + "\n";
    }
    return table;
}

// The table follows the fault on lines of its own, so this error text spans several lines and ends
// with the table's last line end; the caller passes the fault without one.
std::string refused(const std::string& what) {
    return what + "; the known releases and their products are:\n" + releaseTable();
}

// The identity that the two settings name; an empty setting takes the other's.
std::optional<ap::HostIdentity> identityOf(const std::string& release, const std::string& product,
                                           std::string& error) {
    // A default-built identity supplies both values when neither setting is given.
    const ap::HostIdentity fallback;
    std::u16string wantedRelease = ap::utf16(release);
    std::u16string wantedProduct = ap::utf16(product);
    const ap::KnownRelease* releaseKnown = nullptr;
    const ap::KnownRelease* productKnown = nullptr;
    // The loop does not stop at a match, so if several entries share a release, the last one
    // supplies its product. The pointers are used after the loop, so the table's entries must
    // outlive it.
    for (const ap::KnownRelease& known : ap::knownReleases()) {
        if (known.release == wantedRelease) {
            releaseKnown = &known;
        }
        if (known.product == wantedProduct) {
            productKnown = &known;
        }
    }
    // Only a setting that was given can be unknown; an empty one just leaves its pointer null. The
    // release is checked first, so when both are unknown the error names the release alone.
    if (!release.empty() && releaseKnown == nullptr) {
        error = refused("unknown release \"" + release + "\"");
        return std::nullopt;
    }
    if (!product.empty() && productKnown == nullptr) {
        error = refused("unknown product \"" + product + "\"");
        return std::nullopt;
    }
    // A missing release comes from the product's entry, a missing product from the release's
    // entry, and with both missing the two come from the fallback, so those two stay a pair.
    if (wantedRelease.empty()) {
        wantedRelease = productKnown != nullptr ? productKnown->release : fallback.release;
    }
    if (wantedProduct.empty()) {
        wantedProduct = releaseKnown != nullptr ? releaseKnown->product : fallback.product;
    }
    // Each value may be known and still belong to a different release, so the pair itself is
    // looked up. The fallback pair passes through here too and has to be in the table.
    if (ap::findKnownRelease(wantedRelease, wantedProduct) == nullptr) {
        error = refused("the product \"" + ascii(wantedProduct) + "\" is not of release \"" +
                        ascii(wantedRelease) + "\"");
        return std::nullopt;
    }
    return ap::makeHostIdentity(wantedRelease, wantedProduct);
}

} // namespace

// The options are handed over only in the last step, so each early return carries an error and no
// options. When an option is repeated, its last value counts.
ParsedOptions parseOptions(std::span<const std::string_view> arguments) {
    ParsedOptions parsed;
    StartupOptions options;
    std::string release;
    std::string product;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Takes the next argument as the value and moves the loop's index past it. With "--script
        // a.scr b.dxf", i goes from 0 to 1 here, and the loop goes on at 2 with the drawing. The
        // value may start with a dash: "--release --product" takes "--product" as the release,
        // which is then looked up like any other. An empty value counts as missing, because
        // identityOf reads an empty setting as not given.
        auto value = [&](std::string& target) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                parsed.error = std::string(argument) + " needs a value";
                return false;
            }
            target = arguments[++i];
            return true;
        };
        if (argument == "--script") {
            std::string file;
            if (!value(file)) {
                return parsed;
            }
            options.script = file;
        } else if (argument == "--release") {
            if (!value(release)) {
                return parsed;
            }
        } else if (argument == "--product") {
            if (!value(product)) {
                return parsed;
            }
        } else if (argument.starts_with("-") && argument.size() > 1) {
            // A lone "-" does not come here but is kept as a drawing name. "--help" and
            // "--version" would be refused here; main answers them before it parses.
            parsed.error = "unknown option " + std::string(argument);
            return parsed;
        } else {
            options.drawings.emplace_back(argument);
        }
    }
    // This waits until all arguments are read, because the two settings may come in either order
    // and each can fill in the other.
    const std::optional<ap::HostIdentity> identity = identityOf(release, product, parsed.error);
    if (!identity) {
        return parsed;
    }
    options.identity = *identity;
    parsed.options = std::move(options);
    return parsed;
}

// The first match in argument order wins, so "--version --help" gives the version. Option values
// are not told apart from options: "--script --help" asks for help.
InformationRequest informationRequest(std::span<const std::string_view> arguments) {
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            return InformationRequest::help;
        }
        if (argument == "--version") {
            return InformationRequest::version;
        }
    }
    return InformationRequest::none;
}

std::string helpText() {
    // The default release and the table come from the same sources that identityOf uses, so they
    // follow a change there. The option lines are fixed text and have to be kept in step with
    // parseOptions.
    const ap::HostIdentity fallback;
    return "usage: cadhost [--script FILE] [--release RELEASE] [--product PRODUCT] "
           "[DRAWING ...]\n"
           "\n"
           "A small CAD program: it opens DXF drawings in its window (without one, the sample "
           "map),\nloads the modules registered for its release and runs their commands.\n"
           "\n"
           "  --script FILE      run the script FILE without the window, the command line on "
           "standard\n"
           "                     output; exit 0 when every step succeeded, 1 when one failed\n"
           "  --release RELEASE  the release of the CAD program to present itself as (default " +
           ascii(fallback.release) +
           ")\n"
           "  --product PRODUCT  its product key (default the release's own)\n"
           "  --help, -h         this text\n"
           "  --version          the program's version\n"
           "\n"
           "Releases and their products:\n" +
           releaseTable() +
           "\n"
           "Qt's own options (-platform offscreen, ...) are taken too. Exit status 2: the command "
           "line\nor the script cannot be used, or there is no display for the window.\n";
}

std::string versionText() {
    std::string releases;
    for (const ap::KnownRelease& known : ap::knownReleases()) {
        // There is one item for each table entry, without merging, so a release listed with two
        // products would appear twice.
        releases += (releases.empty() ? "" : ", ") + ascii(known.release);
    }
    return "cadhost " KZP_VERSION "\nreleases " + releases + "\n";
}

std::filesystem::path sampleDrawing(const std::filesystem::path& programFolder) {
    std::filesystem::path folder = programFolder;
    // A folder written with a trailing slash has an empty file name, and its parent is only the
    // same folder without the slash. "/opt/x/bin/" becomes "/opt/x/bin" here, and the parent taken
    // below is then "/opt/x"; without this step the sample would be sought under
    // "/opt/x/bin/share". The path is worked out from the text alone, and the caller checks that
    // the file exists.
    if (folder.filename().empty()) {
        folder = folder.parent_path();
    }
    return folder.parent_path() / "share" / "cadhost" / "samples" / "volcano.dxf";
}

} // namespace cadhost
