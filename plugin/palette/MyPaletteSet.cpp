// The palette set's bounds and its placement file.
#include "plugin/palette/MyPaletteSet.h"

#include "host/api/db.h"
#include "plugin/palette/PlacementXml.h"

namespace {

// Keeps the palette set's placement in a small XML file. Saving hangs on the window's destruction,
// which the destructor triggers itself; restoring happens only when a caller asks for it. Both
// directions use the same path and element name, and both give up silently when a step fails.
constexpr std::u16string_view kPlacementElement = u"PS";

} // namespace

CMyPaletteSet::CMyPaletteSet() : CAdUiPaletteSet(0) {}

CMyPaletteSet::~CMyPaletteSet() {
    // Once the base destructor runs, virtual calls no longer reach this class's OnDestroy, so the
    // placement would not be saved.
    DestroyWindow();
}

std::optional<std::u16string> CMyPaletteSet::PlacementFilePath() {
    std::u16string folder;
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    if (services == nullptr || services->getRoamableRootFolder(folder) != Acad::eOk ||
        folder.empty()) {
        return std::nullopt;
    }
    // Joined without adding a separator, so the folder has to end with one.
    return folder + std::u16string(kPlacementFileName);
}

void CMyPaletteSet::RestorePalettePosition() {
    const std::optional<std::u16string> path = PlacementFilePath();
    if (!path) {
        return;
    }
    platform::xml::XmlDocument document = platform::xml::XmlDocument::create();
    if (document.load(*path) != platform::xml::XmlStatus::ok) {
        return;
    }
    const platform::xml::XmlElement element =
        FindElementByName(document.documentElement(), kPlacementElement);
    if (!element.isNull()) {
        Load(element);
    }
}

void CMyPaletteSet::SavePalettePosition() {
    const std::optional<std::u16string> path = PlacementFilePath();
    if (!path) {
        return;
    }
    platform::xml::XmlDocument document = platform::xml::XmlDocument::create();
    platform::xml::XmlElement element =
        AppendNewElement(document, kPlacementElement, platform::xml::NodeType::element);
    // The placement is written into the element first; if that fails, the file on disk is not
    // touched.
    if (element.isNull() || !Save(element)) {
        return;
    }
    document.save(*path);
}

void CMyPaletteSet::OnDestroy() {
    SavePalettePosition();
    CAdUiPaletteSet::OnDestroy();
}
