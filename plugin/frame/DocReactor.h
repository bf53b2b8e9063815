// CDocReactor: the plug-in's document reactor, which fills a new document's record with the
// persisted settings and keeps the palette in step with the documents.
#pragma once

#include "host/api/ap.h"

#include <functional>
#include <string_view>

// What the reactor's events ask of the palette, which lives in a layer above the frame: the
// module sets them when it makes the reactor. Each checks for itself whether the palette set
// or the palette exists; an empty hook does nothing.
struct PaletteHooks {
    // The last open document is closing: the palette set is hidden.
    std::function<void()> hidePaletteSet;
    // A document became active: the data tab, then the drawing tab reload from its record.
    std::function<void()> reloadTabs;
};

// Registered as the run-time class "CDocReactor" with the parent "AcApDocManagerReactor": the
// module's entry calls CDocReactor::rxInit() at load (registering the same class again does
// nothing; another class already registered under the name stops the process with
// acrx_abort("Class mismatch")) and CDocReactor::rxUninit() at unload.
//
// Of the document events it answers documentCreated, documentToBeDestroyed and
// documentActivated; the others keep the base's behaviour.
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
    // When the manager counts one document (the last is closing): hidePaletteSet. The record
    // itself is erased by g_DocData.
    void documentToBeDestroyed(AcApDocument* doc) override;
    // reloadTabs, for the document that is current now.
    void documentActivated(AcApDocument* doc) override;

    // Detaches first, then adds itself to the document manager when one exists.
    virtual void attach();
    // Removes itself from the document manager when attached and a manager exists.
    virtual void detach();
    // The process's document manager, or null.
    virtual AcApDocManager* documentManager();
    virtual bool isAttached() const;

    void setPaletteHooks(PaletteHooks hooks) { hooks_ = std::move(hooks); }

private:
    bool attached_ = false;
    PaletteHooks hooks_;
};

// The module's one reactor: made and attached at load, removed and deleted at unload (the
// module owns it); null while the module is not loaded.
extern CDocReactor* g_pDocReactor;
