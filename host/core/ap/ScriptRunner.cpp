// The command loop of a script: echo, host commands, registered commands, failures.
#include "host/core/ap/ScriptRunner.h"

#include "host/core/ap/DrawingFiles.h"
#include "host/core/ap/Text.h"
#include "host/core/ap/Zoom.h"
#include "host/core/ed/Aced.h"
#include "host/core/ed/Ask.h"
#include "host/core/ed/ScriptSource.h"
#include "platform/dialogs/FileFilter.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace ap {
namespace {

// A path as typed: blanks around it dropped, and one pair of double quotes.
std::u16string pathOf(std::u16string_view text) {
    text = trimmed(text);
    // The size check keeps a lone quote as it is, since one character cannot be both ends of a
    // pair. Blanks inside the quotes are kept.
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') {
        text = text.substr(1, text.size() - 2);
    }
    return std::u16string(text);
}

// Whether a line at a prompt runs a command within the one that waits ("'ZOOM E").
bool isTransparentLine(std::u16string_view line) {
    line = trimmed(line);
    // A lone "'" names no command, so it counts as an ordinary answer.
    return line.size() > 1 && line.front() == u'\'';
}

// The script source, echoing each answer after its prompt as the command line shows what is
// typed, and counting the requests it had to answer after the script's end. A line beginning
// with "'" runs its command within the one that waits (through the handler), and the prompt is
// asked again.
class EchoingSource : public ed::InputSource {
public:
    using Transparent = std::function<void(std::u16string line)>;

    EchoingSource(ed::ScriptSource& script, Application& app, Transparent transparent)
        : script_(script), app_(app), transparent_(std::move(transparent)) {}
    ed::InputEvent next(const ed::InputRequest& request) override {
        std::optional<std::u16string> line = script_.nextLine();
        // A loop, since several transparent commands may follow one another before the real answer
        // comes.
        while (line && isTransparentLine(*line)) {
            app_.print(concat({*line, u"\n"}));
            // The command may read further script lines itself, as "'ZOOM" does when it asks for
            // its option, so the next line for the waiting prompt is fetched only after it
            // returns.
            transparent_(std::u16string(trimmed(*line).substr(1)));
            std::u16string_view prompt = request.prompt;
            // The prompt's own leading line breaks are dropped because one is printed before it;
            // "\nSpecify first corner: " would otherwise leave an empty line.
            while (!prompt.empty() && prompt.front() == u'\n') {
                prompt.remove_prefix(1);
            }
            app_.print(concat({u"\n", prompt}));
            line = script_.nextLine();
        }
        // Remembered apart from the event: the script's end and a cancel word in the script both
        // become Cancelled, but only the former counts as unanswered.
        const bool ended = !line;
        if (ended) {
            ++unanswered_;
        }
        ed::InputEvent event =
            line ? ed::ScriptSource::eventOf(*line) : ed::InputEvent(ed::Cancelled{});
        if (const auto* typed = std::get_if<ed::TextTyped>(&event)) {
            app_.print(concat({typed->text, u"\n"}));
        } else if (std::holds_alternative<ed::Cancelled>(event)) {
            app_.print(ended ? u"*Cancel* (the script has ended)\n" : u"*Cancel*\n");
        } else {
            app_.print(u"\n");
        }
        return event;
    }
    std::size_t unanswered() const { return unanswered_; }

private:
    ed::ScriptSource& script_;
    Application& app_;
    Transparent transparent_;
    std::size_t unanswered_ = 0;
};

} // namespace

