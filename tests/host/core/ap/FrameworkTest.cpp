// The application framework inside a module: message slots, class and command tables, and the
// registration of a module's run-time classes.
#include "HostCheck.h"
#include "host/core/ap/ArxApp.h"

#include <memory>
#include <string>
#include <vector>

namespace aptest {
namespace {

// Checks how a module's application object adds its classes and commands to the host and takes
// them away again, and how message codes reach their slots. The probe classes form a chain under
// AcApDocManagerReactor, and a table of their init and remove functions goes to a ProbeApp, which
// is then sent the init and unload messages. The class dictionary is shared, so a test that
// registers a probe class must unregister it before it ends, or later tests would find it there.
class ProbeReactor : public rx::DynamicMembers<ProbeReactor, AcApDocManagerReactor> {
public:
    static constexpr std::u16string_view kClassName = u"KzpProbeReactor";
};

// Its parent is another probe class, which makes the order visible: the table lists the parent
// first, and unloading must remove this one before it.
class ProbeChild : public rx::DynamicMembers<ProbeChild, ProbeReactor> {
public:
    static constexpr std::u16string_view kClassName = u"KzpProbeChild";
};

// Another class that claims the name of ProbeReactor.
class Impostor : public rx::DynamicMembers<Impostor, AcApDocManagerReactor> {
public:
    static constexpr std::u16string_view kClassName = u"KzpProbeReactor";
};

// Filled by the remove functions below in the order they are called, since the dictionary
// afterwards shows only that the classes are gone, not in which order they went.
std::vector<std::string> g_removed;
void removeProbeReactor() {
    g_removed.push_back("ProbeReactor");
    ProbeReactor::rxUninit();
}
void removeProbeChild() {
    g_removed.push_back("ProbeChild");
    ProbeChild::rxUninit();
}

int g_commandRuns = 0;
void probeCommand() {
    ++g_commandRuns;
}

// The transparent flag is read back from the registered command in the first test.
const AcRxArxAppCommandEntry kProbeCommands[] = {
    {u"KZPPROBE", u"_PROBE", u"probe", ACRX_CMD_TRANSPARENT, &probeCommand},
};

// Looks up the class dictionary from inside the init message, the one place where the order of
// server components and class registration can be seen.
class ProbeApp : public AcRxArxApp {
public:
    explicit ProbeApp(std::span<AcRxArxAppClassEntry> classes)
        : AcRxArxApp(kProbeCommands, classes) {}
    void RegisterServerComponents() override {
        serverComponentsSawClass = acrxClassDictionary()->at(u"KzpProbeReactor") != nullptr;
        ++serverComponents;
    }
    int serverComponents = 0;
    // Starts as true, so the false expected later proves that the override ran and found no class
    // yet.
    bool serverComponentsSawClass = true;
};

using FrameworkTest = HostTest;

TEST_F(FrameworkTest, InitRegistersTheTablesAndUnloadRemovesThemChildrenFirst) {
    // A module's application object is a static one: its address says which module it is.
    static AcRxArxAppClassEntry classes[] = {
        {&ProbeReactor::desc, &ProbeReactor::rxInit, &removeProbeReactor},
        {&ProbeChild::desc, &ProbeChild::rxInit, &removeProbeChild},
    };
    static ProbeApp probe(classes);
    EXPECT_EQ(probe.moduleInstance(), nullptr) << "null before the first message";
    ASSERT_EQ(probe.dispatch(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
    EXPECT_NE(probe.moduleInstance(), nullptr);
    EXPECT_EQ(probe.serverComponents, 1);
    EXPECT_FALSE(probe.serverComponentsSawClass) << "server components come before the classes";
    EXPECT_TRUE(classes[0].registered && classes[1].registered);
    // Registration fills desc(); without this stop, a null here would crash the parent checks
    // below.
    ASSERT_NE(ProbeChild::desc(), nullptr);
    EXPECT_EQ(ProbeChild::desc()->myParent(), ProbeReactor::desc());
    EXPECT_EQ(ProbeReactor::desc()->myParent(), AcApDocManagerReactor::desc());
    const AcEdCommand* command = app().commands().lookupCmd(u"_PROBE");
    ASSERT_NE(command, nullptr);
    // The handle ties the command to the module that registered it.
    EXPECT_EQ(command->resourceHandle(), probe.moduleInstance());
    EXPECT_TRUE(command->isTransparent());

    // The caller owns what create returns, hence the unique_ptr.
    std::unique_ptr<AcRxObject> made(ProbeReactor::desc()->create());
    ASSERT_NE(made, nullptr) << "the pseudo-constructor makes a reactor";
    EXPECT_TRUE(made->isKindOf(AcApDocManagerReactor::desc()));
    EXPECT_EQ(made->isA(), ProbeReactor::desc());

    // The list is global, so entries from an earlier run in the same process would spoil the
    // comparison.
    g_removed.clear();
    ASSERT_EQ(probe.dispatch(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
    EXPECT_EQ(g_removed, (std::vector<std::string>{"ProbeChild", "ProbeReactor"}));
    EXPECT_FALSE(classes[0].registered || classes[1].registered);
    EXPECT_EQ(acrxClassDictionary()->at(u"KzpProbeReactor"), nullptr);
    EXPECT_EQ(acrxClassDictionary()->at(u"KzpProbeChild"), nullptr);
    EXPECT_EQ(app().commands().lookupCmd(u"_PROBE"), nullptr);
}

// The second rxInit must keep the same class object and add no entry: the pointer, the
// dictionary's answer and the number of entries are all compared with those after the first.
TEST_F(FrameworkTest, RegisteringTheSameClassAgainDoesNothing) {
    ProbeReactor::rxInit();
    AcRxClass* first = ProbeReactor::desc();
    const std::size_t entries = acrxClassDictionary()->numEntries();
    ProbeReactor::rxInit();
    EXPECT_EQ(ProbeReactor::desc(), first);
    EXPECT_EQ(acrxClassDictionary()->at(u"KzpProbeReactor"), first);
    EXPECT_EQ(acrxClassDictionary()->numEntries(), entries);
    ProbeReactor::rxUninit();
}

TEST_F(FrameworkTest, ADifferentClassUnderTheSameNameStopsTheHost) {
    ProbeReactor::rxInit();
    // The death test runs the statement in a child process, so this process goes on with
    // ProbeReactor still registered and has to unregister it below.
    EXPECT_DEATH(Impostor::rxInit(), "Class mismatch");
    ProbeReactor::rxUninit();
}

// Records which slot each message reached.
class SlotApp : public AcRxArxApp {
public:
    std::vector<std::string> slots;
    AcRx::AppRetCode note(const char* slot) {
        slots.emplace_back(slot);
        return AcRx::kRetOK;
    }
    // These overrides do not call the base class, so dispatching Init or Unload here touches no
    // class or command table.
    AcRx::AppRetCode On_kInitAppMsg(void*) override { return note("Init"); }
    AcRx::AppRetCode On_kUnloadAppMsg(void*) override { return note("Unload"); }
    AcRx::AppRetCode On_kLoadDwgMsg(void*) override { return note("LoadDwg"); }
    AcRx::AppRetCode On_kUnloadDwgMsg(void*) override { return note("UnloadDwg"); }
    AcRx::AppRetCode On_kInvkSubrMsg(void*) override { return note("InvkSubr"); }
    AcRx::AppRetCode On_kCfgMsg(void*) override { return note("Cfg"); }
    AcRx::AppRetCode On_kEndMsg(void*) override { return note("End"); }
    AcRx::AppRetCode On_kQuitMsg(void*) override { return note("Quit"); }
    AcRx::AppRetCode On_kSaveMsg(void*) override { return note("Save"); }
    AcRx::AppRetCode On_kDependencyMsg(void*) override { return note("Dependency"); }
    AcRx::AppRetCode On_kNoDependencyMsg(void*) override { return note("NoDependency"); }
    AcRx::AppRetCode On_kOleUnloadAppMsg(void*) override { return note("OleUnloadApp"); }
    AcRx::AppRetCode On_kPreQuitMsg(void*) override { return note("PreQuit"); }
    AcRx::AppRetCode On_kInitDialogMsg(void*) override { return note("InitDialog"); }
    AcRx::AppRetCode On_kEndDialogMsg(void*) override { return note("EndDialog"); }
    AcRx::AppRetCode On_kNullMsg(void*) override { return note("Null"); }
};

// Covers the codes 0 to 15, one slot each, and three codes without a slot: just past the end, far
// past it and negative. All of them answer kRetOK, so only the recorded slot names tell a handled
// message from an ignored one.
TEST(FrameworkSlotsTest, EachMessageCodeReachesItsSlotAndOthersAnswerOk) {
    const struct {
        int code;
        const char* slot; // null: no slot
    } cases[] = {
        {0, "Null"},          {1, "Init"},     {2, "Unload"},      {3, "LoadDwg"},
        {4, "UnloadDwg"},     {5, "InvkSubr"}, {6, "Cfg"},         {7, "End"},
        {8, "Quit"},          {9, "Save"},     {10, "Dependency"}, {11, "NoDependency"},
        {12, "OleUnloadApp"}, {13, "PreQuit"}, {14, "InitDialog"}, {15, "EndDialog"},
        {16, nullptr},        {99, nullptr},   {-1, nullptr},
    };
    for (const auto& c : cases) {
        // A new object for each code, so its list holds what this one message reached and nothing
        // from before.
        SlotApp app;
        EXPECT_EQ(app.dispatch(static_cast<AcRx::AppMsgCode>(c.code), nullptr), AcRx::kRetOK);
        const std::vector<std::string> expected =
            c.slot != nullptr ? std::vector<std::string>{c.slot} : std::vector<std::string>{};
        EXPECT_EQ(app.slots, expected) << "code " << c.code;
    }
}

} // namespace
} // namespace aptest
