// The undo journal: every change made through the database within a group is undone and redone
// to the same drawing (objects, states, order, handles), savepoints roll a group back, and
// what cannot be redone any more is freed.
#include "host/core/db/UndoJournal.h"

#include "DbFixture.h"
#include "host/core/db/HeaderVariables.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/KeptObject.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dbtest::DbTest;
using dbtest::Opened;

// Every UTF-16 unit outside ASCII becomes one '?', which keeps failure messages readable. Records
// and entities are still told apart by their handles.
std::string ascii(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

// The handle is written in decimal, and a null id as "-".
std::string handleOf(AcDbObjectId id) {
    return id.isNull() ? "-" : std::to_string(id.handle().value());
}

// Six significant digits hide the rounding left by moving something there and back, so equal
// drawings give equal text. The longest result of this format fits well within the buffer.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Everything of the drawing that a change may touch, as text: the handle seed, the current
// layer, each table's records in order and model space's entities in order, with their state.
std::string describe(const AcDbDatabase& db) {
    std::ostringstream out;
    // The seed is part of the text, so an undo has to give back the handles it used and not just
    // the objects.
    out << "seed " << db.handseed().value() << " clayer " << handleOf(db.clayer()) << '\n';
    for (const db::HeaderVariables::Variable& variable : db.headerVariables().variables()) {
        out << "header " << ascii(variable.name);
        for (const db::DxfTag& tag : variable.values) {
            out << ' ' << tag.code << '=' << ascii(tag.value);
        }
        out << '\n';
    }
    for (const AcDbObjectId tableId :
         {db.layerTableId(), db.linetypeTableId(), db.textStyleTableId(), db.blockTableId()}) {
        // The objects are looked at with peek and not opened, so a description leaves nothing open
        // that would make a following undo fail.
        const auto* table = AcDbSymbolTable::cast(AcDbDatabase::peek(tableId));
        for (const AcDbObjectId id : table->recordIds()) {
            const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(id));
            // Erased records and entities are listed too, with a mark. An undo therefore has to
            // tell an erased object from one that is gone.
            out << "record " << handleOf(id) << ' ' << ascii(record->name())
                << (id.isErased() ? " erased" : "");
            if (const auto* layer = AcDbLayerTableRecord::cast(record)) {
                out << " off " << layer->isOff() << " frozen " << layer->isFrozen() << " color "
                    << layer->color().colorIndex();
            }
            out << '\n';
        }
    }
    const auto* model = AcDbBlockTableRecord::cast(AcDbDatabase::peek(db.modelSpaceId()));
    for (const AcDbObjectId id : model->entityIds()) {
        const auto* entity = AcDbEntity::cast(AcDbDatabase::peek(id));
        out << "entity " << handleOf(id) << ' ' << ascii(entity->isA()->name())
            << (id.isErased() ? " erased" : "") << " layer " << handleOf(entity->layerId())
            << " color " << entity->colorIndex();
        AcDbExtents extents;
        // An entity without extents gets no box in its line, and the rest of its state is still
        // compared.
        if (entity->getGeomExtents(extents) == Acad::eOk) {
            out << " box " << number(extents.minPoint().x) << ',' << number(extents.minPoint().y)
                << ' ' << number(extents.maxPoint().x) << ',' << number(extents.maxPoint().y);
        }
        // The box does not show every change of a polyline: adding (0, 5) to the corners (0, 0),
        // (5, 0) and (5, 5) leaves it the same. The vertex count and the closed flag do show it.
        if (const auto* polyline = AcDbPolyline::cast(entity)) {
            out << " vertices " << polyline->numVerts() << " closed " << polyline->isClosed();
        }
        out << '\n';
    }
    return out.str();
}

class UndoJournalTest : public DbTest {
protected:
    db::UndoJournal& journal() { return db.undoJournal(); }

    // Runs change as one group, as the document layer does for a command.
    void inGroup(std::u16string_view name, const std::function<void()>& change) {
        // A failed ASSERT inside the callback returns from the callback alone, so the group is
        // still ended.
        journal().beginGroup(name);
        change();
        journal().endGroup();
    }

