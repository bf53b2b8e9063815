// The editor tests' fixture.
#include "EdFixture.h"

namespace edtest {

// Implements the editor tests' fixture. The constructor connects the context, the input source and
// the command line to the editor, and the helpers fill the database that the context refers to. An
// entity given to append passes through appendToBlock, which gets its block from blockId, made
// there when missing.
void expectNothingLeft(const ed::Editor& editor, const char* where) {
    const ed::Leftovers left = ed::leftovers(editor);
    EXPECT_TRUE(left.none()) << where << ": " << left.describe();
}

std::string narrow(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        // Works by UTF-16 unit, so a character outside the basic plane, stored as two units,
        // becomes two question marks.
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

EdTest::EdTest() {
    editor.setContext(&context);
    editor.setInputSource(&source);
    editor.setCommandLine(&commandLine);
}

EdTest::~EdTest() {
    // Runs before the members are destroyed, while the context still exists.
    editor.setContext(nullptr);
}

AcDbObjectId EdTest::append(AcDbEntity* entity) {
    return appendToBlock(ACDB_MODEL_SPACE, entity);
}

AcDbObjectId EdTest::blockId(std::u16string_view name) {
    AcDbBlockTable* table = nullptr;
    if (db.getSymbolTable(table, AcDb::kForWrite) != Acad::eOk) {
        return {};
    }
    AcDbObjectId id;
    if (table->getAt(name, id) != Acad::eOk) {
        auto* block = new AcDbBlockTableRecord();
        block->setName(name);
        // Once added, the record belongs to the table and is only closed; after a failed add it is
        // still ours to delete.
        if (table->add(id, block) == Acad::eOk) {
            block->close();
        } else {
            delete block;
        }
    }
    table->close();
    return id;
}

AcDbObjectId EdTest::appendToBlock(std::u16string_view name, AcDbEntity* entity) {
    return testsupport::appendToBlock(blockId(name), entity);
}

AcDbObjectId EdTest::addLayer(std::u16string_view name, bool off, bool frozen) {
    AcDbLayerTable* table = nullptr;
    if (db.getSymbolTable(table, AcDb::kForWrite) != Acad::eOk) {
        return {};
    }
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(name);
    layer->setIsOff(off);
    layer->setIsFrozen(frozen);
    AcDbObjectId id;
    if (table->add(id, layer) == Acad::eOk) {
        layer->close();
    } else {
        delete layer;
    }
    table->close();
    return id;
}

void EdTest::zoom(double cx, double cy, double w, double h) {
    AcDbViewTableRecord view;
    view.setCenterPoint({cx, cy});
    view.setWidth(w);
    view.setHeight(h);
    // A failure returns from zoom only, and the calling test goes on.
    ASSERT_EQ(acedSetCurrentView(&view, nullptr), Acad::eOk);
}

} // namespace edtest
