// CMyPaletteSet: the plug-in's palette set "Vexalon", 300 x 400 to 600 x 800 pixels, whose
// placement survives from one run of the host to the next in "PMPosition.xml".
#pragma once

#include "host/api/adui.h"

#include <optional>
#include <string>

// The placement file's name in the host's roamable root folder.
inline constexpr std::u16string_view kPlacementFileName = u"PMPosition.xml";

class CMyPaletteSet : public CAdUiPaletteSet {
public:
    CMyPaletteSet();
    // Destroys the window while this class still stands, so that its placement is saved.
    ~CMyPaletteSet() override;
    CMyPaletteSet(const CMyPaletteSet&) = delete;
    CMyPaletteSet& operator=(const CMyPaletteSet&) = delete;

    QSize GetMinimumSize() const override { return {300, 400}; }
    QSize GetMaximumSize() const override { return {600, 800}; }

    // Loads the placement from the element "PS" of the file (the document element or one of its
    // direct children, found without regard to ASCII case). No file, a file that is not
    // well-formed XML or one without "PS" leaves the set where it is, without a message.
    void RestorePalettePosition();
    // Writes a new file whose document element "PS" holds the placement. The file is replaced
    // as a whole (written beside it, then renamed over it): a save that fails leaves the old
    // file as it was, without a message.
    void SavePalettePosition();

    // The file's path: the host's roamable root folder and kPlacementFileName; none when the host
    // has no such folder.
    static std::optional<std::u16string> PlacementFilePath();

protected:
    // The window is about to go (the host closes or the plug-in unloads): the placement is
    // saved first.
    void OnDestroy() override;
};
