// The database layer's classes, registered at once.
#include "host/core/db/Classes.h"

#include "host/core/db/Arc.h"
#include "host/core/db/BlockReference.h"
#include "host/core/db/BlockTable.h"
#include "host/core/db/Circle.h"
#include "host/core/db/Database.h"
#include "host/core/db/Ellipse.h"
#include "host/core/db/KeptEntity.h"
#include "host/core/db/KeptObject.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/Line.h"
#include "host/core/db/LinetypeTable.h"
#include "host/core/db/MText.h"
#include "host/core/db/Point.h"
#include "host/core/db/Polyline.h"
#include "host/core/db/Polyline2d.h"
#include "host/core/db/Polyline3d.h"
#include "host/core/db/Spline.h"
#include "host/core/db/Text.h"
#include "host/core/db/TextStyleTable.h"
#include "host/core/db/ViewTableRecord.h"

namespace db {

// Enters the database layer's classes in the class dictionary by calling the descriptor function
// of each one in a fixed list. The work sits in the initializer of a static local, so the first
// call does it and later calls only find it done.
void registerClasses() {
    // C++ runs this initializer once even when several threads make their first database together;
    // the others wait until it has finished.
    static const bool registered = [] {
        // A plain list of pointers to static functions. A new database class needs its own line
        // here, or lookups by name miss it until something else uses its descriptor.
        for (AcRxClass* (*desc)() : {
                 &AcDbDatabase::desc,
                 &AcDbObject::desc,
                 &AcDbEntity::desc,
                 &AcDbCurve::desc,
                 &AcDbLine::desc,
                 &AcDbPolyline::desc,
                 &AcDb2dPolyline::desc,
                 &AcDb3dPolyline::desc,
                 &AcDbSpline::desc,
                 &AcDbArc::desc,
                 &AcDbCircle::desc,
                 &AcDbEllipse::desc,
                 &AcDbText::desc,
                 &AcDbMText::desc,
                 &AcDbPoint::desc,
                 &AcDbBlockReference::desc,
                 &KeptEntity::desc,
                 &KeptObject::desc,
                 &AcDbSymbolTable::desc,
                 &AcDbSymbolTableRecord::desc,
                 &AcDbLayerTable::desc,
                 &AcDbLayerTableRecord::desc,
                 &AcDbTextStyleTable::desc,
                 &AcDbTextStyleTableRecord::desc,
                 &AcDbLinetypeTable::desc,
                 &AcDbLinetypeTableRecord::desc,
                 &AcDbBlockTable::desc,
                 &AcDbBlockTableRecord::desc,
                 &AcDbViewTableRecord::desc,
             }) {
            // The returned descriptor is dropped, as the call alone does the registering.
            desc();
        }
        return true;
    }();
    (void)registered;
}

} // namespace db
