// Writing what the host adds or changes: versions, new handles, encodings, and the atomic save.
#include "host/core/db/BlockTable.h"
#include "host/core/db/HeaderVariables.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Line.h"
#include "host/core/db/Open.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Text.h"
#include "host/core/dxf/DxfReader.h"
#include "host/core/dxf/DxfWriter.h"
#include "host/core/dxf/Numbers.h"
#include "host/core/dxf/TagScanner.h"
#include "tests/host/core/dxf/TestFiles.h"
#include "tests/host/core/dxf/TextOf.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

namespace dxf {
namespace {

// Reports a failed read without stopping, since ASSERT cannot be used in a function that returns a
// value. The caller must therefore check the pointer with ASSERT_TRUE before using it.
std::unique_ptr<AcDbDatabase> load(const std::filesystem::path& path) {
    ReadResult result = readDxfFile(path);
    EXPECT_TRUE(result.ok()) << path;
    return std::move(result.database);
}

// Opened in binary so that the bytes can be compared one for one with the string from writeDxf. A
// file that cannot be opened gives an empty string, not an error.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Appends entity to model space through the host's interfaces, as a command would.
AcDbObjectId append(AcDbDatabase& database, AcDbEntity* entity) {
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(database.getBlockTable(table, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
    // The entity is still open after the append. It is closed here so that a test can open it
    // again by its id, as the erase test does for write.
    entity->close();
    space->close();
    table->close();
    return id;
}

// Adds a layer with default properties besides its name. The table is opened for write because add
// changes it. Tests call this before they put an entity on the layer by name.
AcDbObjectId addLayer(AcDbDatabase& database, std::u16string_view name) {
    AcDbLayerTable* table = nullptr;
    EXPECT_EQ(database.getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, layer), Acad::eOk);
    layer->close();
    table->close();
    return id;
}

// Every handle (5 and 105 groups) of a written file, and its $HANDSEED.
struct Handles {
    // Repeats are kept, so a caller finds a handle written twice by comparing this size with that
    // of a set made from it.
    std::vector<std::uint64_t> all;
    // Stays 0 when the text has no $HANDSEED. It is kept apart from the handles in use because it
    // is the next free one, not the handle of a record.
    std::uint64_t seed = 0;
};

// Walks the text as pairs of lines, a group code and then its value. A 9 group names a header
// variable, so after "$HANDSEED" the next 5 group goes to seed; other 5 and 105 groups that parse
// as handles go to all. With the pairs 9/$HANDSEED, 5/1F, the seed becomes 0x1F, which is 31, and
// all gets nothing.
Handles handlesOf(const std::string& text) {
    Handles h;
    std::istringstream lines(text);
    std::string code;
    std::string value;
    bool seedNext = false;
    while (std::getline(lines, code) && std::getline(lines, value)) {
        // Codes may be padded with blanks, as in "  9" or " 10", so they are trimmed before they
        // are compared. The value is compared as it stands.
        const std::string c = std::string(trimBlanks(code));
        if (c == "9") {
            seedNext = value == "$HANDSEED";
            continue;
        }
        // A DIMSTYLE's 5 is a block name, often empty: only handles count.
        const std::optional<AcDbHandle> handle = parseHandle(value);
        // The conditional below evaluates just one branch, so emplace_back adds an element only
        // when the handle is not the seed.
        if ((c == "5" || c == "105") && handle) {
            (seedNext ? h.seed : h.all.emplace_back()) = handle->value();
            // Without this reset, handles after the seed would overwrite it until the next 9
            // group, and would be missing from the list.
            seedNext = false;
        }
    }
    return h;
}

// R12 drawings as surveyors' tools write them, each with an added lightweight polyline: the file
// becomes R2000 (R12 cannot hold the polyline), with markers for the records read from R12, and
// ezdxf audits it clean.
void expectUpgraded(const std::filesystem::path& drawing) {
    SCOPED_TRACE(drawing.filename().string());
    const std::unique_ptr<AcDbDatabase> database = load(drawing);
    ASSERT_TRUE(database);
    EXPECT_EQ(versionToWrite(*database), DxfVersion::AC1009);
    // Taken before the append, because the new polyline's handle must come from the seed or above
    // it; a lower one could already belong to a record of the drawing.
    const AcDbHandle seedBefore = database->handseed();
    auto* polyline = new AcDbPolyline();
    polyline->addVertexAt(0, {0.0, 0.0});
    polyline->addVertexAt(1, {10.0, 5.0});
    polyline->setElevation(123.5);
    const AcDbObjectId id = append(*database, polyline);
    EXPECT_GE(id.handle(), seedBefore);
    EXPECT_EQ(versionToWrite(*database), DxfVersion::AC1015);

    const std::filesystem::path path = test::scratchFolder("upgrade") / "upgraded.dxf";
    const WriteResult written = writeDxfFile(*database, path);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.version, DxfVersion::AC1015);
    const Handles handles = handlesOf(fileText(path));
    const std::set<std::uint64_t> unique(handles.all.begin(), handles.all.end());
    EXPECT_EQ(unique.size(), handles.all.size()) << "a handle is written twice";
    // The set is ordered, so its last element is the highest handle in use. A seed at or below it
    // would let a later program give out a handle twice.
    EXPECT_GT(handles.seed, *unique.rbegin());

    // An independent check by another DXF implementation, which gets the original drawing as well
    // as the upgraded one. Exit status 0 means it passed; otherwise its output becomes the failure
    // message. It needs ezdxf installed for the system's Python.
    const test::CommandResult audit = test::run(
        "/usr/bin/python3 " +
        test::quote(std::filesystem::path(KZP_SOURCE_DIR) / "tests/host/core/dxf/check_ezdxf.py") +
        " --original " + test::quote(drawing) + " " + test::quote(path));
    EXPECT_EQ(audit.status, 0) << audit.output;

    const ReadResult again = readDxfFile(path);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.version, DxfVersion::AC1015);
    // Writing what was read back must give the same bytes. This catches values that change on each
    // round trip even where the checks below do not look at them.
    EXPECT_EQ(writeDxf(*again.database), fileText(path));
    AcDbObjectId found;
    // The false asks for a lookup only, without making an id for an unknown handle. Finding the
    // polyline this way also proves that it kept its handle through the file.
    ASSERT_EQ(again.database->getAcDbObjectId(found, false, id.handle()), Acad::eOk);
    const auto* read = AcDbPolyline::cast(AcDbDatabase::peek(found));
    ASSERT_NE(read, nullptr);
    // An exact comparison is sound here because 123.5 has an exact binary form.
    EXPECT_EQ(read->elevation(), 123.5);
    EXPECT_EQ(read->numVerts(), 2u);
}

TEST(Writer, R12DrawingsWithALightweightPolylineBecomeR2000) {
    for (const char* name :
         {"ezdxf_POLI-ALL210_12.DXF", "ezdxf_ASCII_R12.dxf", "ezdxf_issue_gerber_JR-3099.DXF",
          "ezdxf_recover01.dxf", "ezdxf_issue128_intersection_input_clean.dxf"}) {
        // A failed ASSERT inside the helper returns from the helper alone, so the remaining
        // drawings are still tried. The trace in the helper names the one that failed.
        expectUpgraded(test::realDrawing(name));
    }
}

TEST(Writer, NamesACodePageCannotHoldAreEscapedAndReadBack) {
    // ANSI_1252 cannot hold Chinese; GBK can, and keeps its bytes.
    struct Case {
        const char* name;
        std::filesystem::path drawing;
        // The layer name as it must stand in the file. The three cases spell the same two
        // characters, U+5256 and U+9762, in the form the drawing's encoding calls for.
        std::string expected;
    };
    const Case cases[] = {
        {"1252 escapes", test::realDrawing("ezdxf_Spline_R2000.dxf"), "\\U+5256\\U+9762"},
        {"GBK bytes", test::fixture("gbk_r2000.dxf"), "\xC6\xCA\xC3\xE6"},
        {"UTF-8 bytes", test::realDrawing("zh_ac1032_ansi936_utf8_text.dxf"),
         "\xE5\x89\x96\xE9\x9D\xA2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<AcDbDatabase> database = load(c.drawing);
        ASSERT_TRUE(database);
        // The layer is added first so that the text can be put on it by name.
        addLayer(*database, u"剖面");
        auto* text =
            new AcDbText(AcGePoint3d(1.0, 2.0, 0.0), u"剖面\n第二行", AcDbObjectId::kNull, 2.5);
        text->setLayer(u"剖面");
        append(*database, text);
        const std::string bytes = writeDxf(*database);
        // The line breaks on both sides make this match a whole value, which is the layer name.
        // The text's own value starts with the same characters but goes on after them, so it
        // cannot satisfy the search.
        EXPECT_NE(bytes.find("\n" + c.expected + "\n"), std::string::npos);
        const ReadResult again = readDxf(bytes);
        ASSERT_TRUE(again.ok());
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(again.database->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
        EXPECT_TRUE(layers->has(u"剖面"));
        layers->close();
        bool textFound = false;
        const auto* space =
            AcDbBlockTableRecord::cast(AcDbDatabase::peek(again.database->modelSpaceId()));
        // The real drawings hold entities of their own, so all of model space is searched for the
        // added text instead of expecting it at a fixed place.
        for (const AcDbObjectId e : space->entityIds()) {
            if (const auto* t = AcDbText::cast(AcDbDatabase::peek(e))) {
                // The line break survives as an escape; no value ever breaks a line.
                textFound = textFound || t->textString() == u"剖面\n第二行";
            }
        }
        EXPECT_TRUE(textFound);
    }
}

TEST(Writer, TextTooLongForALineIsCutSoThatTheFileReadsBack) {
    // 30,000 bytes that are no UTF-8 read as as many U+FFFD, which take three bytes each.
    const std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n  0\nENDSEC\n"
                             "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n"
                             " 40\n1\n  1\n" +
                             std::string(30000, '\xFF') + "\n  0\nENDSEC\n  0\nEOF\n";
    const ReadResult first = readDxf(text);
    ASSERT_TRUE(first.ok());
    const std::filesystem::path path = test::scratchFolder("long") / "long.dxf";
    const WriteResult written = writeDxfFile(*first.database, path);
    ASSERT_TRUE(written.ok());
    // Cutting the text is not an error, but it loses content, so the write must succeed and report
    // it exactly once.
    ASSERT_EQ(written.warnings.size(), 1u);
    const ReadResult again = readDxfFile(path);
    ASSERT_TRUE(again.ok()) << textOf(again.error->message);
    const auto* space =
        AcDbBlockTableRecord::cast(AcDbDatabase::peek(again.database->modelSpaceId()));
    ASSERT_EQ(space->entityIds().size(), 1u);
    const auto* read = AcDbText::cast(AcDbDatabase::peek(space->entityIds()[0]));
    ASSERT_NE(read, nullptr);
    // At three bytes each, the 30,000 characters would need 90,000 bytes on one line. The two
    // bounds say that something was cut, yet more than 20,000 characters, or 60,000 bytes, were
    // kept. They do not pin the exact limit.
    EXPECT_GT(read->textString().size(), 20000u);
    EXPECT_LT(read->textString().size(), 30000u);
}

TEST(Writer, RecordsWithoutHandlesGetNewOnesBelowTheSeed) {
    const std::unique_ptr<AcDbDatabase> database = load(test::realDrawing("ezdxf_small_r13.dxf"));
    ASSERT_TRUE(database);
    auto* polyline = new AcDb2dPolyline();
    for (int i = 0; i < 3; ++i) {
        db::Vertex2d v;
        // The vertices are (0, 0), (1, 1) and (2, 4). A polyline of this older kind is written
        // with a record for each vertex, so one append calls for several new handles.
        v.position = AcGePoint3d(i, i * i, 0.0);
        polyline->appendVertex(v);
    }
    polyline->setElevation(42.0);
    append(*database, polyline);
    const std::string first = writeDxf(*database);
    const Handles handles = handlesOf(first);
    const std::set<std::uint64_t> unique(handles.all.begin(), handles.all.end());
    EXPECT_EQ(unique.size(), handles.all.size()) << "a handle is written twice";
    // Stricter than the check in expectUpgraded: here the seed must be exactly one above the
    // highest handle, so none is skipped at the end.
    EXPECT_EQ(handles.seed, *unique.rbegin() + 1);
    // Read back, the records keep those handles: writing again changes nothing.
    const ReadResult again = readDxf(first);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(writeDxf(*again.database), first);
}

TEST(Writer, ErasedEntitiesAreLeftOut) {
    const std::unique_ptr<AcDbDatabase> database =
        load(test::realDrawing("ezdxf_issue128_intersection_input_clean.dxf"));
    ASSERT_TRUE(database);
    // The line is first appended and closed like any other entity, so it has a handle in the
    // database. Erasing it then needs a second open, for write.
    const AcDbObjectId id = append(*database, new AcDbLine({0, 0, 0}, {1, 1, 0}));
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(object->erase(), Acad::eOk);
    object->close();
    const ReadResult again = readDxf(writeDxf(*database));
    ASSERT_TRUE(again.ok());
    AcDbObjectId found;
    // The handle is looked up, rather than the entities counted, because the drawing has other
    // entities that stay.
    EXPECT_EQ(again.database->getAcDbObjectId(found, false, id.handle()), Acad::eUnknownHandle);
}

// An R12 drawing whose header claims extents none of its entities has (0,0,0 to 1,1,0).
std::string staleExtentsDrawing(const std::string& blocks, const std::string& entities) {
    // Both arguments are pasted in as they are, so they must be whole records that end with a line
    // break. Either may be empty, which leaves its section without records.
    return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n"
           "  9\n$EXTMIN\n 10\n0\n 20\n0\n 30\n0\n  9\n$EXTMAX\n 10\n1\n 20\n1\n 30\n0\n"
           "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n" +
           blocks + "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities +
           "  0\nENDSEC\n  0\nEOF\n";
}

std::string lineRecord(const AcGePoint3d& from, const AcGePoint3d& to) {
    std::ostringstream out;
    // 17 significant digits are enough for any double to read back as the same value, so the
    // expected extents can be compared exactly.
    out.precision(17);
    out << "  0\nLINE\n  8\n0\n 10\n"
        << from.x << "\n 20\n"
        << from.y << "\n 30\n"
        << from.z << "\n 11\n"
        << to.x << "\n 21\n"
        << to.y << "\n 31\n"
        << to.z << "\n";
    return out.str();
}

// Returns void because it uses ASSERT_EQ: a failed open ends the sweep here, and the caller goes
// on to its own checks. Each entity is opened for write, as erasing it changes it.
void eraseEverythingInModelSpace(AcDbDatabase& database) {
    const auto* space = AcDbBlockTableRecord::cast(AcDbDatabase::peek(database.modelSpaceId()));
    for (const AcDbObjectId id : space->entityIds()) {
        AcDbObject* object = nullptr;
        ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForWrite), Acad::eOk);
        EXPECT_EQ(object->erase(), Acad::eOk);
        object->close();
    }
}

// Odd inputs made from ezdxf's files (data/make_odd_input.py): what the reader could not keep
// leaves links that name nothing; the writer repairs or drops them, saying so, and ezdxf's
// plain loader reads the file with every layout and entity it can have.
TEST(Writer, LinksToObjectsNotInTheDrawingAreRepairedOrDropped) {
    const struct {
        const char* file;
        // The warnings of the write, in order: the object's kind, then (after its handle) a part
        // of what became of it.
        std::vector<std::pair<std::string, std::string>> warnings;
        // Searched for as one piece of the output, so these lines must appear together and in this
        // order.
        std::string layouts; // what ezdxf finds, one line a layout
    } cases[] = {
        {"block_record_in_blocks.dxf",
         {{"LAYOUT", "its block record is not in the drawing: it names the layout block"}},
         "layout Model: 1 entities\nlayout Layout1: 0 entities\nlayout Layout2: 1 entities\n"},
        {"dangling_links.dxf",
         {{"LAYOUT", "its block record is not in the drawing and no layout block is left for "
                     "it: the layout is dropped"},
          {"DICTIONARY", "links to objects not in the drawing are dropped"},
          {"DICTIONARY", "links to objects not in the drawing are dropped"},
          {"XRECORD", "links to objects not in the drawing are dropped"}},
         "layout Model: 1 entities\nlayout Layout1: 0 entities\n"},
    };
    const std::filesystem::path checker =
        std::filesystem::path(KZP_SOURCE_DIR) / "tests/host/core/dxf/check_ezdxf.py";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<AcDbDatabase> database = load(test::fixture(c.file));
        ASSERT_TRUE(database);
        const std::filesystem::path written = test::scratchFolder("links") / c.file;
        const WriteResult result = writeDxfFile(*database, written);
        ASSERT_TRUE(result.ok());
        std::vector<std::string> warnings;
        for (const Diagnostic& w : result.warnings) {
            warnings.push_back(textOf(w.message));
        }
        // Must stop the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(warnings.size(), c.warnings.size()) << testing::PrintToString(warnings);
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            // The kind must be followed by a blank, so that a longer kind with the same beginning
            // does not pass. The handle after it is not compared.
            EXPECT_TRUE(warnings[i].starts_with(c.warnings[i].first + " ") &&
                        warnings[i].find(c.warnings[i].second) != std::string::npos)
                << warnings[i];
        }
        const test::CommandResult ezdxf = test::run("/usr/bin/python3 " + test::quote(checker) +
                                                    " --layouts " + test::quote(written));
        EXPECT_EQ(ezdxf.status, 0) << ezdxf.output;
        EXPECT_NE(ezdxf.output.find(c.layouts), std::string::npos) << ezdxf.output;
    }
}

