// The process's one per-document store and its lookup, with the one copy of the records' vtables.
#include "plugin/frame/DocData.h"

template class AcApDataManager<CDocData>;

AcApDataManager<CDocData> g_DocData;

CDocData& docData() {
    return g_DocData.docData();
}

// The records' destructors are their key functions: defined here, they put the records' vtables
// in the store's library alone. A record made by NWKZP and kept in the store must stay valid
// after NWKZP is unloaded while its companion still holds the store.
CDataStruct::~CDataStruct() = default;
CPntList::~CPntList() = default;
