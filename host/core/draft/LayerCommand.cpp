// LAYER in its command-line form: list, make, set, new, on, off, colour, freeze and thaw.
#include "host/core/ap/Text.h"
#include "host/core/db/Database.h"
#include "host/core/db/LayerTable.h"
#include "host/core/db/LinetypeTable.h"
#include "host/core/db/Open.h"
#include "host/core/draft/Commands.h"
#include "host/core/draft/Drafting.h"
#include "host/core/draft/LayerNames.h"
#include "host/core/ed/Aced.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace draft {
namespace {

// What an option did: it finished (with or without changes) or the user pressed Escape.
enum class Outcome { done, cancelled };

// Serves linetypes as well as layers, since both are symbol table records. An id that leads to no
// such record gives an empty name.
std::u16string nameOf(AcDbObjectId layer) {
    const auto* record = AcDbSymbolTableRecord::cast(AcDbDatabase::peek(layer));
    return record != nullptr ? record->name() : std::u16string();
}

// A string answer (names may hold blanks); none on Escape.
std::optional<std::u16string> askText(std::u16string_view prompt) {
    std::u16string typed;
    // The 1 makes blanks part of the answer, so only Enter ends it. Enter alone gives an empty
    // string, which callers must keep apart from none: empty means the default or nothing to do,
    // none cancels the whole command.
    if (acedGetString(1, prompt, typed) != RTNORM) {
        return std::nullopt;
    }
    return std::u16string(ap::trimmed(typed));
}

// One public method for each option of the command. Each asks its own questions and reports an
// Outcome; since cancelled makes layerCommand take back everything, a refused or unknown name must
// be reported as done. The database is held by reference and has to outlive the object.
class LayerOptions {
public:
    explicit LayerOptions(AcDbDatabase& database) : database_(database) {}

    Outcome list() {
        const std::optional<std::u16string> typed = askText(u"\nEnter layer name(s) to list <*>: ");
        if (!typed) {
            return Outcome::cancelled;
        }
        // Enter stands for "*", which matches every layer. The string made here lives until the
        // call ends, long enough for the view that matching() takes.
        const std::vector<AcDbObjectId> layers = matching(typed->empty() ? u"*" : *typed);
        print(u"\nLayer name: state, color, linetype\n");
        for (const AcDbObjectId id : layers) {
            AcDbLayerTableRecord* layer = nullptr;
            // A layer that cannot be opened is left out, and the listing goes on with the next
            // one.
            if (acdbOpenObject(layer, id, AcDb::kForRead) != Acad::eOk) {
                continue;
            }
            // The current layer is recognised by its id, so the mark does not depend on how its
            // name is written.
            print(ap::concat({ap::quoted(layer->name()), u": ", layer->isOff() ? u"Off" : u"On",
                              u", ", layer->isFrozen() ? u"Frozen" : u"Thawed", u", ",
                              colorName(layer->color().colorIndex()), u", ",
                              nameOf(layer->linetypeObjectId()),
                              id == database_.clayer() ? u" (current)\n" : u"\n"}));
            layer->close();
        }
        if (layers.empty()) {
            print(u"No matching layer names found.\n");
        }
        return Outcome::done;
    }

    // Adds the layer only when the name is not there yet; an existing layer becomes current with
    // its properties unchanged. If add() refuses the name it has already said why, and
    // makeCurrent() then ignores the null id.
    Outcome make() {
        const std::optional<std::u16string> name = askText(ap::concat(
            {u"\nEnter name for new layer (becomes the current layer) <", current(), u">: "}));
        if (!name) {
            return Outcome::cancelled;
        }
        if (name->empty()) {
            return Outcome::done;
        }
        AcDbObjectId layer = find(*name);
        if (layer.isNull()) {
            layer = add(*name);
        }
        makeCurrent(layer, *name);
        return Outcome::done;
    }

