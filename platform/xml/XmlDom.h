// A small XML DOM in the platform's manner: documents loaded from and saved to files, their
// nodes, elements and attributes, with status values instead of exceptions.
#pragma once

#include "platform/xml/XmlStatus.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xml {

// The node types, numbered as the platform's DOM numbers them (an element is 1).
enum class NodeType : int {
    none = 0, // a null node
    element = 1,
    attribute = 2,
    text = 3,
    cdataSection = 4,
    entityReference = 5,
    entity = 6,
    processingInstruction = 7,
    comment = 8,
    document = 9,
    documentType = 10,
    documentFragment = 11,
    notation = 12,
};

// Where and why a file did not read as XML; line and column count from 1 (0 when unknown).
struct ParseError {
    int line = 0;
    int column = 0;
    std::u16string reason;
};

class XmlDocument;
class XmlElement;

// A handle to a node of a document; copies name the same node, and a node lives as long as a
// handle to it or to its document does. A default-made handle is null: its queries answer
// empty values and its operations nullNode. Names are compared exactly (XML is case-sensitive).
class XmlNode {
public:
    XmlNode();
    ~XmlNode();
    XmlNode(const XmlNode&);
    XmlNode& operator=(const XmlNode&);
    XmlNode(XmlNode&&) noexcept;
    XmlNode& operator=(XmlNode&&) noexcept;

    bool isNull() const;
    NodeType nodeType() const;
    // The qualified name of an element ("PS", "p:item"); "#text", "#comment", "#document" ...
    // for the other kinds, as the DOM names them.
    std::u16string nodeName() const;
    // Empty for a node without a namespace.
    std::u16string namespaceURI() const;
    // The document the node belongs to; null for a document itself and for a null node.
    XmlDocument ownerDocument() const;
    XmlNode parentNode() const;
    // The direct children in document order: elements, text, comments, ...
    std::vector<XmlNode> childNodes() const;
    // The direct children that are elements, in document order.
    std::vector<XmlElement> childElements() const;

    // Appends child as the last child of this node, moving it from where it was. The child
    // must belong to this node's document (wrongDocument) and may not be a document, this
    // node or one of its ancestors, nor a second element of a document (hierarchyRequest).
    // Only documents and elements take children.
    XmlStatus appendChild(const XmlNode& child);

    // The same node as an element or a document; null when it is not one.
    XmlElement toElement() const;
    XmlDocument toDocument() const;

    // Whether both handles name the same node (two null handles are the same).
    friend bool operator==(const XmlNode& a, const XmlNode& b);

private:
    friend struct XmlAccess;
    struct Data;
    std::shared_ptr<Data> data_;
};

// An element with its attributes (names without namespaces).
class XmlElement : public XmlNode {
public:
    XmlElement() = default;

    // The attribute's value; none when the element has no such attribute.
    std::optional<std::u16string> getAttribute(std::u16string_view name) const;
    // Sets (or replaces) the attribute. invalidName for a name that is not an XML name,
    // invalidCharacter for a value that XML cannot carry (it could not be read back).
    XmlStatus setAttribute(std::u16string_view name, std::u16string_view value);
};

// A whole document. Files are read and written as XML text; a save never leaves a half-written
// file: it goes through platform::files::AtomicFile (a temporary file beside the target, renamed
// over it; links followed, special, hard-linked and read-only targets refused).
class XmlDocument : public XmlNode {
public:
    // A null handle; XmlDocument::create() makes a document.
    XmlDocument() = default;
    // A new, empty document.
    static XmlDocument create();

    // Replaces the content by the file's (UTF-8, or the encoding its declaration or byte-order
    // mark names). cannotOpen when the file cannot be read or is no regular file (a FIFO is
    // refused without waiting for a writer), notWellFormed when it is not a
    // well-formed document (error, when given, says where); the content is then unchanged.
    // Nodes of the old content stay valid but no longer belong to the document's tree.
    // Entities are not fetched from outside the file.
    XmlStatus load(std::u16string_view path, ParseError* error = nullptr);
    // Writes the document (see XmlWriter.h for the form). cannotWrite when the file or its
    // temporary cannot be written; a file already at path then stays as it was.
    XmlStatus save(std::u16string_view path) const;

    // The root element; null when the document has none yet.
    XmlElement documentElement() const;

    // A new node of this document, not yet in its tree. Only elements are made: type element,
    // name a qualified name when namespaceURI is given, otherwise an XML name (invalidName);
    // other types answer unsupportedNodeType. node is null on failure.
    XmlStatus createNode(NodeType type, std::u16string_view name, std::u16string_view namespaceURI,
                         XmlNode& node);
    // createNode for an element; null on failure.
    XmlElement createElement(std::u16string_view name, std::u16string_view namespaceURI = {});
};

} // namespace platform::xml
