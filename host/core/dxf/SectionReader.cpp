// The sections of a file: header, classes, tables, blocks, entities, objects and the others.
#include "host/core/dxf/SectionReader.h"

#include "host/core/dxf/EntityParser.h"
#include "host/core/dxf/EntitySection.h"
#include "host/core/dxf/Numbers.h"
#include "host/core/dxf/TableParser.h"

namespace dxf {
namespace {

// Reads a whole DXF text into a StagedDrawing. read() walks the top level and hands each section
// to its method, which takes the groups up to ENDSEC; most use the one scanner_ and reader_, while
// ENTITIES goes to readEntitySection and the scanner is moved behind it. The version and codec are
// settled from the header before the first other section, because text is decoded with them.
// Oddities become warnings and reading goes on. Errors end the read, either through fail() or
// through the scanner's own failure, which read() checks after its loop.
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

bool isNamed(const Tag& tag, std::string_view name) {
    return tag.code == 0 && trimBlanks(tag.value) == name;
}

} // namespace

// reader_ keeps a reference to context_, so the version and codec that settleVersion() stores
// later take effect in it without a new reader.
SectionReader::SectionReader(const DxfSource& source, unsigned threads, Warnings& warnings)
    : source_(source), text_(source), threads_(threads), warnings_(warnings),
      scanner_(text_.text()), reader_(scanner_, context_, warnings) {
    scanner_.setSource(source.size(), text_.feed());
}

// Keeps the first error; later calls change nothing. Until a SECTION has been seen the message
// says that this is no DXF file. Returns false so that callers can return it directly.
bool SectionReader::fail(const Diagnostic& error) {
    if (!failed_) {
        failed_ = true;
        error_ = error;
        if (!sawSection_) {
            error_.message = u"not a DXF file: " + error_.message;
        }
    }
    return false;
}

bool SectionReader::truncatedIn(std::string_view section) {
    // next() returns false both at the end of the text and after a failure, so a failure is looked
    // for first: its message is more exact than "truncated".
    if (scanner_.failed()) {
        return fail(scanner_.error());
    }
    return fail({scanner_.line(), u"file ends inside the " + ascii(section) +
                                      u" section without ENDSEC (truncated)"});
}

bool SectionReader::read(StagedDrawing& drawing) {
    if (text_.text().empty()) {
        return fail({0, u"the file is empty"});
    }
    if (text_.text().starts_with(kBinarySentinel)) {
        return fail({1, u"binary DXF is not supported (save the drawing as ASCII DXF)"});
    }
    Tag tag;
    bool sawEof = false;
    bool warnedStray = false;
    while (!failed_ && scanner_.next(tag)) {
        if (tag.code == 999) {
            continue;
        }
        if (tag.code == 9) {
            // Pushed back because readHeader() starts a variable at its 9 group.
            scanner_.pushBack(tag);
            warnings_.add(tag.line, u"header variable outside the HEADER section");
            readHeader(drawing, false);
            continue;
        }
        if (tag.code != 0) {
            if (!warnedStray) {
                warnings_.add(tag.line, u"groups outside any section are ignored");
                // One warning for the whole file, as stray groups may come in great numbers.
                warnedStray = true;
            }
            continue;
        }
        const std::string_view name = trimBlanks(tag.value);
        if (name == "EOF") {
            sawEof = true;
            break;
        }
        if (name == "ENDSEC") {
            warnings_.add(tag.line, u"ENDSEC without SECTION is ignored");
            continue;
        }
        if (name != "SECTION") {
            if (!sawSection_) {
                return fail({tag.line, u"the file does not start with a SECTION"});
            }
            warnings_.add(tag.line, ascii(name) + u" outside any section is ignored");
            // The record has to be started in reader_ before skipRecord() reads its groups.
            reader_.begin(tag);
            skipRecord();
            continue;
        }
        sawSection_ = true;
        Tag sectionName;
        if (!scanner_.next(sectionName)) {
            return scanner_.failed() ? fail(scanner_.error())
                                     : fail({tag.line, u"SECTION without a name (truncated)"});
        }
        if (sectionName.code != 2) {
            // The group may be a 0 that starts something itself, so the loop looks at it again.
            scanner_.pushBack(sectionName);
            warnings_.add(sectionName.line, u"SECTION without a name is ignored");
            continue;
        }
        const std::string_view section = trimBlanks(sectionName.value);
        // HEADER is left out because it holds the version. Once another section has come, a later
        // HEADER no longer changes the version or the codec.
        if (section != "HEADER") {
            settleVersion(drawing);
        }
        if (section == "HEADER") {
            readHeader(drawing, true);
        } else if (section == "CLASSES") {
            readClasses(drawing);
        } else if (section == "TABLES") {
            readTables(drawing);
        } else if (section == "BLOCKS") {
            readBlocks(drawing);
        } else if (section == "ENTITIES") {
            readEntities(drawing);
        } else if (section == "OBJECTS") {
            readObjects(drawing);
        } else {
            // A tag's line is that of its group code; the value stands one line further, and that
            // is the line messages about the text should name.
            readUnknownSection(reader_.text(section, sectionName.line + 1), drawing);
        }
    }
    // The section methods' results are not looked at above: failed_ and the scanner carry the
    // failure.
    if (failed_) {
        return false;
    }
    if (scanner_.failed()) {
        return fail(scanner_.error());
    }
    if (!sawSection_) {
        return fail({1, u"no SECTION in the file"});
    }
    if (!sawEof) {
        warnings_.add(scanner_.line(), u"the file has no EOF");
    }
    // Needed for a file that has only a HEADER; otherwise it is already done and returns at once.
    settleVersion(drawing);
    return true;
}

// Works once per file. The header values are still undecoded bytes here, since the codec is what
// this finds out. Without $ACADVER the context keeps the version it had, and if a variable occurs
// twice the last one counts.
void SectionReader::settleVersion(const StagedDrawing& drawing) {
    if (versionSettled_) {
        return;
    }
    versionSettled_ = true;
    std::string_view version;
    std::string_view codePage;
    for (const StagedVariable& v : drawing.header) {
        if (v.groups.empty()) {
            continue;
        }
        if (v.name == "$ACADVER") {
            version = v.groups.front().value;
        } else if (v.name == "$DWGCODEPAGE") {
            codePage = v.groups.front().value;
        }
    }
    if (!trimBlanks(version).empty()) {
        if (const std::optional<VersionOfName> v = versionOfName(version)) {
            context_.version = v->version;
            if (!v->exact) {
                warnings_.add(0, u"version " + ascii(trimBlanks(version)) + u" is read as " +
                                     std::u16string(versionName(v->version)));
            }
        } else {
            warnings_.add(0, u"unknown version " + quoted(version) + u" is read as AC1009");
        }
    }
    // Comes after the version is stored, because the choice depends on the version as well as on
    // the code page.
    CodecChoice choice = chooseCodec(context_.version, codePage);
    context_.codec = choice.codec;
    if (choice.warning) {
        warnings_.add(0, std::move(*choice.warning));
    }
}

// ENDSEC is consumed. Any other group is pushed back, so that read() sees the SECTION or EOF that
// ended the section. The result is true in both cases, for callers that return it.
bool SectionReader::endsSection(const Tag& tag) {
    if (isNamed(tag, "ENDSEC")) {
        return true;
    }
    scanner_.pushBack(tag);
    warnings_.add(tag.line, u"section without ENDSEC: it ends at " + ascii(trimBlanks(tag.value)));
    return true;
}

// Reads the record into a list that is thrown away, which leaves the scanner at the next record.
void SectionReader::skipRecord() {
    std::vector<db::DxfTag> ignored;
    readAllGroups(reader_, ignored, 5);
}

// With inSection false it takes a single variable, found outside HEADER, and returns at the next 9
// or 0 group, which it pushes back for read(). Then the end of the text is no truncation either.
void SectionReader::readHeader(StagedDrawing& drawing, bool inSection) {
    Tag tag;
    StagedVariable* current = nullptr;
    bool warned = false;
    while (scanner_.next(tag)) {
        if (tag.code == 0) {
            if (!inSection) {
                scanner_.pushBack(tag);
                return;
            }
            const std::string_view name = trimBlanks(tag.value);
            if (name == "ENDSEC" || name == "SECTION" || name == "EOF") {
                endsSection(tag);
                return;
            }
            warnings_.add(tag.line, ascii(name) + u" inside HEADER is ignored");
            reader_.begin(tag);
            skipRecord();
            // Groups after the skipped record must not be added to the variable before it.
            current = nullptr;
            continue;
        }
        if (tag.code == 999) {
            continue;
        }
        if (tag.code == 9) {
            if (!inSection && current != nullptr) {
                // Outside HEADER a variable is taken one at a time.
                scanner_.pushBack(tag);
                return;
            }
            drawing.header.push_back({trimBlanks(tag.value), {}, tag.line});
            // The pointer is valid until the next push_back on the header, which is followed by a
            // new assignment here.
            current = &drawing.header.back();
            continue;
        }
        const ValueKind kind = valueKindOf(tag.code);
        // Numbers are checked here, while the line is at hand, but stored as text. A bad one fails
        // the read even if no variable has begun.
        if ((kind == ValueKind::real && !parseReal(tag.value)) ||
            (kind == ValueKind::integer && !parseInteger(tag.value))) {
            scanner_.fail(tag.line + 1,
                          quoted(tag.value) + u" is not a number (group code " +
                              number(static_cast<std::size_t>(std::max(tag.code, 0))) + u")");
            return;
        }
        if (current == nullptr) {
            if (!warned) {
                warnings_.add(tag.line, u"header group before any variable is ignored");
                warned = true;
            }
            continue;
        }
        current->groups.push_back({tag.code, tag.value, tag.line});
    }
    if (inSection && !scanner_.failed()) {
        truncatedIn("HEADER");
    }
}

// Collects all classes in one flat list, each as its 0 group followed by its groups. The list is
// staged only when the section's end is found.
void SectionReader::readClasses(StagedDrawing& drawing) {
    StagedSection classes{u"CLASSES", {}};
    Tag tag;
    while (scanner_.next(tag)) {
        if (tag.code != 0) {
            warnings_.add(tag.line, u"group outside a CLASS is ignored");
            continue;
        }
        if (isNamed(tag, "ENDSEC") || isNamed(tag, "SECTION") || isNamed(tag, "EOF")) {
            endsSection(tag);
            drawing.sections.push_back(std::move(classes));
            return;
        }
        classes.tags.push_back({0, reader_.text(trimBlanks(tag.value), tag.line + 1)});
        readAllGroups(reader_, classes.tags, -1);
    }
    truncatedIn("CLASSES");
}

bool SectionReader::readTables(StagedDrawing& drawing) {
    Tag tag;
    while (scanner_.next(tag)) {
        if (tag.code != 0) {
            warnings_.add(tag.line, u"group outside a table is ignored");
            continue;
        }
        if (isNamed(tag, "ENDSEC") || isNamed(tag, "SECTION") || isNamed(tag, "EOF")) {
            return endsSection(tag);
        }
        if (!isNamed(tag, "TABLE")) {
            warnings_.add(tag.line, ascii(trimBlanks(tag.value)) + u" outside a table is ignored");
            reader_.begin(tag);
            skipRecord();
            continue;
        }
        StagedTable table;
        // False means a failure or the end of the text; truncatedIn() tells the two apart.
        if (!parseTable(reader_, tag, table)) {
            return truncatedIn("TABLES");
        }
        drawing.tables.push_back(std::move(table));
    }
    return truncatedIn("TABLES");
}

// Returns false only after a scanner failure. If the text merely ends inside the block, the block
// is still staged and readBlocks() reports the truncation when its own next() finds nothing.
bool SectionReader::readBlock(const Tag& start, StagedDrawing& drawing) {
    StagedBlock block;
    block.line = start.line;
    reader_.begin(start);
    Tag tag;
    while (reader_.next(tag)) {
        switch (tag.code) {
        case 2:
            block.name = spaceBlockName(reader_.text(trimBlanks(tag.value), tag.line + 1));
            break;
        case 3:
            // The name in 3 only fills in for a missing 2. A 2 that comes later replaces it: 3 "A"
            // then 2 "B" gives B.
            if (block.name.empty()) {
                block.name = spaceBlockName(reader_.text(trimBlanks(tag.value), tag.line + 1));
            }
            break;
        case 70:
            block.flags = reader_.int32(tag);
            break;
        case 10:
            block.origin.x = reader_.real(tag);
            break;
        case 20:
            block.origin.y = reader_.real(tag);
            break;
        case 30:
            block.origin.z = reader_.real(tag);
            break;
        case 1:
            block.pathName = reader_.text(tag);
            break;
        case 4:
            block.description = reader_.text(tag);
            break;
        case 67:
            // The writer marks the blocks of paper space itself.
            reader_.integer(tag);
            break;
        default:
            reader_.keep(tag);
        }
    }
    if (scanner_.failed()) {
        return false;
    }
    // Handle, owner and kept groups must be taken now: the entity parser and ENDBLK use the same
    // reader_ for their records.
    block.handle = reader_.handle();
    block.owner = reader_.owner();
    block.begin = db::SubRecord{u"BLOCK", block.handle, reader_.takeKept()};
    EntityParser parser(reader_);
    while (scanner_.next(tag)) {
        if (tag.code != 0) {
            warnings_.add(tag.line, u"group outside an entity is ignored");
            continue;
        }
        if (isNamed(tag, "ENDBLK")) {
            reader_.begin(tag);
            Tag group;
            while (reader_.next(group)) {
                if (group.code != 67) {
                    reader_.keep(group);
                }
            }
            block.end = db::SubRecord{u"ENDBLK", reader_.handle(), reader_.takeKept()};
            block.hasEnd = true;
            break;
        }
        if (isNamed(tag, "BLOCK") || isNamed(tag, "ENDSEC") || isNamed(tag, "SECTION") ||
            isNamed(tag, "EOF")) {
            // Left for readBlocks(), which starts the next block or ends the section with it. The
            // block is staged with the entities read so far, and the warning names the line where
            // it began.
            scanner_.pushBack(tag);
            warnings_.add(block.line, u"BLOCK without ENDBLK");
            break;
        }
        StagedEntity staged;
        // False means that there is no entity to stage; whether that was a failure is asked of the
        // scanner below.
        if (parser.parse(tag, staged)) {
            keepInsertRecord(staged, scanner_.text());
            block.entities.push_back(std::move(staged));
        }
        if (scanner_.failed()) {
            return false;
        }
    }
    if (scanner_.failed()) {
        return false;
    }
    if (block.name.empty()) {
        warnings_.add(block.line, u"BLOCK without a name is dropped");
        // True, since a block without a name is no reason to stop: the blocks after it are still
        // read.
        return true;
    }
    drawing.blocks.push_back(std::move(block));
    return true;
}

bool SectionReader::readBlocks(StagedDrawing& drawing) {
    Tag tag;
    while (scanner_.next(tag)) {
        if (tag.code != 0) {
            warnings_.add(tag.line, u"group outside a block is ignored");
            continue;
        }
        if (isNamed(tag, "ENDSEC") || isNamed(tag, "SECTION") || isNamed(tag, "EOF")) {
            return endsSection(tag);
        }
        if (!isNamed(tag, "BLOCK")) {
            warnings_.add(tag.line, ascii(trimBlanks(tag.value)) + u" outside a block is ignored");
            reader_.begin(tag);
            skipRecord();
            continue;
        }
        if (!readBlock(tag, drawing)) {
            return truncatedIn("BLOCKS");
        }
    }
    return truncatedIn("BLOCKS");
}

// Starts at the scanner's present offset and line and passes context_ on, so the version must be
// settled by now. scanner_ itself does not move over the entities.
bool SectionReader::readEntities(StagedDrawing& drawing) {
    EntitySectionResult result =
        readEntitySection(source_, scanner_.offset(), scanner_.line(), context_, threads_);
    // Taken before the error check, so that warnings found before a failure are not lost.
    warnings_.append(std::move(result.warnings));
    for (std::unique_ptr<NamePool>& names : result.names) {
        drawing.names.push_back(std::move(names));
    }
    if (result.error) {
        return fail(*result.error);
    }
    for (EntityRun& run : result.entities) {
        drawing.entities.push_back(std::move(run));
    }
    if (result.truncated) {
        scanner_.seek(result.endOffset, result.endLine);
        return fail({result.endLine, u"file ends inside the ENTITIES section without ENDSEC "
                                     u"(truncated)"});
    }
    // Puts the scanner where the entities ended; the group found there is ENDSEC, or the one that
    // ended the section without it.
    scanner_.seek(result.endOffset, result.endLine);
    Tag end;
    if (scanner_.next(end)) {
        endsSection(end);
    }
    return true;
}

// Objects are not interpreted: the groups go straight into the tag list of a KeptObject, and the
// handle is also noted beside it.
void SectionReader::readObjects(StagedDrawing& drawing) {
    Tag tag;
    while (scanner_.next(tag)) {
        if (tag.code != 0) {
            warnings_.add(tag.line, u"group outside an object is ignored");
            continue;
        }
        if (isNamed(tag, "ENDSEC") || isNamed(tag, "SECTION") || isNamed(tag, "EOF")) {
            endsSection(tag);
            return;
        }
        StagedObject object;
        object.line = tag.line;
        object.object =
            std::make_unique<db::KeptObject>(reader_.text(trimBlanks(tag.value), tag.line + 1));
        object.handle = readAllGroups(reader_, object.object->keptTags().tags, 5).handle;
        // The object being read is not staged. The failure stays in the scanner, where read()
        // finds it.
        if (scanner_.failed()) {
            return;
        }
        drawing.objects.push_back(std::move(object));
    }
    truncatedIn("OBJECTS");
}

// Keeps a section of unknown name whole and in file order. Unlike in the sections above, groups
// before the first 0 are kept too.
void SectionReader::readUnknownSection(std::u16string name, StagedDrawing& drawing) {
    StagedSection section{std::move(name), {}};
    Tag tag;
    while (scanner_.next(tag)) {
        if (isNamed(tag, "ENDSEC") || isNamed(tag, "SECTION") || isNamed(tag, "EOF")) {
            endsSection(tag);
            drawing.sections.push_back(std::move(section));
            return;
        }
        if (tag.code == 0) {
            section.tags.push_back({0, reader_.text(tag)});
            continue;
        }
        // readAllGroups() reads from the scanner itself, so the group goes back first or it would
        // be missing from the list. For 0 "A", 70, 40, 0 "B" the 0 groups are added above, and the
        // 70 and 40 by one call here.
        scanner_.pushBack(tag);
        readAllGroups(reader_, section.tags, -1);
    }
    truncatedIn("unknown");
}

} // namespace dxf
