// What the view paints of the entities kept as read, read from the image's pixels: solids and
// traces filled, a face's visible edges, hatches filled or lined inside their boundary with the
// islands their style leaves, patterns too dense to tell apart filled, dimensions through their
// block.
#include "ViewFixture.h"
#include "host/core/ap/Zoom.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/dxf/KeptGeometryParser.h"
#include "host/gui/AciPalette.h"
#include "host/gui/DrawingRenderer.h"

#include <sstream>

namespace gui::test {
namespace {

// Builds entities from DXF group text and checks single pixels of the rendered drawing against the
// colour they should have. The text becomes tags on a KeptEntity, interpretKeptEntity reads
// geometry from them, and the entity is appended to the current drawing. With the view at one unit
// a pixel, a world point names one pixel, which must show the entity's colour or the background.
// The last test checks that such entities also count in the drawing's extents. Wanted colours go
// through qRgb, which makes them opaque, so whole pixel values can be compared.
QRgb aci(int index) {
    return qRgb(qRed(aciRgb(index)), qGreen(aciRgb(index)), qBlue(aciRgb(index)));
}

// Groups written "code\nvalue\n...".
std::vector<db::DxfTag> tagsOf(const std::string& text) {
    // Reads two lines at a time and drops a code left without its value. The code must be a
    // number, or std::stoi throws, and the value is widened character by character, which suits
    // ASCII only.
    std::vector<db::DxfTag> tags;
    std::istringstream in(text);
    std::string code;
    std::string value;
    while (std::getline(in, code) && std::getline(in, value)) {
        tags.push_back({std::stoi(code), std::u16string(value.begin(), value.end())});
    }
    return tags;
}

// A square path of a hatch, half of side about the origin.
std::string square(int half) {
    // A closed polyline path of four vertices without bulges, in DXF group codes. For half = 30
    // the corners run (-30, -30), (30, -30), (30, 30), (-30, 30).
    const std::string a = std::to_string(-half);
    const std::string b = std::to_string(half);
    return "92\n2\n72\n0\n73\n1\n93\n4\n10\n" + a + "\n20\n" + a + "\n10\n" + b + "\n20\n" + a +
           "\n10\n" + b + "\n20\n" + b + "\n10\n" + a + "\n20\n" + b + "\n97\n0\n";
}

class KeptRenderTest : public ViewTest {
protected:
    AcDbObjectId kept(std::u16string_view kind, const std::string& groups) {
        auto* entity = new db::KeptEntity(kind);
        // The tags have to be in place before interpretKeptEntity, which is given nothing but the
        // entity.
        entity->keptTags().tags = tagsOf(groups);
        dxf::interpretKeptEntity(*entity);
        return append(entity);
    }

