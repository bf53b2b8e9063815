// Dialog templates: a dialog resource as data (caption, size and font, and each control's kind,
// identifier, text, style and rectangle in dialog units), from which the dialogs are built.
#pragma once

#include <span>
#include <string_view>

namespace installer {

// The identifier of controls that no code refers to (labels, frames).
inline constexpr int IDC_STATIC = -1;

enum class ControlKind {
    Static,     // a text
    GroupBox,   // a frame with a title
    ComboBox,   // a drop-down list
    PushButton, // a button
    Icon,       // an icon resource, at its own size
    Browser,    // the web-browser area
};

// Style bits of a control, where the kind alone does not say enough. Qt's widgets paint no
// background of their own and scroll a long list by themselves; a sorted list is the dialog's to
// keep, as Qt's combo box has no such mode.
enum ControlStyle : unsigned {
    kPlain = 0,
    kDisabled = 1u << 0, // shown greyed, takes no input
    kDefault = 1u << 1,  // the button that Enter presses
    kEditable = 1u << 2, // a combo box with an edit field
};

struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    int id = IDC_STATIC;
    std::u16string_view text; // for an icon: empty (the icon is the resource named by id)
    int x = 0;                // left, top, width and height in dialog units
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned style = kPlain;
};

struct DialogTemplate {
    int id = 0;
    std::u16string_view caption;
    int cx = 0; // the client area, in dialog units
    int cy = 0;
    std::u16string_view fontFace;
    int fontPoints = 0;
    std::span<const ControlTemplate> controls;
};

} // namespace installer
