// The process's one per-document store and its lookup.
#include "plugin/frame/DocData.h"

template class AcApDataManager<CDocData>;

AcApDataManager<CDocData> g_DocData;

CDocData& docData() {
    return g_DocData.docData();
}
