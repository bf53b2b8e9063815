// The menu objects: each answers its members by dispatch identifier on the Qt menus behind it.
#include "host/gui/automation/MenuObjects.h"

#include "host/core/ap/Text.h"
#include "host/gui/automation/DispIds.h"

#include <QAction>
#include <initializer_list>
#include <optional>

namespace automation {
namespace {

using ap::concat;
using ap::decimal;
using ap::quoted;

// Answers dispatch calls on a tree of counted objects rooted at makeApplicationObject: the
// application leads to the menu bar and the menu groups, a group to its pop-up menus, and those to
// single menus and their new entries. An Invoke matches the identifier together with the kind,
// checks the arguments, then works on the Qt menus or hands out a further object. The objects
// share one MenuState and keep no menu alive; those standing for a single menu or action watch it
// through a QPointer. Failures travel back as an InvokeResult with a status and a sentence.
QString qt(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A label without its mnemonic marks: "&File" is "File", "&&" a literal '&'.
std::u16string withoutMnemonics(std::u16string_view label) {
    std::u16string text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // The mark is skipped and the character after it copied unexamined, so "A&&B" gives "A&B".
        // A '&' at the very end marks nothing and stays.
        if (label[i] == u'&' && i + 1 < label.size()) {
            ++i;
        }
        text += label[i];
    }
    return text;
}

// The articles belong to checkArguments' sentence, as in "argument 1 must be an integer, not a
// string".
std::u16string typeName(Variant::Type type) {
    switch (type) {
    case Variant::Type::empty:
        return u"nothing";
    case Variant::Type::int32:
        return u"an integer";
    case Variant::Type::string:
        return u"a string";
    case Variant::Type::boolean:
        return u"a boolean";
    case Variant::Type::dispatch:
        return u"an object";
    }
    return u"a value";
}

// The error when args are not of these types (and this many); none when they are.
std::optional<InvokeResult> checkArguments(std::u16string_view member,
                                           std::span<const Variant> args,
                                           std::initializer_list<Variant::Type> types) {
    // The count comes first because the loop below indexes args by the position in types.
    if (args.size() != types.size()) {
        return InvokeResult::failure(
            DispStatus::badParamCount,
            concat({member, u" takes ", decimal(static_cast<long long>(types.size())),
                    u" argument(s), not ", decimal(static_cast<long long>(args.size())), u"."}));
    }
    std::size_t index = 0;
    for (Variant::Type type : types) {
        // Types must match exactly, nothing is converted: a boolean where int32 is wanted fails.
        // The first mismatch ends the check, and its position is reported from 1.
        if (args[index].type() != type) {
            return InvokeResult::failure(
                DispStatus::typeMismatch,
                concat({member, u": argument ", decimal(static_cast<long long>(index + 1)),
                        u" must be ", typeName(type), u", not ", typeName(args[index].type()),
                        u"."}));
        }
        ++index;
    }
    // Callers rely on this result: once it is empty they dereference asInt32() and asString()
    // without a further test.
    return std::nullopt;
}

InvokeResult negativeIndex(std::u16string_view member, Adesk::Int32 index) {
    return InvokeResult::failure(
        DispStatus::invalidArgument,
        concat({member, u": the index ", decimal(index), u" is negative."}));
}

// The base of every object: the count of its references and of the live objects.
class Object : public Dispatch {
public:
    // The count goes through state_, since the parameter has been moved from by then.
    explicit Object(std::shared_ptr<MenuState> state) : state_(std::move(state)) {
        ++state_->liveObjects;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void AddRef() final { ++references_; }
    void Release() final {
        // The last Release destroys the object, so a caller must not touch it afterwards.
        if (--references_ == 0) {
            delete this;
        }
    }

protected:
    // Protected, so holders end an object through Release and not with delete. The body runs
    // before state_ is let go, so the count can still be reached when this object is the state's
    // last holder.
    virtual ~Object() { --state_->liveObjects; }

    // Also the answer for a known identifier asked with the wrong kind, such as Count called as a
    // method, because the Invoke functions compare both.
    static InvokeResult noMember(std::u16string_view object, DispId id, InvokeKind kind) {
        return InvokeResult::failure(DispStatus::memberNotFound,
                                     concat({u"The ", object, u" has no ",
                                             kind == InvokeKind::method ? u"method" : u"property",
                                             u" with the identifier ", decimal(id), u"."}));
    }

    template <class T, class... Args>
    Variant make(Args&&... args) const {
        // The new object gets this object's state_, which keeps the whole tree on one MenuState.
        // Its first reference passes to the DispatchRef, so no AddRef is needed here.
        return Variant(DispatchRef::adopt(new T(state_, std::forward<Args>(args)...)));
    }

    std::shared_ptr<MenuState> state_;

private:
    // Starts at 1 for the creator: one Release with no AddRef before it deletes the object. The
    // count is a plain int, so references have to be taken and dropped on one thread.
    int references_ = 1;
};

class MenuItemObject : public Object {
public:
    MenuItemObject(std::shared_ptr<MenuState> state, QAction* action)
        : Object(std::move(state)), action_(action) {}

