// The palette tests' host and helpers.
#include "PaletteFixture.h"

#include "host/api/adui.h"
#include "host/gui/MainWindow.h"
#include "host/gui/automation/UiCommands.h"
#include "plugin/frame/DocData.h"
#include "tests/support/Scratch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

namespace palettetest {
namespace {

// Before the host starts: the registry and the roamable root folder are the test's.
std::filesystem::path prepareFolder() {
    const std::filesystem::path folder = testsupport::scratchFolder();
    std::filesystem::create_directories(folder / "registry");
    // The final 1 overwrites a value already in the environment, so the user's own registry folder
    // is not used.
    setenv("KZP_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    return folder;
}

gui::GuiOptions testOptions(ed::CommandLineSink& printed) {
    gui::GuiOptions options;
    options.qtDialogs = false;
    options.rememberGeometry = false;
    options.viewSize = QSize(640, 480);
    options.alsoPrintTo = &printed;
    return options;
}

// The distance and height go in twice, as the x and z of the point and as fields of their own; y
// stays 0.
CDataStruct point(int index, double dist, double high, Adesk::Int32 type,
                  std::u16string_view layer) {
    CDataStruct record;
    record.nIndex = index;
    record.pt = AcGePoint3d(dist, 0, high);
    record.dDist = dist;
    record.dHigh = high;
    record.nType = type;
    record.strLayer = std::u16string(layer);
    return record;
}

} // namespace

std::string utf8(std::u16string_view text) {
    // The length is passed along because a view need not end in a null character.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Members are built in the order the header declares them: folder_ comes first, so the environment
// is set before app_ and gui_ exist, and printed_ stands before gui_ gets its address.
PaletteTest::PaletteTest() : folder_(prepareFolder()), gui_(app_, testOptions(printed_)) {
    documents().addReactor(&g_DocData);
    reactor_.setPaletteHooks({&HidePaletteSet, &ReloadPaletteTabs});
}

PaletteTest::~PaletteTest() {
    // This body runs before any member is destroyed, so gui_ and reactor_ still exist here.
    DeletePaletteSet();
}

void PaletteTest::SetUp() {
    ASSERT_NE(documents().newDocument(), nullptr);
    gui_.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gui_.window()));
    settle();
}

void PaletteTest::TearDown() {
    // A test that locks a document and forgets to unlock it fails here.
    EXPECT_FALSE(documents().anyDocumentLocked());
}

bool PaletteTest::ui(std::u16string_view line) {
    automation::UiCommands commands([this](std::u16string_view text) { app_.print(text); });
    const bool done = commands.run(line);
    if (!done) {
        // The failure is not fatal, so callers wrap the call in ASSERT_TRUE to stop at a line that
        // failed.
        ADD_FAILURE() << utf8(line) << ": " << utf8(printed_.text());
    }
    return done;
}

void PaletteTest::vexa() {
    ShowPaletteCommand();
    settle();
}

QString PaletteTest::text(int id) {
    // control() gives null for a widget of another kind, so an id that belongs to a label falls
    // through to the second lookup.
    if (auto* edit = control<QLineEdit>(id)) {
        return edit->text();
    }
    if (auto* label = control<QLabel>(id)) {
        return label->text();
    }
    ADD_FAILURE() << "no shown edit box or label " << id;
    return {};
}

void PaletteTest::settle() {
    // The second pass delivers events that handlers posted during the first.
    QApplication::processEvents();
    QApplication::processEvents();
}

void PaletteTest::fillPoints() {
    CDocData& data = docData();
    // Only the data is replaced, not the shown list: a test must then call ReloadPaletteTabs or
    // switch tabs. The two contour points name the layers listed in vecLayer; the end points have
    // none.
    data.vecData = {point(0, 0, 12.4, kEndpoint, u""), point(1, 10, 40, kContour, u"DGX"),
                    point(2, 20, 97.3, kContour, u"SQX"), point(3, 30, 50, kEndpoint, u"")};
    data.vecLayer = {u"DGX", u"SQX"};
}

std::filesystem::path PaletteTest::placementFile() const {
    // The path starts at the folder that prepareFolder puts in XDG_CONFIG_HOME, so the two must
    // change together.
    return folder_ / "config" / "cadhost" / "R18.2" / "PMPosition.xml";
}

} // namespace palettetest
