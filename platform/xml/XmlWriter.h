// Writing a QtXml document as UTF-8 text, the same bytes for the same document on every run.
#pragma once

#include <QByteArray>
#include <QDomDocument>

namespace platform::xml {

// The document as UTF-8 with an XML declaration, indented by two blanks inside elements
// that hold no text. Attributes come in name order (QtXml keeps them in hash order, which changes
// from run to run). Namespace declarations are written where an element or attribute first
// needs them, so that the text reads back with the namespaces the nodes have; the document's
// own declaration and a document type declaration are not written.
QByteArray serialize(const QDomDocument& document);

} // namespace platform::xml
