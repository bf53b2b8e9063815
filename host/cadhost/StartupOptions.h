// cadhost's command line: its options, the texts of --help and --version, and the sample map
// the program opens when it is given no drawing.
#pragma once

#include "host/core/ap/HostIdentity.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

// What the command line asks for, once Qt has taken its own options (-platform, ...).
struct StartupOptions {
    std::optional<std::string> script;
    std::vector<std::string> drawings;
    ap::HostIdentity identity;
};

// The options, or the reason they cannot be used (one line, without the program's name).
struct ParsedOptions {
    std::optional<StartupOptions> options;
    std::string error;
};

// --release and --product name one of ap::knownReleases(): either alone gives the other (the
// release's own product key, the product's release); both must be of the same release. An
// unknown one, an unknown option or a missing value is an error; the known releases are listed
// in the error's text when a release or product was refused.
ParsedOptions parseOptions(std::span<const std::string_view> arguments);

// What --help (-h) and --version ask for, looked for among every argument before anything
// starts, so that they are answered with or without a display.
enum class InformationRequest { none, help, version };
InformationRequest informationRequest(std::span<const std::string_view> arguments);

std::string helpText();
// "cadhost 3.0", the releases it presents itself as.
std::string versionText();

// Where the sample map lies for the program in programFolder: in the data folder beside the
// program's folder, as an installed program keeps it (<prefix>/bin/cadhost,
// <prefix>/share/cadhost/samples/volcano.dxf); the build tree is laid out the same way.
std::filesystem::path sampleDrawing(const std::filesystem::path& programFolder);

} // namespace cadhost
