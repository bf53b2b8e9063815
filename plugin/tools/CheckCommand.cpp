// KZPCHECK: the section points read against the contours they came from; the findings listed
// by list number and shown one by one on request.
#include "host/api/ed.h"
#include "plugin/frame/DocData.h"
#include "plugin/tools/Commands.h"
#include "plugin/tools/ContourSurvey.h"
#include "plugin/tools/PointZoom.h"
#include "plugin/tools/Prompts.h"
#include "plugin/tools/SectionCheck.h"

#include <cmath>
#include <set>

namespace {

std::vector<Finding> findingsOf(const std::vector<CDataStruct>& points,
                                const std::vector<CPntList>& line) {
    std::set<std::u16string> layers;
    std::vector<bool> probe(points.size(), false);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CDataStruct& point = points[i];
        if (point.nType == kContour || point.nType == kFiltered) {
            layers.insert(point.strLayer);
        }
        probe[i] = (point.nType == kContour && point.bDelete != 1) || point.nType == kTurning;
    }
    SectionCheckInput input;
    input.points = &points;
    input.levelsByLayer = ContourLevelsByLayer(layers);
    input.contoursAt = ContoursAtPoints(points, line, probe);
    return CheckSection(input);
}

// Asks for list numbers to show until Enter or Escape.
void showOnRequest(const std::vector<CDataStruct>& points) {
    for (;;) {
        std::u16string answer;
        if (acedGetString(0, u"\n输入要查看的点号 No <结束>:", answer) != RTNORM ||
            answer.empty()) {
            return;
        }
        const std::optional<double> number = ParseNumber(answer);
        if (!number || *number != std::floor(*number) || *number < 1 ||
            *number > static_cast<double>(points.size())) {
            acutPrintf(u"\n没有这个点号。");
            continue;
        }
        ZoomToPoint(points, static_cast<std::size_t>(*number) - 1);
    }
}

} // namespace

void CheckCommand() {
    // A copy: the checks and the questions after them must not see the list change.
    const std::vector<CDataStruct> points = docData().vecData;
    const std::vector<CPntList> line = docData().vecPnt;
    if (points.empty()) {
        acutPrintf(u"%s", kNoPointsMessage);
        return;
    }
    const std::vector<Finding> findings = findingsOf(points, line);
    if (findings.empty()) {
        acutPrintf(u"\n剖面检查：%d 个点，未发现问题。\n", static_cast<int>(points.size()));
        return;
    }
    acutPrintf(u"\n剖面检查：%d 个点，发现 %d 处可疑：", static_cast<int>(points.size()),
               static_cast<int>(findings.size()));
    for (const Finding& finding : findings) {
        acutPrintf(u"\nNo.%d：%s", static_cast<int>(finding.index + 1), finding.text);
    }
    acutPrintf(u"\n");
    showOnRequest(points);
}