    // A block of that name holding a red line from (-50, -30) to (50, -30).
    void lineBlock(std::u16string_view name) {
        AcApDocument* doc = app_.documents().curDocument();
        // ASSERT needs a function returning void, so the block is not handed back; a DIMENSION
        // finds it by its name.
        ASSERT_EQ(app_.documents().lockDocument(doc, AcAp::kWrite), Acad::eOk);
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(database().getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        block->setName(name);
        AcDbObjectId id;
        // The block joins the table before it takes the line. Line, block and table are then
        // closed from the inside out, and the lock goes last.
        ASSERT_EQ(table->add(id, block), Acad::eOk);
        auto* stroke = new AcDbLine(AcGePoint3d(-50, -30, 0), AcGePoint3d(50, -30, 0));
        // Red, unlike the green of the other cases, so a lit pixel shows that the colour came from
        // the block's line.
        stroke->setColorIndex(1);
        ASSERT_EQ(block->appendAcDbEntity(stroke), Acad::eOk);
        stroke->close();
        block->close();
        table->close();
        ASSERT_EQ(app_.documents().unlockDocument(doc), Acad::eOk);
    }
};

TEST_F(KeptRenderTest, EachKindPaintsWhatItShows) {
    const std::string hatchHead = "8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n";
    const struct Case {
        const char* name;
        std::u16string_view kind;
        // Group 62 sets colour 3, the green that is looked for. In the mirrored SOLID, group 230
        // points the normal down, which flips x: corners from 10 to 60 land between -60 and -10,
        // so -30 is lit and 30 is not. For the SOLID of four corners, joining them in the order 1,
        // 2, 3, 4 would leave (45, 0) and (-45, 0) empty.
        std::string groups;
        // The points are chosen by nesting. With squares of 80, 40 and 10, (60, 0) lies in one,
        // (25, 0) in two and (0, 0) in all three; normal style fills the odd depths, outer style
        // only the first. For the 3DFACE, value 2 in group 70 hides the second edge, the one at x
        // = 50.
        std::vector<std::pair<AcGePoint3d, bool>> pixels; // lit (in green) or the background
        // Asks for the block *D1 and for red instead of green. Its line at y = -30, moved up by
        // 40, must show at y = 10 and no longer at -30.
        bool block = false;
    } cases[] = {
        {"a SOLID filled",
         u"SOLID",
         "8\n0\n62\n3\n10\n-50\n20\n-50\n11\n50\n21\n-50\n12\n-50\n22\n50\n13\n50\n23\n50\n",
         {{{0, 0, 0}, true}, {{40, 40, 0}, true}, {{70, 0, 0}, false}}},
        {"a SOLID seen from below lies mirrored",
         u"SOLID",
         "8\n0\n62\n3\n10\n10\n20\n-20\n11\n60\n21\n-20\n12\n10\n22\n20\n230\n-1\n",
         {{{-30, 0, 0}, true}, {{30, 0, 0}, false}}},
        {"a SOLID of corners 1, 2, 4, 3: not a bow tie",
         u"SOLID",
         "8\n0\n62\n3\n10\n-50\n20\n-50\n11\n50\n21\n-50\n12\n-50\n22\n50\n13\n50\n23\n50\n",
         {{{45, 0, 0}, true}, {{-45, 0, 0}, true}}},
        {"a TRACE filled",
         u"TRACE",
         "8\n0\n62\n3\n10\n-50\n20\n-10\n11\n50\n21\n-10\n12\n-50\n22\n10\n13\n50\n23\n10\n",
         {{{0, 0, 0}, true}, {{0, 20, 0}, false}}},
        {"a 3DFACE: its edges, not the one it hides, and not its inside",
         u"3DFACE",
         "8\n0\n62\n3\n70\n2\n10\n-50\n20\n-50\n11\n50\n21\n-50\n12\n50\n22\n50\n13\n-50\n23\n50\n",
         {{{-50, 0, 0}, true}, {{0, -50, 0}, true}, {{50, 0, 0}, false}, {{0, 0, 0}, false}}},
        {"a solid HATCH with a hole",
         u"HATCH",
         hatchHead + "2\nSOLID\n70\n1\n91\n2\n" + square(80) + square(30) + "75\n0\n76\n1\n98\n0\n",
         {{{50, 0, 0}, true}, {{0, 0, 0}, false}, {{90, 0, 0}, false}}},
        {"normal style: an island in the hole is filled again",
         u"HATCH",
         hatchHead + "2\nSOLID\n70\n1\n91\n3\n" + square(80) + square(40) + square(10) +
             "75\n0\n76\n1\n98\n0\n",
         {{{60, 0, 0}, true}, {{25, 0, 0}, false}, {{0, 0, 0}, true}}},
        {"outer style: the island in the hole stays empty",
         u"HATCH",
         hatchHead + "2\nSOLID\n70\n1\n91\n3\n" + square(80) + square(40) + square(10) +
             "75\n1\n76\n1\n98\n0\n",
         {{{60, 0, 0}, true}, {{25, 0, 0}, false}, {{0, 0, 0}, false}}},
        {"a pattern of lines 10 apart",
         u"HATCH",
         hatchHead + "2\nLINES\n70\n0\n91\n1\n" + square(80) +
             "75\n0\n76\n1\n52\n0\n41\n1\n78\n1\n53\n0\n43\n0\n44\n0\n45\n0\n46\n10\n79\n0\n98\n0"
             "\n",
         {{{5, 0, 0}, true}, {{5, 10, 0}, true}, {{5, 5, 0}, false}, {{5, 90, 0}, false}}},
        {"a pattern denser than the pixels: filled",
         u"HATCH",
         hatchHead + "2\nLINES\n70\n0\n91\n1\n" + square(80) +
             "75\n0\n76\n1\n52\n0\n41\n1\n78\n1\n53\n0\n43\n0\n44\n0\n45\n0\n46\n0.5\n79\n0\n"
             "98\n0\n",
         {{{5, 5, 0}, true}, {{33, 17, 0}, true}, {{5, 90, 0}, false}}},
        {"a DIMENSION through its block, moved 40 up",
         u"DIMENSION",
         "8\n0\n2\n*D1\n10\n0\n20\n0\n12\n0\n22\n40\n32\n0\n70\n0\n",
         {{{0, 10, 0}, true}, {{0, -30, 0}, false}},
         true},
        {"invisible",
         u"SOLID",
         "8\n0\n62\n3\n60\n1\n10\n-50\n20\n-50\n11\n50\n21\n-50\n12\n-50\n22\n50\n",
         {{{-20, -20, 0}, false}}},
    };
    for (const Case& c : cases) {
        // A new drawing for each case, so that nothing painted by an earlier one can light a pixel
        // here.
        ASSERT_NE(app_.documents().newDocument(), nullptr);
        if (c.block) {
            // Made first, so that the name in the DIMENSION's group 2 finds its block when the
            // view renders.
            lineBlock(u"*D1");
        }
        kept(c.kind, c.groups);
        // One unit a pixel about the origin.
        showWindow(0, 0, 320, 240);
        const QImage& image = renderedDrawing();
        for (const auto& [point, lit] : c.pixels) {
            const QRgb shown = image.pixel(rounded(pixelOf(point)));
            const QRgb wanted = !lit ? kModelBackground.rgb() : c.block ? aci(1) : aci(3);
            EXPECT_EQ(shown, wanted) << c.name << " at " << point.x << ", " << point.y;
        }
    }
}

TEST_F(KeptRenderTest, ZoomExtentsFramesADrawingOfFacesAndHatches) {
    // Nothing here but kept entities, which once had no extents at all.
    kept(u"3DFACE", "8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n12\n100\n22\n50\n13\n0\n23\n50\n");
    kept(u"HATCH", "8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n91\n1\n" + square(20) +
                       "75\n0\n76\n1\n98\n0\n");
    // The extents are 120 by 70. At 4:3 a width of 120 comes with a height of 90, so the 70 fit
    // and the sides touch the view's edges.
    ASSERT_TRUE(ap::zoomExtents(app_.editor()));
    // -20 .. 100 wide, -20 .. 50 high, on a 4:3 screen: the width binds.
    EXPECT_NEAR(pixelOf({-20, 0, 0}).x(), 0, 1e-6);
    EXPECT_NEAR(pixelOf({100, 0, 0}).x(), ViewTestSize::width, 1e-6);
    const QRect drawn = drawnBounds(renderedDrawing());
    // Columns run from 0 to width - 1, so both checks allow one pixel of rounding at the edge.
    EXPECT_LE(drawn.left(), 1);
    EXPECT_GE(drawn.right(), ViewTestSize::width - 2);
}

} // namespace
} // namespace gui::test
