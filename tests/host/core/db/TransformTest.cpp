// transformBy: the drag moves every kind of entity by a translation; rotations, mirrorings and
// scalings keep each shape where the transform puts its points, or are refused.
#include "DbFixture.h"
#include "host/core/db/Shape.h"

#include <functional>
#include <numbers>

namespace {

using dbtest::DbTest;
using dbtest::Opened;

class TransformTest : public DbTest {
protected:
    // Makes a block holding one line from (0, 0) to (1, 1), so that a reference to it has extents
    // that can be measured.
    void SetUp() override {
        Opened<AcDbBlockTable> blocks(db.blockTableId(), AcDb::kForWrite);
        auto* block = new AcDbBlockTableRecord();
        block->setName(u"MARK");
        // The add also fills in the id that the block reference case needs later.
        ASSERT_EQ(blocks->add(markBlock, block), Acad::eOk);
        auto* tick = new AcDbLine({0, 0, 0}, {1, 1, 0});
        // Once appended, the line belongs to the block. It is still open, so it is closed here and
        // not deleted, and the same goes for the block after its add.
        block->appendAcDbEntity(tick);
        tick->close();
        block->close();
    }

    AcDbObjectId markBlock;
};

// A point of the entity that the transform must carry along.
AcGePoint3d anchorOf(const AcDbEntity& entity) {
    // The casts give null for another class, so the first branch that fits decides. For a text the
    // alignment point is taken, because that is what a text that is not left-aligned hangs from.
    AcGePoint3d p;
    if (const auto* curve = AcDbCurve::cast(&entity)) {
        curve->getStartPoint(p);
    } else if (const auto* text = AcDbText::cast(&entity)) {
        p = text->alignmentPoint();
    } else if (const auto* mtext = AcDbMText::cast(&entity)) {
        p = mtext->location();
    } else if (const auto* point = AcDbPoint::cast(&entity)) {
        p = point->position();
    } else if (const auto* reference = AcDbBlockReference::cast(&entity)) {
        p = reference->position();
    }
    return p;
}

struct KindCase {
    const char* name;
    // Gives a new entity that nobody owns yet. The caller appends it to the drawing or puts it in
    // a unique_ptr. The block id is used by the block reference alone.
    std::function<AcDbEntity*(AcDbObjectId block)> make;
};

std::vector<KindCase> everyKind() {
    return {
        {"line",
         [](AcDbObjectId) {
             return new AcDbLine({1, 2, 3}, {4, 6, 3});
         }},
        {"polyline with a bulge, normal -z",
         [](AcDbObjectId) {
             // With the normal pointing down, the vertices and the elevation are not world
             // coordinates: an elevation of 12.5 lies at z = -12.5. A displacement added straight
             // to the stored numbers would move this polyline wrongly.
             auto* p = new AcDbPolyline();
             p->addVertexAt(0, {0, 0}, 0.5, 1.5, 1.5);
             p->addVertexAt(1, {4, 0});
             p->addVertexAt(2, {4, 3});
             p->setNormal({0, 0, -1});
             p->setElevation(12.5);
             return p;
         }},
        {"2D polyline",
         [](AcDbObjectId) {
             auto* p = new AcDb2dPolyline();
             p->appendVertex({{0, 0, 0}, 0.0, 0, 0, 0, 0, {}, {}});
             p->appendVertex({{3, 1, 0}, 0.3, 0, 0, 0, 0, {}, {}});
             p->appendVertex({{5, 0, 0}, 0.0, 0, 0, 0, 0, {}, {}});
             p->setElevation(7);
             return p;
         }},
        {"3D polyline",
         [](AcDbObjectId) {
             return new AcDb3dPolyline(AcGePoint3dArray{{0, 0, 1}, {2, 2, 5}, {4, 0, 9}});
         }},
        {"spline through fit points",
         [](AcDbObjectId) {
             return new AcDbSpline(AcGePoint3dArray{{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, 4, 0.0);
         }},
        {"arc",
         [](AcDbObjectId) {
             return new AcDbArc({1, 1, 2}, 3, 0.2, 2.5);
         }},
        {"circle",
         [](AcDbObjectId) {
             return new AcDbCircle({1, 1, 2}, {0, 0, -1}, 3);
         }},
        {"ellipse",
         [](AcDbObjectId) {
             return new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {4, 1, 0}, 0.5, 0.3, 4.0);
         }},
        {"text right-aligned",
         [](AcDbObjectId) {
             // The text is turned and right-aligned, so a transform has to carry its alignment
             // point along with everything else.
             auto* t = new AcDbText({2, 3, 0}, u"高程", AcDbObjectId::kNull, 3.0, 0.4);
             t->setHorizontalMode(AcDb::kTextRight);
             t->setAlignmentPoint({2, 3, 0});
             return t;
         }},
        {"mtext",
         [](AcDbObjectId) {
             auto* t = new AcDbMText();
             t->setLocation({1, 1, 0});
             t->setContents(u"剖面图\\P1:500");
             t->setTextHeight(2.0);
             return t;
         }},
        {"point",
         [](AcDbObjectId) {
             return new AcDbPoint({3, 4, 5});
         }},
        {"block reference",
         [](AcDbObjectId block) {
             auto* r = new AcDbBlockReference({10, 10, 0}, block);
             r->setRotation(0.5);
             r->setScaleFactors({2, 2, 2});
             return r;
         }},
    };
}

TEST_F(TransformTest, TranslationMovesEveryKindByTheDisplacement) {
    // The three components differ in size and sign, so a swapped axis, a lost sign or a forgotten
    // z shows up.
    const AcGeVector3d shift(100.0, -50.0, 7.0);
    for (const KindCase& c : everyKind()) {
        const AcDbObjectId id = append(c.make(markBlock));
        ASSERT_FALSE(id.isNull()) << c.name;
        Opened<AcDbEntity> entity(id, AcDb::kForWrite);
        AcDbExtents before;
        ASSERT_EQ(entity->getGeomExtents(before), Acad::eOk) << c.name;
        // The box alone could hide a point that stayed behind, such as the alignment point of a
        // text, so one defining point is followed as well.
        const AcGePoint3d anchor = anchorOf(*entity.get());

        ASSERT_EQ(entity->transformBy(AcGeMatrix3d::translation(shift)), Acad::eOk) << c.name;

        AcDbExtents after;
        ASSERT_EQ(entity->getGeomExtents(after), Acad::eOk) << c.name;
        // Comparing corner with corner works because a translation keeps the box's shape. A
        // rotation does not, which is why the next test compares outlines.
        EXPECT_LT(after.minPoint().distanceTo(before.minPoint() + shift), 1e-9) << c.name;
        EXPECT_LT(after.maxPoint().distanceTo(before.maxPoint() + shift), 1e-9) << c.name;
        EXPECT_LT(anchorOf(*entity.get()).distanceTo(anchor + shift), 1e-9) << c.name;
    }
}

// The entity's flattening, for comparing shapes point by point.
std::vector<AcGePoint3d> outline(const AcDbEntity& entity) {
    std::vector<AcGePoint3d> points;
    db::flatten(entity.shape(), 1e-3, points);
    return points;
}

TEST_F(TransformTest, RotationAndMirroringCarryTheCurvesPoints) {
    // The rotation about (1, 1, 0) tips flat curves out of their plane, so their normal has to
    // follow and not just their points. The scaling is the same along all axes, which even circles
    // and arcs can take.
    const AcGeMatrix3d transforms[] = {
        AcGeMatrix3d::rotation(std::numbers::pi / 3, AcGeVector3d::kZAxis, {5, -2, 0}),
        AcGeMatrix3d::mirroring({0, 0, 0}, AcGeVector3d::kXAxis),
        AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 1, 0)),
        AcGeMatrix3d::scaling(2.5, {1, 1, 1}),
    };
    // These strings have to match the names in everyKind exactly. A kind whose name is not found
    // here is skipped without any failure.
    const char* kinds[] = {
        "polyline with a bulge, normal -z", "2D polyline", "arc", "circle", "ellipse",
        "spline through fit points"};
    for (const AcGeMatrix3d& xform : transforms) {
        for (const KindCase& c : everyKind()) {
            if (std::find_if(std::begin(kinds), std::end(kinds), [&](const char* k) {
                    return std::string(k) == c.name;
                }) == std::end(kinds)) {
                continue;
            }
            // The entity is never added to the drawing, so the unique_ptr owns it. The transform
            // works on it all the same.
            std::unique_ptr<AcDbEntity> entity(c.make(markBlock));
            // The outline has to be taken before transformBy changes the entity. Its points are
            // then moved one by one, which gives the shape to compare with.
            std::vector<AcGePoint3d> expected = outline(*entity);
            for (AcGePoint3d& p : expected) {
                p = xform.apply(p);
            }
            ASSERT_EQ(entity->transformBy(xform), Acad::eOk) << c.name;
            const std::vector<AcGePoint3d> moved = outline(*entity);
            // An empty outline would pass the loop below without a single check and leave front()
            // without an element.
            ASSERT_FALSE(moved.empty()) << c.name;
            // Every point of the moved curve lies on the image of the old one (within the
            // flattening's chord error), and the starts correspond.
            for (const AcGePoint3d& p : moved) {
                double nearest = 1e300;
                for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
                    const AcGeVector3d d = expected[i + 1] - expected[i];
                    // Projects the point onto the segment and clamps it to the ends: for a segment
                    // (2, 0, 0) and an offset (3, 1, 0), 6 / 4 = 1.5 becomes 1, the far end. The
                    // tiny lower bound avoids dividing by zero when two neighbouring points
                    // coincide.
                    const double t = std::clamp((p - expected[i]).dotProduct(d) /
                                                    std::max(d.lengthSqrd(), 1e-300),
                                                0.0, 1.0);
                    nearest = std::min(nearest, p.distanceTo(expected[i] + d * t));
                }
                // The limit leaves room for the scaling: flattening to 1e-3 and then enlarging by
                // 2.5 gives chord errors of up to 2.5e-3.
                EXPECT_LT(nearest, 1e-2) << c.name;
            }
            // A circle has no start of its own: its drawing starts on its plane's x axis.
            if (AcDbCircle::cast(entity.get()) == nullptr) {
                EXPECT_LT(moved.front().distanceTo(expected.front()), 1e-9) << c.name;
            }
        }
    }
}