    // Unlike make(), an unknown name is reported and no layer is created. The name is taken
    // literally, without wildcards.
    Outcome set() {
        const std::optional<std::u16string> name = askText(u"\nEnter layer name to make current: ");
        if (!name) {
            return Outcome::cancelled;
        }
        if (name->empty()) {
            return Outcome::done;
        }
        const AcDbObjectId layer = find(*name);
        if (layer.isNull()) {
            print(ap::concat({u"\nCannot find layer ", ap::quoted(*name), u".\n"}));
            return Outcome::done;
        }
        makeCurrent(layer, *name);
        return Outcome::done;
    }

    // Creates layers without touching the current one. Each name is looked up just before it is
    // added, so in "A,B,A" the second A finds the layer made by the first and is reported as
    // existing.
    Outcome newLayers() {
        const std::optional<std::u16string> typed =
            askText(u"\nEnter name list for new layer(s): ");
        if (!typed) {
            return Outcome::cancelled;
        }
        for (const std::u16string& name : nameList(*typed)) {
            if (!find(name).isNull()) {
                print(ap::concat({u"\nLayer ", ap::quoted(name), u" already exists.\n"}));
            } else {
                add(name);
            }
        }
        return Outcome::done;
    }

    Outcome turnOn() {
        return change(u"\nEnter name list of layer(s) to turn On: ",
                      [](AcDbLayerTableRecord& layer) { layer.setIsOff(false); });
    }

    // Goes through the layers itself instead of using change(), because the current layer needs a
    // confirmation of its own. Other layers are turned off without a question.
    Outcome turnOff() {
        const std::optional<std::u16string> typed =
            askText(u"\nEnter name list of layer(s) to turn off: ");
        if (!typed) {
            return Outcome::cancelled;
        }
        for (const AcDbObjectId id : matchingOrSay(*typed)) {
            if (id == database_.clayer()) {
                // The keyword list applies to the next request only, so it is set for each
                // question. Enter leaves the answer empty, which is not "Yes" and so keeps the
                // layer on, as the <N> in the prompt promises.
                acedInitGet(0, u"Yes No");
                std::u16string answer;
                const int result =
                    acedGetKword(ap::concat({u"\nReally want layer ", ap::quoted(nameOf(id)),
                                             u" (the CURRENT layer) off? <N>: "}),
                                 answer);
                // Escape here abandons the whole command, including layers this loop has already
                // turned off: layerCommand takes them back on cancelled.
                if (result == RTCAN) {
                    return Outcome::cancelled;
                }
                if (answer != u"Yes") {
                    continue;
                }
            }
            write(id, [](AcDbLayerTableRecord& layer) { layer.setIsOff(true); });
        }
        return Outcome::done;
    }

    // Asks for the colour first and repeats until it is understood, then for the layers. Enter at
    // the colour question leaves the option with nothing changed.
    Outcome color() {
        std::optional<int> index;
        while (!index) {
            const std::optional<std::u16string> typed =
                askText(u"\nEnter color name or number (1-255): ");
            if (!typed) {
                return Outcome::cancelled;
            }
            if (typed->empty()) {
                return Outcome::done;
            }
            index = colorIndexOf(*typed);
            if (!index) {
                print(u"\nRequires a color name or a number from 1 to 255.\n");
            }
        }
        // The second prompt shows the colour as colorName() writes it, not as the user typed it.
        const std::u16string named = colorName(*index);
        // The final true makes Enter colour the current layer, whose name stands in the angle
        // brackets. The other options built on change() do nothing on Enter.
        return change(
            ap::concat(
                {u"\nEnter name list of layer(s) for color ", named, u" <", current(), u">: "}),
            [index](AcDbLayerTableRecord& layer) {
                AcCmColor color;
                color.setColorIndex(static_cast<Adesk::UInt16>(*index));
                layer.setColor(color);
            },
            true);
    }

