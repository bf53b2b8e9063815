// Reading: map the file, read its sections into a staged drawing, build the database.
#include "host/core/dxf/DxfReader.h"

#include "host/core/dxf/DatabaseBuilder.h"
#include "host/core/dxf/MappedFile.h"
#include "host/core/dxf/SectionReader.h"

namespace dxf {

ReadResult readDxf(std::string_view bytes, const ReadOptions& options) {
    ReadResult result;
    Warnings warnings;
    StagedDrawing drawing;
    SectionReader sections(bytes, options.threads, warnings);
    if (!sections.read(drawing)) {
        result.error = sections.error();
        result.warnings = warnings.take();
        return result;
    }
    result.version = sections.context().version;
    result.database =
        buildDatabase(bytes, sections.context(), std::move(drawing), warnings, result.error);
    result.warnings = warnings.take();
    return result;
}

ReadResult readDxfFile(const std::filesystem::path& path, const ReadOptions& options) {
    MappedFile file;
    if (!file.open(path)) {
        ReadResult result;
        result.error = Diagnostic{0, u"cannot open the file: " + ascii(file.reason())};
        return result;
    }
    return readDxf(file.bytes(), options);
}

} // namespace dxf
