// Texts laid out by a measurer of known metrics: every alignment mode, mirroring, turning,
// MTEXT lines and wrapping, and the extents that follow the installed measurer.
#include "host/core/db/TextLayout.h"

#include "host/core/db/MText.h"
#include "host/core/db/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>

namespace {

// Capitals 10 high, 3 below the baseline, 5 per character, the ink 1 in from each end.
class KnownMeasurer : public db::TextMeasurer {
public:
    double capHeight(const db::TextFace& /*face*/) const override { return 10.0; }
    double descent(const db::TextFace& /*face*/) const override { return 3.0; }
    // The face is ignored and the width depends on the number of UTF-16 units alone: "ABCD" gives
    // 4 * 5 = 20.
    double advance(const db::TextFace& /*face*/, std::u16string_view text) const override {
        return 5.0 * static_cast<double>(text.size());
    }
    // For "ABCD" the ink runs from (1, -3) to (19, 10) in font units. Every expected box below
    // comes from such numbers times the scale.
    ge::Box2d inkBox(const db::TextFace& face, std::u16string_view text) const override {
        return {{1.0, -3.0}, {advance(face, text) - 1.0, 10.0}};
    }
};

// Heights along z are not compared. The last argument names the case in the failure message.
void expectBox(const ge::Box3d& box, double x0, double y0, double x1, double y1, const char* what) {
    EXPECT_NEAR(box.min.x, x0, 1e-9) << what;
    EXPECT_NEAR(box.min.y, y0, 1e-9) << what;
    EXPECT_NEAR(box.max.x, x1, 1e-9) << what;
    EXPECT_NEAR(box.max.y, y1, 1e-9) << what;
}

TEST(TextLayoutTest, EachAlignmentPlacesTheInk) {
    // "ABCD" 2 high: 0.2 drawing units a font unit, 20 font units of advance.
    const KnownMeasurer measurer;
    // Insertion point and alignment point are both (100, 50), so the boxes of the cases differ by
    // the alignment mode alone, whichever of the two points a mode uses.
    const auto text = [](AcDb::TextHorzMode horizontal, AcDb::TextVertMode vertical) {
        auto t =
            std::make_shared<AcDbText>(AcGePoint3d(100, 50, 0), u"ABCD", AcDbObjectId::kNull, 2.0);
        t->setHorizontalMode(horizontal);
        t->setVerticalMode(vertical);
        t->setAlignmentPoint({100, 50, 0});
        return t;
    };
    // Left on the baseline: ink 1 to 19 times 0.2 gives x 100.2 to 103.8, and -3 to 10 gives y
    // 49.4 to 52. Centring moves that left by half the advance, 2, and right alignment by all of
    // it, 4. The top mode moves it down by the capitals, 2, the bottom mode up by the descent,
    // 0.6, and both middle modes down by 1.
    const struct Case {
        const char* name;
        std::shared_ptr<AcDbText> text;
        double x0, y0, x1, y1;
    } cases[] = {
        {"left on the baseline", text(AcDb::kTextLeft, AcDb::kTextBase), 100.2, 49.4, 103.8, 52},
        {"centred", text(AcDb::kTextCenter, AcDb::kTextBase), 98.2, 49.4, 101.8, 52},
        {"right at the top", text(AcDb::kTextRight, AcDb::kTextTop), 96.2, 47.4, 99.8, 50},
        {"left at the bottom (the descent)", text(AcDb::kTextLeft, AcDb::kTextBottom), 100.2, 50,
         103.8, 52.6},
        {"middle", text(AcDb::kTextMid, AcDb::kTextBase), 98.2, 48.4, 101.8, 51},
        {"centred in the middle of the capitals", text(AcDb::kTextCenter, AcDb::kTextVertMid), 98.2,
         48.4, 101.8, 51},
    };
    for (const Case& c : cases) {
        expectBox(db::inkExtents(db::layoutText(*c.text, {}, measurer), measurer), c.x0, c.y0, c.x1,
                  c.y1, c.name);
    }
}

TEST(TextLayoutTest, AlignedFitMirroredAndTurnedTexts) {
    const KnownMeasurer measurer;
    // The callback runs on the finished text, so each case changes just the property it is about.
    // The rotation is in radians and goes in through the constructor.
    const auto text = [](double rotation, std::function<void(AcDbText&)> set) {
        auto t = std::make_shared<AcDbText>(AcGePoint3d(100, 50, 0), u"ABCD", AcDbObjectId::kNull,
                                            2.0, rotation);
        set(*t);
        return t;
    };
    // Aligned and fit texts run between two points, here from the position at 0 to the alignment
    // point at 40.
    const auto along = [&](AcDb::TextHorzMode mode) {
        return text(0, [mode](AcDbText& t) {
            t.setPosition({0, 0, 0});
            t.setHorizontalMode(mode);
            t.setAlignmentPoint({40, 0, 0});
        });
    };
    // Aligned scales both ways by 40 / 4 = 10, so x 0.2 to 3.8 becomes 2 to 38 and y -0.6 to 2
    // becomes -6 to 20; fit leaves y alone. Backward mirrors about x = 100, giving 100 - 3.8 =
    // 96.2. Upside down mirrors about y = 50, giving 50 - 2 = 48. The quarter turn sends the
    // capitals to the left, to 100 - 2 = 98.
    const struct Case {
        const char* name;
        std::shared_ptr<AcDbText> text;
        double x0, y0, x1, y1;
    } cases[] = {
        // Its natural length is 4: aligned grows 10 times, fit stretches the width only.
        {"aligned over 40", along(AcDb::kTextAlign), 2, -6, 38, 20},
        {"fit into 40", along(AcDb::kTextFit), 2, -0.6, 38, 2},
        {"backward", text(0, [](AcDbText& t) { t.setGenerationFlags(AcDbText::kBackward); }), 96.2,
         49.4, 99.8, 52},
        {"upside down", text(0, [](AcDbText& t) { t.setGenerationFlags(AcDbText::kUpsideDown); }),
         100.2, 48, 103.8, 50.6},
        {"turned a quarter", text(std::numbers::pi / 2, [](AcDbText&) {}), 98, 50.2, 100.6, 53.8},
        {"twice as wide", text(0, [](AcDbText& t) { t.setWidthFactor(2.0); }), 100.4, 49.4, 107.6,
         52},
    };
    for (const Case& c : cases) {
        expectBox(db::inkExtents(db::layoutText(*c.text, {}, measurer), measurer), c.x0, c.y0, c.x1,
                  c.y1, c.name);
    }
}

TEST(TextLayoutTest, MTextLinesStackDownFromTheAttachmentAndWrapAtItsWidth) {
    const KnownMeasurer measurer;
    AcDbMText two;
    two.setLocation({0, 0, 0});
    two.setTextHeight(2.0);
    // No width is set, so the \P is the one thing that breaks the line, into "AB" and "CDEF".
    two.setContents(u"AB\\PCDEF");
    const db::TextLayout stacked = db::layoutMText(two, {}, measurer);
    // The longer line "CDEF" sets the box in x, 0.2 to 3.8. Its baseline lies at -2 - 3.33, and
    // its descent takes the box down to about -5.93.
    ASSERT_EQ(stacked.lines.size(), 2U);
    // Top left: the first capitals at the top, the next line 5/3 of a height lower.
    expectBox(db::inkExtents(stacked, measurer), 0.2, -2 - 5.0 / 3 * 2 - 0.6, 3.8, 0, "two lines");

    AcDbMText wrapped;
    wrapped.setLocation({0, 0, 0});
    wrapped.setTextHeight(2.0);
    wrapped.setWidth(2.0); // 10 font units: two characters
    // "AB" is exactly 10 units wide and stays whole, so a line may fill the width. The blanks at
    // the breaks belong to neither line.
    wrapped.setContents(u"AB CD EFGHIJ");
    // At the blanks, and a word wider than the width between its characters.
    std::vector<std::u16string> shown;
    // The loop binds to a member of the returned layout, which keeps the whole temporary alive
    // until the loop ends.
    for (const db::TextLine& line : db::layoutMText(wrapped, {}, measurer).lines) {
        shown.push_back(line.text);
    }
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"AB", u"CD", u"EF", u"GH", u"IJ"}));
}

