// ed::Editor: the installed editor, printing, the options of the next request, asking.
#include "host/core/ed/Editor.h"

namespace ed {

namespace {

// The host's one editor, installed by its owner; host operations reach it through current().
Editor* installed = nullptr;

} // namespace

Editor::~Editor() {
    if (installed == this) {
        installed = nullptr;
    }
}

Editor* Editor::current() {
    return installed;
}

Editor* Editor::install(Editor* editor) {
    Editor* previous = installed;
    installed = editor;
    return previous;
}

void Editor::print(std::u16string_view text) {
    if (commandLine_ != nullptr && !text.empty()) {
        commandLine_->write(text);
    }
}

Editor::InputOptions Editor::takeInputOptions() {
    InputOptions options = std::move(options_);
    options_ = InputOptions();
    return options;
}

InputEvent Editor::ask(const InputRequest& request) {
    return source_ != nullptr ? source_->next(request) : InputEvent(Cancelled{});
}

void Editor::highlight(const std::vector<AcDbObjectId>& ids) {
    if (context_ != nullptr && !ids.empty()) {
        context_->view().highlighted.add(ids);
    }
}

void Editor::unhighlight(const std::vector<AcDbObjectId>& ids) {
    if (context_ != nullptr && !ids.empty()) {
        context_->view().highlighted.remove(ids);
    }
}

void Editor::unhighlightAll() {
    if (context_ != nullptr && !context_->view().highlighted.empty()) {
        context_->view().highlighted.clear();
    }
}

void Editor::regen() {
    if (context_ != nullptr) {
        context_->view().temporaryVectors.clear();
        context_->regenerated();
    }
}

} // namespace ed
