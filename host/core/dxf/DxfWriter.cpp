// Writing: the version, the code page, the sections, and the atomic replacement of the file.
#include "host/core/dxf/DxfWriter.h"

#include "host/core/db/BlockTable.h"
#include "host/core/db/Ellipse.h"
#include "host/core/db/HeaderVariables.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/MText.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Spline.h"
#include "host/core/dxf/DrawingWriter.h"
#include "host/core/dxf/TextCodec.h"
#include "platform/codepage/Unicode.h"
#include "platform/files/AtomicFile.h"

#include <array>

namespace dxf {
namespace {

// The entity kinds of R12: anything else needs R13 or later.
constexpr std::array<std::u16string_view, 17> kR12Kinds{
    u"LINE",   u"POINT",  u"CIRCLE", u"ARC",      u"TRACE",    u"SOLID",
    u"TEXT",   u"SHAPE",  u"INSERT", u"ATTDEF",   u"ATTRIB",   u"POLYLINE",
    u"VERTEX", u"SEQEND", u"3DFACE", u"VIEWPORT", u"DIMENSION"};

// Typed classes that R12 lacks answer at once. A kept entity has no class of its own, so its DXF
// name is looked up in kR12Kinds. The other typed kinds fall through to false.
bool needsR13(const AcDbEntity& entity) {
    if (AcDbPolyline::cast(&entity) != nullptr || AcDbSpline::cast(&entity) != nullptr ||
        AcDbEllipse::cast(&entity) != nullptr || AcDbMText::cast(&entity) != nullptr) {
        return true;
    }
    if (const auto* kept = db::KeptEntity::cast(&entity)) {
        for (const std::u16string_view kind : kR12Kinds) {
            if (kept->dxfName() == kind) {
                return false;
            }
        }
        return true;
    }
    return false;
}

// Works per UTF-16 unit, so a character outside the BMP becomes two question marks. Meant for
// names that are compared as ASCII, not for drawing text.
std::string asciiOf(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// The choice depends on the version being written, not the declared one, so versionToWrite() has
// to run first.
TextCodec codecFor(const AcDbDatabase& database, DxfVersion version) {
    const std::vector<db::DxfTag>* codePage = database.headerVariables().find(u"$DWGCODEPAGE");
    const std::string name =
        codePage != nullptr && !codePage->empty() ? asciiOf(codePage->front().value) : "";
    return chooseCodec(version, name).codec;
}

} // namespace

DxfVersion versionToWrite(const AcDbDatabase& database) {
    DxfVersion version = DxfVersion::AC1009;
    const std::vector<db::DxfTag>* declared = database.headerVariables().find(u"$ACADVER");
    if (declared != nullptr && !declared->empty()) {
        if (const std::optional<VersionOfName> v =
                versionOfName(asciiOf(declared->front().value))) {
            version = v->version;
        }
    }
    // Entities can raise the version to AC1015 at most, so a drawing already there needs no scan.
    if (version >= DxfVersion::AC1015) {
        return version;
    }
    const auto* table = AcDbBlockTable::cast(AcDbDatabase::peek(database.blockTableId()));
    for (const AcDbObjectId blockId : table->recordIds()) {
        const auto* block = AcDbBlockTableRecord::cast(AcDbDatabase::peek(blockId));
        if (block == nullptr || blockId.isErased()) {
            continue;
        }
        for (const AcDbObjectId id : block->entityIds()) {
            const auto* entity = AcDbEntity::cast(AcDbDatabase::peek(id));
            if (entity == nullptr || id.isErased()) {
                continue;
            }
            // AC1014 matches neither case and is kept as declared, since R14 already has
            // LWPOLYLINE. An AC1012 drawing is checked for that kind alone.
            const bool needed =
                version == DxfVersion::AC1009
                    ? needsR13(*entity)
                    : version == DxfVersion::AC1012 && AcDbPolyline::cast(entity) != nullptr;
            if (needed) {
                // One such entity settles it, and the scan of the remaining blocks is skipped.
                return DxfVersion::AC1015;
            }
        }
    }
    return version;
}

std::string writeDxf(AcDbDatabase& database) {
    database.updateExt();
    const DxfVersion version = versionToWrite(database);
    const TextCodec codec = codecFor(database, version);
    TagWriter out(codec);
    DrawingWriter writer(database, out, version);
    writer.write();
    // Without a file behind it, the TagWriter still holds the whole text here.
    return std::move(out.buffer());
}

WriteResult writeDxfFile(AcDbDatabase& database, const std::filesystem::path& path) {
    database.updateExt();
    WriteResult result;
    result.version = versionToWrite(database);
    platform::files::AtomicFile file;
    const auto failed = [&] {
        result.error = Diagnostic{0, platform::utf8ToUtf16(file.error()).text};
        return result;
    };
    // Opened before anything is formatted, so a target that cannot be written fails early.
    if (!file.open(path.string())) {
        return failed();
    }
    const TextCodec codec = codecFor(database, result.version);
    TagWriter out(codec, &file);
    DrawingWriter writer(database, out, result.version);
    writer.write();
    // Known only after write() has given out its handles, and still ahead of commit(), so
    // discarding the temporary file leaves the target as it was.
    if (!writer.handlesBelowSeed()) {
        result.error =
            Diagnostic{0, u"handles above $HANDSEED were written: the file is not saved"};
        file.discard();
        return result;
    }
    // The flush comes first, or commit() would put a file in place that lacks what the writer
    // still buffers. When it fails, commit() is not reached.
    if (!out.flush() || !file.commit()) {
        return failed();
    }
    result.warnings = writer.warnings();
    // The cuts are reported as one warning with their count, after the writer's own warnings.
    if (out.truncated() > 0) {
        result.warnings.push_back(
            {0, number(out.truncated()) + u" text values longer than a DXF line were cut"});
    }
    return result;
}

} // namespace dxf
