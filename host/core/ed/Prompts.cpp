// Requests: input options, points, picks, strings and keywords.
#include "host/core/ed/Aced.h"
#include "host/core/ed/Ask.h"
#include "host/core/ed/Selection.h"

#include <optional>
#include <string>
#include <variant>

namespace {

using ed::Editor;

constexpr std::u16string_view kKeywordRequired = u"\nInvalid option keyword.\n";

} // namespace

int acedInitGet(int flags, const ACHAR* keywords) {
    Editor* editor = Editor::current();
    if (editor == nullptr) {
        return RTERROR;
    }
    editor->setInputOptions({flags, ed::splitKeywords(keywords)});
    return RTNORM;
}

// The caller's point is written only on RTNORM; with another status it keeps its old value.
int acedGetPoint(const AcGePoint3d* basePoint, std::u16string_view prompt, AcGePoint3d& result) {
    Editor* editor = Editor::current();
    if (editor == nullptr) {
        return RTERROR;
    }
    const ed::PointAnswer answer = ed::askPoint(*editor, ed::RequestKind::point, prompt, basePoint);
    if (answer.status == RTNORM) {
        result = answer.point;
    }
    return answer.status;
}

// Asks for a point first, then looks for the entity nearest to it. Both outputs are set only on
// success, so after a miss or a cancel the caller's values stand.
int acedEntSel(std::u16string_view prompt, ads_name& entity, AcGePoint3d& pickPoint) {
    Editor* editor = Editor::current();
    if (editor == nullptr) {
        return RTERROR;
    }
    const ed::PointAnswer answer = ed::askPoint(*editor, ed::RequestKind::entity, prompt);
    // An answer without a point is reported like a pick that hit nothing.
    if (answer.status == RTNONE) {
        return RTERROR;
    }
    if (answer.status != RTNORM) {
        return answer.status;
    }
    ed::EditorContext* context = editor->context();
    if (context == nullptr || context->database() == nullptr) {
        return RTERROR;
    }
    // Half the side of the pick square, in pixels; pickNearest scales it by the view's units per
    // pixel. At 0.5 units per pixel, 3 gives a square reaching 1.5 units each way.
    const double pickBox = context->variables().getShort(u"PICKBOX", 3);
    bool cut = false;
    const std::optional<AcDbObjectId> picked = ed::pickNearest(
        *context->database(), answer.point, context->view().viewport, pickBox, &cut);
    // Printed before the test for a miss, so the user sees the message even when nothing was
    // found.
    if (cut) {
        editor->print(ed::kBlockSearchCutMessage);
    }
    if (!picked) {
        return RTERROR;
    }
    editor->highlight({*picked});
    entity = ads_name::entity(*picked);
    pickPoint = answer.point;
    return RTNORM;
}

int acedGetString(int allowSpaces, std::u16string_view prompt, std::u16string& result) {
    Editor* editor = Editor::current();
    if (editor == nullptr) {
        return RTERROR;
    }
    // The result is dropped: keywords and flags set through acedInitGet have no effect on a string
    // request.
    editor->takeInputOptions();
    ed::InputRequest request;
    request.kind = ed::RequestKind::text;
    request.prompt = prompt;
    request.acceptsBlanks = allowSpaces != 0;
    editor->print(prompt);
    const ed::InputEvent event = editor->ask(request);
    if (const auto* typed = std::get_if<ed::TextTyped>(&event)) {
        const std::u16string_view text = typed->text;
        // Without blanks allowed the text ends at the first one: "AB CD" gives "AB", and a leading
        // blank gives an empty string. When there is no blank, find returns npos and substr keeps
        // the whole text.
        result = allowSpaces != 0 ? std::u16string(text)
                                  : std::u16string(text.substr(0, text.find(u' ')));
        return RTNORM;
    }
    // Enter counts as a valid empty string here, whereas acedGetKword reports it as RTNONE.
    if (std::holds_alternative<ed::EnterPressed>(event)) {
        result.clear();
        return RTNORM;
    }
    return RTCAN;
}

int acedGetKword(std::u16string_view prompt, std::u16string& result) {
    Editor* editor = Editor::current();
    if (editor == nullptr) {
        return RTERROR;
    }
    // Taken once, before the loop, so every repeated prompt works with the same keywords and
    // flags.
    const Editor::InputOptions options = editor->takeInputOptions();
    ed::InputRequest request;
    request.kind = ed::RequestKind::text;
    request.prompt = prompt;
    request.keywords = options.keywords;
    request.acceptsEnter = (options.flags & RSG_NONULL) == 0;
    editor->print(prompt);
    for (;;) {
        const ed::InputEvent event = editor->ask(request);
        if (const auto* typed = std::get_if<ed::TextTyped>(&event)) {
            // Keywords are tried before RSG_OTHER, so text that matches one yields the keyword
            // even when free text is allowed.
            if (std::optional<std::u16string> keyword =
                    ed::matchKeyword(typed->text, options.keywords)) {
                // Copied before the next line moves the string away.
                result = *keyword;
                editor->setLastKeyword(std::move(*keyword));
                return RTNORM;
            }
            if ((options.flags & RSG_OTHER) != 0) {
                result = typed->text;
                editor->setLastKeyword(typed->text);
                return RTNORM;
            }
        } else if (std::holds_alternative<ed::EnterPressed>(event)) {
            if (request.acceptsEnter) {
                result.clear();
                return RTNONE;
            }
        } else if (std::holds_alternative<ed::Cancelled>(event)) {
            return RTCAN;
        }
        // Reached by unmatched text without RSG_OTHER, by Enter under RSG_NONULL and by a picked
        // point; the prompt is repeated until an answer fits or the user cancels.
        editor->print(kKeywordRequired);
        editor->print(prompt);
    }
}

int acedGetInput(std::u16string& result) {
    Editor* editor = Editor::current();
    if (editor == nullptr) {
        return RTERROR;
    }
    // acedGetKword stores this only when it accepts typed text, not on Enter or cancel.
    result = editor->lastKeyword();
    return RTNORM;
}
