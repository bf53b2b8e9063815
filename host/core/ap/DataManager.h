// AcApDataManager<T>: one record of type T per document, kept by value and dropped when its
// document closes.
#pragma once

#include "host/core/ap/DocManager.h"

#include <cstddef>
#include <map>

// A reactor that attaches itself to the document manager when it is made (if a manager
// exists then) and detaches when it is destroyed (if a manager still exists). Of all events it
// answers only documentToBeDestroyed, by erasing that document's record. Records are made on
// first lookup with T's default value; a reference stays valid until its document's record is
// erased. Lookups insert into the map: they must not run while other code walks it.
template <class T>
class AcApDataManager : public AcApDocManagerReactor {
public:
    AcApDataManager() {
        if (acDocManager) {
            acDocManager->addReactor(this);
        }
    }
    ~AcApDataManager() override {
        if (acDocManager) {
            acDocManager->removeReactor(this);
        }
    }
    AcApDataManager(const AcApDataManager&) = delete;
    AcApDataManager& operator=(const AcApDataManager&) = delete;

    // The record of doc, made with the defaults when there is none. A null doc has a record of
    // its own, which no close erases.
    T& docData(AcApDocument* doc) { return records_[doc]; }
    // The record of the current document.
    T& docData() { return docData(acDocManager ? acDocManager->curDocument() : nullptr); }

    void documentToBeDestroyed(AcApDocument* doc) override { records_.erase(doc); }

    // How many records exist (for tests and diagnostics).
    std::size_t recordCount() const { return records_.size(); }

private:
    std::map<AcApDocument*, T> records_;
};
