// Drawing code page names to Windows numbers, and that the usual ones can be converted.
#include "platform/codepage/DwgCodePageName.h"

#include "platform/codepage/CodePage.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct NameCase {
    const char* name;
    std::optional<unsigned> number;
};

const NameCase kNames[] = {
    {"ANSI_936", 936},    {"ansi_1252", 1252},   {"ANSI_874", 874},
    {"DOS437", 437},      {"DOS850", 850},       {"DOS932", 932},
    {"ISO8859-1", 28591}, {"iso8859-15", 28605}, {"BIG5", 950},
    {"GB2312", 936},      {"KSC5601", 949},      {"JOHAB", 1361},
    {"MACINTOSH", 10000}, {"ASCII", 20127},      {"ISO8859-10", {}},
    {"UNDEFINED", {}},    {"ANSI_", {}},         {"ANSI_93x", {}},
    {"ANSI_-936", {}},    {"DOS 437", {}},       {"", {}},
};

TEST(DwgCodePageName, GivesTheWindowsNumber) {
    for (const NameCase& c : kNames) {
        EXPECT_EQ(codePageOfDwgName(c.name), c.number) << '"' << c.name << '"';
    }
}

// The code pages that drawings of the field declare must all be there to decode them.
TEST(DwgCodePageName, UsualDrawingCodePagesAreAvailable) {
    for (const char* name :
         {"ANSI_936",  "ANSI_932",  "ANSI_949",  "ANSI_950",  "ANSI_874",  "ANSI_1250", "ANSI_1251",
          "ANSI_1252", "ANSI_1253", "ANSI_1254", "ANSI_1255", "ANSI_1256", "ANSI_1257", "ANSI_1258",
          "DOS437",    "DOS850",    "DOS852",    "DOS855",    "DOS857",    "DOS860",    "DOS861",
          "DOS863",    "DOS864",    "DOS865",    "DOS866",    "DOS869",    "DOS932",    "ISO8859-1",
          "ISO8859-2", "MACINTOSH", "BIG5",      "GB2312",    "KSC5601",   "JOHAB",     "ASCII"}) {
        const std::optional<unsigned> number = codePageOfDwgName(name);
        ASSERT_TRUE(number.has_value()) << name;
        EXPECT_TRUE(CodePage(*number).isAvailable()) << name;
    }
}

} // namespace
} // namespace platform