// One run: the script's source and dialogs, installed for its length, and the host commands.
class ScriptRunner::Run {
public:
    // The source and the dialogs both draw from script_, so a command's prompts and its file
    // dialogs consume the same lines in script order. The previous input source is noted before
    // the body installs this one.
    Run(ScriptRunner& runner, std::u16string_view script)
        : runner_(runner), app_(runner.app_), script_(script),
          source_(script_, app_, [this](std::u16string line) { transparent(std::move(line)); }),
          dialogs_({[this] { return script_.nextLine(); },
                    [this](std::u16string_view text) {
                        app_.print(text);
                    }},
                   std::u16string(ed::ScriptSource::kCancelWord)),
          installedDialogs_(dialogs_), previousSource_(app_.editor().inputSource()) {
        // Palette lines go to the runner's ui_ handler and never reach command(). A missing
        // handler and a handler that returns false each count as one failure.
        script_.setUiHandler([this](std::u16string_view line) {
            if (!runner_.ui_) {
                fail(concat(
                    {u"\n", line, u": palette automation (-UI) is not available in this host.\n"}));
                return;
            }
            // Echoed without "Command: ": the line may come while a command waits for input.
            app_.print(concat({u"\n", trimmed(line), u"\n"}));
            if (!runner_.ui_(line)) {
                ++runner_.failures_;
            }
        });
        app_.editor().setInputSource(&source_);
    }
    // Runs before the members are destroyed, so the editor is not left pointing at a source that
    // is gone.
    ~Run() { app_.editor().setInputSource(previousSource_); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Each line read here starts a command, and the lines that command asks for are taken by
    // source_ or dialogs_ meanwhile. Whatever a command leaves unread is therefore run as the next
    // command.
    void all() {
        while (std::optional<std::u16string> line = script_.nextLine()) {
            command(trimmed(*line));
        }
        // Prompts and dialogs are added up for one message, which counts as a single failure
        // however many waited.
        const std::size_t waiting = source_.unanswered() + dialogs_.unanswered();
        if (waiting > 0) {
            fail(concat({u"\nThe script ended while ", decimal(static_cast<long long>(waiting)),
                         u" prompt(s) waited for an answer; they were cancelled.\n"}));
        }
    }

private:
    using HostCommand = bool (Run::*)();

    void fail(std::u16string_view message) {
        app_.print(message);
        ++runner_.failures_;
    }

    // A command run within the one that waits: ZOOM as the host's own, others as registered
    // (which refuses those that are not transparent).
    void transparent(std::u16string line) {
        // The waiting command's arguments are put back at the end. Without that, "'ZOOM E 5,5"
        // given at the first corner of a ZOOM Window would leave "5,5" to be read as the second
        // corner, and the view would point into this call's line after it is gone.
        const std::u16string_view outer = arguments_;
        const std::size_t blank = line.find_first_of(u" \t");
        // Without a blank the position is npos, and substr then takes the whole line as the verb.
        const std::u16string verb = asciiUpper(std::u16string_view(line).substr(0, blank));
        if (verb == u"ZOOM") {
            arguments_ = blank == std::u16string::npos
                             ? std::u16string_view()
                             : std::u16string_view(line).substr(blank + 1);
            if (!zoom()) {
                ++runner_.failures_;
            }
        } else {
            registered(line);
        }
        arguments_ = outer;
    }

    void command(std::u16string_view line) {
        if (line.empty()) {
            return;
        }
        app_.print(concat({u"\nCommand: ", line, u"\n"}));
        // At the command level a transparent command's "'" changes nothing.
        if (isTransparentLine(line)) {
            // The "'" must go before the verb is cut off, or "'ZOOM" would match no host command.
            line.remove_prefix(1);
        }
        const std::size_t blank = line.find_first_of(u" \t");
        const std::u16string verb = asciiUpper(line.substr(0, blank));
        const std::u16string_view rest =
            blank == std::u16string_view::npos ? std::u16string_view() : line.substr(blank + 1);
        static const std::map<std::u16string, HostCommand> hostCommands = {
            {u"OPEN", &Run::open}, {u"NEW", &Run::newDrawing}, {u"CLOSE", &Run::close},
            {u"SAVE", &Run::save}, {u"SAVEAS", &Run::saveAs},  {u"APPLOAD", &Run::appLoad},
            {u"ARX", &Run::arx},   {u"ZOOM", &Run::zoom},
        };
        // Host commands are looked up first, so a registered command of the same name is not
        // reached from here. They print their own reason and return false, and the failure is
        // counted here, once per command.
        if (const auto host = hostCommands.find(verb); host != hostCommands.end()) {
            arguments_ = rest;
            if (!(this->*host->second)()) {
                ++runner_.failures_;
            }
            return;
        }
        registered(line);
    }

    void registered(std::u16string_view line) {
        // The whole line is passed on, arguments included, since arguments_ serves the host's own
        // commands only.
        switch (app_.runCommand(line)) {
        case CommandResult::Done:
            return;
        case CommandResult::Failed:
            // The command said why.
            ++runner_.failures_;
            return;
        case CommandResult::Unknown:
            fail(concat({u"Unknown command ", quoted(line), u".\n"}));
            return;
        case CommandResult::NotTransparent:
            fail(concat({u"The command ", quoted(line), u" cannot run now.\n"}));
            return;
        case CommandResult::LockRefused:
            fail(concat({u"The drawing cannot be locked for ", quoted(line), u".\n"}));
            return;
        }
    }

    // The next word of the command's line, or else the script's next answer to the prompt.
    std::optional<std::u16string> word(std::u16string_view prompt) {
        // Words are used up from the left: with "W 0,0 10,10" the first call returns "W" and
        // leaves "0,0 10,10" for the next. The script is asked only when nothing but blanks is
        // left.
        arguments_ = trimmed(arguments_);
        if (!arguments_.empty()) {
            const std::size_t blank = arguments_.find_first_of(u" \t");
            std::u16string first(arguments_.substr(0, blank));
            arguments_ = blank == std::u16string_view::npos ? std::u16string_view()
                                                            : arguments_.substr(blank + 1);
            return first;
        }
        return answer(prompt);
    }

    // The rest of the command's line (a path may hold blanks), or else the script's next answer.
    std::optional<std::u16string> restOrAnswer(std::u16string_view prompt) {
        const std::u16string_view rest = trimmed(arguments_);
        // Cleared because the whole rest is taken as one value; rest still views the line's text,
        // which this does not touch.
        arguments_ = {};
        if (!rest.empty()) {
            return pathOf(rest);
        }
        std::optional<std::u16string> typed = answer(prompt);
        return typed ? std::optional<std::u16string>(pathOf(*typed)) : std::nullopt;
    }

    std::optional<std::u16string> answer(std::u16string_view prompt) {
        std::u16string typed;
        // The 1 lets the answer contain blanks, which paths need. A cancelled prompt and a blank
        // answer both come back as nothing, which the callers treat as failure.
        if (acedGetString(1, prompt, typed) != RTNORM || trimmed(typed).empty()) {
            return std::nullopt;
        }
        return typed;
    }

    // Takes the point from the command's line while words remain there, and asks for it otherwise,
    // so "ZOOM W 0,0" has its first corner and prompts for the second. The base point is used only
    // when asking.
    std::optional<AcGePoint3d> point(std::u16string_view prompt, const AcGePoint3d* base) {
        arguments_ = trimmed(arguments_);
        if (!arguments_.empty()) {
            const std::optional<std::u16string> text = word(prompt);
            // The text can be dereferenced unchecked: arguments_ was just found not empty, so
            // word() returns its first word without asking.
            const auto typed = ed::parsePoint(*text);
            if (!typed) {
                app_.print(concat({u"\n", quoted(*text), u" is not a point.\n"}));
                return std::nullopt;
            }
            return typed->point;
        }
        AcGePoint3d result;
        if (acedGetPoint(base, prompt, result) != RTNORM) {
            return std::nullopt;
        }
        return result;
    }

    // Only prints; the caller returns false on null, and that is what gets the failure counted.
    AcApDocument* currentOrSay(std::u16string_view command) {
        AcApDocument* doc = app_.documents().curDocument();
        if (doc == nullptr) {
            app_.print(concat({u"\n", command, u": no drawing is open.\n"}));
        }
        return doc;
    }

    // The function holds this Run, so it must not be kept beyond the run.
    PrintFunction printer() {
        return [this](std::u16string_view text) {
            app_.print(text);
        };
    }

    bool open() {
        const auto path = restOrAnswer(u"\nEnter name of drawing to open: ");
        // Without a path nothing is opened, and the command counts as failed.
        return path && openDrawing(app_.documents(), *path, printer()) != nullptr;
    }

    bool newDrawing() { return app_.documents().newDocument() != nullptr; }

    bool close() {
        AcApDocument* doc = currentOrSay(u"CLOSE");
        if (doc == nullptr) {
            return false;
        }
        const Acad::ErrorStatus status = app_.documents().closeDocument(doc);
        if (status != Acad::eOk) {
            app_.print(concat({u"\nCLOSE: the drawing cannot be closed now (",
                               utf16(acadErrorStatusText(status)), u").\n"}));
        }
        return status == Acad::eOk;
    }

    bool save() {
        AcApDocument* doc = currentOrSay(u"SAVE");
        if (doc == nullptr) {
            return false;
        }
        // Such a drawing has a name to show but no file behind it, so the name must not be used as
        // a path to write to.
        if (!doc->isNamedDrawing()) {
            app_.print(
                concat({u"\nSAVE: ", quoted(doc->fileName()), u" has no file yet; use SAVEAS.\n"}));
            return false;
        }
        return saveDrawing(*doc, doc->fileName(), printer());
    }

    // The answer is taken before anything can fail, so that it is never run as a command.
    bool saveAs() {
        const auto path = restOrAnswer(u"\nEnter file name: ");
        AcApDocument* doc = currentOrSay(u"SAVEAS");
        // A name without an extension is a drawing's, as the file dialog's default says.
        return doc != nullptr && path &&
               saveDrawing(*doc, platform::dialogs::withDefaultExtension(*path, u"dxf"), printer());
    }

    bool appLoad() {
        const auto path = restOrAnswer(u"\nEnter the module's file name: ");
        return path && app_.linker().load(*path, true).done;
    }

    // The option is taken as one word and the rest as the name, so "ARX L my tools.arx" loads "my
    // tools.arx" with its blank.
    bool arx() {
        const auto option = word(u"\nEnter an option [Load/Unload]: ");
        if (!option) {
            return false;
        }
        // Compared in upper case, so "l", "Load" and "LOAD" choose the same branch.
        const std::u16string choice = asciiUpper(*option);
        if (choice == u"L" || choice == u"LOAD") {
            const auto path = restOrAnswer(u"\nEnter the module's file name: ");
            return path && app_.linker().load(*path, true).done;
        }
        if (choice == u"U" || choice == u"UNLOAD") {
            const auto name = restOrAnswer(u"\nEnter the name of the module to unload: ");
            return name && app_.linker().unload(*name, true).done;
        }
        app_.print(concat({u"\nARX: unknown option ", quoted(*option), u".\n"}));
        return false;
    }

    // Serves both the command level and a transparent call; each sets arguments_ first. "ZOOM W
    // 0,0 10,10" yields "W", then the two corners, without a prompt.
    bool zoom() {
        const auto option = word(u"\nEnter an option [Extents/Window]: ");
        if (!option) {
            return false;
        }
        const std::u16string choice = asciiUpper(*option);
        if (choice == u"E" || choice == u"EXTENTS") {
            if (!zoomExtents(app_.editor())) {
                app_.print(u"\nZOOM: there is nothing to zoom to.\n");
                return false;
            }
            return true;
        }
        if (choice == u"W" || choice == u"WINDOW") {
            const auto first = point(u"\nSpecify first corner: ", nullptr);
            if (!first) {
                return false;
            }
            // The first corner is passed as the base point for the prompt.
            const auto second = point(u"\nSpecify opposite corner: ", &*first);
            if (!second) {
                return false;
            }
            if (!zoomWindow(app_.editor(), *first, *second)) {
                app_.print(u"\nZOOM: the window cannot be shown.\n");
                return false;
            }
            return true;
        }
        app_.print(concat({u"\nZOOM: unknown option ", quoted(*option), u".\n"}));
        return false;
    }

    ScriptRunner& runner_;
    Application& app_;
    // Must stay declared before source_ and dialogs_, which refer to it: members are built in this
    // order and destroyed in the reverse one.
    ed::ScriptSource script_;
    EchoingSource source_;
    platform::dialogs::ScriptedDialogs dialogs_;
    platform::dialogs::InstalledUserDialogs installedDialogs_;
    ed::InputSource* previousSource_;
    // What is left of the running host command's line. It is a view, so it holds only while that
    // line's text lives; command() and transparent() set it anew before a host command reads it.
    std::u16string_view arguments_;
};

bool ScriptRunner::run(std::u16string_view script) {
    // failures_ is not reset here, so the result compares it with its value at the start and
    // speaks for this script alone.
    const std::size_t before = failures_;
    // The Run is a temporary that ends with this statement, so the previous input source is back
    // before the result is worked out.
    Run(*this, script).all();
    return failures_ == before;
}

} // namespace ap