    // Kind and identifier serve only to word the refusal; the arguments are not looked at.
    InvokeResult Invoke(DispId id, InvokeKind kind, std::span<const Variant>) override {
        return noMember(u"menu item", id, kind);
    }

private:
    QPointer<QAction> action_;
};

class PopupMenuObject : public Object {
public:
    PopupMenuObject(std::shared_ptr<MenuState> state, QMenu* menu)
        : Object(std::move(state)), menu_(menu) {}

    InvokeResult Invoke(DispId id, InvokeKind kind, std::span<const Variant> args) override {
        // Tested ahead of the identifier because the members below use menu_. Once the menu is
        // destroyed, even an unknown identifier is answered objectGone.
        if (!menu_) {
            return InvokeResult::failure(DispStatus::objectGone,
                                         u"The pop-up menu no longer exists.");
        }
        using Type = Variant::Type;
        if (id == dispid::kCount && kind == InvokeKind::propertyGet) {
            if (auto error = checkArguments(u"Count", args, {})) {
                return *error;
            }
            return Variant(static_cast<Adesk::Int32>(menu_->actions().size()));
        }
        if (id == dispid::kAddSeparator && kind == InvokeKind::method) {
            if (auto error = checkArguments(u"AddSeparator", args, {Type::int32})) {
                return *error;
            }
            // The menu is the parent and deletes the separator with itself. Until then insert()
            // decides: it places the action or, for a bad index, deletes it.
            auto* separator = new QAction(menu_);
            separator->setSeparator(true);
            return insert(u"AddSeparator", *args[0].asInt32(), separator);
        }
        if (id == dispid::kAddMenuItem && kind == InvokeKind::method) {
            if (auto error = checkArguments(u"AddMenuItem", args,
                                            {Type::int32, Type::string, Type::string})) {
                return *error;
            }
            return insert(u"AddMenuItem", *args[0].asInt32(),
                          item(*args[1].asString(), *args[2].asString()));
        }
        if (id == dispid::kOnMenuBar && kind == InvokeKind::propertyGet) {
            if (auto error = checkArguments(u"OnMenuBar", args, {})) {
                return *error;
            }
            return Variant(onMenuBar());
        }
        if (id == dispid::kInsertInMenuBar && kind == InvokeKind::method) {
            if (auto error = checkArguments(u"InsertInMenuBar", args, {Type::int32})) {
                return *error;
            }
            return insertInMenuBar(*args[0].asInt32());
        }
        return noMember(u"pop-up menu", id, kind);
    }

private:
    // An item that runs its macro, as long as the application is there to run it.
    QAction* item(const std::u16string& label, const std::u16string& macro) {
        auto* action = new QAction(qt(label), menu_);
        action->setData(qt(macro));
        // A weak reference, so that an entry left in a menu does not keep the state alive. When
        // the state is gone, triggering the entry does nothing.
        std::weak_ptr<MenuState> weak = state_;
        // The macro is copied into the handler, which therefore does not depend on the caller's
        // arguments. With the action as context, the connection ends when the action is destroyed.
        QObject::connect(action, &QAction::triggered, action, [weak, macro] {
            const std::shared_ptr<MenuState> state = weak.lock();
            // The locked pointer keeps the state alive while the macro runs, even if the macro
            // makes the last holder let go. Calling an empty std::function would throw, hence the
            // second test.
            if (state && state->runMacro) {
                state->runMacro(macro);
            }
        });
        return action;
    }

