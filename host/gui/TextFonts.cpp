// Text style faces mapped to installed families, with Chinese fallbacks.
#include "host/gui/TextFonts.h"

#include <QApplication>
#include <QString>
#include <algorithm>
#include <array>

namespace gui {
namespace {

enum class Kind { serif, sans, other };

struct KnownFace {
    const char16_t* name; // a face name or a font file's base name, compared without case
    Kind kind;
};

// The size must match the entries: a spare element would have a null name, which compares equal to
// an empty file name and would make it Kind::serif, the enum's zero value.
constexpr std::array<KnownFace, 22> kKnownFaces = {{
    {u"宋体", Kind::serif},        {u"新宋体", Kind::serif},      {u"SimSun", Kind::serif},
    {u"NSimSun", Kind::serif},     {u"simsun", Kind::serif},      {u"仿宋", Kind::serif},
    {u"仿宋_GB2312", Kind::serif}, {u"FangSong", Kind::serif},    {u"simfang", Kind::serif},
    {u"楷体", Kind::serif},        {u"楷体_GB2312", Kind::serif}, {u"KaiTi", Kind::serif},
    {u"simkai", Kind::serif},      {u"黑体", Kind::sans},         {u"SimHei", Kind::sans},
    {u"simhei", Kind::sans},       {u"微软雅黑", Kind::sans},     {u"Microsoft YaHei", Kind::sans},
    {u"msyh", Kind::sans},         {u"gbcbig", Kind::serif},      {u"hztxt", Kind::serif},
    {u"hzfs", Kind::serif},
}};

QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A file name without its folder and extension.
QString baseName(std::u16string_view fileName) {
    QString name = qs(fileName);
    // lastIndexOf gives -1 for a missing separator, so slash + 1 is then 0 and the whole name is
    // kept.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place is no extension mark: ".shx" stays whole, while "simkai.ttf" becomes
    // "simkai".
    return dot > 0 ? name.left(dot) : name;
}

bool isShapeFile(std::u16string_view fileName) {
    return qs(fileName).endsWith(QStringLiteral(".shx"), Qt::CaseInsensitive) ||
           (!fileName.empty() && !qs(fileName).contains(u'.'));
}

Kind kindOf(const QString& name) {
    for (const KnownFace& face : kKnownFaces) {
        if (name.compare(QString::fromUtf16(face.name), Qt::CaseInsensitive) == 0) {
            return face.kind;
        }
    }
    return Kind::other;
}

// Kind::other takes the serif order. The check for duplicates matters when the style itself names
// one of these families, which then keeps its earlier place.
void appendChinese(QStringList& families, Kind first) {
    const QStringList serif = {kChineseSerif, kChineseSerifFallback};
    const QStringList sans = {kChineseSans};
    for (const QString& family : first == Kind::sans ? sans + serif : serif + sans) {
        if (!families.contains(family)) {
            families.append(family);
        }
    }
}

} // namespace

QStringList textFamilies(std::u16string_view typeface, std::u16string_view fileName,
                         std::u16string_view bigFontFileName) {
    QStringList families;
    const QString face = qs(typeface);
    if (!face.isEmpty()) {
        // A typeface settles the matter alone: neither font file is looked at once it is given.
        const Kind kind = kindOf(face);
        if (kind == Kind::other) {
            families << face << kShapeFontStandIn;
        }
        appendChinese(families, kind);
        return families;
    }
    const Kind fileKind = kindOf(baseName(fileName));
    if (fileKind == Kind::other) {
        // An SHX font (or a TrueType file the host does not know): Latin in the stand-in, Asian
        // characters from the big font's face.
        if (!isShapeFile(fileName) && !fileName.empty()) {
            families << baseName(fileName);
        }
        families << kShapeFontStandIn;
        const Kind big = kindOf(baseName(bigFontFileName));
        appendChinese(families, big == Kind::other ? Kind::serif : big);
        return families;
    }
    appendChinese(families, fileKind);
    return families;
}

QFont textFont(std::u16string_view typeface, std::u16string_view fileName,
               std::u16string_view bigFontFileName, bool bold, bool italic, int pixelSize) {
    QFont font;
    font.setFamilies(textFamilies(typeface, fileName, bigFontFileName));
    // Qt refuses a pixel size of zero or less, so callers must pass at least 1.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    // Texts are placed by their own metrics, not by the screen's pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

void installChineseFontFallback() {
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.isEmpty()) {
        families.append(font.family());
    }
    // Sans leads here, unlike the default for drawing texts. Families already listed are skipped,
    // so a second call adds nothing.
    for (const char* fallback : {kChineseSans, kChineseSerif, kChineseSerifFallback}) {
        if (!families.contains(QString::fromLatin1(fallback))) {
            families.append(QString::fromLatin1(fallback));
        }
    }
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace gui
