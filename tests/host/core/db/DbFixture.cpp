// The database tests' fixture.
#include "DbFixture.h"

#include "tests/support/Drawing.h"

namespace dbtest {

// Checks that a database has no object left open, and adds entities and layers for the tests,
// closing what it opened.
void expectNoneOpen(const AcDbDatabase& db) {
    EXPECT_EQ(db.numOpenObjects(), 0u) << "objects left open";
}

AcDbObjectId DbTest::append(AcDbEntity* entity) {
    return testsupport::appendToBlock(db.modelSpaceId(), entity);
}

AcDbObjectId DbTest::addLayer(std::u16string_view name) {
    AcDbLayerTable* table = nullptr;
    if (db.getSymbolTable(table, AcDb::kForWrite) != Acad::eOk) {
        return {};
    }
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    AcDbObjectId id;
    if (table->add(id, layer) == Acad::eOk) {
        layer->close();
    } else {
        // The table did not take the layer, so it is still owned here and must be freed.
        delete layer;
    }
    table->close();
    return id;
}

} // namespace dbtest