    InvokeResult insert(std::u16string_view member, Adesk::Int32 index, QAction* action) {
        if (index < 0) {
            // The action was created before the index was checked; without the delete it would
            // linger as an unplaced child of the menu.
            delete action;
            return negativeIndex(member, index);
        }
        const QList<QAction*> actions = menu_->actions();
        // A null position makes Qt append. With three entries, index 1 inserts before the second
        // one, while 3 or 7 adds at the end.
        menu_->insertAction(index < actions.size() ? actions[index] : nullptr, action);
        return make<MenuItemObject>(action);
    }

    bool onMenuBar() const {
        // A menu sits on a bar through its menuAction(), so that action is looked for, not the
        // title.
        return state_->menuBar && state_->menuBar->actions().contains(menu_->menuAction());
    }

    InvokeResult insertInMenuBar(Adesk::Int32 index) {
        if (!state_->menuBar) {
            return InvokeResult::failure(DispStatus::objectGone, u"The menu bar no longer exists.");
        }
        if (index < 0) {
            return negativeIndex(u"InsertInMenuBar", index);
        }
        // Refused rather than treated as a move to the new index.
        if (onMenuBar()) {
            return InvokeResult::failure(
                DispStatus::failed,
                concat({u"The pop-up menu ", quoted(menu_->title().toStdU16String()),
                        u" is on the menu bar already."}));
        }
        // The index counts menus, not actions. On a bar holding File, a plain action and Edit,
        // index 1 means Edit, although Edit is the third action.
        const std::vector<QMenu*> bar = state_->barMenus();
        QAction* before =
            static_cast<std::size_t>(index) < bar.size() ? bar[index]->menuAction() : nullptr;
        // The bar takes in only the menu's action; who owns the menu does not change. With before
        // null the menu goes to the end.
        state_->menuBar->insertMenu(before, menu_);
        return Variant();
    }

    QPointer<QMenu> menu_;
};

class PopupMenusObject : public Object {
public:
    using Object::Object;

    InvokeResult Invoke(DispId id, InvokeKind kind, std::span<const Variant> args) override {
        if (id == dispid::kItem && kind == InvokeKind::method) {
            return itemOf(args);
        }
        if (id == dispid::kAdd && kind == InvokeKind::method) {
            if (auto error = checkArguments(u"Add", args, {Variant::Type::string})) {
                return *error;
            }
            if (!state_->menuBar) {
                return InvokeResult::failure(DispStatus::objectGone,
                                             u"The menu bar no longer exists.");
            }
            // The menu bar owns it, on the bar or off it.
            auto* menu = new QMenu(qt(*args[0].asString()), state_->menuBar);
            // Called for its effect: menus the main window put on the bar meanwhile become known
            // first. If A and B are still unknown when C is added, the order is A, B, C; without
            // this call C would precede them and shift their indexes.
            state_->groupMenus();
            state_->known.emplace_back(menu);
            return make<PopupMenuObject>(menu);
        }
        if (id == dispid::kCount && kind == InvokeKind::propertyGet) {
            if (auto error = checkArguments(u"Count", args, {})) {
                return *error;
            }
            return Variant(static_cast<Adesk::Int32>(state_->groupMenus().size()));
        }
        return noMember(u"pop-up menus", id, kind);
    }

private:
    InvokeResult itemOf(std::span<const Variant> args) {
        if (args.size() != 1) {
            // Called for its message alone: with a count other than 1 it is certain to fail, so
            // the dereference has a value.
            return *checkArguments(u"Item", args, {Variant::Type::int32});
        }
        // One list serves the whole lookup. It is taken anew on each call, so after a menu is
        // destroyed the same index can name a different one.
        const std::vector<QMenu*> menus = state_->groupMenus();
        if (const std::optional<Adesk::Int32> index = args[0].asInt32()) {
            if (*index < 0) {
                return negativeIndex(u"Item", *index);
            }
            // The cast is sound only because negative values were turned away above; -1 would
            // become a huge number. With two menus, 0 and 1 pass and 2 is a bad index.
            if (static_cast<std::size_t>(*index) >= menus.size()) {
                return InvokeResult::failure(
                    DispStatus::badIndex,
                    concat({u"Item: the menu group has no pop-up menu ", decimal(*index), u"."}));
            }
            return make<PopupMenuObject>(menus[*index]);
        }
        const std::u16string* name = args[0].asString();
        if (name == nullptr) {
            return InvokeResult::failure(DispStatus::typeMismatch,
                                         u"Item: the index must be an integer or a name.");
        }
        for (QMenu* menu : menus) {
            const std::u16string title = menu->title().toStdU16String();
            // A menu titled "&File" answers to "&file" as well as "file". If two titles match, the
            // earlier in the group's order is taken.
            if (ap::sameIgnoringAsciiCase(title, *name) ||
                ap::sameIgnoringAsciiCase(withoutMnemonics(title), *name)) {
                return make<PopupMenuObject>(menu);
            }
        }
        return InvokeResult::failure(
            DispStatus::badIndex,
            concat({u"Item: the menu group has no pop-up menu named ", quoted(*name), u"."}));
    }
};

class MenuGroupObject : public Object {
public:
    using Object::Object;

