// The profile tests' fixture.
#include "ProfileRun.h"

#include "host/core/ed/Leftovers.h"
#include "platform/codepage/Unicode.h"
#include "plugin/profile/DrawProfile.h"

#include <charconv>
#include <cmath>

namespace proftest {
namespace {

// Rounding to six decimals hides arithmetic noise, so tests can compare texts exactly:
// 0.30000000000000004 becomes 0.3. std::to_chars then writes the shortest form that reads back as
// the same double, whatever the locale.
std::string number(double value) {
    double rounded = std::round(value * 1e6) / 1e6;
    // Minus zero compares equal to zero, so -0.0000001, which rounds to -0.0, gets here too and
    // loses its sign.
    if (rounded == 0.0) {
        rounded = 0.0; // no "-0"
    }
    // The shortest form of a double needs far fewer than 64 characters, so the conversion cannot
    // run out of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    return std::string(buffer, result.ptr);
}

// Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on chains of string "+".
std::string point(const AcGePoint2d& p) {
    std::string text = "(";
    text += number(p.x);
    text += ',';
    text += number(p.y);
    text += ')';
    return text;
}

const char* horizontalName(AcDb::TextHorzMode mode) {
    switch (mode) {
    case AcDb::kTextLeft:
        return "left";
    case AcDb::kTextCenter:
        return "center";
    case AcDb::kTextRight:
        return "right";
    case AcDb::kTextMid:
        return "mid";
    default:
        return "other";
    }
}

const char* verticalName(AcDb::TextVertMode mode) {
    switch (mode) {
    case AcDb::kTextBase:
        return "base";
    case AcDb::kTextBottom:
        return "bottom";
    case AcDb::kTextVertMid:
        return "mid";
    default:
        return "other";
    }
}

// One NaN or infinity in a coordinate, the height or the width is enough for false. An entity
// without points is judged by its numbers alone.
bool finite(const Drawn& drawn) {
    for (const AcGePoint2d& p : drawn.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    return std::isfinite(drawn.z) && std::isfinite(drawn.height) && std::isfinite(drawn.width);
}

} // namespace

std::string utf8(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

// Gives an entity as one line for comparing, such as: text "12.5" (3,4) 5 left/base. Layer,
// colour, z, style and the closed flag do not appear, so two entities that differ only there read
// the same.
std::string describe(const Drawn& drawn) {
    std::string text;
    switch (drawn.kind) {
    case Drawn::Kind::text:
        text = "text \"";
        text += utf8(drawn.text);
        text += "\" ";
        // A text has its single point at index 0. at() throws if a Drawn built elsewhere has none.
        text += point(drawn.points.at(0));
        text += ' ';
        text += number(drawn.height);
        text += ' ';
        text += horizontalName(drawn.horizontal);
        text += '/';
        text += verticalName(drawn.vertical);
        return text;
    case Drawn::Kind::polyline:
        text = "pline";
        // A zero width is left out: "pline (0,0) (10,0)" has none, "pline/0.5 (0,0) (10,0)" has
        // one.
        if (drawn.width != 0.0) {
            text += '/';
            text += number(drawn.width);
        }
        break;
    case Drawn::Kind::spline:
        text = "spline";
        break;
    }
    for (const AcGePoint2d& p : drawn.points) {
        text += ' ';
        text += point(p);
    }
    return text;
}

std::vector<std::string> describe(const std::vector<Drawn>& drawn) {
    std::vector<std::string> result;
    for (const Drawn& one : drawn) {
        result.push_back(describe(one));
    }
    return result;
}

// The prefix is matched against the whole described line, and the order is kept. "pline" finds
// polylines of any width, while "pline/" finds just those with a width.
std::vector<std::string> startingWith(const std::vector<Drawn>& drawn, std::string_view prefix) {
    std::vector<std::string> result;
    for (const std::string& text : describe(drawn)) {
        if (text.starts_with(prefix)) {
            result.push_back(text);
        }
    }
    return result;
}

// Copies the entity's values out, so the result stays usable after the entity is closed or erased.
// An id that cannot be opened gives nullopt; an entity of another class records a test failure and
// still returns its layer and colour.
std::optional<Drawn> readEntity(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
        return std::nullopt;
    }
    Drawn drawn;
    drawn.layer = entity->layer();
    drawn.colorIndex = entity->colorIndex();
    if (const AcDbText* text = AcDbText::cast(entity)) {
        drawn.kind = Drawn::Kind::text;
        const AcGePoint3d anchor = text->alignmentPoint();
        drawn.points.emplace_back(anchor.x, anchor.y);
        drawn.z = anchor.z;
        drawn.text = text->textString();
        drawn.height = text->height();
        drawn.horizontal = text->horizontalMode();
        drawn.vertical = text->verticalMode();
        drawn.style = text->textStyle();
    } else if (const AcDbPolyline* polyline = AcDbPolyline::cast(entity)) {
        drawn.kind = Drawn::Kind::polyline;
        for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
            AcGePoint2d p;
            polyline->getPointAt(i, p);
            drawn.points.push_back(p);
            double start = 0.0;
            double end = 0.0;
            polyline->getWidthsAt(i, start, end);
            // The drawing gives one width to every vertex of a polyline, the first included.
            if (i == 0) {
                drawn.width = start;
            }
            // Vertex 0 has just set the width, so there it is the end width that is really tested;
            // later vertices are compared with it on both ends. A mismatch is recorded and the
            // reading goes on.
            EXPECT_EQ(start, drawn.width) << "start width of vertex " << i;
            EXPECT_EQ(end, drawn.width) << "end width of vertex " << i;
        }
        drawn.closed = polyline->isClosed();
        drawn.z = polyline->elevation();
    } else if (const AcDbSpline* spline = AcDbSpline::cast(entity)) {
        drawn.kind = Drawn::Kind::spline;
        for (const AcGePoint3d& p : spline->fitPoints()) {
            drawn.points.emplace_back(p.x, p.y);
            drawn.z = p.z;
        }
    } else {
        ADD_FAILURE() << "an entity of class " << utf8(entity->isA()->name());
    }
    // Every branch above falls through to this close, the unknown class included. Left open for
    // read, the entity would refuse a later open for write.
    entity->close();
    return drawn;
}

CDataStruct contour(double dist, double high, std::u16string note) {
    CDataStruct point;
    point.dDist = dist;
    point.dHigh = high;
    point.strNote = std::move(note);
    point.nType = kContour;
    point.strLayer = u"DGX";
    return point;
}

CDataStruct endpoint(double dist, double high, AcGePoint3d pt) {
    CDataStruct point;
    point.dDist = dist;
    point.dHigh = high;
    point.pt = pt;
    point.nType = kEndpoint;
    point.bMark = 1;
    return point;
}

// Takes no height: dHigh keeps whatever CDataStruct starts with.
CDataStruct turning(double dist, AcGePoint3d pt) {
    CDataStruct point;
    point.dDist = dist;
    point.pt = pt;
    point.nType = kTurning;
    point.strNote = u"拐点";
    return point;
}

// Overwrites just these fields and leaves the rest of the record alone. The fixture's constructor
// calls it, so a test changes what it needs afterwards.
void useRunSettings(CDocData& record) {
    record.XYScale = 1000.0;
    record.XScale = 1000.0;
    record.YScale = 1000.0;
    record.txtX = 5.0;
    record.txtY = 5.0;
    record.dFrameBottom = 0.0;
    record.dFrameTop = 100.0;
    record.bXScale = 0;
    record.bDistAndHigh = 0;
    record.bDirection = 0;
}

// The order matters: the reactor is added before the document exists, and the context is built
// from that document's database before the editor gets a pointer to it.
ProfileRunTest::ProfileRunTest() {
    // The plug-in's store hears the documents close, so that no record outlives its test.
    documents.addReactor(&g_DocData);
    AcApDocument* doc = documents.newDocument();
    context_.emplace(doc->database());
    editor.setContext(&*context_);
    editor.setInputSource(&source);
    editor.setCommandLine(&commandLine);
    // Requests other than a drag pass through untouched. For a drag, the entities are read at
    // once, so atDrag_ keeps what was shown even if the command erases or changes them later.
    source.setHook([this](const ed::InputRequest& request) {
        if (request.kind != ed::RequestKind::drag || request.drag == nullptr) {
            return;
        }
        dragAsked_ = true;
        members_ = request.drag->members();
        for (const AcDbObjectId id : members_) {
            // An id that cannot be opened is skipped, so atDrag_ may be shorter than members_.
            if (std::optional<Drawn> drawn = readEntity(id)) {
                atDrag_.push_back(std::move(*drawn));
            }
        }
        if (answer_) {
            source.pushPoint(*answer_);
        }
    });

    useRunSettings(docData());
}

// The editor holds plain pointers, and this body runs before the members are destroyed, so it
// never keeps one to a context that is gone.
ProfileRunTest::~ProfileRunTest() {
    editor.setContext(nullptr);
    editor.setInputSource(nullptr);
    editor.setCommandLine(nullptr);
}

// GoogleTest calls this before the destructor, so the editor is still connected when its leftovers
// are looked up.
void ProfileRunTest::TearDown() {
    const ed::Leftovers left = ed::leftovers(editor);
    EXPECT_TRUE(left.none()) << left.describe();
    EXPECT_FALSE(documents.anyDocumentLocked());
}

// Runs the command once and returns the entities seen at its drag, or an empty list if it never
// asked for one. The insertion must be stored before GenerateProfile, because the hook reads it
// during that call; with nullopt the hook pushes no point. The checks afterwards hold for every
// run, so single tests need not repeat them.
std::vector<Drawn> ProfileRunTest::run(std::optional<AcGePoint3d> insertion) {
    dragAsked_ = false;
    members_.clear();
    atDrag_.clear();
    answer_ = insertion;
    CDrawProfile profile;
    profile.GenerateProfile();

    const ed::Leftovers left = ed::leftovers(editor);
    EXPECT_TRUE(left.none()) << "after the run: " << left.describe();
    EXPECT_FALSE(documents.anyDocumentLocked()) << "after the run";
    // Looked up after the run, so that a style added by the run itself is found.
    const AcDbObjectId style = textStyleId(kProfileTextStyle);
    for (const Drawn& drawn : atDrag_) {
        EXPECT_EQ(drawn.layer, kProfileLayer) << describe(drawn);
        // Colour index 256 is ByLayer: the entities take their colour from the layer.
        EXPECT_EQ(drawn.colorIndex, 256) << describe(drawn);
        EXPECT_EQ(drawn.z, 0.0) << describe(drawn);
        EXPECT_TRUE(finite(drawn)) << describe(drawn);
        if (drawn.kind == Drawn::Kind::text) {
            EXPECT_EQ(drawn.style, style) << describe(drawn);
        }
    }
    return atDrag_;
}

// Lists the ids in the iterator's order. An empty list can also mean that the block table or the
// model space could not be opened.
std::vector<AcDbObjectId> ProfileRunTest::modelSpace() {
    std::vector<AcDbObjectId> ids;
    AcDbBlockTable* table = nullptr;
    if (db().getBlockTable(table, AcDb::kForRead) != Acad::eOk) {
        return ids;
    }
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus opened = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
    // Closed before the status is tested, so neither way out leaves the table open.
    table->close();
    if (opened != Acad::eOk) {
        return ids;
    }
    AcDbBlockTableRecordIterator* iterator = nullptr;
    space->newIterator(iterator);
    for (; !iterator->done(); iterator->step()) {
        AcDbObjectId id;
        iterator->getEntityId(id);
        ids.push_back(id);
    }
    // The iterator belongs to the caller and is deleted while its block table record is still
    // open.
    delete iterator;
    space->close();
    return ids;
}

bool ProfileRunTest::hasLayer(std::u16string_view name) {
    AcDbLayerTable* table = nullptr;
    if (db().getLayerTable(table, AcDb::kForRead) != Acad::eOk) {
        return false;
    }
    const bool has = table->has(name);
    table->close();
    return has;
}

bool ProfileRunTest::hasTextStyle(std::u16string_view name) {
    return !textStyleId(name).isNull();
}

// Returns a null id when the table cannot be opened. hasTextStyle counts on the id also staying
// null when getAt finds no such name.
AcDbObjectId ProfileRunTest::textStyleId(std::u16string_view name) {
    AcDbTextStyleTable* table = nullptr;
    AcDbObjectId id;
    if (db().getTextStyleTable(table, AcDb::kForRead) != Acad::eOk) {
        return id;
    }
    table->getAt(name, id);
    table->close();
    return id;
}

} // namespace proftest
