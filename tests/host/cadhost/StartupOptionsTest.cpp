// cadhost's command line: the options and what they are checked against, the requests that are
// answered before anything starts, and where the sample map is looked for.
#include "host/cadhost/StartupOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Argument lists go straight into cadhost's parsing functions and the results are compared in
// memory, so no program is started. parseOptions gives back either options or an error text, and
// the table tests use whether options is set to decide which of the two to read. Only the sample
// map test touches the disk, comparing the built copy with the repository's byte for byte. The
// tests share no state and can run in any order.
std::string utf8(std::u16string_view text) {
    // Each UTF-16 unit is narrowed to one char, which is right for ASCII only; the release and
    // product names compared here are ASCII.
    return std::string(text.begin(), text.end());
}

std::string bytesOf(const fs::path& file) {
    // Binary mode keeps line ends as they are stored, so the comparison is of the real bytes.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(StartupOptionsTest, ReleasesAndProductsAreThoseTheHostKnows) {
    const struct Case {
        const char* name;
        std::vector<std::string_view> arguments;
        const char* release; // null: refused
        const char* product;
        const char* error; // part of the reason when refused
    } cases[] = {
        {"nothing", {}, "R18.2", "ACAD-A001:804", nullptr},
        {"both of one release",
         {"--release", "R17.1", "--product", "ACAD-6001:804"},
         "R17.1",
         "ACAD-6001:804",
         nullptr},
        {"a release alone takes its product",
         {"--release", "R17.0"},
         "R17.0",
         "ACAD-5001:804",
         nullptr},
        {"a product alone takes its release",
         {"--product", "ACAD-9001:804"},
         "R18.1",
         "ACAD-9001:804",
         nullptr},
        {"an unknown release",
         {"--release", "R19.0"},
         nullptr,
         nullptr,
         "unknown release \"R19.0\""},
        {"a malformed release",
         {"--release", "18.2"},
         nullptr,
         nullptr,
         "unknown release \"18.2\""},
        {"an unknown product",
         {"--product", "ACAD-A001:409"},
         nullptr,
         nullptr,
         "unknown product \"ACAD-A001:409\""},
        {"two releases' halves",
         {"--release", "R18.2", "--product", "ACAD-5001:804"},
         nullptr,
         nullptr,
         "the product \"ACAD-5001:804\" is not of release \"R18.2\""},
        {"a release without its value", {"--release"}, nullptr, nullptr, "--release needs a value"},
        {"an unknown option", {"--fast"}, nullptr, nullptr, "unknown option --fast"},
    };
    for (const Case& c : cases) {
        const cadhost::ParsedOptions parsed = cadhost::parseOptions(c.arguments);
        // This has to be an ASSERT: past it, set options mean that release and product are not
        // null, and unset ones that error is not, so the comparisons below never read a null
        // string.
        ASSERT_EQ(parsed.options.has_value(), c.release != nullptr)
            << c.name << ": " << parsed.error;
        if (parsed.options) {
            EXPECT_EQ(utf8(parsed.options->identity.release), c.release) << c.name;
            EXPECT_EQ(utf8(parsed.options->identity.product), c.product) << c.name;
            continue;
        }
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.name << ": " << parsed.error;
        // Only refusals about a release or product carry the list. "18.2" is expected to bring it,
        // while "--fast" and a bare "--release" must not.
        const bool aboutReleases = parsed.error.find("unknown option") == std::string::npos &&
                                   parsed.error.find("needs a value") == std::string::npos;
        // Refused names come with the list to choose from.
        EXPECT_EQ(parsed.error.find("  R17.0  ACAD-5001:804  AutoCAD 2007\n") != std::string::npos,
                  aboutReleases)
            << c.name << ": " << parsed.error;
    }
}

TEST(StartupOptionsTest, TheScriptAndTheDrawingsAreKeptInOrder) {
    // The script option stands between two drawings to show that taking it and its value out
    // leaves the others in order. The lone "-" counts as a drawing, not as an unknown option.
    const std::vector<std::string_view> arguments = {"a.dxf", "--script", "run.scr", "b c.dxf",
                                                     "-"};
    const cadhost::ParsedOptions parsed = cadhost::parseOptions(arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->script, "run.scr");
    EXPECT_EQ(parsed.options->drawings, (std::vector<std::string>{"a.dxf", "b c.dxf", "-"}));
    // As the last argument, --script has no value to take, so the whole line is refused.
    EXPECT_FALSE(cadhost::parseOptions(std::vector<std::string_view>{"--script"}).options);
}

TEST(StartupOptionsTest, HelpAndVersionAreFoundAnywhereOnTheLine) {
    using cadhost::InformationRequest;
    // A request counts wherever it stands and whatever release is named before it, but only as a
    // whole word: "--helpful" is not "--help".
    const struct {
        std::vector<std::string_view> arguments;
        InformationRequest wanted;
    } cases[] = {
        {{}, InformationRequest::none},
        {{"map.dxf", "--help"}, InformationRequest::help},
        {{"-h"}, InformationRequest::help},
        {{"--release", "R99.9", "--version"}, InformationRequest::version},
        {{"--helpful"}, InformationRequest::none},
    };
    for (const auto& c : cases) {
        // The first case has no arguments, and back() on an empty vector is undefined, so the
        // message tests for that first.
        EXPECT_EQ(cadhost::informationRequest(c.arguments), c.wanted)
            << (c.arguments.empty() ? "" : c.arguments.back());
    }
    const std::string help = cadhost::helpText();
    for (const char* part : {"usage: cadhost [--script FILE]", "--release RELEASE", "--version",
                             "  R18.2  ACAD-A001:804  AutoCAD 2012\n"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    // KZP_VERSION must be a string literal to join its neighbours. The newline after it makes the
    // version match to its end, so a longer one with the same start fails.
    EXPECT_TRUE(cadhost::versionText().starts_with("cadhost " KZP_VERSION "\n"))
        << cadhost::versionText();
}

TEST(StartupOptionsTest, TheSampleMapLiesInTheDataFolderBesideTheProgramsFolder) {
    // A trailing slash must not change the result: the parent_path of "/opt/kzp/bin/" is
    // "/opt/kzp/bin", so taking it once would stay inside bin.
    EXPECT_EQ(cadhost::sampleDrawing("/opt/kzp/bin"), "/opt/kzp/share/cadhost/samples/volcano.dxf");
    EXPECT_EQ(cadhost::sampleDrawing("/opt/kzp/bin/"),
              "/opt/kzp/share/cadhost/samples/volcano.dxf");
    // The build tree is laid out the same way, with the repository's sample.
    const fs::path built = cadhost::sampleDrawing(fs::path(KZP_BINARY_DIR) / "bin");
    // bytesOf gives an empty string for a file it cannot open, so the file's presence is asserted
    // before its contents are compared.
    ASSERT_TRUE(fs::is_regular_file(built)) << built;
    EXPECT_EQ(bytesOf(built), bytesOf(fs::path(KZP_SOURCE_DIR) / "samples" / "volcano.dxf"));
}

} // namespace
