// A comparable summary of a drawing: its entities (kind, layer, handle, key geometry), layers
// and handles, for round-trip tests.
#pragma once

#include "host/core/db/Database.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace dxf::test {

struct EntitySummary {
    std::string block;
    std::string kind;
    std::string layer;
    std::string handle;
    // Texts that identify the entity: its text, its block's name, a kept record's name.
    std::string text;
    // World coordinates and other numbers that fix its shape.
    std::vector<double> numbers;
};

struct DrawingSummary {
    std::vector<EntitySummary> entities;
    // Layer name -> colour index, off flag.
    std::map<std::string, std::pair<int, bool>> layers;
    std::vector<std::string> handles;
};

DrawingSummary summarize(const AcDbDatabase& database);

// Empty when the two agree (numbers to a relative 1e-12); otherwise the first differences.
std::string compare(const DrawingSummary& expected, const DrawingSummary& actual);

} // namespace dxf::test
