// The DOM on QtXml: handles over QDomNode, checks the DOM standard asks for and QtXml leaves
// out (names, characters, the tree's shape), files read whole and saved through the platform's
// atomic writer.
#include "platform/xml/XmlDom.h"

#include "platform/codepage/Unicode.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"
#include "platform/xml/XmlName.h"
#include "platform/xml/XmlWriter.h"

#include <QDomDocument>
#include <QString>

namespace platform::xml {

// Gives the program a DOM whose handles each hold a reference to a QtXml node, so copies of a
// handle act on one shared node. Calls unwrap the handle, work on the QtXml node and wrap what
// they return; an empty handle unwraps to a null node, which QtXml answers with null or empty
// results. Changes to the tree are checked first and refused with a status. A new element belongs
// to its document but stays outside the tree until it is appended, and loading replaces a
// document's content without replacing the document.
struct XmlNode::Data {
    QDomNode node;
};

// The implementation's bridge between the handles and the QtXml nodes they hold.
struct XmlAccess {
    static QDomNode node(const XmlNode& handle) {
        return handle.data_ ? handle.data_->node : QDomNode();
    }

    // A null node gives a handle without data, the same as a default-constructed one, so a failed
    // lookup and an empty handle look alike to the caller.
    template <class Handle>
    static Handle make(const QDomNode& node) {
        Handle handle;
        if (!node.isNull()) {
            handle.data_ = std::make_shared<XmlNode::Data>(XmlNode::Data{node});
        }
        return handle;
    }
};

namespace {

QString qt(std::u16string_view text) {
    // The size is passed because a string_view need not end in a zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Climbs from the node to the top of its tree; a node counts as its own ancestor here.
bool isAncestorOrSelf(const QDomNode& candidate, QDomNode node) {
    for (; !node.isNull(); node = node.parentNode()) {
        if (node == candidate) {
            return true;
        }
    }
    return false;
}

// Whether a child of this type may go below a parent of that type.
bool mayHold(QDomNode::NodeType parent, QDomNode::NodeType child) {
    switch (child) {
    case QDomNode::ElementNode:
    case QDomNode::CommentNode:
    case QDomNode::ProcessingInstructionNode:
        return parent == QDomNode::ElementNode || parent == QDomNode::DocumentNode;
    // Text belongs inside an element, so it is refused directly below the document, even when it
    // is only white space.
    case QDomNode::TextNode:
    case QDomNode::CDATASectionNode:
    case QDomNode::EntityReferenceNode:
        return parent == QDomNode::ElementNode;
    // Attributes, document types, fragments and documents are not accepted as children.
    default:
        return false;
    }
}

} // namespace

XmlNode::XmlNode() = default;
XmlNode::~XmlNode() = default;
XmlNode::XmlNode(const XmlNode&) = default;
XmlNode& XmlNode::operator=(const XmlNode&) = default;
XmlNode::XmlNode(XmlNode&&) noexcept = default;
XmlNode& XmlNode::operator=(XmlNode&&) noexcept = default;

bool XmlNode::isNull() const {
    return XmlAccess::node(*this).isNull();
}

NodeType XmlNode::nodeType() const {
    const QDomNode node = XmlAccess::node(*this);
    // The cast carries QtXml's number over unchanged, so NodeType must keep the same numbers as
    // QDomNode::NodeType.
    return node.isNull() ? NodeType::none : static_cast<NodeType>(node.nodeType());
}

std::u16string XmlNode::nodeName() const {
    return XmlAccess::node(*this).nodeName().toStdU16String();
}

std::u16string XmlNode::namespaceURI() const {
    return XmlAccess::node(*this).namespaceURI().toStdU16String();
}

XmlDocument XmlNode::ownerDocument() const {
    const QDomNode node = XmlAccess::node(*this);
    // In the DOM standard a document has no owner, so it gets an empty handle just as a null node
    // does.
    if (node.isNull() || node.isDocument()) {
        return XmlDocument();
    }
    return XmlAccess::make<XmlDocument>(node.ownerDocument());
}

XmlNode XmlNode::parentNode() const {
    return XmlAccess::make<XmlNode>(XmlAccess::node(*this).parentNode());
}

std::vector<XmlNode> XmlNode::childNodes() const {
    // The list is a snapshot: the caller may move or append nodes while going through it, and
    // later changes to the tree do not show in it.
    std::vector<XmlNode> children;
    for (QDomNode child = XmlAccess::node(*this).firstChild(); !child.isNull();
         child = child.nextSibling()) {
        children.push_back(XmlAccess::make<XmlNode>(child));
    }
    return children;
}

std::vector<XmlElement> XmlNode::childElements() const {
    std::vector<XmlElement> children;
    for (QDomElement child = XmlAccess::node(*this).firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        children.push_back(XmlAccess::make<XmlElement>(child));
    }
    return children;
}

// A node that already has a parent is moved, not copied. The checks run before the tree is
// touched, so a refused call leaves it as it was.
XmlStatus XmlNode::appendChild(const XmlNode& child) {
    QDomNode parent = XmlAccess::node(*this);
    const QDomNode node = XmlAccess::node(child);
    if (parent.isNull() || node.isNull()) {
        return XmlStatus::nullNode;
    }
    const QDomDocument document =
        parent.isDocument() ? parent.toDocument() : parent.ownerDocument();
    // Without the ancestor check, appending an element to its own descendant would make a cycle.
    // This test comes before the document test, so a node that fails both reports
    // hierarchyRequest.
    if (node.isDocument() || !mayHold(parent.nodeType(), node.nodeType()) ||
        isAncestorOrSelf(node, parent)) {
        return XmlStatus::hierarchyRequest;
    }
    if (node.ownerDocument() != document) {
        return XmlStatus::wrongDocument;
    }
    // QtXml would take a second root element.
    if (parent.isDocument() && node.isElement()) {
        const QDomElement root = document.documentElement();
        // The present root may be appended again, which only moves it behind its siblings, such as
        // a trailing comment.
        if (!root.isNull() && root != node) {
            return XmlStatus::hierarchyRequest;
        }
    }
    return parent.appendChild(node).isNull() ? XmlStatus::hierarchyRequest : XmlStatus::ok;
}

XmlElement XmlNode::toElement() const {
    const QDomNode node = XmlAccess::node(*this);
    return node.isElement() ? XmlAccess::make<XmlElement>(node) : XmlElement();
}

XmlDocument XmlNode::toDocument() const {
    const QDomNode node = XmlAccess::node(*this);
    return node.isDocument() ? XmlAccess::make<XmlDocument>(node) : XmlDocument();
}

bool operator==(const XmlNode& a, const XmlNode& b) {
    // Compares identity, not content: two elements with equal names and attributes differ unless
    // they are the same node. Two null handles are equal.
    return XmlAccess::node(a) == XmlAccess::node(b);
}

std::optional<std::u16string> XmlElement::getAttribute(std::u16string_view name) const {
    QDomElement element = XmlAccess::node(*this).toElement();
    // Asking for the node tells a missing attribute from an empty one: a="" returns an empty
    // string, no such attribute returns nullopt.
    const QDomAttr attribute = element.attributeNode(qt(name));
    if (attribute.isNull()) {
        return std::nullopt;
    }
    return attribute.value().toStdU16String();
}

XmlStatus XmlElement::setAttribute(std::u16string_view name, std::u16string_view value) {
    QDomElement element = XmlAccess::node(*this).toElement();
    if (element.isNull()) {
        return XmlStatus::nullNode;
    }
    if (!isXmlName(name)) {
        return XmlStatus::invalidName;
    }
    if (!isXmlText(value)) {
        return XmlStatus::invalidCharacter;
    }
    // Replaces the value when the attribute is already there.
    element.setAttribute(qt(name), qt(value));
    return XmlStatus::ok;
}

XmlDocument XmlDocument::create() {
    // QDomDocument() is a null node; a document with an empty type is an empty document.
    return XmlAccess::make<XmlDocument>(QDomDocument(QDomDocumentType()));
}

// Reads and parses into a separate document first, so a missing or malformed file leaves the
// present content untouched. The error is filled in only for notWellFormed, and may be null.
XmlStatus XmlDocument::load(std::u16string_view path, ParseError* error) {
    QDomDocument document = XmlAccess::node(*this).toDocument();
    if (document.isNull()) {
        return XmlStatus::nullNode;
    }
    const files::FileContent content = files::readRegularFile(utf16ToUtf8(path).text);
    if (!content.bytes) {
        return XmlStatus::cannotOpen;
    }
    const QByteArray bytes = QByteArray::fromStdString(*content.bytes);
    QDomDocument loaded;
    QString reason;
    int line = 0;
    int column = 0;
    // The true turns on namespace processing, so that namespaceURI has an answer for loaded nodes.
    if (!loaded.setContent(bytes, true, &reason, &line, &column)) {
        if (error != nullptr) {
            *error = ParseError{line, column, reason.toStdU16String()};
        }
        return XmlStatus::notWellFormed;
    }
    // In place, so that every handle to this document sees the new content.
    while (!document.firstChild().isNull()) {
        document.removeChild(document.firstChild());
    }
    // The parsed nodes belong to the other document, so deep copies are brought in; copying also
    // leaves the sibling chain being walked intact. The document type is left out, as QtXml cannot
    // import one.
    for (QDomNode node = loaded.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isDocumentType()) {
            document.appendChild(document.importNode(node, true));
        }
    }
    return XmlStatus::ok;
}

XmlStatus XmlDocument::save(std::u16string_view path) const {
    const QDomDocument document = XmlAccess::node(*this).toDocument();
    if (document.isNull()) {
        return XmlStatus::nullNode;
    }
    // The whole text is made in memory before the file is touched. The writer's error text is not
    // passed on; the caller learns only cannotWrite.
    const QByteArray bytes = serialize(document);
    std::string error;
    if (!files::replaceFile(
            utf16ToUtf8(path).text,
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), 0644,
            error)) {
        return XmlStatus::cannotWrite;
    }
    return XmlStatus::ok;
}