    // Refuses the current layer, while makeCurrent() refuses a frozen one. Both checks are needed
    // to keep this command from ending with a current layer that is frozen.
    Outcome freeze() {
        const std::optional<std::u16string> typed =
            askText(u"\nEnter name list of layer(s) to freeze: ");
        if (!typed) {
            return Outcome::cancelled;
        }
        for (const AcDbObjectId id : matchingOrSay(*typed)) {
            if (id == database_.clayer()) {
                print(ap::concat({u"\nCannot freeze layer ", ap::quoted(nameOf(id)),
                                  u".  It is the CURRENT layer.\n"}));
                // Only this layer is passed over; the others matched by the list are still frozen.
                continue;
            }
            write(id, [](AcDbLayerTableRecord& layer) { layer.setIsFrozen(true); });
        }
        return Outcome::done;
    }

    // Thawing cannot break the rule about the current layer, so the plain change() is enough here.
    Outcome thaw() {
        return change(u"\nEnter name list of layer(s) to thaw: ",
                      [](AcDbLayerTableRecord& layer) { layer.setIsFrozen(false); });
    }

    // Read from the database at each call, so prompts follow a layer made current earlier in the
    // same command.
    std::u16string current() const { return nameOf(database_.clayer()); }

private:
    // A null id means there is no such layer; make(), set() and newLayers() decide by it whether
    // to add, report or go on.
    AcDbObjectId find(std::u16string_view name) const {
        const auto* table = AcDbSymbolTable::cast(AcDbDatabase::peek(database_.layerTableId()));
        return table != nullptr ? table->find(name, false) : AcDbObjectId();
    }

    // The layers whose names match one of the list's patterns, in table order.
    std::vector<AcDbObjectId> matching(std::u16string_view typed) const {
        const std::vector<std::u16string> patterns = nameList(typed);
        std::vector<AcDbObjectId> layers;
        const auto* table = AcDbSymbolTable::cast(AcDbDatabase::peek(database_.layerTableId()));
        for (const AcDbObjectId id : table->recordIds()) {
            // The table's ids can include erased records, which must not be listed or changed.
            if (id.isErased()) {
                continue;
            }
            const std::u16string name = nameOf(id);
            for (const std::u16string& pattern : patterns) {
                if (matchesWildcard(name, pattern)) {
                    layers.push_back(id);
                    // One match is enough. With "W*,*" a layer WALL fits both patterns but is
                    // taken once; otherwise turnOff() could ask about the current layer twice.
                    break;
                }
            }
        }
        return layers;
    }

    // For the options that change layers. list() calls matching() directly, because it prints its
    // own message below the heading.
    std::vector<AcDbObjectId> matchingOrSay(std::u16string_view typed) const {
        std::vector<AcDbObjectId> layers = matching(typed);
        if (layers.empty()) {
            print(u"\nNo matching layer names found.\n");
        }
        return layers;
    }

    // Asks for a list of layers and changes each; Enter means the current layer when
    // enterIsCurrent, else nothing.
    Outcome change(std::u16string_view prompt,
                   const std::function<void(AcDbLayerTableRecord&)>& apply,
                   bool enterIsCurrent = false) {
        const std::optional<std::u16string> typed = askText(prompt);
        if (!typed) {
            return Outcome::cancelled;
        }
        // Empty input is settled before any matching, as an empty list has no patterns and would
        // only bring the message that nothing matched.
        if (typed->empty()) {
            if (enterIsCurrent) {
                write(database_.clayer(), apply);
            }
            return Outcome::done;
        }
        for (const AcDbObjectId id : matchingOrSay(*typed)) {
            write(id, apply);
        }
        return Outcome::done;
    }

