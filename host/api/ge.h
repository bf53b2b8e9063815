// The plug-in's view of the host's geometry: points, vectors, matrices and curves.
#pragma once

#include "host/core/ge/CircArc3d.h"
#include "host/core/ge/EllipArc3d.h"
#include "host/core/ge/LineSeg3d.h"
#include "host/core/ge/Matrix3d.h"
#include "host/core/ge/NurbCurve3d.h"
#include "host/core/ge/Point2d.h"
#include "host/core/ge/Point3d.h"
#include "host/core/ge/Tol.h"
#include "host/core/ge/Vector2d.h"
#include "host/core/ge/Vector3d.h"

#include <vector>

using AcGePoint2dArray = std::vector<AcGePoint2d>;
using AcGePoint3dArray = std::vector<AcGePoint3d>;
