// draft::listEntity: what LIST prints of one entity.
#pragma once

#include <string>

class AcDbEntity;

namespace draft {

// The entity's kind (its DXF name), layer, space and handle, its colour and linetype when
// they are not ByLayer, then what its kind has: points in world coordinates, lengths, angles,
// areas of closed curves, texts. Lines of the command line, each ending with a line break.
std::u16string listEntity(const AcDbEntity& entity);

} // namespace draft
