// KZPSERIES: cross-sections perpendicular to a centre line at its stations, each acquired by
// the engine and drawn as a profile titled with its station, in rows below the map.
#include "plugin/tools/SeriesCommand.h"

#include "host/api/db.h"
#include "host/api/ed.h"
#include "plugin/frame/DocData.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/DrawingRules.h"
#include "plugin/profile/ProfileLayout.h"
#include "plugin/profile/ProfileSheet.h"
#include "plugin/section/GetData.h"
#include "plugin/tools/CentreLine.h"
#include "plugin/tools/Commands.h"
#include "plugin/tools/EntityGroup.h"
#include "plugin/tools/Prompts.h"
#include "plugin/tools/SeriesLayout.h"

#include <algorithm>
#include <memory>

namespace {

// Cuts cross-sections along a picked centre line and draws each as a profile. SeriesCommand asks
// for the line and the options and hands them to RunSeries, which works out all section lines
// first, because the layout needs the space they will cover. Then, station by station, it adds the
// line, lets the engine acquire its points, computes the ranges, and draws and places the profile.
// These steps pass their data through the one record that docData() returns, so RunSeries saves
// the user's section before the loop and restores it after.
struct SeriesOptions {
    // The prompts in askOptions spell these defaults out in angle brackets; change both together.
    double interval = 20.0;
    double left = 50.0;
    double right = 50.0;
    double firstStation = 0.0;
    bool atVertices = false;
};

struct PickedCentreLine {
    CentreLine line;
    // Kept besides the geometry so that RunSeries can hide the entity itself.
    AcDbObjectId id;
};

std::optional<PickedCentreLine> askCentreLine() {
    acedInitGet(0, nullptr);
    ads_name picked;
    AcGePoint3d pickPoint;
    const int result = acedEntSel(u"\n选择中心线(直线或多段线):", picked, pickPoint);
    if (result == RTCAN) {
        acutPrintf(u"%s", kCancelledMessage);
        return std::nullopt;
    }
    if (result != RTNORM) {
        acutPrintf(u"\n命令:没选任何线段!!\n");
        return std::nullopt;
    }
    AcDbObjectId id;
    AcDbEntity* entity = nullptr;
    if (acdbGetObjectId(id, picked) != Acad::eOk ||
        acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
        acutPrintf(u"\n命令:某处有错误出现\n");
        return std::nullopt;
    }
    std::optional<CentreLine> line = CentreLine::FromEntity(entity);
    // Closed before the result is tested, so that neither way out leaves it open. HiddenEntity
    // later opens the same entity for write, which fails while a reader still has it open.
    entity->close();
    if (!line || line->length() <= 0.0) {
        acutPrintf(u"\n命令:请选择直线或多段线\n");
        return std::nullopt;
    }
    return PickedCentreLine{std::move(*line), id};
}

std::optional<SeriesOptions> askOptions() {
    SeriesOptions options;
    const auto interval = AskNumber(u"\n桩距(m) <20>:", options.interval, NumberRule::kPositive);
    if (!interval) {
        return std::nullopt;
    }
    const auto left = AskNumber(u"\n左侧宽度(m) <50>:", options.left, NumberRule::kNotNegative);
    if (!left) {
        return std::nullopt;
    }
    const auto right = AskNumber(u"\n右侧宽度(m) <50>:", options.right, NumberRule::kNotNegative);
    if (!right) {
        return std::nullopt;
    }
    // One width may be 0, for a section to one side only. With both 0 the cross-section line would
    // have no length.
    if (*left + *right <= 0.0) {
        acutPrintf(u"\n命令:左右宽度不能都为0\n");
        return std::nullopt;
    }
    const auto first = AskNumber(u"\n起始桩号(m) <0>:", options.firstStation, NumberRule::kAny);
    if (!first) {
        return std::nullopt;
    }
    const auto vertices =
        AskYesNo(u"\n在中心线的拐点处也切剖面？[是(Y)/否(N)] <否>:", options.atVertices);
    if (!vertices) {
        return std::nullopt;
    }
    return SeriesOptions{*interval, *left, *right, *first, *vertices};
}

// What the series changes in the record while it runs, given back at the end: the user's own
// section stays in the data tab.
struct SavedSection {
    // Copies by value, since the engine refills the same record for each station. A further field
    // that the series changes must be added both here and in restore().
    explicit SavedSection(const CDocData& data)
        : vecPnt(data.vecPnt), vecData(data.vecData), vecLayer(data.vecLayer),
          dMaxHigh(data.dMaxHigh), dMinHigh(data.dMinHigh), dFrameTop(data.dFrameTop),
          dFrameBottom(data.dFrameBottom), strPmName(data.strPmName) {}
    void restore(CDocData& data) const {
        data.vecPnt = vecPnt;
        data.vecData = vecData;
        data.vecLayer = vecLayer;
        data.dMaxHigh = dMaxHigh;
        data.dMinHigh = dMinHigh;
        data.dFrameTop = dFrameTop;
        data.dFrameBottom = dFrameBottom;
        data.strPmName = strPmName;
    }
    std::vector<CPntList> vecPnt;
    std::vector<CDataStruct> vecData;
    std::vector<std::u16string> vecLayer;
    double dMaxHigh, dMinHigh, dFrameTop, dFrameBottom;
    std::u16string strPmName;
};

// The drawing's extents, grown by the cross-section lines to come; a drawing without extents
// counts as the origin.
void boxOf(AcGePoint2d& low, AcGePoint2d& high, const std::vector<CrossSection>& lines) {
    // The box starts inside out, so the first point sets both corners, and low.x > high.x at the
    // end still means that nothing was added.
    low = AcGePoint2d(1e300, 1e300);
    high = AcGePoint2d(-1e300, -1e300);
    const auto grow = [&](double x, double y) {
        low = AcGePoint2d(std::min(low.x, x), std::min(low.y, y));
        high = AcGePoint2d(std::max(high.x, x), std::max(high.y, y));
    };
    AcDbDatabase* database = acdbHostApplicationServices()->workingDatabase();
    if (database != nullptr) {
        // Brought up to date first, because the stored extents can still cover entities that have
        // since been erased or moved.
        database->updateExt(true);
        // An empty drawing has its minimum above its maximum; growing by those corners would blow
        // up the box.
        if (database->extmin().x <= database->extmax().x) {
            grow(database->extmin().x, database->extmin().y);
            grow(database->extmax().x, database->extmax().y);
        }
    }
    for (const CrossSection& line : lines) {
        grow(line.left.x, line.left.y);
        grow(line.right.x, line.right.y);
    }
    if (low.x > high.x) {
        low = high = AcGePoint2d(0.0, 0.0);
    }
}

// The centre line hidden from the acquisitions while the series runs (the crossing selection
// sees visible entities only), so that it is not taken for a contour at its elevation; shown
// again when this goes, if it was shown before.
class HiddenEntity {
public:
    // hidden_ becomes true only if this call changed the visibility. With a null id, a failed open
    // or an entity that was already invisible, the destructor leaves things as they are.
    explicit HiddenEntity(AcDbObjectId id) : id_(id) { hidden_ = setVisibility(AcDb::kInvisible); }
    ~HiddenEntity() {
        if (hidden_) {
            setVisibility(AcDb::kVisible);
        }
    }
    // A copy would show the centre line again as soon as the first of the two was destroyed.
    HiddenEntity(const HiddenEntity&) = delete;
    HiddenEntity& operator=(const HiddenEntity&) = delete;

private:
    // Whether the entity's visibility was changed.
    bool setVisibility(AcDb::Visibility visibility) {
        AcDbEntity* entity = nullptr;
        if (id_.isNull() || acdbOpenAcDbEntity(entity, id_, AcDb::kForWrite) != Acad::eOk) {
            return false;
        }
        const bool changes = entity->visibility() != visibility;
        if (changes) {
            entity->setVisibility(visibility);
        }
        entity->close();
        return changes;
    }

