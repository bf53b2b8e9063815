// The fixture of the profile tests: a host with one drawing, an editor answered by a programmed
// source, and a run of GenerateProfile whose entities are read back from the selection set the
// drag shows, in the order they were created.
#pragma once

#include "host/api/ap.h"
#include "host/api/db.h"
#include "host/api/ed.h"
#include "host/core/ed/EditorContext.h"
#include "host/core/ed/ProgrammedSource.h"
#include "plugin/frame/DocData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace proftest {

// One entity of the drawing as the tests compare it. Texts have one point, the alignment point.
struct Drawn {
    enum class Kind { text, polyline, spline };
    Kind kind = Kind::polyline;
    std::vector<AcGePoint2d> points;
    std::u16string text;
    double height = 0.0;
    AcDb::TextHorzMode horizontal = AcDb::kTextLeft;
    AcDb::TextVertMode vertical = AcDb::kTextBase;
    double width = 0.0;
    bool closed = false;
    std::u16string layer;
    int colorIndex = 0;
    AcDbObjectId style;
    double z = 0.0;
};

// A short text form: `pline (0,0) (30,0)`, `pline/1.5 (...)`, `spline (...)`,
// `text "10" (-2.75,5) 2.5 right/mid`. Coordinates rounded to 1e-6, "-0" written as "0".
std::string describe(const Drawn& drawn);
std::vector<std::string> describe(const std::vector<Drawn>& drawn);
std::string utf8(std::u16string_view text);

// The entity as it is now in the database; nothing when it cannot be opened for read.
std::optional<Drawn> readEntity(AcDbObjectId id);

// Section points.
CDataStruct contour(double dist, double high, std::u16string note = u"");
CDataStruct endpoint(double dist, double high, AcGePoint3d pt = {});
CDataStruct turning(double dist, AcGePoint3d pt);

// The drawing settings every run starts from: all scales 1:1000, ticks every 5 m, the frame from
// 0 to 100 m, the distance row without ticks, no spacing, elevation or bearing rows.
void useRunSettings(CDocData& record);

class ProfileRunTest : public ::testing::Test {
protected:
    ProfileRunTest();
    ~ProfileRunTest() override;
    void TearDown() override;

    // The current document's record, set up with kx = ky = 1 (all three scales 1000), tick
    // intervals 5, the frame from 0 to 100 and every base row off.
    CDocData& data() { return docData(); }

    // Runs GenerateProfile, answering the drag with the point (nothing: Escape). The result is
    // what the selection set held when the drag was asked, read at that moment (around the
    // origin), in creation order; empty when no drag was asked. Checks every entity: layer DURA,
    // colour ByLayer, texts of style PMKDZT, finite coordinates.
    std::vector<Drawn> run(std::optional<AcGePoint3d> insertion);
    // The ids the last run's selection set held.
    const std::vector<AcDbObjectId>& members() const { return members_; }
    bool dragAsked() const { return dragAsked_; }

    AcDbDatabase& db() { return *documents.curDocument()->database(); }
    // The non-erased entities of model space, in order.
    std::vector<AcDbObjectId> modelSpace();
    bool hasLayer(std::u16string_view name);
    bool hasTextStyle(std::u16string_view name);
    AcDbObjectId textStyleId(std::u16string_view name);

    AcApDocManager documents;
    ed::Editor editor;
    ed::ProgrammedSource source;
    ed::CapturedCommandLine commandLine;

private:
    ed::EditorInstallation installation_{editor};
    std::optional<ed::SingleDrawingContext> context_;
    std::vector<AcDbObjectId> members_;
    std::vector<Drawn> atDrag_;
    std::optional<AcGePoint3d> answer_;
    bool dragAsked_ = false;
};

// The descriptions of the entities whose description starts with prefix, in order.
std::vector<std::string> startingWith(const std::vector<Drawn>& drawn, std::string_view prefix);

} // namespace proftest
