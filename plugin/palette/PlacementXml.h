// The two XML helpers of the palette placement file: an element found by name near a node, and
// a new element appended to a node.
#pragma once

#include "platform/xml/XmlDom.h"

#include <string_view>

// The node itself when its name equals name without regard to ASCII case, otherwise the first
// of its direct children, in document order, whose name does; deeper levels are not searched.
// A null element when none matches or node is null.
platform::xml::XmlElement FindElementByName(const platform::xml::XmlNode& node,
                                            std::u16string_view name);

// A new node of the given type and name, without namespace, made by node's document (node
// itself when it is a document) and appended as node's last child. Only elements are made; a
// null element when the node is null, the name is no XML name, the type is not element or the
// node cannot take the child (a document with a root already).
platform::xml::XmlElement AppendNewElement(const platform::xml::XmlNode& node,
                                           std::u16string_view name, platform::xml::NodeType type);
