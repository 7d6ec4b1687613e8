// The persistent base class: objects that can copy their state from another object of their class.
#pragma once

#include <string>

namespace vx {

class TPersistent {
public:
    virtual ~TPersistent() = default;

    // Copies Source's state into this object. The base version accepts nothing and raises
    // EAssignError "Cannot assign a <source class> to a <this class>"; a nil Source reads "nil".
    virtual void Assign(const TPersistent* Source);

    // The class name as the component framework spells it ("TVXHTMLGrid", "TTable", ...).
    virtual std::string ClassName() const { return "TPersistent"; }
};

}  // namespace vx
