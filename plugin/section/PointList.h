// The rules that keep the section point list ordered: normalisation after an acquisition and the
// ordered insertion of one record.
#pragma once

#include "plugin/records/DataStruct.h"

#include <string>
#include <vector>

// After an acquisition: sorts the points by distance (at one distance the vertex records of the
// section line first, so a crossing exactly at a vertex leaves the vertex's record), drops every
// point at the same plan position as the last one kept, sorts the layer names and drops
// repeats (ordinal, case-sensitive), empties the points when fewer than three remain, numbers
// them from 0 and gives the first and the last point the elevation of their neighbour.
void NormalisePointList(std::vector<CDataStruct>& vecData, std::vector<std::u16string>& vecLayer);

// Inserts record after the last point whose dDist is not greater than its own, adding 1 to the
// nIndex of every point farther along; no renumbering otherwise, no de-duplication. The result
// is the new record's nIndex (at least 1), or -1 with nothing changed when vecData is empty or
// the record's dDist is smaller than the first point's.
int InsertOrdered(std::vector<CDataStruct>& vecData, CDataStruct record);