    template <class T>
    void write(AcDbObjectId id, const std::function<void(T&)>& change, bool openErased = false) {
        // The object is closed when the function returns, before the group around the call ends.
        // Callers have to name T, as it cannot be deduced from a lambda.
        Opened<T> object(id, AcDb::kForWrite, openErased);
        ASSERT_EQ(object.status(), Acad::eOk);
        change(*object.get());
    }

    AcDbObjectId layerNamed(std::u16string_view name) {
        const auto* table = AcDbSymbolTable::cast(AcDbDatabase::peek(db.layerTableId()));
        return table->find(name, false);
    }
};

// One change of the drawing, made as one group.
struct Change {
    const char* name;
    std::function<void()> make;
};

TEST_F(UndoJournalTest, EveryKindOfChangeIsUndoneAndRedoneToTheSameDrawing) {
    // Everything up to the list of changes is made outside a group and so is not recorded. This is
    // the drawing that the last undo has to arrive at.
    db.headerVariables().set(u"$ACADVER", {{1, u"AC1009"}});
    db.headerVariables().set(u"$INSUNITS", {{70, u"6"}});
    const AcDbObjectId line = append(new AcDbLine({0, 0, 0}, {10, 0, 0}));
    auto* square = new AcDbPolyline();
    // Using the current vertex count as the index appends at the end.
    for (const AcGePoint2d corner : {AcGePoint2d(0, 0), AcGePoint2d(5, 0), AcGePoint2d(5, 5)}) {
        square->addVertexAt(square->numVerts(), corner);
    }
    const AcDbObjectId polyline = append(square);
    const AcDbObjectId circle = append(new AcDbCircle({20, 0, 0}, AcGeVector3d::kZAxis, 2));

    // The order matters, as each change works on what the earlier ones left: the last one unerases
    // the circle that the third one erased.
    const std::vector<Change> changes = {
        {"append two entities",
         [this] {
             append(new AcDbLine({0, 10, 0}, {10, 10, 0}));
             append(new AcDbPoint({3, 3, 0}));
         }},
        {"move and recolour a line",
         [this, line] {
             write<AcDbLine>(line, [](AcDbLine& l) {
                 l.transformBy(AcGeMatrix3d::translation({1, 2, 0}));
                 l.setColorIndex(1);
             });
         }},
        {"erase a circle",
         [this, circle] {
             write<AcDbEntity>(circle, [](AcDbEntity& e) { e.erase(); });
         }},
        {"add a vertex and close",
         [this, polyline] {
             write<AcDbPolyline>(polyline, [](AcDbPolyline& p) {
                 p.addVertexAt(p.numVerts(), AcGePoint2d(0, 5));
                 p.setClosed(true);
             });
         }},
        {"a new layer made current and turned off",
         [this] {
             const AcDbObjectId layer = addLayer(u"SECTION");
             db.setClayer(layer);
             write<AcDbLayerTableRecord>(layer, [](AcDbLayerTableRecord& r) { r.setIsOff(true); });
         }},
        {"freeze and recolour layer 0",
         [this] {
             write<AcDbLayerTableRecord>(db.layerZero(), [](AcDbLayerTableRecord& r) {
                 r.setIsFrozen(true);
                 AcCmColor red;
                 red.setColorIndex(1);
                 r.setColor(red);
             });
         }},
        {"header variables set, changed and removed",
         [this] {
             // One variable is new, one has a value already and one exists only to be removed, so
             // the undo has to delete, restore and put back.
             db.headerVariables().set(u"$LUNITS", {{70, u"2"}});
             db.headerVariables().set(u"$ACADVER", {{1, u"AC1015"}});
             db.headerVariables().remove(u"$INSUNITS");
         }},
        {"append, change and erase in one group",
         [this] {
             // The line is erased in the end but still stands in model space as an erased entity,
             // and it used up a handle. Undoing the group has to remove both traces.
             const AcDbObjectId added = append(new AcDbLine({0, 0, 0}, {1, 1, 0}));
             write<AcDbLine>(added, [](AcDbLine& l) { l.setEndPoint({2, 2, 0}); });
             write<AcDbEntity>(added, [](AcDbEntity& e) { e.erase(); });
         }},
        {"a line moved twice and unerased",
         [this, line, circle] {
             // Two changes to the same object in one group: the undo has to reach the state before
             // the first, and the redo the state after the second.
             for (int i = 0; i < 2; ++i) {
                 write<AcDbLine>(line, [](AcDbLine& l) {
                     l.transformBy(AcGeMatrix3d::translation({0, 1, 0}));
                 });
             }
             // The circle is erased at this point, so it has to be opened with openErased before
             // it can be unerased.
             write<AcDbEntity>(
                 circle, [](AcDbEntity& e) { e.erase(false); }, true);
         }},
    };

    // Each change in turn on the drawing the changes before it left.
    std::vector<std::string> before;
    // Entry i of before is the drawing just before change i, which is also the drawing after
    // change i - 1.
    for (const Change& change : changes) {
        before.push_back(describe(db));
        inGroup(u"CHANGE", change.make);
        // A change that the description cannot see would make the comparisons below prove nothing,
        // so it counts as a failure.
        EXPECT_NE(describe(db), before.back()) << change.name << " changed nothing";
    }
    const std::string after = describe(db);
    ASSERT_EQ(journal().undoSteps(), changes.size());
    // Counts down without going below zero in an unsigned type: the test compares first and then
    // decrements, so the body sees size - 1 down to 0.
    for (std::size_t i = changes.size(); i-- > 0;) {
        std::u16string name;
        ASSERT_EQ(journal().undo(name), Acad::eOk) << changes[i].name;
        EXPECT_EQ(describe(db), before[i]) << "undoing " << changes[i].name;
    }
    std::u16string name;
    EXPECT_EQ(journal().undo(name), Acad::eNotApplicable) << "nothing is left to undo";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        ASSERT_EQ(journal().redo(name), Acad::eOk) << changes[i].name;
        // Redoing change i has to give the drawing before change i + 1. The last change has no
        // successor and is compared with the final drawing.
        EXPECT_EQ(describe(db), i + 1 < changes.size() ? before[i + 1] : after)
            << "redoing " << changes[i].name;
    }
    EXPECT_EQ(journal().redo(name), Acad::eNotApplicable);
}

