// CDocReactor: the plug-in's document reactor, which fills a new document's record with the
// persisted settings.
#pragma once

#include "host/api/ap.h"

#include <string_view>

// Registered as the run-time class "CDocReactor" with the parent "AcApDocManagerReactor": the
// module's entry calls CDocReactor::rxInit() at load (registering the same class again does
// nothing; another class already registered under the name stops the process with
// acrx_abort("Class mismatch")) and CDocReactor::rxUninit() at unload.
//
// Of the document events it answers documentCreated; the others keep the base's behaviour.
class CDocReactor : public rx::DynamicMembers<CDocReactor, AcApDocManagerReactor> {
public:
    static constexpr std::u16string_view kClassName = u"CDocReactor";

    // With attachNow, adds itself to the document manager when one exists; without a manager
    // it stays detached.
    explicit CDocReactor(bool attachNow = true);
    // Detaches.
    ~CDocReactor() override;
    CDocReactor(const CDocReactor&) = delete;
    CDocReactor& operator=(const CDocReactor&) = delete;

    // Loads the persisted settings into the current document's record (made with the defaults
    // when new). The argument is not used: the manager's current document decides.
    void documentCreated(AcApDocument* doc) override;

    // Detaches first, then adds itself to the document manager when one exists.
    virtual void attach();
    // Removes itself from the document manager when attached and a manager exists.
    virtual void detach();
    // The process's document manager, or null.
    virtual AcApDocManager* documentManager();
    virtual bool isAttached() const;

private:
    bool attached_ = false;
};
