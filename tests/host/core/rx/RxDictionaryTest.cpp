// Named entries of the system registry.
#include "host/core/rx/RxDictionary.h"

#include <gtest/gtest.h>

namespace {

class Service : public rx::Members<Service, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"TestService";
};

TEST(RxDictionaryTest, SystemRegistryHoldsTheClassDictionary) {
    EXPECT_EQ(acrxSysRegistry()->at(rx::kClassDictionaryKey), acrxClassDictionary());
}

TEST(RxDictionaryTest, EntriesArePutReplacedAndRemovedByExactName) {
    AcRxDictionary dict;
    Service linker;
    Service commands;
    EXPECT_EQ(dict.atPut(rx::kDynamicLinkerKey, &linker), nullptr);
    EXPECT_EQ(dict.at(u"DynamicLinker"), &linker);
    EXPECT_EQ(dict.at(u"dynamiclinker"), nullptr);
    EXPECT_EQ(dict.atPut(rx::kDynamicLinkerKey, &commands), &linker);
    EXPECT_EQ(dict.at(rx::kDynamicLinkerKey), &commands);
    EXPECT_EQ(dict.atPut(rx::kDynamicLinkerKey, nullptr), &commands);
    EXPECT_FALSE(dict.has(rx::kDynamicLinkerKey));

    dict.atPut(u"b", &linker);
    dict.atPut(u"a", &commands);
    EXPECT_EQ(dict.keys(), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(dict.remove(u"a"), &commands);
    EXPECT_EQ(dict.remove(u"a"), nullptr);
    EXPECT_EQ(dict.numEntries(), 1u);
}

} // namespace