// Every class of the database keeps its state through clone and copyFrom, as the journal keeps
// it: the same class, the identity left behind (a clone is new).
TEST_F(UndoJournalTest, EveryDatabaseClassClonesAndCopiesBack) {
    // The classes are listed by hand, so a new database class is covered only once it has a line
    // here.
    const std::vector<std::pair<const char*, std::function<AcDbObject*()>>> makers = {
        {"line",
         [] {
             return new AcDbLine({0, 0, 0}, {1, 0, 0});
         }},
        {"polyline",
         [] {
             return new AcDbPolyline();
         }},
        {"2D polyline",
         [] {
             return new AcDb2dPolyline();
         }},
        {"3D polyline",
         [] {
             return new AcDb3dPolyline({{0, 0, 0}, {1, 1, 1}});
         }},
        {"spline",
         [] {
             return new AcDbSpline();
         }},
        {"arc",
         [] {
             return new AcDbArc({0, 0, 0}, 1, 0, 1);
         }},
        {"circle",
         [] {
             return new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1);
         }},
        {"ellipse",
         [] {
             return new AcDbEllipse();
         }},
        {"text",
         [] {
             return new AcDbText();
         }},
        {"mtext",
         [] {
             return new AcDbMText();
         }},
        {"point",
         [] {
             return new AcDbPoint();
         }},
        {"block reference",
         [] {
             return new AcDbBlockReference();
         }},
        {"kept entity",
         [] {
             return new db::KeptEntity(u"3DFACE");
         }},
        {"kept object",
         [] {
             return new db::KeptObject(u"XRECORD");
         }},
        {"layer",
         [] {
             return new AcDbLayerTableRecord();
         }},
        {"linetype",
         [] {
             return new AcDbLinetypeTableRecord();
         }},
        {"text style",
         [] {
             return new AcDbTextStyleTableRecord();
         }},
        {"block",
         [] {
             return new AcDbBlockTableRecord();
         }},
        {"view",
         [] {
             return new AcDbViewTableRecord();
         }},
        {"layer table",
         [] {
             return new AcDbLayerTable();
         }},
        {"block table",
         [] {
             return new AcDbBlockTable();
         }},
    };
    for (const auto& [name, make] : makers) {
        const std::unique_ptr<AcDbObject> object(make());
        // The tag gives the copy something to carry. Without it the kept tags would not show
        // whether the clone takes them along.
        object->keptTags().tags.push_back({1001, u"APP"});
        const std::unique_ptr<AcRxObject> copy(object->clone());
        // A null clone means that the class cannot be copied, and then the journal cannot keep its
        // state either.
        ASSERT_NE(copy, nullptr) << name << " cannot be copied";
        EXPECT_EQ(copy->isA(), object->isA()) << name;
        const auto* copied = AcDbObject::cast(copy.get());
        ASSERT_NE(copied->keptTagsIfAny(), nullptr) << name;
        EXPECT_EQ(copied->keptTagsIfAny()->tags, object->keptTagsIfAny()->tags) << name;
        // This is the way back: a kept copy is written into the object it was taken from.
        EXPECT_EQ(object->copyFrom(copy.get()), Acad::eOk) << name;
    }
    const AcDbObjectId line = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
    Opened<AcDbLine> resident(line, AcDb::kForWrite);
    const std::unique_ptr<AcRxObject> copy(resident->clone());
    // The clone of a resident object belongs to no database, so the unique_ptr may delete it.
    EXPECT_FALSE(AcDbObject::cast(copy.get())->isDatabaseResident());
    // The end point changes after the clone was made, so copyFrom has to bring back (1, 0, 0)
    // while the object id stays.
    resident->setEndPoint({5, 0, 0});
    ASSERT_EQ(resident->copyFrom(copy.get()), Acad::eOk);
    EXPECT_EQ(resident->endPoint(), AcGePoint3d(1, 0, 0));
    EXPECT_EQ(resident->objectId(), line) << "copying a state keeps the identity";
    const std::unique_ptr<AcRxObject> circle(new AcDbCircle());
    // A state fits only its own class: a line does not take over that of a circle.
    EXPECT_EQ(resident->copyFrom(circle.get()), Acad::eNotThatKindOfClass);
}

