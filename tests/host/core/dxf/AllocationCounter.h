// Counts the heap bytes the test process holds, so that tests can bound what a call allocates.
#pragma once

#include <cstddef>

namespace dxf::test {

// Bytes held through operator new now, and the most held since the last resetPeak().
std::size_t heldBytes();
std::size_t peakBytes();
void resetPeak();

} // namespace dxf::test