XmlElement XmlDocument::documentElement() const {
    // An empty document or a null handle gives a null element.
    return XmlAccess::make<XmlElement>(XmlAccess::node(*this).toDocument().documentElement());
}

XmlStatus XmlDocument::createNode(NodeType type, std::u16string_view name,
                                  std::u16string_view namespaceURI, XmlNode& node) {
    // Cleared first, so that after a failure the caller does not go on with the node from an
    // earlier call.
    node = XmlNode();
    QDomDocument document = XmlAccess::node(*this).toDocument();
    if (document.isNull()) {
        return XmlStatus::nullNode;
    }
    if (type != NodeType::element) {
        return XmlStatus::unsupportedNodeType;
    }
    if (!isXmlText(namespaceURI)) {
        return XmlStatus::invalidCharacter;
    }
    if (namespaceURI.empty()) {
        // A prefix needs a namespace to be bound to.
        if (!isXmlName(name) || name.find(u':') != std::u16string_view::npos) {
            return XmlStatus::invalidName;
        }
        // The new element has no parent yet; appendChild puts it into the tree.
        node = XmlAccess::make<XmlNode>(document.createElement(qt(name)));
    } else {
        if (!isQualifiedName(name)) {
            return XmlStatus::invalidName;
        }
        node = XmlAccess::make<XmlNode>(document.createElementNS(qt(namespaceURI), qt(name)));
    }
    return XmlStatus::ok;
}

XmlElement XmlDocument::createElement(std::u16string_view name, std::u16string_view namespaceURI) {
    XmlNode node;
    // The status is dropped, so a refused name and a null document both come back as a null
    // element; createNode tells them apart.
    createNode(NodeType::element, name, namespaceURI, node);
    return node.toElement();
}

} // namespace platform::xml
