// Normalisation and ordered insertion of the section point list.
#include "plugin/section/PointList.h"

#include <algorithm>
#include <cstddef>

namespace {

// Keeps the first record and every record that is not at the plan position of the last one
// kept (the same-position test is not transitive, so each is compared with the survivor).
void dropSamePosition(std::vector<CDataStruct>& vecData) {
    if (vecData.empty()) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 1; i < vecData.size(); ++i) {
        if (!(vecData[i] == vecData[kept])) {
            ++kept;
            if (kept != i) {
                vecData[kept] = std::move(vecData[i]);
            }
        }
    }
    vecData.erase(vecData.begin() + static_cast<std::ptrdiff_t>(kept + 1), vecData.end());
}

// Distance order; among records at the same distance the vertex records of the section line
// come first, so that where a contour crosses exactly at a vertex the vertex's own record
// survives the de-duplication: the start, turning and end records carry the section line's
// shape (its bearings and its ends), which a crossing record at the same spot would lose.
bool sortsBefore(const CDataStruct& a, const CDataStruct& b) {
    if (a < b || b < a) {
        return a < b;
    }
    const auto isVertex = [](const CDataStruct& r) {
        return r.nType == kTurning || r.nType == kEndpoint;
    };
    return isVertex(a) && !isVertex(b);
}

// Sorts by sortsBefore through an array of positions, then moves each record once: the same
// order as sorting the records themselves (the sort makes the same comparisons and the same
// moves, on positions), without moving records of two strings each at every step.
void sortRecords(std::vector<CDataStruct>& vecData) {
    std::vector<std::size_t> order(vecData.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&vecData](std::size_t a, std::size_t b) {
        return sortsBefore(vecData[a], vecData[b]);
    });
    std::vector<CDataStruct> sorted;
    sorted.reserve(vecData.size());
    for (const std::size_t i : order) {
        sorted.push_back(std::move(vecData[i]));
    }
    vecData = std::move(sorted);
}

// Sorted, each name once. A name repeats for every point found on its layer, mostly in runs:
// dropping the runs first leaves the sort a few names.
void sortLayerNames(std::vector<std::u16string>& vecLayer) {
    vecLayer.erase(std::unique(vecLayer.begin(), vecLayer.end()), vecLayer.end());
    std::sort(vecLayer.begin(), vecLayer.end());
    vecLayer.erase(std::unique(vecLayer.begin(), vecLayer.end()), vecLayer.end());
}

} // namespace

void NormalisePointList(std::vector<CDataStruct>& vecData, std::vector<std::u16string>& vecLayer) {
    sortRecords(vecData);
    dropSamePosition(vecData);
    sortLayerNames(vecLayer);
    if (vecData.size() < 3) {
        vecData.clear();
        return;
    }
    for (std::size_t i = 0; i < vecData.size(); ++i) {
        vecData[i].nIndex = static_cast<Adesk::Int32>(i);
    }
    const std::size_t n = vecData.size();
    vecData[0].dHigh = vecData[1].dHigh;
    vecData[n - 1].dHigh = vecData[n - 2].dHigh;
}

int InsertOrdered(std::vector<CDataStruct>& vecData, CDataStruct record) {
    // A record before the first point is refused rather than put at the front: the callers
    // promise a result of at least 1 for an inserted point, and the first point of an
    // acquisition is the start of the section line, which nothing may precede.
    if (vecData.empty() || record.dDist < vecData.front().dDist) {
        return -1;
    }
    std::size_t after = vecData.size();
    while (vecData[after - 1].dDist > record.dDist) {
        ++vecData[after - 1].nIndex;
        --after;
    }
    record.nIndex = vecData[after - 1].nIndex + 1;
    const Adesk::Int32 index = record.nIndex;
    vecData.insert(vecData.begin() + static_cast<std::ptrdiff_t>(after), std::move(record));
    return index;
}
