// The per-document record: its defaults, one record per document, erased when the document
// closes.
#include "plugin/frame/DocData.h"

#include "FrameFixture.h"

#include <cstdint>
#include <vector>

namespace frametest {
namespace {

// Checks a freshly built record and then the store that keeps one record per document. The first
// test needs no host: it walks a table of members and compares both values and addresses. The
// second creates two documents through the fixture's host and reaches their records in two ways,
// docData() for the current document and g_DocData.docData(doc) for a named one. It relies on the
// fixture having added g_DocData as a reactor, which is how the store hears that a document
// closed.
TEST(DocDataDefaults, ANewRecordHoldsTheDefaultsInDeclarationOrder) {
    const CDocData record;
    EXPECT_TRUE(record.vecPnt.empty());
    EXPECT_TRUE(record.vecData.empty());
    EXPECT_TRUE(record.vecLayer.empty());

    struct Number {
        const char* name;
        const void* address;
        double value;
        double expected;
    };
    // Rows must follow the order in which the members are declared, because the loop compares
    // neighbouring addresses. strPmName carries 0 and 0 since a text has no number to compare: its
    // row checks the position only, and its value is checked after the loop.
    const std::vector<Number> numbers{
        {"bAddNum", &record.bAddNum, double(record.bAddNum), 0},
        {"dAddNum", &record.dAddNum, record.dAddNum, 0},
        {"bShowTurn", &record.bShowTurn, double(record.bShowTurn), 0},
        {"XYScale", &record.XYScale, record.XYScale, 1000},
        {"XScale", &record.XScale, record.XScale, 500},
        {"YScale", &record.YScale, record.YScale, 500},
        {"bXYEqual", &record.bXYEqual, double(record.bXYEqual), 1},
        {"bXScale", &record.bXScale, double(record.bXScale), 0},
        {"txtX", &record.txtX, record.txtX, 5},
        {"txtY", &record.txtY, record.txtY, 5},
        {"bFrameRange", &record.bFrameRange, double(record.bFrameRange), 0},
        {"dMaxHigh", &record.dMaxHigh, record.dMaxHigh, 10},
        {"dMinHigh", &record.dMinHigh, record.dMinHigh, 0},
        {"dFrameTop", &record.dFrameTop, record.dFrameTop, 0},
        {"dFrameBottom", &record.dFrameBottom, record.dFrameBottom, 0},
        {"strPmName", &record.strPmName, 0, 0},
        {"bLineType", &record.bLineType, double(record.bLineType), 0},
        {"bReverse", &record.bReverse, double(record.bReverse), 0},
        {"bDistAndHigh", &record.bDistAndHigh, double(record.bDistAndHigh), 1},
        {"bDirection", &record.bDirection, double(record.bDirection), 0},
    };
    // Starting at the last of the vectors also forces bAddNum to lie behind vecLayer. From then on
    // each member is the lower bound for the next.
    const void* previous = &record.vecLayer;
    for (const Number& number : numbers) {
        EXPECT_EQ(number.value, number.expected) << number.name;
        EXPECT_LT(reinterpret_cast<std::uintptr_t>(previous),
                  reinterpret_cast<std::uintptr_t>(number.address))
            << number.name << " is declared out of order";
        previous = number.address;
    }
    EXPECT_EQ(record.strPmName, u"剖面图");
}

using DocDataStore = FrameTest;

TEST_F(DocDataStore, EachDocumentHasItsOwnRecordUntilItCloses) {
    AcApDocument* first = documents().newDocument();
    docData().XScale = 250;
    docData().vecLayer.push_back(u"DGX");
    AcApDocument* second = documents().newDocument();
    ASSERT_EQ(documents().curDocument(), second);
    EXPECT_EQ(docData().XScale, 500) << "a new document's record starts with the defaults";
    EXPECT_EQ(&g_DocData.docData(first), &g_DocData.docData(first));
    EXPECT_EQ(g_DocData.docData(first).XScale, 250);

    // The count is taken just before the close, so the check does not depend on how many records
    // the module-wide store already holds.
    const std::size_t records = g_DocData.recordCount();
    ASSERT_EQ(documents().closeDocument(first), Acad::eOk);
    EXPECT_EQ(g_DocData.recordCount(), records - 1) << "closing a drawing erases its record";
    EXPECT_EQ(documents().curDocument(), second);
    EXPECT_EQ(docData().XScale, 500);
}

} // namespace
} // namespace frametest
