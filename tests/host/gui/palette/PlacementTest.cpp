// The placement's attributes: what is written, what reads back, and what is refused.
#include "host/gui/palette/PalettePlacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace gui {

// Found by GoogleTest through the argument's namespace.
void PrintTo(const PalettePlacement& p, std::ostream* os) {
    *os << "{side " << static_cast<int>(p.side) << ", floating " << p.floating.x() << ','
        << p.floating.y() << ' ' << p.floating.width() << 'x' << p.floating.height() << ", docked "
        << p.dockedSize << ", visible " << p.visible << ", opacity " << p.opacity << '}';
}

namespace {

using platform::xml::XmlDocument;
using platform::xml::XmlElement;

// Makes the new element the root. An XML document has just one root, so the tests create a new
// document for each placement.
XmlElement element(XmlDocument& document) {
    XmlElement ps = document.createElement(u"PS");
    document.appendChild(ps);
    return ps;
}

TEST(PlacementTest, WritesItsAttributesAndReadsThemBack) {
    // The rows include edge values that have to survive: an empty rectangle, a docked size of 0,
    // an opacity of 0 and a negative x, as on a screen to the left of the primary one.
    const PalettePlacement placements[] = {
        {DockSide::left, QRect(10, 20, 300, 400), 320, true, 100},
        {DockSide::bottom, QRect(), 250, false, 0},
        {DockSide::floating, QRect(-1200, 5, 600, 800), 0, true, 35},
        {DockSide::right, QRect(), 0, true, 100},
    };
    for (const PalettePlacement& placement : placements) {
        XmlDocument document = XmlDocument::create();
        XmlElement ps = element(document);
        ASSERT_TRUE(writePlacement(ps, placement));
        // readPlacement returns an optional, so a refusal compares unequal to the placement and
        // fails here too.
        EXPECT_EQ(readPlacement(ps), placement) << static_cast<int>(placement.side);
    }

    XmlDocument document = XmlDocument::create();
    XmlElement ps = element(document);
    writePlacement(ps, placements[0]);
    // Fixes the names and the text form themselves. The round trip above would still pass if
    // writing and reading agreed on a different name.
    const std::pair<std::u16string, std::u16string> attributes[] = {
        {u"Dock", u"Left"},      {u"Visible", u"1"},      {u"FloatX", u"10"},
        {u"FloatY", u"20"},      {u"FloatWidth", u"300"}, {u"FloatHeight", u"400"},
        {u"DockedSize", u"320"},
    };
    for (const auto& [name, value] : attributes) {
        EXPECT_EQ(ps.getAttribute(name), value);
    }
    // A default-constructed element stands for no element; writing to it reports failure.
    XmlElement null;
    EXPECT_FALSE(writePlacement(null, placements[0]));
}

TEST(PlacementTest, RefusesWhatIsNotAPlacement) {
    using Attributes = std::vector<std::pair<std::u16string, std::u16string>>;
    // A complete, valid rectangle. A case built on it with a Dock is refused only because of the
    // attribute it adds.
    const Attributes floating = {
        {u"FloatX", u"1"}, {u"FloatY", u"2"}, {u"FloatWidth", u"300"}, {u"FloatHeight", u"400"}};
    // Works on a copy, so the additions of one case do not reach the next.
    auto with = [&](Attributes more) {
        Attributes all = floating;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Optional attributes are still checked when present: a docked palette needs no rectangle, but
    // half of one is refused. Numbers must be plain ASCII digits with nothing around them and must
    // fit: 99999999999 is beyond the largest 32-bit int, 2147483647.
    const struct {
        const char* label;
        Attributes attributes;
    } cases[] = {
        {"no Dock", floating},
        {"Dock in another case", with({{u"Dock", u"left"}})},
        {"unknown Dock", with({{u"Dock", u"Middle"}})},
        {"Visible neither 0 nor 1", with({{u"Dock", u"Left"}, {u"Visible", u"yes"}})},
        {"floating without a rectangle", {{u"Dock", u"Float"}}},
        {"part of a rectangle", {{u"Dock", u"Left"}, {u"FloatX", u"1"}, {u"FloatY", u"2"}}},
        {"zero width",
         {{u"Dock", u"Float"},
          {u"FloatX", u"1"},
          {u"FloatY", u"2"},
          {u"FloatWidth", u"0"},
          {u"FloatHeight", u"400"}}},
        {"trailing letters",
         {{u"Dock", u"Float"},
          {u"FloatX", u"12a"},
          {u"FloatY", u"2"},
          {u"FloatWidth", u"300"},
          {u"FloatHeight", u"400"}}},
        {"blank before the number",
         {{u"Dock", u"Float"},
          {u"FloatX", u" 1"},
          {u"FloatY", u"2"},
          {u"FloatWidth", u"300"},
          {u"FloatHeight", u"400"}}},
        {"wide digits",
         {{u"Dock", u"Float"},
          {u"FloatX", u"\uFF11"},
          {u"FloatY", u"2"},
          {u"FloatWidth", u"300"},
          {u"FloatHeight", u"400"}}},
        {"beyond any screen",
         {{u"Dock", u"Float"},
          {u"FloatX", u"99999999999"},
          {u"FloatY", u"2"},
          {u"FloatWidth", u"300"},
          {u"FloatHeight", u"400"}}},
        {"negative docked size", with({{u"Dock", u"Left"}, {u"DockedSize", u"-5"}})},
        {"opacity above 100", with({{u"Dock", u"Left"}, {u"Opacity", u"101"}})},
        {"negative opacity", with({{u"Dock", u"Left"}, {u"Opacity", u"-1"}})},
        {"empty docked size", with({{u"Dock", u"Left"}, {u"DockedSize", u""}})},
    };
    for (const auto& c : cases) {
        XmlDocument document = XmlDocument::create();
        XmlElement ps = element(document);
        for (const auto& [name, value] : c.attributes) {
            // Asserted so that a case cannot pass merely because its attribute was never set.
            ASSERT_EQ(ps.setAttribute(name, value), platform::xml::XmlStatus::ok) << c.label;
        }
        // One bad attribute refuses the whole placement; the good ones are not returned without
        // it.
        EXPECT_EQ(readPlacement(ps), std::nullopt) << c.label;
    }

    XmlDocument document = XmlDocument::create();
    XmlElement ps = element(document);
    // Dock alone is enough when it names a side. The rest gets defaults: no rectangle, docked size
    // 0, visible, opacity 100. An unknown attribute is ignored and does not cause a refusal.
    ps.setAttribute(u"Dock", u"Top");
    ps.setAttribute(u"Unknown", u"kept out");
    const std::optional<PalettePlacement> minimal = readPlacement(ps);
    // Stops before the optional is dereferenced.
    ASSERT_TRUE(minimal);
    EXPECT_EQ(*minimal, (PalettePlacement{DockSide::top, QRect(), 0, true, 100}));
}

} // namespace
} // namespace gui
