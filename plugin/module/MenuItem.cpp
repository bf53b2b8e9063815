// The menu installation, call for call through the automation objects.
#include "plugin/module/MenuItem.h"

#include "host/api/automation.h"
#include "platform/dialogs/UserDialogs.h"
#include "platform/product/HomePage.h"
#include "plugin/resources/StringTable.h"

namespace {

using automation::DispatchDriver;
using automation::InvokeKind;
using automation::InvokeResult;
using automation::Variant;
namespace dispid = automation::dispid;

// True when the call failed; its error has been shown then.
bool failed(const InvokeResult& result) {
    if (result.ok()) {
        return false;
    }
    platform::dialogs::messageBox(result.error()->description, kMessageCaption,
                                  platform::dialogs::MessageIcon::Error);
    return true;
}

// The object a property or method returned; a result without one fails as a wrong type.
bool objectOf(const InvokeResult& result, DispatchDriver& holder) {
    if (failed(result)) {
        return false;
    }
    holder.AttachDispatch(result.value().asDispatch());
    if (holder.dispatch() == nullptr) {
        return !failed(InvokeResult::failure(automation::DispStatus::typeMismatch,
                                             u"The member returned no object."));
    }
    return true;
}

bool countOf(const InvokeResult& result, Adesk::Int32& count) {
    if (failed(result)) {
        return false;
    }
    const std::optional<Adesk::Int32> value = result.value().asInt32();
    if (!value) {
        return !failed(InvokeResult::failure(automation::DispStatus::typeMismatch,
                                             u"The count is not a number."));
    }
    count = *value;
    return true;
}

} // namespace

void InstallMenuItem(std::u16string_view label, std::u16string_view macro) {
    automation::WinApp* winApp = acedGetAcadWinApp();
    if (winApp == nullptr) {
        return;
    }
    const Variant menuName{std::u16string(kMakerMenuName)};
    const Variant labelText{std::u16string(label)};
    const Variant macroText{std::u16string(macro)};
    DispatchDriver app(winApp->GetIDispatch(true));
    DispatchDriver menuBar;
    if (!objectOf(app.InvokeHelper(dispid::kMenuBar, InvokeKind::propertyGet), menuBar)) {
        return;
    }
    Adesk::Int32 menusOnBar = 0;
    if (!countOf(menuBar.InvokeHelper(dispid::kCount, InvokeKind::propertyGet), menusOnBar)) {
        return;
    }
    DispatchDriver groups;
    DispatchDriver group;
    DispatchDriver menus;
    if (!objectOf(app.InvokeHelper(dispid::kMenuGroups, InvokeKind::propertyGet), groups) ||
        !objectOf(
            groups.InvokeHelper(dispid::kItem, InvokeKind::method, {Variant(Adesk::Int32{0})}),
            group) ||
        !objectOf(group.InvokeHelper(dispid::kMenus, InvokeKind::propertyGet), menus)) {
        return;
    }
    // An error of this one call means that there is no such menu yet.
    const InvokeResult found = menus.InvokeHelper(dispid::kItem, InvokeKind::method, {menuName});
    DispatchDriver menu;
    if (found.ok() && found.value().asDispatch()) {
        menu.AttachDispatch(found.value().asDispatch());
        Adesk::Int32 entries = 0;
        if (!countOf(menu.InvokeHelper(dispid::kCount, InvokeKind::propertyGet), entries) ||
            failed(
                menu.InvokeHelper(dispid::kAddSeparator, InvokeKind::method, {Variant(entries)}))) {
            return;
        }
        failed(menu.InvokeHelper(dispid::kAddMenuItem, InvokeKind::method,
                                 {Variant(entries + 1), labelText, macroText}));
        return;
    }
    if (!objectOf(menus.InvokeHelper(dispid::kAdd, InvokeKind::method, {menuName}), menu) ||
        failed(menu.InvokeHelper(dispid::kAddMenuItem, InvokeKind::method,
                                 {Variant(Adesk::Int32{0}), labelText, macroText}))) {
        return;
    }
    const InvokeResult onMenuBar = menu.InvokeHelper(dispid::kOnMenuBar, InvokeKind::propertyGet);
    if (failed(onMenuBar)) {
        return;
    }
    if (!onMenuBar.value().asBool().value_or(false)) {
        failed(
            menu.InvokeHelper(dispid::kInsertInMenuBar, InvokeKind::method, {Variant(menusOnBar)}));
    }
}

std::u16string HomePageMacro() {
    // A blank or a ';' ends an input of a macro: left in the address (which the environment may
    // set), they would make the rest of it further commands. They, and control characters, are
    // percent-encoded, as an address may carry them.
    std::u16string macro(kBrowserMacroCommand);
    for (const char16_t c : platform::product::homePageUrl()) {
        if (c == u' ' || c == u';' || c < 0x20 || c == 0x7F) {
            constexpr char16_t kHex[] = u"0123456789ABCDEF";
            macro += u'%';
            macro += kHex[(c >> 4) & 0xF];
            macro += kHex[c & 0xF];
        } else {
            macro += c;
        }
    }
    macro += u' ';
    return macro;
}
