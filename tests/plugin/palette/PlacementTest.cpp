// "PMPosition.xml": the placement restored from the element "PS" at the root or right below it,
// the default placement for every other file, nothing reported either way; the saved file reads
// back to the same placement, and a save cut short leaves the file as it was.
#include "PaletteFixture.h"
#include "host/api/adui.h"
#include "host/gui/palette/PalettePlacement.h"
#include "plugin/palette/PlacementXml.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <vector>

namespace palettetest {
namespace {

using platform::xml::NodeType;
using platform::xml::XmlDocument;
using platform::xml::XmlElement;

// A floating placement that fits the offscreen platform's screen.
constexpr char kFloating[] =
    R"(Dock="Float" Visible="1" Opacity="100" FloatX="40" FloatY="30" FloatWidth="320" )"
    R"(FloatHeight="450")";
const QRect kFloatingRect(40, 30, 320, 450);

struct PlacementCase {
    const char* name;
    std::optional<std::string> file; // none: no file at all
    bool restored;
};

class Placement : public PaletteTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, IsRestoredFromPSAtTheRootOrJustBelowIt) {
    const PlacementCase& row = GetParam();
    if (row.file) {
        std::filesystem::create_directories(placementFile().parent_path());
        std::ofstream(placementFile(), std::ios::binary) << *row.file;
    }
    printed_.clear();
    vexa();
    if (row.restored) {
        EXPECT_TRUE(g_pPaletteSet->IsFloating());
        EXPECT_EQ(g_pPaletteSet->geometry(), kFloatingRect);
    } else {
        EXPECT_FALSE(g_pPaletteSet->IsFloating()) << "the default place: the left dock bar";
        EXPECT_EQ(g_pPaletteSet->dockSide(), gui::DockSide::left);
    }
    EXPECT_TRUE(g_pPaletteSet->isVisible());
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(utf8(printed_.text()), "") << "nothing is reported";
}

const std::string floating = kFloating;
INSTANTIATE_TEST_SUITE_P(
    Files, Placement,
    ::testing::Values(
        PlacementCase{"PSAtTheRoot", "<PS " + floating + "/>", true},
        PlacementCase{"psAtTheRoot", "<ps " + floating + "/>", true},
        PlacementCase{"PSBelowTheRoot", "<Palettes><Other/><PS " + floating + "/></Palettes>",
                      true},
        PlacementCase{"psBelowTheRoot", "<Palettes><ps " + floating + "/></Palettes>", true},
        PlacementCase{"PSDeeper", "<Palettes><Set><PS " + floating + "/></Set></Palettes>", false},
        PlacementCase{"NoPS", "<Palettes><Set/></Palettes>", false},
        PlacementCase{"NotWellFormed", "<PS " + floating + ">", false},
        PlacementCase{"Empty", "", false},
        PlacementCase{"PSWithoutPlacement", R"(<PS Dock="Sideways"/>)", false},
        PlacementCase{"NoFile", std::nullopt, false}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// The set's window goes when the module unloads (the set is deleted) and when the host closes
// its main window: both save.
TEST_F(PaletteTest, TheSavedPlacementReadsBackToTheSamePlacement) {
    vexa();
    const QRect floating(60, 40, 340, 480);
    ASSERT_TRUE(g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_FLOAT, &floating));
    settle();
    DeletePaletteSet();
    XmlDocument saved = XmlDocument::create();
    ASSERT_EQ(saved.load(placementFile().u16string()), platform::xml::XmlStatus::ok);
    const XmlElement root = saved.documentElement();
    EXPECT_EQ(root.nodeName(), u"PS");
    EXPECT_TRUE(root.childNodes().empty());
    const std::optional<gui::PalettePlacement> placement = gui::readPlacement(root);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->side, gui::DockSide::floating);
    EXPECT_EQ(placement->floating, floating);

    vexa();
    EXPECT_TRUE(g_pPaletteSet->IsFloating());
    EXPECT_EQ(g_pPaletteSet->geometry(), floating);

    ASSERT_TRUE(g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_RIGHT));
    settle();
    acedGetAcadFrame()->destroyPaletteSets();
    ASSERT_EQ(saved.load(placementFile().u16string()), platform::xml::XmlStatus::ok);
    EXPECT_EQ(gui::readPlacement(saved.documentElement())->side, gui::DockSide::right);
}

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs what, with this process's files limited to `limit` bytes (a full disk's failure, EFBIG).
template <class What>
void withFileSizeLimit(rlim_t limit, What what) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    what();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}

// The placement is saved as every file is: a save that the disk cuts short leaves the old
// placement file whole and no temporary file beside it.
TEST_F(PaletteTest, ASaveCutShortLeavesThePlacementFileAsItWas) {
    vexa();
    const QRect floating(60, 40, 340, 480);
    ASSERT_TRUE(g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_FLOAT, &floating));
    settle();
    DeletePaletteSet();
    const std::string before = bytesOf(placementFile());
    ASSERT_GT(before.size(), 16u);

    vexa();
    ASSERT_TRUE(g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_RIGHT));
    settle();
    withFileSizeLimit(16, [] { DeletePaletteSet(); });
    EXPECT_EQ(bytesOf(placementFile()), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(placementFile().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"PMPosition.xml"});

    // Once the disk takes it, the placement of the moment is saved.
    vexa();
    ASSERT_TRUE(g_pPaletteSet->RestoreControlBar(AFX_IDW_DOCKBAR_RIGHT));
    settle();
    DeletePaletteSet();
    XmlDocument saved = XmlDocument::create();
    ASSERT_EQ(saved.load(placementFile().u16string()), platform::xml::XmlStatus::ok);
    EXPECT_EQ(gui::readPlacement(saved.documentElement())->side, gui::DockSide::right);
}

TEST(PlacementXml, FindsTheNodeOrADirectChildWithoutRegardToCase) {
    XmlDocument document = XmlDocument::create();
    XmlElement root = AppendNewElement(document, u"Root", NodeType::element);
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(document.documentElement(), root);
    XmlElement first = AppendNewElement(root, u"ps", NodeType::element);
    XmlElement second = AppendNewElement(root, u"PS", NodeType::element);
    XmlElement deeper = AppendNewElement(second, u"Inner", NodeType::element);
    ASSERT_FALSE(first.isNull() || second.isNull() || deeper.isNull());
    EXPECT_EQ(second.parentNode(), root) << "appended as the last child";

    EXPECT_EQ(FindElementByName(root, u"PS"), first) << "the first in document order";
    EXPECT_EQ(FindElementByName(root, u"root"), root) << "the node itself first";
    EXPECT_EQ(FindElementByName(second, u"INNER"), deeper);
    EXPECT_TRUE(FindElementByName(root, u"Inner").isNull()) << "deeper levels are not searched";
    EXPECT_TRUE(FindElementByName(XmlElement(), u"PS").isNull());

    EXPECT_TRUE(AppendNewElement(document, u"Second", NodeType::element).isNull())
        << "a document takes one root";
    EXPECT_TRUE(AppendNewElement(root, u"no name", NodeType::element).isNull());
    EXPECT_TRUE(AppendNewElement(root, u"Text", NodeType::text).isNull());
    EXPECT_TRUE(AppendNewElement(XmlElement(), u"PS", NodeType::element).isNull());
}

} // namespace
} // namespace palettetest
