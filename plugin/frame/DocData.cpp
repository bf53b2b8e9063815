// The module-wide per-document store and its lookup.
#include "plugin/frame/DocData.h"

AcApDataManager<CDocData> g_DocData;

CDocData& docData() {
    return g_DocData.docData();
}
