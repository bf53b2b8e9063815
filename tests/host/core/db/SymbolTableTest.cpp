// Symbol tables: lookup by name as the CAD program compares names, adding, erasing, renaming,
// iterating; the layer and text style properties the profile drawing sets.
#include "DbFixture.h"

namespace {

using dbtest::DbTest;
using dbtest::Opened;

using SymbolTableTest = DbTest;

// Both lookups run for each case and have to agree. A null expected id means the name must not be
// found, so getAt has to answer eKeyNotFound and has has to answer false.
TEST_F(SymbolTableTest, NamesCompareWithoutLetterCase) {
    const AcDbObjectId dura = addLayer(u"DURA");
    const AcDbObjectId chinese = addLayer(u"等高线");
    Opened<AcDbLayerTable> layers(db.layerTableId(), AcDb::kForRead);
    struct LookupCase {
        const char16_t* name;
        AcDbObjectId expected;
    };
    // The misses show what still counts in a comparison: "DURA " fails because of its trailing
    // blank, "等高" because the start of a name is no match, and the empty name matches nothing.
    // Layer "0" is found although the test never adds it.
    const LookupCase cases[] = {
        {u"DURA", dura},      {u"dura", dura}, {u"Dura", dura},        {u"DURA ", {}},
        {u"等高线", chinese}, {u"等高", {}},   {u"0", db.layerZero()}, {u"", {}},
    };
    for (const LookupCase& c : cases) {
        // The id is new and null in each round, so a failed lookup must leave it null to equal the
        // empty expected id.
        AcDbObjectId id;
        EXPECT_EQ(layers->getAt(c.name, id), c.expected.isNull() ? Acad::eKeyNotFound : Acad::eOk);
        EXPECT_EQ(id, c.expected);
        EXPECT_EQ(layers->has(c.name), !c.expected.isNull());
    }
}

TEST_F(SymbolTableTest, AddRefusesTakenNamesWrongRecordsAndClosedTables) {
    addLayer(u"DURA");
    Opened<AcDbLayerTable> layers(db.layerTableId(), AcDb::kForWrite);
    // This name differs from the layer already in the table only in letter case, which is enough
    // to make it a duplicate.
    auto* twin = new AcDbLayerTableRecord();
    twin->setName(u"dura");
    EXPECT_EQ(layers->add(twin), Acad::eDuplicateKey);
    auto* unnamed = new AcDbLayerTableRecord();
    EXPECT_EQ(layers->add(unnamed), Acad::eInvalidInput);
    // The name is free among the layers, so the class of the record is the one reason left for
    // refusing it.
    auto* style = new AcDbTextStyleTableRecord();
    style->setName(u"PMKDZT");
    EXPECT_EQ(layers->add(style), Acad::eNotThatKindOfClass);
    // A refused record does not pass to the table. It stays with the caller, who has to delete it;
    // only after a successful add does the table's side own it.
    EXPECT_FALSE(twin->isDatabaseResident());
    delete twin;
    delete unnamed;
    delete style;

    // Record and name would both be acceptable here. The add fails because the table is open for
    // reading.
    Opened<AcDbTextStyleTable> styles(db.textStyleTableId(), AcDb::kForRead);
    auto* record = new AcDbTextStyleTableRecord();
    record->setName(u"PMKDZT");
    EXPECT_EQ(styles->add(record), Acad::eNotOpenForWrite);
    delete record;
}

TEST_F(SymbolTableTest, ErasedRecordsLeaveTheirNameFree) {
    const AcDbObjectId old = addLayer(u"Contours");
    {
        // The inner scope closes the record again, so that it can be reopened further down.
        Opened<AcDbLayerTableRecord> layer(old, AcDb::kForWrite);
        ASSERT_EQ(layer->erase(), Acad::eOk);
    }
    Opened<AcDbLayerTable> layers(db.layerTableId(), AcDb::kForRead);
    // Lookup by name and lookup by id both pass over an erased record, although the record still
    // exists.
    EXPECT_FALSE(layers->has(u"CONTOURS"));
    EXPECT_FALSE(layers->has(old));
    AcDbObjectId erased;
    // The last argument lets getAt find erased records too, and it then gives the id of the old
    // layer.
    EXPECT_EQ(layers->getAt(u"contours", erased, true), Acad::eOk);
    EXPECT_EQ(erased, old);
    // Adding a layer needs this same table open for writing, so the reading has to end first.
    layers->close();

    const AcDbObjectId renewed = addLayer(u"contours");
    EXPECT_NE(renewed, old);
    // Opening an erased record has to be asked for with the third argument. Unerasing it would put
    // "Contours" beside "contours", two equal names, so it is refused and the record stays erased.
    Opened<AcDbLayerTableRecord> layer(old, AcDb::kForWrite, true);
    EXPECT_EQ(layer->erase(false), Acad::eDuplicateKey);
    EXPECT_TRUE(old.isErased());
}

TEST_F(SymbolTableTest, RenamingMovesTheNameAndRefusesATakenOne) {
    const AcDbObjectId id = addLayer(u"A");
    addLayer(u"B");
    {
        Opened<AcDbLayerTableRecord> layer(id, AcDb::kForWrite);
        // The refused name leaves the record open and usable: the next call on it gives it a free
        // name. The table itself is not opened for either renaming.
        EXPECT_EQ(layer->setName(u"b"), Acad::eDuplicateKey);
        EXPECT_EQ(layer->setName(u"C"), Acad::eOk);
    }
    Opened<AcDbLayerTable> layers(db.layerTableId(), AcDb::kForRead);
    EXPECT_FALSE(layers->has(u"A"));
    AcDbObjectId found;
    EXPECT_EQ(layers->getAt(u"c", found), Acad::eOk);
    EXPECT_EQ(found, id);
}

TEST_F(SymbolTableTest, IteratorWalksInOrderAndSkipsErasedRecords) {
    addLayer(u"one");
    const AcDbObjectId two = addLayer(u"two");
    addLayer(u"three");
    {
        // The record is opened through its base class, which is enough for erasing it.
        Opened<AcDbObject> layer(two, AcDb::kForWrite);
        layer->erase();
    }
    Opened<AcDbLayerTable> layers(db.layerTableId(), AcDb::kForRead);
    AcDbSymbolTableIterator* it = nullptr;
    // The iterator is handed to the caller, who deletes it after the loop.
    ASSERT_EQ(layers->newIterator(it), Acad::eOk);
    std::vector<std::u16string> names;
    for (; !it->done(); it->step()) {
        AcDbLayerTableRecord* layer = nullptr;
        AcDbSymbolTableRecord* record = nullptr;
        // getRecord opens the record, so every round has to close it again before stepping on.
        ASSERT_EQ(it->getRecord(record, AcDb::kForRead), Acad::eOk);
        layer = AcDbLayerTableRecord::cast(record);
        ASSERT_NE(layer, nullptr);
        names.push_back(layer->name());
        layer->close();
    }
    delete it;
    EXPECT_EQ(names, (std::vector<std::u16string>{u"0", u"one", u"three"}));
}

TEST_F(SymbolTableTest, LayerMadeAsTheProfileDrawingMakesIt) {
    {
        Opened<AcDbLayerTable> layers(db.layerTableId(), AcDb::kForWrite);
        ASSERT_FALSE(layers->has(u"DURA"));
        auto* layer = new AcDbLayerTableRecord();
        // A new record starts with colour 7, so the 256 read back later can only come from
        // setColor.
        EXPECT_EQ(layer->color().colorIndex(), 7);
        layer->setName(u"DURA");
        layer->setIsFrozen(false);
        layer->setIsOff(false);
        layer->setVPDFLT(false);
        layer->setIsLocked(false);
        AcCmColor color;
        color.setColorIndex(256);
        layer->setColor(color);
        ASSERT_EQ(layers->add(layer), Acad::eOk);
        // After add the record is still open for writing and belongs to the database. It is closed
        // from here on, not deleted.
        EXPECT_TRUE(layer->isWriteEnabled());
        layer->close();
    }
    AcDbLayerTableRecord* layer = nullptr;
    {
        Opened<AcDbLayerTable> layers(db.layerTableId(), AcDb::kForRead);
        // This form of getAt opens the record itself. The record stays open when the block ends
        // and the table is closed, which is why the pointer is declared outside.
        ASSERT_EQ(layers->getAt(u"dura", layer, AcDb::kForRead), Acad::eOk);
    }
    EXPECT_EQ(layer->name(), u"DURA");
    EXPECT_EQ(layer->color().colorIndex(), 256);
    EXPECT_FALSE(layer->isOff() || layer->isFrozen() || layer->isLocked() || layer->VPDFLT());
    EXPECT_EQ(layer->ownerId(), db.layerTableId());
    // On a record open for reading the setter reports the error and changes nothing.
    EXPECT_EQ(layer->setIsOff(true), Acad::eNotOpenForWrite);
    EXPECT_FALSE(layer->isOff());
    layer->close();
}

TEST_F(SymbolTableTest, TextStyleKeepsItsTrueTypeFaceData) {
    AcDbObjectId id;
    {
        Opened<AcDbTextStyleTable> styles(db.textStyleTableId(), AcDb::kForWrite);
        auto* style = new AcDbTextStyleTableRecord();
        style->setName(u"PMKDZT");
        style->setFont(u"宋体", false, false, 134, 2);
        EXPECT_EQ(style->setXScale(0.8), Acad::eOk);
        // A width of zero is refused, and the 0.8 set just before has to survive that, as the last
        // checks show.
        EXPECT_EQ(style->setXScale(0.0), Acad::eInvalidInput);
        ASSERT_EQ(styles->add(id, style), Acad::eOk);
        style->close();
    }
    Opened<AcDbTextStyleTableRecord> style(id, AcDb::kForRead);
    std::u16string face;
    // The flags start as the opposite of what is expected, so the checks fail if font does not
    // write them.
    bool bold = true;
    bool italic = true;
    int charset = 0;
    int pitch = 0;
    EXPECT_EQ(style->font(face, bold, italic, charset, pitch), Acad::eOk);
    EXPECT_EQ(face, u"宋体");
    EXPECT_FALSE(bold);
    EXPECT_FALSE(italic);
    EXPECT_EQ(charset, 134);
    EXPECT_EQ(pitch, 2);
    EXPECT_DOUBLE_EQ(style->xScale(), 0.8);
    EXPECT_EQ(style->textSize(), 0.0);
}

TEST_F(SymbolTableTest, DefaultDrawingHasTheStandardRecords) {
    Opened<AcDbLinetypeTable> linetypes(db.linetypeTableId(), AcDb::kForRead);
    // The spellings mix upper and lower case on purpose. The lookup ignores that, so just the
    // presence of the three linetypes is tested.
    for (const char16_t* name : {u"ByBlock", u"BYLAYER", u"continuous"}) {
        EXPECT_TRUE(linetypes->has(name));
    }
    Opened<AcDbBlockTable> blocks(db.blockTableId(), AcDb::kForRead);
    EXPECT_TRUE(blocks->has(ACDB_MODEL_SPACE));
    EXPECT_TRUE(blocks->has(ACDB_PAPER_SPACE));
    EXPECT_EQ(db.clayer(), db.layerZero());
    Opened<AcDbTextStyleTableRecord> standard(db.textstyle(), AcDb::kForRead);
    EXPECT_EQ(standard->name(), u"Standard");
}

} // namespace
