// Serialising a QtXml tree with QXmlStreamWriter: node by node, with namespace fix-up.
#include "platform/xml/XmlWriter.h"

#include <QBuffer>
#include <QDomNamedNodeMap>
#include <QXmlStreamWriter>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace platform::xml {
namespace {

// Prefix -> namespace of the declarations in scope ("" is the default namespace).
using Scope = std::map<QString, QString>;

class TreeWriter {
public:
    explicit TreeWriter(QXmlStreamWriter& out) : out_(out) {}

    void writeChildren(const QDomNode& parent, const Scope& scope) {
        for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
            writeNode(child, scope);
        }
    }

private:
    void writeNode(const QDomNode& node, const Scope& scope) {
        switch (node.nodeType()) {
        case QDomNode::ElementNode:
            writeElement(node.toElement(), scope);
            break;
        case QDomNode::TextNode:
            out_.writeCharacters(node.nodeValue());
            break;
        case QDomNode::CDATASectionNode:
            out_.writeCDATA(node.nodeValue());
            break;
        case QDomNode::CommentNode:
            out_.writeComment(node.nodeValue());
            break;
        case QDomNode::ProcessingInstructionNode:
            // The declaration read from a file: the writer puts its own.
            if (node.nodeName() != QLatin1String("xml")) {
                const QDomProcessingInstruction pi = node.toProcessingInstruction();
                out_.writeProcessingInstruction(pi.target(), pi.data());
            }
            break;
        default:
            break;
        }
    }

    // Declares prefix -> uri on the element being written unless the scope has it already.
    static void need(const QString& prefix, const QString& uri, Scope& scope,
                     std::vector<std::pair<QString, QString>>& declarations) {
        const auto found = scope.find(prefix);
        if (found != scope.end() ? found->second == uri : uri.isEmpty()) {
            return;
        }
        scope[prefix] = uri;
        declarations.emplace_back(prefix, uri);
    }

    void writeElement(const QDomElement& element, const Scope& outer) {
        Scope scope = outer;
        std::vector<std::pair<QString, QString>> declarations;
        // A node made without namespace processing has a null namespace and no prefix.
        need(element.prefix(), element.namespaceURI(), scope, declarations);

        const QDomNamedNodeMap map = element.attributes();
        std::vector<QDomAttr> attributes;
        for (int i = 0; i < map.count(); ++i) {
            const QDomAttr attribute = map.item(i).toAttr();
            if (!attribute.namespaceURI().isEmpty()) {
                need(attribute.prefix(), attribute.namespaceURI(), scope, declarations);
            }
            attributes.push_back(attribute);
        }
        std::sort(attributes.begin(), attributes.end(),
                  [](const QDomAttr& a, const QDomAttr& b) { return a.nodeName() < b.nodeName(); });

        // tagName() and name() are the local names of nodes in a namespace.
        out_.writeStartElement(element.nodeName());
        for (const auto& [prefix, uri] : declarations) {
            out_.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns")
                                                 : QStringLiteral("xmlns:") + prefix,
                                uri);
        }
        for (const QDomAttr& attribute : attributes) {
            out_.writeAttribute(attribute.nodeName(), attribute.value());
        }
        // Indenting among text would change the text.
        const bool indented = out_.autoFormatting();
        out_.setAutoFormatting(indented && !holdsText(element));
        writeChildren(element, scope);
        out_.writeEndElement();
        out_.setAutoFormatting(indented);
    }

    static bool holdsText(const QDomElement& element) {
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.isText()) {
                return true;
            }
        }
        return false;
    }

    QXmlStreamWriter& out_;
};

} // namespace

QByteArray serialize(const QDomDocument& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter out(&buffer);
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(2);
    out.writeStartDocument();
    TreeWriter(out).writeChildren(document, Scope{});
    out.writeEndDocument();
    return bytes;
}

} // namespace platform::xml
