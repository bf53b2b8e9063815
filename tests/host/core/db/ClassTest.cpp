// The database classes in the class tree, as the plug-in's class tests see them.
#include "DbFixture.h"
#include "host/core/db/KeptEntity.h"

#include <memory>

namespace {

// Checks the runtime class descriptors in two ways: isKindOf on live objects against a table of
// expected answers, and a lookup by class name in the class dictionary. The objects of the first
// test belong to no database and are freed by their shared pointers.
struct KindCase {
    const char* name;
    std::shared_ptr<AcRxObject> object;
    AcRxClass* cls;
    bool expected;
};

TEST(DbClassTest, IsKindOfFollowsTheClassTree) {
    const auto polyline = std::make_shared<AcDbPolyline>();
    const auto heavy = std::make_shared<AcDb2dPolyline>();
    const auto spline = std::make_shared<AcDbSpline>();
    const auto text = std::make_shared<AcDbText>();
    const auto kept = std::make_shared<db::KeptEntity>(u"3DFACE");
    const auto layer = std::make_shared<AcDbLayerTableRecord>();
    // The false rows matter as much as the true ones: the two polyline classes share the curve
    // base, yet neither is a kind of the other.
    const KindCase cases[] = {
        {"a polyline is a curve", polyline, AcDbCurve::desc(), true},
        {"a polyline is an entity", polyline, AcDbEntity::desc(), true},
        {"a polyline is not a 2D polyline", polyline, AcDb2dPolyline::desc(), false},
        {"a 2D polyline is not a polyline", heavy, AcDbPolyline::desc(), false},
        {"a 2D polyline is a curve", heavy, AcDbCurve::desc(), true},
        {"a spline is not a line", spline, AcDbLine::desc(), false},
        {"a text is not a curve", text, AcDbCurve::desc(), false},
        {"a kept entity is an entity", kept, AcDbEntity::desc(), true},
        {"a kept entity is not a curve", kept, AcDbCurve::desc(), false},
        {"a layer is a record", layer, AcDbSymbolTableRecord::desc(), true},
        {"a layer is an object, not an entity", layer, AcDbEntity::desc(), false},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(c.object->isKindOf(c.cls), c.expected) << c.name;
    }
}

TEST(DbClassTest, EveryClassIsInTheDictionaryWithItsDxfName) {
    const AcDbDatabase db;
    struct Named {
        const char16_t* name;
        const char16_t* dxfName;
    };
    // Two classes share POLYLINE, so a DXF name alone does not identify a class. KeptEntity has an
    // empty one because each object is given its own name when it is made, such as 3DFACE above.
    const Named classes[] = {
        {u"AcDbLine", u"LINE"},
        {u"AcDbPolyline", u"LWPOLYLINE"},
        {u"AcDb2dPolyline", u"POLYLINE"},
        {u"AcDb3dPolyline", u"POLYLINE"},
        {u"AcDbSpline", u"SPLINE"},
        {u"AcDbCircle", u"CIRCLE"},
        {u"AcDbCurve", u""},
        {u"KeptEntity", u""},
        {u"AcDbLayerTableRecord", u"LAYER"},
    };
    for (const Named& n : classes) {
        const AcRxClass* cls = AcRxClass::cast(acrxClassDictionary()->at(n.name));
        // Stops at a missing class, before the null pointer would be used on the next line.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->dxfName(), n.dxfName);
    }
}

} // namespace
