// Names of the XML status values.
#include "platform/xml/XmlStatus.h"

namespace platform::xml {

// Turns a status into its enumerator's spelling, as a view of a string literal that stays valid
// for the whole run. The switch has no default, so an enumerator added without a case here, or a
// value outside the enumeration, comes out as "unknown".
std::u16string_view statusName(XmlStatus status) {
    switch (status) {
    case XmlStatus::ok:
        return u"ok";
    case XmlStatus::nullNode:
        return u"nullNode";
    case XmlStatus::cannotOpen:
        return u"cannotOpen";
    case XmlStatus::notWellFormed:
        return u"notWellFormed";
    case XmlStatus::cannotWrite:
        return u"cannotWrite";
    case XmlStatus::invalidName:
        return u"invalidName";
    case XmlStatus::invalidCharacter:
        return u"invalidCharacter";
    case XmlStatus::unsupportedNodeType:
        return u"unsupportedNodeType";
    case XmlStatus::wrongDocument:
        return u"wrongDocument";
    case XmlStatus::hierarchyRequest:
        return u"hierarchyRequest";
    }
    return u"unknown";
}

} // namespace platform::xml