TEST(TextLayoutTest, ExtentsFollowTheInstalledMeasurer) {
    const AcDbText text({0, 0, 0}, u"ABCD", AcDbObjectId::kNull, 2.0);
    AcDbExtents estimated;
    ASSERT_EQ(text.getGeomExtents(estimated), Acad::eOk);
    // The estimate: one height a character, from the baseline to the capitals.
    EXPECT_EQ(estimated.maxPoint(), AcGePoint3d(8, 2, 0));
    const KnownMeasurer measurer;
    {
        // The measurer counts only while this object lives. It has to be declared after the
        // measurer it refers to, so that it goes first.
        const db::InstalledTextMeasurer installed(measurer);
        AcDbExtents measured;
        ASSERT_EQ(text.getGeomExtents(measured), Acad::eOk);
        EXPECT_NEAR(measured.minPoint().x, 0.2, 1e-12);
        EXPECT_NEAR(measured.minPoint().y, -0.6, 1e-12);
        EXPECT_NEAR(measured.maxPoint().x, 3.8, 1e-12);
    }
    AcDbExtents again;
    ASSERT_EQ(text.getGeomExtents(again), Acad::eOk);
    EXPECT_EQ(again.maxPoint(), estimated.maxPoint()) << "the estimate is back";
    AcDbExtents blank;
    // Blanks leave no box at all, so a caller has to look at the status before using the extents.
    EXPECT_EQ(AcDbText({0, 0, 0}, u"   ", AcDbObjectId::kNull, 2.0).getGeomExtents(blank),
              Acad::eInvalidExtents);
}

} // namespace