    AcDbObjectId id_;
    bool hidden_ = false;
};

// The cross-section line drawn on its layer; its id, null when the drawing refused it.
AcDbObjectId addSectionLine(CDrawProfile& profile, const CrossSection& line) {
    auto entity = std::make_unique<AcDbLine>(line.left, line.right);
    // The layer must exist by now; RunSeries calls EnsureLayer before its loop.
    entity->setLayer(kSeriesLineLayer);
    return profile.AppendToModelSpace(std::move(entity));
}

// The engine's acquisition of the line, as "获取交点数据" runs it after the pick.
void acquire(CGetData& engine, AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    ads_name name;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) != Acad::eOk) {
        return;
    }
    engine.BuildVertexList(entity);
    // BuildVertexList needs the open entity; the steps after it take the line by its ads name, so
    // it can be closed here.
    entity->close();
    if (acdbGetAdsName(name, id) == Acad::eOk) {
        engine.IntersectSection(name);
        engine.FinishPointList();
    }
}

// The frame range as the drawing tab computes it when it loads the document.
void computeRanges(CDocData& data) {
    // Has to run first: the highest and lowest elevation it leaves in the record feed the
    // automatic range below.
    ComputeElevationRange(data);
    // With a range set by the user, dFrameTop and dFrameBottom stay as they are.
    if (data.bFrameRange == 1) {
        return;
    }
    if (const auto frame = AutomaticFrameRange(data.dMaxHigh, data.dMinHigh, data.txtY,
                                               FrameRangeVariant::kOnLoad)) {
        data.dFrameTop = frame->top;
        data.dFrameBottom = frame->bottom;
    }
}

