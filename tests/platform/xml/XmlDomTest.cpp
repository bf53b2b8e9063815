// The XML DOM: building and saving a document, reading it back, the tree's rules, namespaces,
// failed loads and atomic saves.
#include "platform/xml/XmlDom.h"

#include "tests/support/Scratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform::xml {
namespace {

namespace fs = std::filesystem;

// Drives the XML DOM through real files in a folder set up before each test: a test writes raw
// bytes or builds a tree in code, loads or saves, and then compares the returned status, the tree
// and the bytes on disk. SetUp runs before the body, and path, write and read all resolve names
// against folder_, so they always speak of the same file. ASSERT guards the steps that later lines
// build on, such as a load whose tree is then walked; EXPECT lets the rest of a test go on after a
// mismatch.
class XmlDomTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = testsupport::scratchFolder(); }

    // The DOM takes UTF-16 paths, whereas write and read open the filesystem path directly.
    std::u16string path(const char* name) const { return (folder_ / name).u16string(); }

    void write(const char* name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a load on the next line sees all the bytes. Binary mode keeps the line ends as given.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    std::string read(const char* name) const {
        // A file that cannot be opened reads as an empty string, so a missing file shows up in the
        // caller's comparison and not here.
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A document holding one root element of that name.
    static XmlDocument withRoot(std::u16string_view name) {
        XmlDocument document = XmlDocument::create();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(document.appendChild(document.createElement(name)), XmlStatus::ok);
        return document;
    }

    fs::path folder_;
};

// Joins the element names with a blank after each, the last one included: a and b give "a b ", and
// an empty list gives "". Each UTF-16 unit is narrowed to one char, so this suits ASCII names
// only.
std::string names(const std::vector<XmlElement>& elements) {
    std::string text;
    for (const XmlElement& element : elements) {
        for (char16_t c : element.nodeName()) {
            text += static_cast<char>(c);
        }
        text += ' ';
    }
    return text;
}

TEST_F(XmlDomTest, ADocumentBuiltInCodeSavesAsStableTextAndReadsBack) {
    XmlDocument document = XmlDocument::create();
    XmlNode node;
    // createNode hands back a status and fills its last argument, unlike createElement, which
    // returns the element itself.
    ASSERT_EQ(document.createNode(NodeType::element, u"PS", u"", node), XmlStatus::ok);
    ASSERT_EQ(document.appendChild(node), XmlStatus::ok);
    XmlElement root = document.documentElement();
    // Handles compare by the node they stand for, so this shows that documentElement finds the
    // very node that was appended, not one that merely looks like it.
    ASSERT_EQ(root, node);
    // Set out of name order: the file lists them in name order.
    EXPECT_EQ(root.setAttribute(u"Title", u"剖面 <&\"'>"), XmlStatus::ok);
    EXPECT_EQ(root.setAttribute(u"Dock", u"Left"), XmlStatus::ok);
    // Setting a name again replaces its value: the saved root has a single Dock, with the value
    // Right.
    EXPECT_EQ(root.setAttribute(u"Dock", u"Right"), XmlStatus::ok);
    // Size comes twice on purpose. Children may share a name and keep the order of appending,
    // whereas attributes are unique and sorted.
    for (std::u16string_view name : {u"Size", u"Float", u"Size"}) {
        EXPECT_EQ(root.appendChild(document.createElement(name)), XmlStatus::ok);
    }
    ASSERT_EQ(document.save(path("a.xml")), XmlStatus::ok);
    // The whole file is compared, so a change in the declaration, the two-blank indentation or the
    // final line feed fails here. In the Title value <, &, > and the double quote are escaped; the
    // apostrophe can stay, since the value stands in double quotes.
    EXPECT_EQ(read("a.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<PS Dock=\"Right\" Title=\"剖面 &lt;&amp;&quot;'&gt;\">\n"
                             "  <Size/>\n"
                             "  <Float/>\n"
                             "  <Size/>\n"
                             "</PS>\n");

    XmlDocument loaded = XmlDocument::create();
    ASSERT_EQ(loaded.load(path("a.xml")), XmlStatus::ok);
    const XmlElement back = loaded.documentElement();
    EXPECT_EQ(back.nodeName(), u"PS");
    EXPECT_EQ(back.nodeType(), NodeType::element);
    EXPECT_EQ(back.getAttribute(u"Title"), u"剖面 <&\"'>");
    EXPECT_EQ(back.getAttribute(u"Dock"), u"Right");
    // Attribute names are case-sensitive, and an absent attribute is nullopt, which keeps it apart
    // from one with an empty value.
    EXPECT_EQ(back.getAttribute(u"dock"), std::nullopt);
    EXPECT_EQ(names(back.childElements()), "Size Float Size ");
    // For the root element the owner and the parent are the same document. The document itself has
    // no owner, hence the null handle in the last check.
    EXPECT_EQ(back.ownerDocument(), loaded);
    EXPECT_EQ(back.parentNode(), loaded);
    EXPECT_EQ(loaded.nodeType(), NodeType::document);
    EXPECT_TRUE(loaded.ownerDocument().isNull());
}

TEST_F(XmlDomTest, ChildNodesKeepTextAndCommentsInDocumentOrder) {
    // The root holds text next to elements, so white space added on saving would become part of
    // its content. The second half of the test depends on this.
    write("mixed.xml", "<a>t<!--c--><b/><?pi d?><c/></a>");
    XmlDocument document = XmlDocument::create();
    ASSERT_EQ(document.load(path("mixed.xml")), XmlStatus::ok);
    const std::vector<XmlNode> children = document.documentElement().childNodes();
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0].nodeType(), NodeType::text);
    EXPECT_EQ(children[0].nodeName(), u"#text");
    EXPECT_EQ(children[1].nodeType(), NodeType::comment);
    EXPECT_EQ(children[2].nodeName(), u"b");
    EXPECT_EQ(children[3].nodeType(), NodeType::processingInstruction);
    // Converting a node that is not an element gives a null handle, which the caller can test.
    EXPECT_TRUE(children[0].toElement().isNull());
    EXPECT_EQ(names(document.documentElement().childElements()), "b c ");

    ASSERT_EQ(document.save(path("again.xml")), XmlStatus::ok);
    // Only the declaration and the final line feed are new. Unlike the element-only root of the
    // test before, this content gets no indentation.
    EXPECT_EQ(read("again.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>t<!--c--><b/><?pi d?><c/></a>\n");
}

TEST_F(XmlDomTest, AFailedLoadSaysWhyAndKeepsTheContent) {
    write("empty.xml", "");
    write("mismatch.xml", "<PS>\n<a></b>\n</PS>");
    write("two-roots.xml", "<PS/><PS/>");
    write("text.xml", "Vexalon");
    fs::create_directory(folder_ / "folder.xml");
    // A FIFO without a writer: refused at once, not waited on.
    ASSERT_EQ(::mkfifo((folder_ / "fifo.xml").c_str(), 0644), 0);
    const struct {
        const char* file;
        XmlStatus status;
        int line;
    } cases[] = {
        {"missing.xml", XmlStatus::cannotOpen, 0},
        {"folder.xml", XmlStatus::cannotOpen, 0},
        {"fifo.xml", XmlStatus::cannotOpen, 0},
        {"empty.xml", XmlStatus::notWellFormed, 1},
        {"mismatch.xml", XmlStatus::notWellFormed, 2},
        {"two-roots.xml", XmlStatus::notWellFormed, 1},
        {"text.xml", XmlStatus::notWellFormed, 1},
    };
    for (const auto& c : cases) {
        // A new document and a new error for each row: the root Old can then only be there after
        // the load because the failed load left it, and no line or reason carries over from the
        // row before.
        XmlDocument document = withRoot(u"Old");
        ParseError error;
        EXPECT_EQ(document.load(path(c.file), &error), c.status) << c.file;
        EXPECT_EQ(error.line, c.line) << c.file;
        // Holds in both directions: a refused parse must give a reason, and a file that could not
        // be opened must leave it empty.
        EXPECT_EQ(c.status == XmlStatus::notWellFormed, !error.reason.empty()) << c.file;
        EXPECT_EQ(document.documentElement().nodeName(), u"Old") << c.file;
    }
}

TEST_F(XmlDomTest, LoadReplacesTheContentForEveryHandle) {
    write("new.xml", "<PS/>");
    XmlDocument document = withRoot(u"Old");
    // The three handles are taken before the load: the old root, a copy of the document, and the
    // document as reached through a node. Taken afterwards, they would not show what a load does
    // to handles already held.
    const XmlElement old = document.documentElement();
    const XmlDocument copy = document;
    const XmlDocument owner = old.ownerDocument();
    ASSERT_EQ(document.load(path("new.xml")), XmlStatus::ok);
    // Copies of a document share one content, so a load through one of them is seen through the
    // others. The old root leaves the tree but its handle stays usable: it keeps its name and has
    // no parent.
    EXPECT_EQ(copy.documentElement().nodeName(), u"PS");
    EXPECT_EQ(owner.documentElement().nodeName(), u"PS");
    EXPECT_EQ(old.nodeName(), u"Old");
    EXPECT_TRUE(old.parentNode().isNull());
}

TEST_F(XmlDomTest, TheTreeKeepsItsShape) {
    XmlDocument document = withRoot(u"Root");
    XmlElement root = document.documentElement();
    XmlElement a = document.createElement(u"a");
    XmlElement b = document.createElement(u"b");
    ASSERT_EQ(root.appendChild(a), XmlStatus::ok);
    ASSERT_EQ(root.appendChild(b), XmlStatus::ok);
    XmlDocument other = withRoot(u"Other");

    // A document takes one root element, so a second one is refused even though it was created by
    // the same document.
    EXPECT_EQ(document.appendChild(document.createElement(u"Second")), XmlStatus::hierarchyRequest);
    EXPECT_EQ(root.appendChild(other.documentElement()), XmlStatus::wrongDocument);
    // The root is an ancestor of a, so this append would close a cycle; appending a to itself is
    // the shortest such cycle.
    EXPECT_EQ(a.appendChild(root), XmlStatus::hierarchyRequest);
    EXPECT_EQ(a.appendChild(a), XmlStatus::hierarchyRequest);
    EXPECT_EQ(root.appendChild(document), XmlStatus::hierarchyRequest);
    EXPECT_EQ(root.appendChild(XmlNode()), XmlStatus::nullNode);
    EXPECT_EQ(XmlNode().appendChild(a), XmlStatus::nullNode);
    // None of the refused calls above may have changed the tree, so a and b are still there, in
    // order.
    EXPECT_EQ(names(root.childElements()), "a b ");

    // Appending a node that is in the tree moves it; the root may be appended again.
    EXPECT_EQ(b.appendChild(a), XmlStatus::ok);
    // The move took a away from the root, so it is never in two places at once.
    EXPECT_EQ(names(root.childElements()), "b ");
    EXPECT_EQ(a.parentNode(), b);
    EXPECT_EQ(document.appendChild(root), XmlStatus::ok);
    // Appending the current root again does not count as a second root; the document still has one
    // child.
    EXPECT_EQ(document.childElements().size(), 1u);

    const XmlNode null;
    EXPECT_EQ(null.nodeType(), NodeType::none);
    EXPECT_TRUE(null.nodeName().empty());
    EXPECT_TRUE(null.childNodes().empty());
    // A default-constructed XmlDocument is a null handle, unlike the result of
    // XmlDocument::create, so there is no content to load into or save from, and the refused save
    // leaves no file behind.
    EXPECT_EQ(XmlDocument().load(path("x.xml")), XmlStatus::nullNode);
    EXPECT_EQ(XmlDocument().save(path("x.xml")), XmlStatus::nullNode);
    EXPECT_FALSE(fs::exists(folder_ / "x.xml"));
}

TEST_F(XmlDomTest, CreateNodeMakesElementsWithCheckedNames) {
    const struct {
        const char* label;
        NodeType type;
        std::u16string name;
        std::u16string ns;
        XmlStatus status;
    } cases[] = {
        {"element", NodeType::element, u"PS", u"", XmlStatus::ok},
        {"element in a namespace", NodeType::element, u"p:PS", u"urn:p", XmlStatus::ok},
        {"text", NodeType::text, u"t", u"", XmlStatus::unsupportedNodeType},
        {"comment", NodeType::comment, u"c", u"", XmlStatus::unsupportedNodeType},
        {"not a name", NodeType::element, u"1PS", u"", XmlStatus::invalidName},
        {"empty name", NodeType::element, u"", u"", XmlStatus::invalidName},
        {"prefix without namespace", NodeType::element, u"p:PS", u"", XmlStatus::invalidName},
        {"two colons", NodeType::element, u"p:q:PS", u"urn:p", XmlStatus::invalidName},
        {"control character in the namespace", NodeType::element, u"PS", std::u16string(1, 1),
         XmlStatus::invalidCharacter},
    };
    XmlDocument document = XmlDocument::create();
    for (const auto& c : cases) {
        // The handle starts out on a real node, so the null check below passes for a refused call
        // only if createNode resets its output and does not leave the old value in it.
        XmlNode node = document.createElement(u"placeholder");
        EXPECT_EQ(document.createNode(c.type, c.name, c.ns, node), c.status) << c.label;
        EXPECT_EQ(node.isNull(), c.status != XmlStatus::ok) << c.label;
        if (c.status == XmlStatus::ok) {
            EXPECT_EQ(node.nodeName(), c.name) << c.label;
            EXPECT_EQ(node.namespaceURI(), c.ns) << c.label;
            // A new node already belongs to its document but has no parent until it is appended.
            EXPECT_EQ(node.ownerDocument(), document) << c.label;
            EXPECT_TRUE(node.parentNode().isNull()) << c.label;
        }
    }
}

TEST_F(XmlDomTest, AttributesRefuseWhatCouldNotBeReadBack) {
    XmlDocument document = withRoot(u"PS");
    XmlElement root = document.documentElement();
    EXPECT_EQ(root.setAttribute(u"1x", u"v"), XmlStatus::invalidName);
    EXPECT_EQ(root.setAttribute(u"a b", u"v"), XmlStatus::invalidName);
    // XML 1.0 has no way to write U+0001, not even as a character reference. The value is refused
    // when it is set, and the next line shows that no attribute x was left behind.
    EXPECT_EQ(root.setAttribute(u"x", u"a\u0001b"), XmlStatus::invalidCharacter);
    EXPECT_EQ(root.getAttribute(u"x"), std::nullopt);
    EXPECT_EQ(XmlElement().setAttribute(u"x", u"v"), XmlStatus::nullNode);
    // Line breaks and tabs in a value come back as they were.
    EXPECT_EQ(root.setAttribute(u"x", u"a\tb\nc"), XmlStatus::ok);
    // A parser turns a raw tab or line feed in an attribute value into a blank, so the value
    // survives this round trip only if saving writes them as character references.
    ASSERT_EQ(document.save(path("a.xml")), XmlStatus::ok);
    XmlDocument loaded = XmlDocument::create();
    ASSERT_EQ(loaded.load(path("a.xml")), XmlStatus::ok);
    EXPECT_EQ(loaded.documentElement().getAttribute(u"x"), u"a\tb\nc");
}

TEST_F(XmlDomTest, NamespacesReadBackAsTheNodesHaveThem) {
    // The default namespace covers a and d, which have no prefix; p:b and the attribute p:c take
    // theirs from the prefix.
    write("ns.xml", "<a xmlns=\"urn:x\" xmlns:p=\"urn:p\"><p:b p:c=\"1\"/><d/></a>");
    XmlDocument document = XmlDocument::create();
    ASSERT_EQ(document.load(path("ns.xml")), XmlStatus::ok);
    XmlElement root = document.documentElement();
    // Made in code: one in a namespace of its own, one in none below the default namespace.
    ASSERT_EQ(root.appendChild(document.createElement(u"q:e", u"urn:q")), XmlStatus::ok);
    // This element is in no namespace but stands below xmlns="urn:x". The saved file has to cancel
    // the default for it, or it would read back in urn:x; the last expected pair checks this.
    ASSERT_EQ(root.appendChild(document.createElement(u"plain")), XmlStatus::ok);
    ASSERT_EQ(document.save(path("out.xml")), XmlStatus::ok);

    XmlDocument loaded = XmlDocument::create();
    ASSERT_EQ(loaded.load(path("out.xml")), XmlStatus::ok);
    const XmlElement back = loaded.documentElement();
    EXPECT_EQ(back.namespaceURI(), u"urn:x");
    const std::vector<XmlElement> children = back.childElements();
    ASSERT_EQ(children.size(), 4u);
    const std::u16string expected[][2] = {
        {u"p:b", u"urn:p"}, {u"d", u"urn:x"}, {u"q:e", u"urn:q"}, {u"plain", u""}};
    for (std::size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i].nodeName(), expected[i][0]) << i;
        EXPECT_EQ(children[i].namespaceURI(), expected[i][1]) << i;
    }
}