TEST_F(UndoJournalTest, ASavepointRollsTheOpenGroupBack) {
    // This line is older than the group, the next one is added in the group before the savepoint
    // and the third after it. The rollback has to treat each of them differently.
    const AcDbObjectId line = append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
    const std::string start = describe(db);
    journal().beginGroup(u"LINE");
    const AcDbObjectId first = append(new AcDbLine({0, 0, 0}, {0, 1, 0}));
    const std::string withFirst = describe(db);
    // The seed is the handle that the next new object gets, so this is kept as the handle of the
    // second line.
    const AcDbHandle secondHandle = db.handseed();
    const std::size_t savepoint = journal().savepoint();
    const AcDbObjectId second = append(new AcDbLine({0, 1, 0}, {1, 1, 0}));
    // This line was added before the savepoint, so the rollback gives it back its old end point
    // but does not remove it.
    write<AcDbLine>(first, [](AcDbLine& l) { l.setEndPoint({0, 2, 0}); });
    write<AcDbLine>(line, [](AcDbLine& l) { l.setColorIndex(3); });
    journal().rollBackTo(savepoint);
    EXPECT_EQ(describe(db), withFirst);
    AcDbObject* gone = nullptr;
    // Even asking for erased objects does not find it, so it is gone and not just erased.
    EXPECT_EQ(acdbOpenObject(gone, second, AcDb::kForRead, true), Acad::eKeyNotFound)
        << "a rolled-back addition is freed";
    AcDbObjectId byHandle;
    EXPECT_EQ(db.getAcDbObjectId(byHandle, false, secondHandle), Acad::eUnknownHandle);
    // The rollback put the seed back too, and the group is still open, so new changes can follow
    // in it.
    const AcDbObjectId again = append(new AcDbLine({0, 1, 0}, {1, 1, 0}));
    EXPECT_EQ(again.handle(), secondHandle) << "its handle is given again";
    journal().endGroup();
    std::u16string name;
    // What was left in the group, the first line and the one added after the rollback, is undone
    // as a single step.
    ASSERT_EQ(journal().undo(name), Acad::eOk);
    EXPECT_EQ(name, u"LINE");
    EXPECT_EQ(describe(db), start);
}

