// The text of an HTML page from its bytes, in the encoding the page declares.
#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>

namespace installer {

// A byte-order mark decides first, then the charset of the Content-Type header (contentType,
// e.g. "text/html; charset=GBK"; empty when there is none), then a <meta> charset in the page,
// else UTF-8. An encoding that this system cannot convert falls back to the next rule; bytes
// invalid in the encoding become U+FFFD. A byte-order mark is not part of the text.
QString decodeHtml(const QByteArray& bytes, std::string_view contentType);

} // namespace installer
