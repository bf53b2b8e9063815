// Class descriptors: hierarchy and isKindOf, registration by name, parents registered late,
// and the mismatch that stops the process.
#include "host/core/rx/RxClass.h"

#include "host/core/rx/RxDictionary.h"
#include "host/core/rx/RxMembers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Shape : public rx::Members<Shape, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"TestShape";
};

class Curve : public rx::Members<Curve, Shape> {
public:
    static constexpr std::u16string_view kClassName = u"TestCurve";
    static constexpr std::u16string_view kDxfName = u"CURVE";
};

class Line : public rx::Members<Line, Curve> {
public:
    static constexpr std::u16string_view kClassName = u"TestLine";
};

class Label : public rx::Members<Label, Shape> {
public:
    static constexpr std::u16string_view kClassName = u"TestLabel";
};

// A class a module registers itself, as the plug-in registers its reactor.
class Reactor : public rx::DynamicMembers<Reactor, Shape> {
public:
    static constexpr std::u16string_view kClassName = u"TestReactor";
};

AcRxObject* makeNothing() {
    return nullptr;
}
AcRxObject* makeLabel() {
    return new Label();
}

struct KindCase {
    const char* name;
    const AcRxObject* object;
    AcRxClass* cls;
    bool expected;
};

TEST(RxClassTest, IsKindOfCountsTheClassAndItsAncestorsOnly) {
    const Line line;
    const Label label;
    const KindCase cases[] = {
        {"line is a line", &line, Line::desc(), true},
        {"line is a curve", &line, Curve::desc(), true},
        {"line is a shape", &line, Shape::desc(), true},
        {"line is an object", &line, AcRxObject::desc(), true},
        {"line is not a label", &line, Label::desc(), false},
        {"label is not a curve", &label, Curve::desc(), false},
        {"a null class matches nothing", &line, nullptr, false},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(c.object->isKindOf(c.cls), c.expected) << c.name;
    }
}

TEST(RxClassTest, BuiltInClassesAreInTheDictionaryWithTheirParentAndDxfName) {
    ASSERT_EQ(acrxClassDictionary()->at(u"TestCurve"), Curve::desc());
    EXPECT_EQ(Curve::desc()->myParent(), Shape::desc());
    EXPECT_EQ(Curve::desc()->parentName(), u"TestShape");
    EXPECT_EQ(Curve::desc()->dxfName(), u"CURVE");
    EXPECT_EQ(Line::desc()->dxfName(), u"");
    EXPECT_EQ(AcRxObject::desc()->myParent(), nullptr);
}

TEST(RxClassTest, CastGivesTheObjectOnlyWhenItIsOfTheClass) {
    Line line;
    AcRxObject* object = &line;
    EXPECT_EQ(Curve::cast(object), &line);
    EXPECT_EQ(Label::cast(object), nullptr);
    EXPECT_EQ(Curve::cast(static_cast<AcRxObject*>(nullptr)), nullptr);
}

TEST(RxClassTest, ParentRegisteredAfterItsChildIsLinkedByBuildingTheHierarchy) {
    // A built-in class enters the dictionary with its first use.
    Shape::desc();
    AcRxClass* child = newAcRxClass(u"LateChild", u"LateParent", 0, makeNothing);
    EXPECT_EQ(child->myParent(), nullptr);
    AcRxClass* parent = newAcRxClass(u"LateParent", u"TestShape", 0, makeNothing);
    EXPECT_EQ(parent->myParent(), Shape::desc());
    EXPECT_FALSE(child->isDerivedFrom(parent));

    acrxBuildClassHierarchy();
    EXPECT_EQ(child->myParent(), parent);
    EXPECT_TRUE(child->isDerivedFrom(Shape::desc()));

    // Deleting the parent unlinks the child, which keeps the name for a later registration.
    deleteAcRxClass(parent);
    EXPECT_EQ(acrxClassDictionary()->at(u"LateParent"), nullptr);
    EXPECT_EQ(child->myParent(), nullptr);
    EXPECT_EQ(child->parentName(), u"LateParent");
    deleteAcRxClass(child);
    EXPECT_EQ(acrxClassDictionary()->at(u"LateChild"), nullptr);
}

TEST(RxClassTest, RegisteringTheSameClassTwiceDoesNothing) {
    AcRxClass* first = newAcRxClass(u"Twice", u"TestShape", 1, makeLabel);
    AcRxClass* second = newAcRxClass(u"Twice", u"TestShape", 1, makeLabel);
    EXPECT_EQ(first, second);
    std::unique_ptr<AcRxObject> made(first->create());
    EXPECT_TRUE(made->isKindOf(Label::desc()));
    deleteAcRxClass(first);
}

TEST(RxClassTest, DeletingABuiltInClassIsRefused) {
    deleteAcRxClass(Line::desc());
    EXPECT_EQ(acrxClassDictionary()->at(u"TestLine"), Line::desc());
}

TEST(RxClassTest, ModuleClassRegistersOnceAndUnregisters) {
    EXPECT_EQ(Reactor::desc(), nullptr);
    Reactor::rxInit();
    AcRxClass* registered = Reactor::desc();
    ASSERT_NE(registered, nullptr);
    Reactor::rxInit();
    EXPECT_EQ(Reactor::desc(), registered);
    EXPECT_EQ(registered->myParent(), Shape::desc());

    const Reactor reactor;
    EXPECT_TRUE(reactor.isKindOf(Shape::desc()));
    std::unique_ptr<AcRxObject> made(registered->create());
    EXPECT_NE(Reactor::cast(made.get()), nullptr);

    Reactor::rxUninit();
    EXPECT_EQ(Reactor::desc(), nullptr);
    EXPECT_EQ(acrxClassDictionary()->at(u"TestReactor"), nullptr);
    // Loading again after an unload registers the class again.
    Reactor::rxInit();
    EXPECT_NE(Reactor::desc(), nullptr);
    Reactor::rxUninit();
}

using RxClassDeathTest = ::testing::Test;

TEST(RxClassDeathTest, AnotherClassUnderATakenNameStopsTheProcess) {
    EXPECT_DEATH(
        {
            newAcRxClass(u"Taken", u"TestShape", 0, makeNothing);
            newAcRxClass(u"Taken", u"TestShape", 0, makeLabel);
        },
        "Class mismatch");
    EXPECT_DEATH(
        {
            newAcRxClass(u"TakenToo", u"TestShape", 0, makeNothing);
            newAcRxClass(u"TakenToo", u"TestLabel", 0, makeNothing);
        },
        "Class mismatch");
}

TEST(RxClassDeathTest, ModuleRegistrationMeetingAnotherClassOfItsNameStopsTheProcess) {
    EXPECT_DEATH(
        {
            newAcRxClass(u"Claimed", u"TestShape", 0, makeNothing);
            // The module's descriptor is set, but the dictionary holds another class.
            AcRxClass* mine = Label::desc();
            rx::registerClassOnce(mine, u"Claimed", u"TestShape", 0, makeNothing);
        },
        "Class mismatch");
}

TEST(RxClassDeathTest, AbortPrintsItsMessage) {
    EXPECT_DEATH(acrx_abort(u"stopped: \u5256\u9762"), "stopped: 剖面");
}

} // namespace
