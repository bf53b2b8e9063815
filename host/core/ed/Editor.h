// ed::Editor: the host's editor, which the plug-in's prompts, picks and selections go through.
#pragma once

#include "host/core/ed/CommandLine.h"
#include "host/core/ed/DrawingView.h"
#include "host/core/ed/EditorContext.h"
#include "host/core/ed/Input.h"
#include "host/core/ed/SelectionSets.h"

#include <string>
#include <string_view>
#include <vector>

namespace ed {

// One editor serves the process; its owner (the application, or a test) installs it, and the
// host operations (acedEntSel, acedSSGet, acutPrintf, ...) use the installed one. Without an
// installed editor they fail (RTERROR) and print nothing.
//
// The editor borrows everything it is given: the context (the current drawing; the document
// layer switches it), the input source, the command line and the drawing view. Each owner
// takes its object out again (set...(nullptr)) before destroying it. The editor owns the live
// selection sets and the options of the next request (acedInitGet).
class Editor {
public:
    // What acedInitGet set for the next request.
    struct InputOptions {
        int flags = 0;
        std::vector<std::u16string> keywords;
    };

    Editor() = default;
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The installed editor, or null.
    static Editor* current();
    // Installs editor (null: none) and returns the one installed before.
    static Editor* install(Editor* editor);

    void setContext(EditorContext* context) { context_ = context; }
    EditorContext* context() const { return context_; }
    void setInputSource(InputSource* source) { source_ = source; }
    InputSource* inputSource() const { return source_; }
    void setCommandLine(CommandLineSink* commandLine) { commandLine_ = commandLine; }
    CommandLineSink* commandLine() const { return commandLine_; }
    // The GUI's drawing window; headless, a view whose SetFocus does nothing.
    void setDrawingView(DrawingView* view) { drawingView_ = view; }
    DrawingView& drawingView() { return drawingView_ != nullptr ? *drawingView_ : headlessView_; }

    // Text to the command line (dropped without one).
    void print(std::u16string_view text);

    // The options for the next request; taking them resets them (they hold for one request).
    void setInputOptions(InputOptions options) { options_ = std::move(options); }
    InputOptions takeInputOptions();
    // The text of the last keyword answer (acedGetInput).
    const std::u16string& lastKeyword() const { return lastKeyword_; }
    void setLastKeyword(std::u16string keyword) { lastKeyword_ = std::move(keyword); }

    // The source's answer to the request (Cancelled when there is no source).
    InputEvent ask(const InputRequest& request);

    SelectionSets& selectionSets() { return selectionSets_; }
    const SelectionSets& selectionSets() const { return selectionSets_; }

    // Forgets the temporary vectors and tells the context the view is drawn anew.
    void regen();

    // Entities of the current drawing shown highlighted (each once, in the order highlighted),
    // until they are unhighlighted: the document layer takes every highlight away when the
    // command or the operation that made it ends. Nothing without a context.
    void highlight(const std::vector<AcDbObjectId>& ids);
    void unhighlight(const std::vector<AcDbObjectId>& ids);
    void unhighlightAll();

private:
    EditorContext* context_ = nullptr;
    InputSource* source_ = nullptr;
    CommandLineSink* commandLine_ = nullptr;
    DrawingView* drawingView_ = nullptr;
    DrawingView headlessView_;
    SelectionSets selectionSets_;
    InputOptions options_;
    std::u16string lastKeyword_;
};

// Installs an editor for a scope (a test, a headless run) and puts the previous one back.
class EditorInstallation {
public:
    explicit EditorInstallation(Editor& editor) : previous_(Editor::install(&editor)) {}
    ~EditorInstallation() { Editor::install(previous_); }
    EditorInstallation(const EditorInstallation&) = delete;
    EditorInstallation& operator=(const EditorInstallation&) = delete;

private:
    Editor* previous_;
};

} // namespace ed
