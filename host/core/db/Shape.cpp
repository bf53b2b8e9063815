// Extents, flattening, segment intersections and ends of a shape, dispatched to ge.
#include "host/core/db/Shape.h"

#include "host/core/db/Overloaded.h"
#include "host/core/ge/Flatten.h"
#include "host/core/ge/Intersect.h"

namespace db {

// Answers geometric questions about a Shape by visiting its variant and passing the curve it holds
// to the ge functions. Curves held by value share the generic lambda, while splines and chains,
// held as pointers, have overloads of their own that dereference them; without these the generic
// lambda would take the pointer itself. An empty shape gives a neutral answer: an empty box, no
// vertices, no intersections or false. Borrowed pointers are followed unchecked, so the entity
// must still be open and unchanged.
ge::Box3d extents(const Shape& shape) {
    return std::visit(Overloaded{
                          [](std::monostate) { return ge::Box3d(); },
                          [](const AcGePoint3d& p) { return ge::Box3d(p, p); },
                          [](const auto& curve) { return curve.extents(); },
                          [](const AcGeNurbCurve3d* curve) { return curve->extents(); },
                          [](const ge::Chain2d* chain) { return chain->extents(); },
                          [](const ge::Chain3d* chain) { return chain->extents(); },
                      },
                      shape.curve);
}

// Nothing here clears out, so the vertices of several shapes can be gathered in one vector.
// chordTol plays no part for a point.
void flatten(const Shape& shape, double chordTol, std::vector<AcGePoint3d>& out) {
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&out](const AcGePoint3d& p) { out.push_back(p); },
                   [&](const auto& curve) { ge::flatten(curve, chordTol, out); },
                   [&](const AcGeNurbCurve3d* curve) { ge::flatten(*curve, chordTol, out); },
                   [&](const ge::Chain2d* chain) { ge::flatten(*chain, chordTol, out); },
                   [&](const ge::Chain3d* chain) { ge::flatten(*chain, chordTol, out); },
               },
               shape.curve);
}

// A point is tested as a segment of zero length, from p to p, so that it goes through the same ge
// code as the curves.
std::size_t intersect(const AcGeLineSeg3d& seg, const Shape& shape, std::vector<AcGePoint3d>& out) {
    return std::visit(
        Overloaded{
            [](std::monostate) -> std::size_t { return 0; },
            [&](const AcGePoint3d& p) { return ge::intersect(seg, AcGeLineSeg3d(p, p), out); },
            [&](const auto& curve) { return ge::intersect(seg, curve, out); },
            [&](const AcGeNurbCurve3d* curve) { return ge::intersect(seg, *curve, out); },
            [&](const ge::Chain2d* chain) {
                // index2d may be null, since a shape carries an index only when one was asked for
                // and the chain is long enough.
                return ge::intersect(seg, *chain, out, shape.index2d);
            },
            [&](const ge::Chain3d* chain) {
                return ge::intersect(seg, *chain, out, shape.index3d);
            },
        },
        shape.curve);
}

// When the result is false, start and end keep whatever the caller had in them.
bool endPoints(const Shape& shape, AcGePoint3d& start, AcGePoint3d& end) {
    return std::visit(Overloaded{
                          [](std::monostate) { return false; },
                          [&](const AcGePoint3d& p) {
                              start = end = p;
                              return true;
                          },
                          [&](const auto& curve) {
                              if (!curve.isValid()) {
                                  return false;
                              }
                              start = curve.startPoint();
                              end = curve.endPoint();
                              return true;
                          },
                          [&](const AcGeLineSeg3d& seg) {
                              // Segments bypass the isValid() test of the generic lambda, so their
                              // ends are reported whatever their length.
                              start = seg.startPoint();
                              end = seg.endPoint();
                              return true;
                          },
                          [&](const AcGeNurbCurve3d* curve) {
                              if (!curve->isValid()) {
                                  return false;
                              }
                              start = curve->startPoint();
                              end = curve->endPoint();
                              return true;
                          },
                          [&](const ge::Chain2d* chain) {
                              // Also keeps numVertices() - 1 below from wrapping around on an
                              // empty chain.
                              if (chain->numVertices() == 0) {
                                  return false;
                              }
                              // A 2D chain's vertices are in the coordinates of its plane, hence
                              // toWorld.
                              start = chain->toWorld(chain->vertex(0));
                              // The closing piece runs back to vertex 0, so a closed chain of four
                              // vertices ends at vertex 0, not at vertex 3.
                              end = chain->isClosed()
                                        ? start
                                        : chain->toWorld(chain->vertex(chain->numVertices() - 1));
                              return true;
                          },
                          [&](const ge::Chain3d* chain) {
                              if (chain->numVertices() == 0) {
                                  return false;
                              }
                              // Unlike the 2D chain's, these vertices are already in world
                              // coordinates.
                              start = chain->vertex(0);
                              end = chain->isClosed() ? start
                                                      : chain->vertex(chain->numVertices() - 1);
                              return true;
                          },
                      },
                      shape.curve);
}

} // namespace db
