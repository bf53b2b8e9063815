// AcTransactionManager: the host's transaction manager, as far as graphics go.
#pragma once

// The host has no transactions; the plug-in uses the manager to show what it has drawn
// (actrTransactionManager->flushGraphics()). The document layer may hand the same object out
// as a document's transaction manager.
class AcTransactionManager {
public:
    // The screen of the current drawing shows the changes made so far (as acedUpdateDisplay).
    // Nothing happens while flushing is disabled or no editor is installed.
    void flushGraphics();
    void enableGraphicsFlush(bool enable) { flushEnabled_ = enable; }
    bool isGraphicsFlushEnabled() const { return flushEnabled_; }

private:
    bool flushEnabled_ = true;
};

// The process's transaction manager.
extern AcTransactionManager* const actrTransactionManager;
