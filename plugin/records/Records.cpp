// The records' destructors, their key functions: the one library that compiles this file holds
// the records' vtables (the store's, so that a record made by NWKZP and kept in the store stays
// valid after NWKZP is unloaded while its companion still holds the store).
#include "plugin/records/DataStruct.h"
#include "plugin/records/PntList.h"

CDataStruct::~CDataStruct() = default;
CPntList::~CPntList() = default;