TEST_F(TransformTest, NonUniformScalingIsRefusedWhereItWouldDistortTheShape) {
    AcGeMatrix3d stretch;
    // Doubles x and leaves y and z as they are.
    stretch.entry[0][0] = 2.0;
    AcDbCircle circle({0, 0, 0}, AcGeVector3d::kZAxis, 1);
    EXPECT_EQ(circle.transformBy(stretch), Acad::eCannotScaleNonUniformly);
    // A refused transform must leave the circle as it was.
    EXPECT_EQ(circle.radius(), 1.0);

    // Without bulges the segments stay straight under any stretch, so this polyline may be scaled
    // unevenly: its vertex (2, 3) goes to (4, 3).
    AcDbPolyline straight;
    straight.addVertexAt(0, {1, 1});
    straight.addVertexAt(1, {2, 3});
    EXPECT_EQ(straight.transformBy(stretch), Acad::eOk);
    AcGePoint3d p;
    straight.getPointAt(1, p);
    EXPECT_EQ(p, AcGePoint3d(4, 3, 0));

    AcDbLine line({0, 0, 0}, {1, 0, 0});
    // Presses everything onto z = 0. Such a matrix cannot be inverted, and it is refused as
    // invalid input, not as uneven scaling.
    AcGeMatrix3d flatten;
    flatten.entry[2][2] = 0.0;
    EXPECT_EQ(AcDbArc({0, 0, 0}, 1, 0, 1).transformBy(flatten), Acad::eInvalidInput);
}

TEST_F(TransformTest, RotatedArcKeepsItsSweepAndMovesItsAngles) {
    // A quarter arc from 0 to 90 degrees, turned by 90, has to run from 90 to 180 degrees, and its
    // start goes from (2, 0) to (0, 2).
    AcDbArc arc({0, 0, 0}, 2, 0.0, std::numbers::pi / 2);
    ASSERT_EQ(arc.transformBy(AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kZAxis)),
              Acad::eOk);
    EXPECT_NEAR(arc.startAngle(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(arc.endAngle(), std::numbers::pi, 1e-12);
    AcGePoint3d start;
    arc.getStartPoint(start);
    EXPECT_LT(start.distanceTo({0, 2, 0}), 1e-12);
}

} // namespace
