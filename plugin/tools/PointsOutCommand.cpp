// KZPCSV: the current section points written to a CSV file.
#include "host/api/ed.h"
#include "platform/codepage/Unicode.h"
#include "platform/files/AtomicFile.h"
#include "plugin/frame/DocData.h"
#include "plugin/table/PointTable.h"
#include "plugin/tools/Commands.h"
#include "plugin/tools/Prompts.h"

void PointsOutCommand() {
    if (docData().vecData.empty()) {
        acutPrintf(u"%s", kNoPointsMessage);
        return;
    }
    const std::optional<std::u16string> name = AskText(u"\n输入CSV文件名:");
    if (!name) {
        acutPrintf(u"%s", kCancelledMessage);
        return;
    }
    // Looked up again: the answer may have come after a switch of drawings.
    const std::vector<CDataStruct>& points = docData().vecData;
    if (points.empty()) {
        acutPrintf(u"%s", kNoPointsMessage);
        return;
    }
    std::string error;
    if (!platform::files::replaceFile(platform::utf16ToUtf8(*name).text, PointTableCsv(points),
                                      0644, error)) {
        acutPrintf(u"\n命令:无法写入文件 %s：%s\n", *name, platform::utf8ToUtf16(error).text);
        return;
    }
    acutPrintf(u"\n命令:%d 个剖面点已写入 %s\n", static_cast<int>(points.size()), *name);
}
