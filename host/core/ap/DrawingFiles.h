// Opening and saving drawings as DXF files for the document manager.
#pragma once

#include "host/core/ap/DocManager.h"
#include "host/core/ap/DynamicLinker.h"

#include <string_view>

namespace ap {

// Reads the DXF file at path into a new document, which becomes current and shows its first
// view (showFirstView: the saved view, else the extents). The reader's warnings and its error
// are printed ("file, line N: message"); on an error nothing is opened and null is returned.
AcApDocument* openDrawing(AcApDocManager& documents, std::u16string_view path,
                          const PrintFunction& print);

// Writes the document's drawing to path as DXF (atomically: an existing file is replaced only
// by a complete new one); on success the document takes that file name. False, with the error
// printed, when it could not be written.
bool saveDrawing(AcApDocument& doc, std::u16string_view path, const PrintFunction& print);

} // namespace ap
