// Finding and appending the placement file's element.
#include "plugin/palette/PlacementXml.h"

#include "platform/codepage/AsciiCase.h"

using platform::xml::NodeType;
using platform::xml::XmlDocument;
using platform::xml::XmlElement;
using platform::xml::XmlNode;
using platform::xml::XmlStatus;

// Looks up and creates elements for the placement file, reporting every failure as a null element
// so that callers need a single isNull test. The lookup tries the node itself before its direct
// children, so it accepts the wanted element as the root or one level below it.
XmlElement FindElementByName(const XmlNode& node, std::u16string_view name) {
    if (node.isNull()) {
        return {};
    }
    if (node.nodeType() == NodeType::element &&
        platform::sameIgnoringAsciiCase(node.nodeName(), name)) {
        return node.toElement();
    }
    for (const XmlElement& child : node.childElements()) {
        if (platform::sameIgnoringAsciiCase(child.nodeName(), name)) {
            return child;
        }
    }
    return {};
}

XmlElement AppendNewElement(const XmlNode& node, std::u16string_view name, NodeType type) {
    if (node.isNull()) {
        return {};
    }
    // A DOM document has no owner document, so a document node has to serve as its own factory.
    XmlDocument document =
        node.nodeType() == NodeType::document ? node.toDocument() : node.ownerDocument();
    if (document.isNull()) {
        return {};
    }
    XmlNode made;
    if (document.createNode(type, name, u"", made) != XmlStatus::ok || made.isNull()) {
        return {};
    }
    // appendChild is called on a copy because node is const.
    XmlNode parent = node;
    if (parent.appendChild(made) != XmlStatus::ok) {
        return {};
    }
    return made.toElement();
}