TEST_F(XmlDomTest, EntitiesFromOutsideTheFileAreNotFetched) {
    write("secret.txt", "SECRET");
    const std::string outside = (folder_ / "secret.txt").string();
    write("xxe.xml",
          "<!DOCTYPE PS [<!ENTITY x SYSTEM \"file://" + outside + "\">]><PS a=\"1\">&x;</PS>");
    XmlDocument document = XmlDocument::create();
    // The status is left unchecked, because the test is only about which content reaches the saved
    // file, whatever the load returns.
    document.load(path("xxe.xml"));
    ASSERT_EQ(document.save(path("out.xml")), XmlStatus::ok);
    // The tree is saved and the text searched, so the content of secret.txt would be found
    // wherever in the document it had ended up.
    EXPECT_EQ(read("out.xml").find("SECRET"), std::string::npos) << read("out.xml");
}

TEST_F(XmlDomTest, SaveReplacesTheFileWholeOrNotAtAll) {
    XmlDocument first = withRoot(u"First");
    XmlDocument second = withRoot(u"Second");
    ASSERT_EQ(first.save(path("p.xml")), XmlStatus::ok);
    // Saves over an existing file, so the target has to be replaced; the folder count that follows
    // then expects p.xml alone.
    ASSERT_EQ(second.save(path("p.xml")), XmlStatus::ok);
    EXPECT_NE(read("p.xml").find("<Second/>"), std::string::npos);
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // Saving does not create missing folders; the target's folder must exist beforehand.
    EXPECT_EQ(first.save(path("missing/p.xml")), XmlStatus::cannotWrite);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
    fs::create_directory(folder_ / "dir.xml");
    // A folder in the target's place is an error and stays as it is.
    EXPECT_EQ(first.save(path("dir.xml")), XmlStatus::cannotWrite);
    EXPECT_TRUE(fs::is_directory(folder_ / "dir.xml"));
}

} // namespace
} // namespace platform::xml
