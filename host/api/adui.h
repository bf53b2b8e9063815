// The plug-in's view of the host's palettes and dialogs: palette sets (CAdUiPaletteSet),
// palettes (CAdUiPalette), child dialogs (CAcUiDialog), the main frame (acedGetAcadFrame) with
// its control bars, the style and dock bar constants, and the control identifiers that the
// dialogs' widgets carry.
#pragma once

#include "host/api/ed.h"
#include "host/gui/palette/CAcUiDialog.h"
#include "host/gui/palette/CAdUiPalette.h"
#include "host/gui/palette/CAdUiPaletteSet.h"
#include "host/gui/palette/ControlId.h"
#include "host/gui/palette/MainFrame.h"
#include "host/gui/palette/WindowConstants.h"
#include "platform/xml/XmlDom.h"
