// Decoding a page's bytes by its declared encoding.
#include "installer/HtmlText.h"

#include <QStringDecoder>
#include <string>

namespace installer {
namespace {

// The charset parameter of a Content-Type value, without quotes; empty when there is none.
std::string charsetOf(std::string_view contentType) {
    // The lowered copy serves the search alone; the value is cut from the original at the same
    // position and keeps its case.
    std::string lower(contentType);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    std::string value(contentType.substr(at + 8));
    // Without a semicolon find gives npos, and min keeps the whole value. For text/html;
    // charset="GBK"; x=1 the match is at 11, the cut starts at 19 and ends before the semicolon,
    // and trimming the quotes leaves GBK.
    value.resize(std::min(value.find(';'), value.size()));
    while (!value.empty() && (value.back() == ' ' || value.back() == '"' || value.back() == '\'')) {
        value.pop_back();
    }
    while (!value.empty() &&
           (value.front() == ' ' || value.front() == '"' || value.front() == '\'')) {
        value.erase(0, 1);
    }
    return value;
}

} // namespace

QString decodeHtml(const QByteArray& bytes, std::string_view contentType) {
    if (const auto marked = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes);
    }
    const std::string charset = charsetOf(contentType);
    if (!charset.empty()) {
        QStringDecoder decoder(charset.c_str());
        // An unknown charset name makes an invalid decoder, and the page's own declaration is
        // tried next.
        if (decoder.isValid()) {
            return decoder.decode(bytes);
        }
    }
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    // Reached when the page names an encoding that Qt cannot convert here.
    if (!decoder.isValid()) {
        decoder = QStringDecoder(QStringConverter::Utf8);
    }
    return decoder.decode(bytes);
}

} // namespace installer
