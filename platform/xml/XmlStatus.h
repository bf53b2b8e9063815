// Status values of the XML stand-in's operations.
#pragma once

#include <string_view>

namespace platform::xml {

enum class XmlStatus {
    ok,
    nullNode,            // an operation on (or with) a null node
    cannotOpen,          // the file could not be read
    notWellFormed,       // the file is not a well-formed XML document (see parseError)
    cannotWrite,         // the file could not be written; an old file stays as it was
    invalidName,         // not an XML name (or not a qualified name with a namespace)
    invalidCharacter,    // a text holds a character that XML cannot carry
    unsupportedNodeType, // createNode for a type other than an element
    wrongDocument,       // the child belongs to another document
    hierarchyRequest,    // the child may not go there (a document, an ancestor, a second root)
};

// The status's name ("ok", "notWellFormed", ...), for messages and test output.
std::u16string_view statusName(XmlStatus status);

} // namespace platform::xml