TEST_F(UndoJournalTest, WhatIsRecordedAndWhenStepsCanBeReplayed) {
    append(new AcDbLine({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(journal().changeCount(), 0u) << "nothing is recorded outside a group";
    inGroup(u"LIST", [] {});
    EXPECT_EQ(journal().undoSteps(), 0u) << "a group without changes is no step";

    // Taken before the line is added, to compare with the seed after the undo.
    const AcDbHandle seed = db.handseed();
    AcDbObjectId added;
    inGroup(u"A", [&] { added = append(new AcDbLine({0, 0, 0}, {2, 0, 0})); });
    std::u16string name;
    {
        // An object open just for reading already blocks the undo. The refused step is not lost:
        // it is undone below, once the scope has closed the object.
        Opened<AcDbEntity> reading(added, AcDb::kForRead);
        EXPECT_EQ(journal().undo(name), Acad::eWasOpenedForWrite) << "an object is open";
    }
    // A command that undoes runs inside a group of its own. That is allowed as long as the group
    // holds no change, and ending it empty leaves the redo steps alone.
    journal().beginGroup(u"U");
    EXPECT_EQ(journal().undo(name), Acad::eOk) << "an empty open group (the U command's)";
    journal().endGroup();
    EXPECT_EQ(db.handseed(), seed);
    EXPECT_EQ(journal().redoSteps(), 1u) << "a command that changed nothing keeps the redo";

    // The undone line was kept only so that it could be redone. A new change drops that redo step,
    // and the line is freed with it.
    inGroup(u"B", [&] { append(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)); });
    EXPECT_EQ(journal().redoSteps(), 0u) << "a change forgets what could be redone";
    AcDbObject* gone = nullptr;
    EXPECT_EQ(acdbOpenObject(gone, added, AcDb::kForRead, true), Acad::eKeyNotFound);

    journal().beginGroup(u"C");
    append(new AcDbPoint({1, 1, 0}));
    // Undoing now would reach past a change that is still being collected, so it is refused until
    // the group ends.
    EXPECT_EQ(journal().undo(name), Acad::eNotApplicable) << "the open group holds a change";
    journal().endGroup();
}

TEST_F(UndoJournalTest, MarksBoundWhatUndoToMarkTakesBack) {
    inGroup(u"A", [this] { append(new AcDbPoint({1, 0, 0})); });
    // The marks stand between the steps: A, mark, B, C, mark.
    journal().mark();
    inGroup(u"B", [this] { append(new AcDbPoint({2, 0, 0})); });
    inGroup(u"C", [this] { append(new AcDbPoint({3, 0, 0})); });
    journal().mark();
    std::vector<std::u16string> names;
    bool markFound = false;
    // There is no step after the last mark, so this call uses up the mark alone and still
    // succeeds.
    ASSERT_EQ(journal().undoToMark(names, markFound), Acad::eOk);
    EXPECT_TRUE(markFound);
    EXPECT_TRUE(names.empty()) << "the mark after the last step goes first";
    ASSERT_EQ(journal().undoToMark(names, markFound), Acad::eOk);
    EXPECT_TRUE(markFound);
    // The names come in the order of undoing, the newest step first.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"C", u"B"}));
    ASSERT_EQ(journal().undoToMark(names, markFound), Acad::eOk);
    EXPECT_FALSE(markFound) << "without a mark everything is undone";
    // The vector still held C and B from the call before, so each call has to replace its contents
    // and not add to them.
    EXPECT_EQ(names, std::vector<std::u16string>{u"A"});
    EXPECT_EQ(journal().undoToMark(names, markFound), Acad::eNotApplicable);
    // Each group can be redone on its own, and marks are not counted as steps.
    EXPECT_EQ(journal().redoSteps(), 3u);
}

// A database as the reader builds it: tables without handles until they are asked for one.
TEST(UndoJournalHandles, ALateHandleIsTakenBackAndOneGivenOutsideKeepsTheSeed) {
    AcDbDatabase db(false);
    // The object brings its own handle 0x20, which moves the seed to 0x21.
    ASSERT_EQ(db.addObject(std::make_unique<db::KeptObject>(u"XRECORD"), {}, AcDbHandle(0x20)),
              Acad::eOk);
    db.undoJournal().beginGroup(u"LIST");
    // Asking for the handle is what gives the table one, so this call changes the database, and
    // the open group records it as a change.
    const AcDbHandle given = db.layerTableId().handle();
    db.undoJournal().endGroup();
    EXPECT_EQ(given, AcDbHandle(0x21));
    std::u16string name;
    ASSERT_EQ(db.undoJournal().undo(name), Acad::eOk);
    // Only the seed is checked here. Asking the table for its handle would give it one again, this
    // time outside a group.
    EXPECT_EQ(db.handseed(), AcDbHandle(0x21));
    ASSERT_EQ(db.undoJournal().redo(name), Acad::eOk);
    // The redo gives the table the same handle as before, and the seed moves past it to 0x22.
    EXPECT_EQ(db.layerTableId().handle(), given);
    EXPECT_EQ(db.handseed(), AcDbHandle(0x22));

    db.undoJournal().beginGroup(u"ADD");
    AcDbObjectId added;
    ASSERT_EQ(db.addObject(std::make_unique<db::KeptObject>(u"XRECORD"), {}, {}, &added),
              Acad::eOk);
    db.undoJournal().endGroup();
    // This handle is given after the group has ended, so undoing the group does not take it back.
    const AcDbHandle outside = db.linetypeTableId().handle();
    ASSERT_EQ(db.undoJournal().undo(name), Acad::eOk);
    // The object added in the group is gone, and the one with the handle 0x20 stays.
    EXPECT_EQ(db.objects().size(), 1u);
    // Putting the seed back to where the group began would hand out the linetype table's handle a
    // second time, so here the undo must not lower it that far.
    EXPECT_GT(db.handseed(), outside) << "the seed stays above the handle given meanwhile";
}

// An entity of a class that cannot be copied: a change to it cannot be kept.
class Uncopyable : public rx::Members<Uncopyable, AcDbEntity> {
public:
    static constexpr std::u16string_view kClassName = u"UndoTestUncopyable";
    // Nothing is moved. Asking for write access is enough for the journal to try to keep the state
    // from before the change.
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& /*xform*/) override {
        return assertWriteEnabled();
    }
    void accept(db::EntityVisitor& /*visitor*/) const override {}

private:
    // A unique_ptr member deletes the copy constructor, and that is what makes the class
    // impossible to clone.
    std::unique_ptr<int> unique_ = std::make_unique<int>(0);
};

TEST_F(UndoJournalTest, AChangeThatCannotBeKeptForgetsEverythingBefore) {
    // Added outside a group, so the addition itself is not recorded.
    const AcDbObjectId odd = append(new Uncopyable());
    // An ordinary step that could be undone, there to show that it is lost with the rest.
    inGroup(u"A", [this] { append(new AcDbPoint({1, 0, 0})); });
    inGroup(u"MOVE",
            [&] { write<AcDbEntity>(odd, [](AcDbEntity& e) { e.transformBy(AcGeMatrix3d()); }); });
    // Neither step is left. With the earlier state of the odd entity unknown, going back past its
    // change could not restore the drawing, so the journal starts again from nothing.
    EXPECT_EQ(journal().undoSteps(), 0u);
    EXPECT_EQ(journal().changeCount(), 0u);
}

} // namespace
