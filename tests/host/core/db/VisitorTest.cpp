// Every entity class reaches the visit of its own class.
#include "DbFixture.h"
#include "host/core/db/EntityVisitor.h"
#include "host/core/db/KeptEntity.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// Checks that an entity's accept leads to the visitor overload for its concrete class, even when
// the caller holds it through a base pointer. Recorder overrides one visit per class under test,
// and each override leaves a different word in seen, so the word tells which overload ran. The
// test builds an entity per table row, passes a new Recorder to accept and compares the word with
// the row's.
class Recorder : public db::EntityVisitor {
public:
    std::string seen;

    void visit(const AcDbLine&) override { seen = "line"; }
    void visit(const AcDbPolyline&) override { seen = "polyline"; }
    void visit(const AcDb2dPolyline&) override { seen = "2d polyline"; }
    void visit(const AcDb3dPolyline&) override { seen = "3d polyline"; }
    void visit(const AcDbSpline&) override { seen = "spline"; }
    void visit(const AcDbArc&) override { seen = "arc"; }
    void visit(const AcDbCircle&) override { seen = "circle"; }
    void visit(const AcDbEllipse&) override { seen = "ellipse"; }
    void visit(const AcDbText&) override { seen = "text"; }
    void visit(const AcDbMText&) override { seen = "mtext"; }
    void visit(const AcDbPoint&) override { seen = "point"; }
    void visit(const AcDbBlockReference&) override { seen = "block reference"; }
    void visit(const db::KeptEntity& entity) override {
        // The name is copied character by character with no encoding conversion, which suits plain
        // ASCII names such as 3DFACE.
        seen = "kept " + std::string(entity.dxfName().begin(), entity.dxfName().end());
    }
};

TEST(VisitorTest, EachClassCallsItsOwnVisit) {
    // Each factory returns a pointer to AcDbEntity, so the concrete type is hidden from the loop
    // and overload choice has to come from accept itself.
    const std::pair<std::function<std::unique_ptr<AcDbEntity>()>, std::string> cases[] = {
        {[] { return std::make_unique<AcDbLine>(); }, "line"},
        {[] { return std::make_unique<AcDbPolyline>(); }, "polyline"},
        {[] { return std::make_unique<AcDb2dPolyline>(); }, "2d polyline"},
        {[] { return std::make_unique<AcDb3dPolyline>(); }, "3d polyline"},
        {[] { return std::make_unique<AcDbSpline>(); }, "spline"},
        {[] { return std::make_unique<AcDbArc>(); }, "arc"},
        {[] { return std::make_unique<AcDbCircle>(); }, "circle"},
        {[] { return std::make_unique<AcDbEllipse>(); }, "ellipse"},
        {[] { return std::make_unique<AcDbText>(); }, "text"},
        {[] { return std::make_unique<AcDbMText>(); }, "mtext"},
        {[] { return std::make_unique<AcDbPoint>(); }, "point"},
        {[] { return std::make_unique<AcDbBlockReference>(); }, "block reference"},
        {[] { return std::make_unique<db::KeptEntity>(u"3DFACE"); }, "kept 3DFACE"},
    };
    for (const auto& [make, expected] : cases) {
        // A new Recorder starts with an empty seen, so an accept that calls no visit fails its row
        // instead of passing on the previous row's word.
        Recorder recorder;
        make()->accept(recorder);
        EXPECT_EQ(recorder.seen, expected);
    }
}

} // namespace
