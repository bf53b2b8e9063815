// The data file tests' fixture.
#include "DataFileFixture.h"

#include "platform/codepage/Unicode.h"
#include "tests/support/Scratch.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace datatest {
namespace {

// Supplies the data file tests with their host setup, raw file access and a text form of a record.
// snapshot renders a record through number and utf8, so a test can compare two states as plain
// strings. Numbers are written in the classic locale, so a comma-decimal locale does not alter
// them, and with 17 significant digits, enough to tell any two different doubles apart.
std::string number(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(17);
    text << value;
    return text.str();
}

} // namespace

std::string utf8(std::u16string_view text) {
    return platform::utf16ToUtf8(text).text;
}

std::u16string utf16(std::string_view text) {
    return platform::utf8ToUtf16(text).text;
}

// Strings stand in brackets so that empty ones and outer blanks show. Of vecPnt only the size goes
// in, while each entry of vecData is written out field by field.
std::string snapshot(const CDocData& data) {
    std::string text = "scales " + number(data.XYScale) + " " + number(data.XScale) + " " +
                       number(data.YScale) + " title [" + utf8(data.strPmName) + "]\n";
    text += "layers";
    for (const std::u16string& layer : data.vecLayer) {
        text += " [" + utf8(layer) + "]";
    }
    text += "\nvertices " + std::to_string(data.vecPnt.size()) + "\n";
    for (const CDataStruct& p : data.vecData) {
        text += std::to_string(p.nIndex) + " (" + number(p.pt.x) + " " + number(p.pt.y) + " " +
                number(p.pt.z) + ") h " + number(p.dHigh) + " d " + number(p.dDist) + " del " +
                std::to_string(p.bDelete) + " note [" + utf8(p.strNote) + "] mark " +
                std::to_string(p.bMark) + " type " + std::to_string(p.nType) + " layer [" +
                utf8(p.strLayer) + "]\n";
    }
    text += "others " + std::to_string(data.bAddNum) + " " + number(data.dAddNum) + " " +
            number(data.txtX) + " " + number(data.txtY) + " " + number(data.dMaxHigh) + " " +
            number(data.dFrameTop) + " " + std::to_string(data.bReverse) + "\n";
    return text;
}

DataFileTest::DataFileTest() {
    // The plug-in's store hears the documents close, so that no record outlives its test.
    documents.addReactor(&g_DocData);
    // Comes after addReactor, so the store is already attached when the document is made.
    documents.newDocument();
    folder_ = testsupport::scratchFolder();
}

std::string DataFileTest::readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    // A missing or empty file leaves the buffer empty, so both give an empty string.
    bytes << file.rdbuf();
    return bytes.str();
}

void DataFileTest::writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    // Replaces any earlier content; the file is closed on return, so the bytes can be read
    // straight afterwards.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> DataFileTest::messages() const {
    std::vector<std::string> texts;
    // Keeps the order of the recorded messages and only their text.
    for (const platform::dialogs::MessageBoxRequest& message : dialogs.messages()) {
        texts.push_back(utf8(message.text));
    }
    return texts;
}

} // namespace datatest
