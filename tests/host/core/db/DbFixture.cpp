// The database tests' fixture.
#include "DbFixture.h"

namespace dbtest {

void expectNoneOpen(const AcDbDatabase& db) {
    EXPECT_EQ(db.numOpenObjects(), 0u) << "objects left open";
}

AcDbObjectId DbTest::append(AcDbEntity* entity) {
    AcDbBlockTable* table = nullptr;
    if (db.getSymbolTable(table, AcDb::kForRead) != Acad::eOk) {
        delete entity;
        return {};
    }
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus opened = table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    if (opened != Acad::eOk) {
        delete entity;
        return {};
    }
    AcDbObjectId id;
    const Acad::ErrorStatus appended = space->appendAcDbEntity(id, entity);
    space->close();
    if (appended != Acad::eOk) {
        delete entity;
        return {};
    }
    entity->close();
    return id;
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
        delete layer;
    }
    table->close();
    return id;
}

} // namespace dbtest
