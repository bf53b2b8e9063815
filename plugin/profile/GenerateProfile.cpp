// CDrawProfile's run: the drawing made around the origin, collected in one selection set, and
// dragged by the user to its insertion point.
#include "host/api/ap.h"
#include "host/api/ed.h"
#include "plugin/frame/DocumentLock.h"
#include "plugin/profile/DrawProfile.h"
#include "plugin/profile/ProfileSheet.h"

namespace {

// Erases the entities the set names and leaves the set itself to the caller. A member whose name,
// id or write access cannot be had is skipped, so one failure does not stop the rest; a length
// that stays 0 erases nothing.
void eraseMembers(const ads_name& set) {
    Adesk::Int32 length = 0;
    acedSSLength(set, length);
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name member;
        AcDbObjectId id;
        AcDbEntity* entity = nullptr;
        if (acedSSName(set, i, member) != RTNORM || acdbGetObjectId(id, member) != Acad::eOk ||
            acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk) {
            continue;
        }
        entity->erase();
        entity->close();
    }
}

} // namespace

int CDrawProfile::DragTranslate(const AcGePoint3d& base, const AcGePoint3d& cursor,
                                AcGeMatrix3d& transform) {
    transform.setToTranslation(cursor - base);
    return RTNORM;
}

// The profile line, frame and labels share origin (0, 0); the optional rows stack downwards
// through y0, so their order here is their order on the sheet. With all three on, the distance row
// has origin 0, the spacing and elevation rows -8 and the bearing row -24; without the distance
// row the last two move up to 0 and -16.
void CDrawProfile::DrawAll(ProfileSheet& sheet, const ProfileLayout& layout, const CDocData& data) {
    sheet.setOrigin(0.0, 0.0);
    DrawProfileLine(sheet, layout, data);
    DrawFrame(sheet, layout, data);
    DrawPointLabels(sheet, layout, data);
    double y0 = 0.0;
    if (data.bXScale == 1) {
        DrawDistanceRow(sheet, layout, data);
        y0 = -8.0;
    }
    if (data.bDistAndHigh == 1) {
        sheet.setOrigin(0.0, y0);
        DrawSpacingAndElevationRows(sheet, layout, data);
        y0 -= 16.0;
    }
    if (data.bDirection == 1) {
        sheet.setOrigin(0.0, y0);
        DrawBearingRow(sheet, layout, data);
    }
}

void CDrawProfile::GenerateProfile() {
    const DocumentLock lock;
    if (!lock.isLocked()) {
        return;
    }
    acedGetAcadDwgView()->SetFocus();
    acedInitGet(0, nullptr);

    // Read before the drag and not after it: the user's answer may run other code.
    const CDocData& data = docData();
    // MakeProfileLayout calls front() and back() on the points and requires at least two, so this
    // test must come before it.
    if (data.vecData.size() < 2) {
        return;
    }
    const ProfileLayoutResult planned = MakeProfileLayout(data);
    if (!planned.layout) {
        acutPrintf(u"%s", planned.refusal);
        return;
    }
    const ProfileLayout& layout = *planned.layout;

    ads_name set;
    if (acedSSAdd(nullptr, nullptr, set) != RTNORM) {
        return;
    }
    // The entities exist before the drag starts, and the set is the run's only record of them:
    // both outcomes below work through it. No return stands between here and acedSSFree.
    ProfileSheet sheet(*this, set);
    DrawAll(sheet, layout, data);

    const AcGePoint3d base = AcGePoint3d::kOrigin;
    AcGePoint3d insertion;
    const int answer = acedDragGen(
        set, kInsertionPointPrompt, 0,
        [base](const AcGePoint3d& cursor, AcGeMatrix3d& transform) {
            return DragTranslate(base, cursor, transform);
        },
        insertion);
    // The drawing was made around the origin, so an insertion point of (100, 50) moves everything
    // by exactly that vector, as the drag showed it. With any other answer the entities already
    // made are erased.
    if (answer == RTNORM) {
        acedXformSS(set, AcGeMatrix3d::translation(insertion - base));
    } else {
        eraseMembers(set);
    }
    acedSSFree(set);
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
}
