// KZPSTAT: the section's statistics on the command line, and on request as a table the user
// places under the profile drawing.
#include "host/api/ed.h"
#include "plugin/frame/DocData.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/ProfileSheet.h"
#include "plugin/tools/Commands.h"
#include "plugin/tools/EntityGroup.h"
#include "plugin/tools/Prompts.h"
#include "plugin/tools/SectionStatistics.h"
#include "plugin/tools/StatisticsTable.h"

// Computes the statistics of the current document's section, prints them on the command line, and
// draws the same lines as a table if the user agrees. The stages run in that order and an earlier
// one can end the command: no points, no statistics to compute, a question declined or cancelled,
// or a group that is not live. The finished table is then dragged from its origin to the point the
// user picks.
void StatisticsCommand() {
    const CDocData& data = docData();
    if (data.vecData.empty()) {
        acutPrintf(u"%s", kNoPointsMessage);
        return;
    }
    const std::optional<SectionStatistics> statistics = ComputeSectionStatistics(data);
    if (!statistics) {
        acutPrintf(u"\n命令:可绘制的剖面点不足两个，或高程刻度设置无效\n");
        return;
    }
    acutPrintf(u"\n剖面统计（%d 个点）：", static_cast<int>(statistics->points));
    for (const auto& [label, value] : StatisticsLines(*statistics)) {
        acutPrintf(u"\n  %s：%s", label, value);
    }
    acutPrintf(u"\n");
    const std::optional<bool> place =
        AskYesNo(u"\n在剖面图下方放置统计表？[是(Y)/否(N)] <否>:", false);
    if (!place || !*place) {
        return;
    }
    EntityGroup table;
    if (!table.isLive()) {
        return;
    }
    CDrawProfile profile;
    ProfileSheet sheet(profile, table.set());
    // Called from inside DrawStatisticsTable once the labels and values are drawn, so it measures
    // the group as it stands then; empty extents give 0, which leaves the table at its least
    // width.
    DrawStatisticsTable(sheet, *statistics, [&table] {
        const AcDbExtents drawn = table.extents();
        return drawn.isEmpty() ? 0.0 : drawn.maxPoint().x;
    });
    table.dragFrom(AcGePoint3d::kOrigin, u"\n选择统计表插入点:");
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
}