    InvokeResult Invoke(DispId id, InvokeKind kind, std::span<const Variant> args) override {
        if (id == dispid::kMenus && kind == InvokeKind::propertyGet) {
            if (auto error = checkArguments(u"Menus", args, {})) {
                return *error;
            }
            return make<PopupMenusObject>();
        }
        return noMember(u"menu group", id, kind);
    }
};

class MenuGroupsObject : public Object {
public:
    using Object::Object;

    static constexpr std::u16string_view kGroupName = u"ACAD";

    InvokeResult Invoke(DispId id, InvokeKind kind, std::span<const Variant> args) override {
        if (id == dispid::kItem && kind == InvokeKind::method) {
            if (args.size() != 1) {
                return *checkArguments(u"Item", args, {Variant::Type::int32});
            }
            const std::optional<Adesk::Int32> index = args[0].asInt32();
            const std::u16string* name = args[0].asString();
            if (!index && name == nullptr) {
                return InvokeResult::failure(DispStatus::typeMismatch,
                                             u"Item: the index must be an integer or a name.");
            }
            // Item(0) and Item("acad") lead to the same group. Its object stores no index, as
            // there is no second group to tell it from.
            if ((index && *index == 0) || (name && ap::sameIgnoringAsciiCase(*name, kGroupName))) {
                return make<MenuGroupObject>();
            }
            if (index && *index < 0) {
                return negativeIndex(u"Item", *index);
            }
            // Left for an index from 1 up, or for a different name; negative indexes were answered
            // just above.
            return InvokeResult::failure(DispStatus::badIndex,
                                         u"Item: the host has one menu group, \"ACAD\" (index 0).");
        }
        if (id == dispid::kCount && kind == InvokeKind::propertyGet) {
            if (auto error = checkArguments(u"Count", args, {})) {
                return *error;
            }
            return Variant(Adesk::Int32{1});
        }
        return noMember(u"menu groups", id, kind);
    }
};

class MenuBarObject : public Object {
public:
    using Object::Object;

    InvokeResult Invoke(DispId id, InvokeKind kind, std::span<const Variant> args) override {
        if (id == dispid::kCount && kind == InvokeKind::propertyGet) {
            if (auto error = checkArguments(u"Count", args, {})) {
                return *error;
            }
            // barMenus() gives an empty list when the bar is gone, so without this test Count
            // would answer 0 as for an empty bar.
            if (!state_->menuBar) {
                return InvokeResult::failure(DispStatus::objectGone,
                                             u"The menu bar no longer exists.");
            }
            return Variant(static_cast<Adesk::Int32>(state_->barMenus().size()));
        }
        return noMember(u"menu bar", id, kind);
    }
};

class ApplicationObject : public Object {
public:
    using Object::Object;

    InvokeResult Invoke(DispId id, InvokeKind kind, std::span<const Variant> args) override {
        if (id == dispid::kMenuBar && kind == InvokeKind::propertyGet) {
            if (auto error = checkArguments(u"MenuBar", args, {})) {
                return *error;
            }
            // Made without asking whether the bar still exists; that shows when Count is read. Two
            // reads of the property give two separate objects on the same state.
            return make<MenuBarObject>();
        }
        if (id == dispid::kMenuGroups && kind == InvokeKind::propertyGet) {
            if (auto error = checkArguments(u"MenuGroups", args, {})) {
                return *error;
            }
            return make<MenuGroupsObject>();
        }
        return noMember(u"application", id, kind);
    }
};

} // namespace

// The root is the one object not created through make(), as it has no parent to take the state
// from. The caller's DispatchRef holds its first reference.
DispatchRef makeApplicationObject(std::shared_ptr<MenuState> state) {
    return DispatchRef::adopt(new ApplicationObject(std::move(state)));
}

} // namespace automation
