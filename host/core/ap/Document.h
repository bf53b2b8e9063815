// AcApDocument: one open drawing: its database, its file name and its document locks.
#pragma once

#include "host/core/ap/DocLockMode.h"
#include "host/core/ed/EditorContext.h"
#include "host/core/rx/Achar.h"
#include "host/core/rx/RxMembers.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;
class AcApDocManager;

// A document is made and destroyed only by its manager (AcApDocManager), which owns it; it
// owns its database and the editor's state of the drawing (its view and system variables).
// Its locks nest: each lockDocument pushes one, each unlockDocument pops the last.
class AcApDocument : public rx::Members<AcApDocument, AcRxObject> {
public:
    static constexpr std::u16string_view kClassName = u"AcApDocument";

    ~AcApDocument() override;
    AcApDocument(const AcApDocument&) = delete;
    AcApDocument& operator=(const AcApDocument&) = delete;

    AcDbDatabase* database() const { return database_.get(); }
    // The full path of the drawing's file; for a drawing never saved, its name ("Drawing1.dxf").
    const ACHAR* fileName() const { return fileName_.c_str(); }
    // The file name without its folder.
    const ACHAR* docTitle() const;
    // False for a new drawing that has no file yet.
    bool isNamedDrawing() const { return named_; }
    bool isReadOnly() const { return false; }

    // The document's strongest lock: kXWrite when one is held, else the first write lock held,
    // else kRead when a read lock is held, else kNotLocked. Everything runs on one thread, so
    // the caller's own locks (myLockMode) are all the locks there are.
    AcAp::DocLockMode lockMode() const;
    AcAp::DocLockMode myLockMode() const { return lockMode(); }
    // How many locks are held (nested).
    std::size_t lockDepth() const { return locks_.size(); }
    // Whether the database accepts writes now: a write lock is held (a running command holds
    // one).
    bool isWriteLocked() const { return AcAp::isWriteMode(lockMode()); }

    // Host side: the drawing was saved under a new name.
    void setFileName(std::u16string path);
    // Host side: the view and the system variables of the drawing's window.
    ed::DrawingState& drawingState() { return drawing_; }

private:
    friend class AcApDocManager;

    struct Lock {
        AcAp::DocLockMode mode;
        std::u16string globalCmdName;
    };

    AcApDocument(std::unique_ptr<AcDbDatabase> database, std::u16string fileName, bool named);
    // The strongest of the first depth locks, as lockMode() judges them.
    AcAp::DocLockMode lockModeOf(std::size_t depth) const;

    std::unique_ptr<AcDbDatabase> database_;
    std::u16string fileName_;
    bool named_ = false;
    ed::DrawingState drawing_;
    std::vector<Lock> locks_;
};