    // Opens, changes and closes one layer at a time. The close matters beyond this command: undo
    // refuses to run while an object of the drawing is open. A layer that cannot be opened for
    // writing stays as it is, without a message.
    static void write(AcDbObjectId id, const std::function<void(AcDbLayerTableRecord&)>& apply) {
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, id, AcDb::kForWrite) == Acad::eOk) {
            apply(*layer);
            layer->close();
        }
    }

    // A new layer (colour 7, Continuous); the null id, after saying why, when it cannot be made.
    AcDbObjectId add(std::u16string_view name) {
        // Checked before the table is opened, so a bad name costs no write access. This also stops
        // wildcards: "W*" typed for a new layer is refused, not expanded.
        if (!isValidLayerName(name)) {
            print(ap::concat({u"\nInvalid layer name ", ap::quoted(name), u".\n"}));
            return {};
        }
        AcDbLayerTable* table = nullptr;
        if (database_.getSymbolTable(table, AcDb::kForWrite) != Acad::eOk) {
            return {};
        }
        // The record belongs to this function until the table accepts it. After a successful add
        // it is only closed; after a failed one it has no owner and must be deleted here.
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(name);
        layer->setLinetypeObjectId(database_.continuousLinetype());
        AcDbObjectId id;
        if (table->add(id, layer) == Acad::eOk) {
            layer->close();
        } else {
            delete layer;
        }
        // Reached on both paths, so the table does not stay open for writing when the add fails.
        table->close();
        return id;
    }

    // A null id comes from make() when add() failed. Nothing is printed for it here.
    void makeCurrent(AcDbObjectId layer, std::u16string_view name) {
        if (layer.isNull()) {
            return;
        }
        AcDbLayerTableRecord* record = nullptr;
        bool frozen = false;
        // The state is copied out and the record closed before anything is decided, so the early
        // return below leaves no object open.
        if (acdbOpenObject(record, layer, AcDb::kForRead) == Acad::eOk) {
            frozen = record->isFrozen();
            record->close();
        }
        if (frozen) {
            print(ap::concat(
                {u"\nCannot make layer ", ap::quoted(name), u" current: it is frozen.\n"}));
            return;
        }
        database_.setClayer(layer);
    }

    AcDbDatabase& database_;
};

} // namespace

// Runs options until the user presses Enter, which keeps all changes. Escape, at this prompt or
// inside an option, takes back everything since the command began, including options that had
// already finished.
void layerCommand() {
    AcDbDatabase* database = currentDatabase(u"LAYER");
    if (database == nullptr) {
        return;
    }
    // Created before the first option so that takeAllBack() covers every change made in the loop.
    CommandChanges changes(*database);
    LayerOptions options(*database);
    print(ap::concat({u"\nCurrent layer:  ", ap::quoted(options.current()), u"\n"}));
    for (;;) {
        // Set again on each turn, since it holds for one request. Capitals are the letters that
        // must be typed: M is enough for Make, but ON and OFF need the whole word, as O alone
        // would fit both.
        acedInitGet(0, u"? Make Set New ON OFF Color Freeze Thaw");
        std::u16string option;
        const int result =
            acedGetKword(u"\nEnter an option [?/Make/Set/New/ON/OFF/Color/Freeze/Thaw]: ", option);
        if (result == RTNONE) {
            return;
        }
        // Starts as cancelled so that Escape, or any other result besides a keyword and Enter,
        // falls through to taking the changes back.
        Outcome outcome = Outcome::cancelled;
        if (result == RTNORM) {
            // The keyword arrives as spelled in the list above, however it was shortened: "m" is
            // compared here as "Make". A new option needs the same spelling in both places.
            if (option == u"?") {
                outcome = options.list();
            } else if (option == u"Make") {
                outcome = options.make();
            } else if (option == u"Set") {
                outcome = options.set();
            } else if (option == u"New") {
                outcome = options.newLayers();
            } else if (option == u"ON") {
                outcome = options.turnOn();
            } else if (option == u"OFF") {
                outcome = options.turnOff();
            } else if (option == u"Color") {
                outcome = options.color();
            } else if (option == u"Freeze") {
                outcome = options.freeze();
            } else if (option == u"Thaw") {
                outcome = options.thaw();
            }
        }
        if (outcome == Outcome::cancelled) {
            changes.takeAllBack();
            return;
        }
        // Shows the result of each option before the next prompt, not just at the end of the
        // command.
        showChanges();
    }
}

} // namespace draft
