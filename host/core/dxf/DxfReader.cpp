// Reading: the file's sections read into a staged drawing, then the database built from it.
#include "host/core/dxf/DxfReader.h"

#include "host/core/dxf/DatabaseBuilder.h"
#include "host/core/dxf/DxfSource.h"
#include "host/core/dxf/SectionReader.h"

#include <malloc.h>

namespace dxf {
namespace {

ReadResult readSource(const DxfSource& source, const ReadOptions& options) {
    ReadResult result;
    Warnings warnings;
    StagedDrawing drawing;
    SectionReader sections(source, options.threads, warnings);
    const bool read = sections.read(drawing);
    // A failed read(2) ends the text where it happened: the cause, not where the text ended.
    if (const std::optional<std::string> why = source.readError()) {
        result.error = Diagnostic{0, u"cannot read the file: " + ascii(*why)};
        result.warnings = warnings.take();
        return result;
    }
    if (!read) {
        result.error = sections.error();
        result.warnings = warnings.take();
        return result;
    }
    result.version = sections.context().version;
    result.database = buildDatabase(sections.context(), std::move(drawing), warnings, result.error);
    // What the staging held is free now, spread over the reader threads' heaps: given back, so
    // that a loaded drawing costs what it keeps.
    malloc_trim(0);
    result.warnings = warnings.take();
    return result;
}

} // namespace

ReadResult readDxf(std::string_view bytes, const ReadOptions& options) {
    const DxfSource source(bytes);
    return readSource(source, options);
}

ReadResult readDxfFile(const std::filesystem::path& path, const ReadOptions& options) {
    DxfSource source;
    std::string why;
    if (!source.open(path, why)) {
        ReadResult result;
        result.error = Diagnostic{0, u"cannot open the file: " + ascii(why)};
        return result;
    }
    return readSource(source, options);
}

} // namespace dxf