// The current record's section drawn as a profile and moved to its place; false when nothing
// was drawn.
bool drawProfile(CDrawProfile& profile, SeriesLayout& layout) {
    const CDocData& data = docData();
    const ProfileLayoutResult planned = MakeProfileLayout(data);
    if (!planned.layout) {
        acutPrintf(u"%s", planned.refusal);
        return false;
    }
    EntityGroup group;
    if (!group.isLive()) {
        return false;
    }
    // The sheet draws into the group's set, so the finished profile can be measured and moved as
    // one.
    ProfileSheet sheet(profile, group.set());
    profile.DrawAll(sheet, *planned.layout, data);
    const AcDbExtents extents = group.extents();
    // Returning before place() means that a profile without entities takes up no room in the row.
    if (extents.isEmpty()) {
        return false;
    }
    // The size of a profile is known only once it is drawn, so it is drawn first and then shifted.
    // place() advances the layout with each call, so call it once per profile.
    const AcGeVector2d offset =
        layout.place(extents.minPoint().convert2d(), extents.maxPoint().convert2d());
    group.moveBy(AcGeVector3d(offset.x, offset.y, 0.0));
    return true;
}

} // namespace

SeriesResult RunSeries(const CentreLine& centre, AcDbObjectId centreId, double interval,
                       double left, double right, double firstStation, bool atVertices) {
    SeriesResult result;
    const DocumentLock lock;
    if (!lock.isLocked()) {
        return result;
    }
    // Declared after the lock and so destroyed before it: the centre line is shown again while the
    // document is still locked.
    const HiddenEntity hidden(centreId);
    const std::vector<double> stations = StationDistances(centre, interval, atVertices);
    std::vector<CrossSection> lines;
    for (double s : stations) {
        lines.push_back(CrossSectionAt(centre, s, left, right));
    }
    AcGePoint2d low;
    AcGePoint2d high;
    // Takes in all section lines before the first is drawn; otherwise the later ones could run
    // through the first row of profiles.
    boxOf(low, high, lines);
    // A box from x 0 to 500 with its lowest y at -20 puts the first row's corner at (0, -30) and
    // makes the row 500 wide.
    SeriesLayout layout(low.x, low.y - kSeriesGap, high.x - low.x, stations.size(), kSeriesGap);

    // Must come before the first acquire(), which replaces the points in the record.
    const SavedSection saved(docData());
    CDrawProfile profile;
    CGetData engine;
    profile.EnsureLayer(kSeriesLineLayer);
    for (std::size_t i = 0; i < stations.size(); ++i) {
        // With a first station of 100, the section 40 along the line is titled as station 140.
        const std::u16string station = StationText(firstStation + stations[i]);
        const AcDbObjectId id = addSectionLine(profile, lines[i]);
        // A line the drawing refused is skipped and counts neither as a section nor as a profile.
        if (id.isNull()) {
            continue;
        }
        ++result.sections;
        acquire(engine, id);
        CDocData& data = docData();
        // A profile needs at least two points. The line stays in the drawing and has already been
        // counted.
        if (data.vecData.size() < 2) {
            acutPrintf(u"\n%s：未穿过等高线，未绘剖面图", station);
            continue;
        }
        computeRanges(data);
        // drawProfile takes no title; it reads the whole record through docData(), so the station
        // has to be in place before the call.
        data.strPmName = station;
        acutPrintf(u"\n%s：%d 个剖面点", station, static_cast<int>(data.vecData.size()));
        if (drawProfile(profile, layout)) {
            ++result.profiles;
        }
    }
    saved.restore(docData());
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
    return result;
}

void SeriesCommand() {
    // Gives the drawing window the keyboard, so that typed answers reach the prompts.
    acedGetAcadDwgView()->SetFocus();
    const std::optional<PickedCentreLine> centre = askCentreLine();
    // askCentreLine has already printed why there is no line.
    if (!centre) {
        return;
    }
    const std::optional<SeriesOptions> options = askOptions();
    if (!options) {
        acutPrintf(u"%s", kCancelledMessage);
        return;
    }
    const SeriesResult result =
        RunSeries(centre->line, centre->id, options->interval, options->left, options->right,
                  options->firstStation, options->atVertices);
    acutPrintf(u"\n命令:横断面 %d 个（图层 %s），剖面图 %d 幅\n", result.sections, kSeriesLineLayer,
               result.profiles);
}