TEST(Writer, SavedExtentsHoldTheEntitiesOfModelSpace) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    // A minimum above the maximum is how a drawing without extents is marked. Any real point would
    // replace both corners.
    const AcGePoint3d noMin(1e20, 1e20, 1e20);
    const AcGePoint3d noMax(-1e20, -1e20, -1e20);
    const std::string line = lineRecord({2, 3, 0}, {5, 7, 1});
    // The block's line reaches 1e300, and the insert below scales x and y by 1e300 again. The
    // product, 1e600, is beyond the largest double of about 1.8e308, so the case expects the
    // maximum to stop at that double instead of becoming infinite. The insert gives no z scale,
    // and z stays 0.
    const std::string hugeBlock = "  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n" +
                                  lineRecord({0, 0, 0}, {1e300, 1e300, 0}) +
                                  "  0\nENDBLK\n  8\n0\n";
    const std::string hugeInsert =
        "  0\nINSERT\n  8\n0\n  2\nB\n 10\n0\n 20\n0\n 30\n0\n 41\n1e300\n 42\n1e300\n";
    struct Case {
        const char* name;
        // Empty: a new drawing, not read from a file.
        std::string drawing;
        // Runs on the loaded or new database before the save. Null when the case saves it
        // unchanged.
        std::function<void(AcDbDatabase&)> change;
        AcGePoint3d min;
        AcGePoint3d max;
    };
    const Case cases[] = {
        {"a new drawing", "", nullptr, noMin, noMax},
        {"a new drawing with a line",
         "",
         [](AcDbDatabase& d) {
             // Neither end is a corner of the box: the minimum takes x and z from the first end
             // and y from the second, which gives (-1, -5, 3).
             append(d, new AcDbLine({-1, 2, 3}, {4, -5, 6}));
         },
         {-1, -5, 3},
         {4, 2, 6}},
        {"a drawing without entities", staleExtentsDrawing("", ""), nullptr, noMin, noMax},
        {"stale extents", staleExtentsDrawing("", line), nullptr, {2, 3, 0}, {5, 7, 1}},
        {"a line added",
         staleExtentsDrawing("", line),
         [](AcDbDatabase& d) {
             // The box must hold both lines. The z of the older line runs from 0 to 1 and that of
             // the new one from 0 to 2, so the result runs from 0 to 2.
             append(d, new AcDbLine({-10, 20, 0}, {30, -40, 2}));
         },
         {-10, -40, 0},
         {30, 20, 2}},
        {"its only entity erased", staleExtentsDrawing("", line), eraseEverythingInModelSpace,
         noMin, noMax},
        {"a block inserted beyond the doubles",
         staleExtentsDrawing(hugeBlock, hugeInsert),
         nullptr,
         {0, 0, 0},
         {kLargest, kLargest, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcDbDatabase> database;
        if (c.drawing.empty()) {
            database = std::make_unique<AcDbDatabase>();
        } else {
            ReadResult read = readDxf(c.drawing);
            ASSERT_TRUE(read.ok()) << textOf(read.error->message);
            database = std::move(read.database);
        }
        if (c.change) {
            c.change(*database);
        }
        const std::filesystem::path path = test::scratchFolder("extents") / "saved.dxf";
        ASSERT_TRUE(writeDxfFile(*database, path).ok());
        // The save must update the open database as well as the file; otherwise the host would go
        // on showing the old extents after saving.
        EXPECT_EQ(database->extmin(), c.min) << "the database keeps the extents it saved";
        const ReadResult again = readDxfFile(path);
        ASSERT_TRUE(again.ok()) << textOf(again.error->message);
        EXPECT_EQ(again.database->extmin(), c.min);
        EXPECT_EQ(again.database->extmax(), c.max);
        // Also shows that the special extents, the inverted pair and the largest double, survive a
        // second write without changing.
        EXPECT_EQ(writeDxf(*again.database), fileText(path));
    }
}

// The atomic save: whatever fails, the target keeps its content and no temporary file stays.
class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = test::scratchFolder("atomic");
        database_ = load(test::terrainDrawing("volcano_1m.dxf"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // database_ without checking it.
        ASSERT_TRUE(database_);
    }
    // Lists everything in the folder, whatever it is called, so a temporary file left behind shows
    // up without the test knowing its name.
    std::set<std::string> namesInFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Holds the target and whatever the save puts beside it. The comparisons with namesInFolder
    // need it to start out empty.
    std::filesystem::path folder_;
    std::unique_ptr<AcDbDatabase> database_;
};

TEST_F(AtomicSave, ReplacesAnExistingFileWhole) {
    const std::filesystem::path target = folder_ / "map.dxf";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the save begins.
    std::ofstream(target) << "old content\n";
    ASSERT_TRUE(writeDxfFile(*database_, target).ok());
    EXPECT_EQ(fileText(target), writeDxf(*database_));
    EXPECT_EQ(namesInFolder(), (std::set<std::string>{"map.dxf"}));
}

TEST_F(AtomicSave, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const std::filesystem::path target = folder_ / "map.dxf";
    std::ofstream(target) << "old content\n";
    // A file size limit makes the write fail half-way, as a full disk would.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write call fails with an error that the writer can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the old limits keeps the hard limit as it was, so the soft one can be raised again
    // afterwards.
    struct rlimit small = saved;
    // 65,536 bytes. The drawing has to come out larger than this, or the write would succeed and
    // the test would prove nothing.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const WriteResult result = writeDxfFile(*database_, target);
    // The limit holds for the whole process, so it and the signal handler are put back before any
    // check that could leave the test early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(result.ok());
    // The cause, as a full disk would give "No space left on device".
    EXPECT_EQ(textOf(result.error->message),
              "cannot write \"" + target.string() + "\": File too large");
    EXPECT_EQ(fileText(target), "old content\n");
    EXPECT_EQ(namesInFolder(), (std::set<std::string>{"map.dxf"}));
}

// A link is followed and stays a link; what is not a plain file of one name that may be
// written is refused, with the reason, and stays as it was.
TEST_F(AtomicSave, FollowsALinkAndRefusesWhatItMustNotReplace) {
    std::ofstream(folder_ / "map.dxf") << "old content\n";
    // The link's target is relative, so it is resolved from the folder of the link and not from
    // the working directory.
    std::filesystem::create_symlink("map.dxf", folder_ / "link.dxf");
    ASSERT_TRUE(writeDxfFile(*database_, folder_ / "link.dxf").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.dxf"));
    EXPECT_EQ(fileText(folder_ / "map.dxf"), writeDxf(*database_));

    // Opening a FIFO normally waits for the other end, so a writer that opened it before checking
    // its kind would hang here. For the same reason the test checks its type afterwards and does
    // not read it.
    ASSERT_EQ(::mkfifo((folder_ / "fifo.dxf").c_str(), 0644), 0);
    std::ofstream(folder_ / "read-only.dxf") << "old content\n";
    std::filesystem::permissions(folder_ / "read-only.dxf", std::filesystem::perms::owner_read);
    std::ofstream(folder_ / "one.dxf") << "old content\n";
    // Two names for one file: putting a new file in place of one.dxf would leave two.dxf with the
    // old content and part the pair. The link count and the content of two.dxf are checked below
    // for that.
    std::filesystem::create_hard_link(folder_ / "one.dxf", folder_ / "two.dxf");
    const std::pair<const char*, const char*> refused[] = {
        {"fifo.dxf", "it is a FIFO, not a regular file"},
        {"read-only.dxf", "the file is read-only"},
        {"one.dxf", "the file has 2 names (hard links)"},
    };
    // Taken after all the files are set up, so the comparison at the end covers the three refused
    // saves together.
    const std::set<std::string> before = namesInFolder();
    for (const auto& [name, reason] : refused) {
        SCOPED_TRACE(name);
        const WriteResult result = writeDxfFile(*database_, folder_ / name);
        ASSERT_FALSE(result.ok());
        EXPECT_NE(textOf(result.error->message).find(reason), std::string::npos)
            << textOf(result.error->message);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder_ / "fifo.dxf"));
    EXPECT_EQ(fileText(folder_ / "read-only.dxf"), "old content\n");
    EXPECT_EQ(fileText(folder_ / "two.dxf"), "old content\n");
    EXPECT_EQ(std::filesystem::hard_link_count(folder_ / "one.dxf"), 2u);
    EXPECT_EQ(namesInFolder(), before);
}

TEST_F(AtomicSave, ATargetThatCannotBeReplacedIsReported) {
    struct Case {
        const char* name;
        std::filesystem::path target;
    };
    // The inner folder makes the target a folder that is not empty, and its survival shows that
    // the failed save removed nothing.
    std::filesystem::create_directories(folder_ / "a folder" / "inside");
    const Case cases[] = {
        {"a folder", folder_ / "a folder"},
        {"a missing folder", folder_ / "missing" / "map.dxf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WriteResult result = writeDxfFile(*database_, c.target);
        EXPECT_FALSE(result.ok());
        // Stops the test before the error is dereferenced on the next line, which would be
        // undefined if it were empty.
        ASSERT_TRUE(result.error.has_value());
        EXPECT_FALSE(result.error->message.empty());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "a folder" / "inside"));
    // The missing folder must not have been created on the way to the failure, and no temporary
    // file may stay beside the target.
    EXPECT_EQ(namesInFolder(), (std::set<std::string>{"a folder"}));
}

} // namespace
} // namespace dxf
