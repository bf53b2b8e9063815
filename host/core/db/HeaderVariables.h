// db::HeaderVariables: the header variables of a drawing that the database does not interpret.
#pragma once

#include "host/core/db/DxfTag.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Variables by name ("$ACADVER", "$DWGCODEPAGE", ...), each with its groups as read, in the
// order they were first set. Names compare exactly. The database keeps the variables it
// interprets ($EXTMIN, $EXTMAX, $HANDSEED, $CLAYER, $TEXTSTYLE) in typed fields of its own;
// the DXF layer writes those from there.
class HeaderVariables {
public:
    struct Variable {
        std::u16string name;
        std::vector<DxfTag> values;
    };

    // The variable's groups, or null.
    const std::vector<DxfTag>* find(std::u16string_view name) const;
    // Replaces the variable's groups, or appends the variable.
    void set(std::u16string_view name, std::vector<DxfTag> values);
    bool remove(std::u16string_view name);
    const std::vector<Variable>& variables() const { return variables_; }

    // Host side: asked before set or remove changes anything (the database's undo journal).
    void setChangeNotice(std::function<void()> notice) { notice_ = std::move(notice); }
    // Host side: every variable replaced at once, without the notice (undo puts a state back).
    void restore(std::vector<Variable> variables) { variables_ = std::move(variables); }

private:
    void toBeChanged() const {
        if (notice_) {
            notice_();
        }
    }

    std::vector<Variable> variables_;
    std::function<void()> notice_;
};

} // namespace db
