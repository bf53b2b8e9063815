// The document reactor: attaching, the settings of a new document, and its run-time class.
#include "plugin/frame/DocReactor.h"

#include "FrameFixture.h"
#include "platform/registry/Registry.h"
#include "plugin/frame/Settings.h"

#include <memory>
#include <vector>

namespace frametest {
namespace {

using DocReactor = FrameTest;

// Drives CDocReactor through a real document manager and watches what it does to records and
// palette hooks. Tests on the fixture create, activate and close documents, and the manager passes
// these events to the reactors attached at that moment, so a reactor has to exist before the
// document whose creation it should hear. Stored settings travel from SaveSettings through the
// registry into the record of the new document. The remaining tests run without the fixture: one
// shows that attaching needs a manager, the others check registration in the class dictionary.
TEST_F(DocReactor, AttachesAtOnceOrWhenAsked) {
    CDocReactor now;
    EXPECT_TRUE(now.isAttached());
    EXPECT_EQ(now.documentManager(), acDocManagerPtr());

    CDocReactor later(false);
    EXPECT_FALSE(later.isAttached());
    later.attach();
    EXPECT_TRUE(later.isAttached());
    later.attach();
    EXPECT_TRUE(later.isAttached()) << "attaching again detaches first, then attaches";
    later.detach();
    EXPECT_FALSE(later.isAttached());
    later.detach();
    EXPECT_FALSE(later.isAttached());
}

TEST(DocReactorWithoutHost, StaysDetachedWithoutADocumentManager) {
    // A plain TEST starts no host, and this line makes sure none is left from elsewhere. Both the
    // attach in the constructor and the explicit one then meet a null manager and must leave the
    // reactor detached.
    ASSERT_EQ(acDocManagerPtr(), nullptr);
    CDocReactor reactor;
    EXPECT_FALSE(reactor.isAttached());
    reactor.attach();
    EXPECT_FALSE(reactor.isAttached());
    EXPECT_EQ(reactor.documentManager(), nullptr);
}

// A new document's record gets the defaults, then the registry's settings; a document opened
// again after it was closed starts anew.
TEST_F(DocReactor, ANewDocumentGetsTheStoredSettings) {
    CDocData stored;
    stored.XScale = 2000;
    stored.strPmName = u"I-I剖面";
    SaveSettings(stored);

    // Built before the document, since it is the creation that makes it load the settings. Without
    // it XScale would stay at its default of 500.
    CDocReactor reactor;
    AcApDocument* doc = documents().newDocument();
    EXPECT_EQ(g_DocData.docData(doc).XScale, 2000);
    EXPECT_EQ(g_DocData.docData(doc).strPmName, u"I-I剖面");

    // Neither change may reach the next document: the layer list is not among the stored settings,
    // and txtX is altered only in the record, with no save after it. So the new record shows an
    // empty list and 5, while XScale is again the stored 2000.
    docData().vecLayer.push_back(u"DGX");
    docData().txtX = 1;
    ASSERT_EQ(documents().closeDocument(doc), Acad::eOk);
    AcApDocument* again = documents().newDocument();
    EXPECT_TRUE(docData().vecLayer.empty());
    EXPECT_EQ(g_DocData.docData(again).txtX, 5);
    EXPECT_EQ(g_DocData.docData(again).XScale, 2000);
}

TEST_F(DocReactor, ADetachedReactorHearsNothing) {
    CDocData stored;
    stored.XScale = 2000;
    SaveSettings(stored);
    { CDocReactor gone; }
    CDocReactor reactor(false);
    documents().newDocument();
    EXPECT_EQ(docData().XScale, 500);
}

// The palette's hooks: hidden only when the last document closes, reloaded whenever a document
// becomes active (made, opened or switched to, and after a close makes another current).
TEST_F(DocReactor, HidesThePaletteAtTheLastCloseAndReloadsItOnEveryActivation) {
    CDocReactor reactor;
    int hidden = 0;
    std::vector<AcApDocument*> reloadedFor;
    // The first hook counts the hides. The second notes which document is current at the moment of
    // the call, so a reload that ran before the switch was complete would record the wrong one.
    reactor.setPaletteHooks({[&hidden] { ++hidden; },
                             [&reloadedFor] {
                                 reloadedFor.push_back(acDocManager->curDocument());
                             }});
    AcApDocument* first = documents().newDocument();
    AcApDocument* second = documents().newDocument();
    EXPECT_EQ(reloadedFor, (std::vector<AcApDocument*>{first, second}));
    ASSERT_EQ(documents().activateDocument(first), Acad::eOk);
    EXPECT_EQ(reloadedFor.back(), first) << "the tabs reload for the document that is current";

    // The closed document is the current one, so the second takes its place and is activated. That
    // is the fourth reload, after two creations and one switch.
    ASSERT_EQ(documents().closeDocument(first), Acad::eOk);
    EXPECT_EQ(hidden, 0) << "another drawing stays open";
    EXPECT_EQ(reloadedFor.back(), second);
    EXPECT_EQ(reloadedFor.size(), 4u);
    ASSERT_EQ(documents().closeDocument(second), Acad::eOk);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(reloadedFor.size(), 4u) << "nothing is current after the last close";

    reactor.setPaletteHooks({});
    documents().newDocument();
    EXPECT_EQ(hidden, 1) << "empty hooks do nothing";
}

TEST(DocReactorClass, RegistersOnceUnderItsNameAndParent) {
    // Registration puts the class into a dictionary shared by the whole process, so this test
    // removes it again at the end.
    CDocReactor::rxInit();
    AcRxClass* cls = CDocReactor::desc();
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->name(), u"CDocReactor");
    EXPECT_EQ(cls->parentName(), u"AcApDocManagerReactor");
    EXPECT_TRUE(cls->isDerivedFrom(AcApDocManagerReactor::desc()));
    EXPECT_EQ(acrxClassDictionary()->at(u"CDocReactor"), cls);

    CDocReactor::rxInit();
    EXPECT_EQ(CDocReactor::desc(), cls) << "registering the same class again changes nothing";

    // create() hands over ownership of the new object. It is released before rxUninit so that no
    // instance outlives the registration of its class.
    std::unique_ptr<AcRxObject> made(cls->create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), cls);
    made.reset();
    CDocReactor::rxUninit();
    EXPECT_FALSE(acrxClassDictionary()->has(u"CDocReactor"));
}

TEST(DocReactorClassDeathTest, AnotherClassUnderTheNameStopsTheProcess) {
    // The statement runs in a child process, so the class registered with the wrong parent never
    // enters this process's dictionary.
    EXPECT_DEATH(
        {
            newAcRxClass(u"CDocReactor", u"AcRxObject");
            CDocReactor::rxInit();
        },
        "Class mismatch");
}

} // namespace
} // namespace frametest
