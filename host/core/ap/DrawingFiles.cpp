// DXF files in and out of documents, with the reader's and writer's messages printed.
#include "host/core/ap/DrawingFiles.h"

#include "host/core/ap/Document.h"
#include "host/core/ap/Text.h"
#include "host/core/ap/Zoom.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/DxfWriter.h"

namespace ap {
namespace {

// Moves drawings between DXF files and documents and reports what the reader and writer had to
// say. Opening reads the whole file before the manager is asked for a document, and saving renames
// the document only after the file is written. Messages of both go through this function, which
// leaves out the line number when it is not above zero.
void printDiagnostic(const PrintFunction& print, std::u16string_view kind, std::u16string_view path,
                     const dxf::Diagnostic& diagnostic) {
    if (diagnostic.line > 0) {
        print(concat({u"\n", kind, u": ", quoted(path), u", line ",
                      decimal(static_cast<long long>(diagnostic.line)), u": ", diagnostic.message,
                      u"\n"}));
    } else {
        print(concat({u"\n", kind, u": ", quoted(path), u": ", diagnostic.message, u"\n"}));
    }
}

} // namespace

AcApDocument* openDrawing(AcApDocManager& documents, std::u16string_view path,
                          const PrintFunction& print) {
    dxf::ReadResult read = dxf::readDxfFile(std::filesystem::path(utf8(path)));
    // Warnings come before the check for failure, so they are printed even when the file is then
    // given up.
    for (const dxf::Diagnostic& warning : read.warnings) {
        printDiagnostic(print, u"Warning", path, warning);
    }
    if (!read.ok()) {
        if (read.error) {
            printDiagnostic(print, u"Error", path, *read.error);
        }
        return nullptr;
    }
    AcApDocument* doc = documents.addDocument(std::move(read.database), std::u16string(path));
    // The manager refuses while it is sending an event; the drawing just read is then dropped.
    if (doc == nullptr) {
        print(concat({u"\nError: ", quoted(path), u" cannot be opened now.\n"}));
        return nullptr;
    }
    showFirstView(*doc->database(), doc->drawingState().view.viewport);
    return doc;
}

bool saveDrawing(AcApDocument& doc, std::u16string_view path, const PrintFunction& print) {
    const dxf::WriteResult written =
        dxf::writeDxfFile(*doc.database(), std::filesystem::path(utf8(path)));
    if (!written.ok()) {
        printDiagnostic(print, u"Error", path, *written.error);
        return false;
    }
    for (const dxf::Diagnostic& warning : written.warnings) {
        printDiagnostic(print, u"Warning", path, warning);
    }
    // Reached only after a complete write, so a failed save keeps the old name and leaves
    // isNamedDrawing() as it was.
    doc.setFileName(std::u16string(path));
    return true;
}

} // namespace ap
