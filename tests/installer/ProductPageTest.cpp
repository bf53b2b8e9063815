// The product page against a web server on 127.0.0.1 started by the test: the served page when
// it answers, the local page when the connection is refused, the page is missing or the server
// never answers, nothing when the dialog closes first; and the page shown as inert HTML.
#include "VandelFixture.h"
#include "installer/CHtmlCtrl.h"
#include "installer/DialogBuilder.h"
#include "installer/VandelResources.h"
#include "platform/codepage/CodePage.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QDesktopServices>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <chrono>

namespace installer::test {
namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackHttpServer;
using Shown = CHtmlCtrl::Shown;

// The addresses given to the desktop's browser (or mail program) while it lives.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Each scheme is tied to this object and to the slot name "open", which Qt looks up through
    // the meta-object. That is why the class needs Q_OBJECT and why open() must stay a slot that
    // takes one QUrl. "file" is registered too, so that a file address handed to the desktop would
    // be counted and not started.
    OpenedUrls() {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // Handlers are registered for the whole process and not for one test, so the same four schemes
    // are given back here. Keep the two lists equal.
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// There is no default branch, so a compiler that checks enum switches can point out a newly added
// state. The "?" after the switch answers for a value outside the enumeration.
const char* nameOf(Shown shown) {
    switch (shown) {
    case Shown::Nothing:
        return "nothing";
    case Shown::OnlinePage:
        return "online page";
    case Shown::LocalPage:
        return "local page";
    }
    return "?";
}

// The text must be representable in code page 936: encode() puts a question mark for what it
// cannot hold, and the count of replacements is dropped here.
std::string gbk(std::u16string_view text) {
    return platform::CodePage(936).encode(text).text;
}

class ProductPageTest : public VandelTest {
protected:
    void SetUp() override {
        // The base fixture comes first, as it sets up the registry folder and the message recorder
        // that a dialog needs. A fatal failure in SetUp keeps the test body from running, so no
        // test starts without a listening server.
        VandelTest::SetUp();
        ASSERT_TRUE(server_.listening());
    }
    static CHtmlCtrl& page(CVandelDlg& dialog) {
        // The cast is unchecked: the control under IDC_PAGE has to exist and be a CHtmlCtrl.
        return *static_cast<CHtmlCtrl*>(findControl(dialog, IDC_PAGE));
    }
    // The dialog, once its page is shown.
    std::unique_ptr<CVandelDlg> shownDialog(const std::string& address,
                                            std::chrono::milliseconds timeout = 5s) {
        auto dialog = makeDialog(u"/opt/kzp/vandel", address, timeout);
        dialog->show();
        // waitUntil processes events, without which the result of the fetch could not reach the
        // dialog. Its default limit of 20 s is longer than the page timeouts passed here, so a
        // fetch that times out still has time to fall back to the local page. The check is not
        // fatal because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return page(*dialog).shown() != Shown::Nothing; })) << address;
        return dialog;
    }

    // The fixture is made anew for each test, so the request and hang-up counts start from
    // nothing. It also outlives the dialogs, which are locals of the test bodies.
    LoopbackHttpServer server_;
};

TEST_F(ProductPageTest, TheServedPageWhenOnlineElseTheLocalPage) {
    server_.route("/kzp.html", LoopbackHttpServer::page("<html><body><h1>服务器上的产品页</h1>"
                                                        "</body></html>"));
    // These bytes are not UTF-8, and the page itself names no encoding, so the text comes out
    // right only if the charset of the Content-Type header is used.
    LoopbackHttpServer::Route chinese =
        LoopbackHttpServer::page(gbk(u"<html><body><p>国标编码的产品页</p></body></html>"));
    chinese.contentType = "text/html; charset=GBK";
    server_.route("/gbk/kzp.html", chinese);
    LoopbackHttpServer::Route declared = LoopbackHttpServer::page(gbk(
        u"<html><head><meta charset=\"gb2312\"></head><body><p>页内声明的编码</p></body></html>"));
    // Here the header leaves the charset out, so the meta element inside the page has to decide.
    declared.contentType = "text/html";
    server_.route("/meta/kzp.html", declared);
    server_.route("/silent/kzp.html", LoopbackHttpServer::silent());
    server_.route("/error/kzp.html", LoopbackHttpServer::answer(500, "<p>服务器错误</p>"));
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::refusedPort()) + "/kzp.html";
    // The timeout is part of the case because the silent server is left by running out of time:
    // 700 ms keeps that case short, while 10 s gives the others room on a slow machine.
    struct Case {
        const char* name;
        std::string address;
        Shown shown;
        std::u16string text;
        std::chrono::milliseconds timeout;
    };
    // This line stands in the local page and not in any served one, so finding it shows which page
    // was loaded.
    const std::u16string local = u"切剖面图软件 NWKZP 3.0";
    const Case cases[] = {
        {"online", server_.url("/kzp.html"), Shown::OnlinePage, u"服务器上的产品页", 10s},
        {"online, GBK by the header", server_.url("/gbk/kzp.html"), Shown::OnlinePage,
         u"国标编码的产品页", 10s},
        {"online, GB2312 by the page", server_.url("/meta/kzp.html"), Shown::OnlinePage,
         u"页内声明的编码", 10s},
        {"refused connection", refused, Shown::LocalPage, local, 10s},
        {"no such page (404)", server_.url("/missing/kzp.html"), Shown::LocalPage, local, 10s},
        {"server error (500)", server_.url("/error/kzp.html"), Shown::LocalPage, local, 10s},
        {"server that never answers", server_.url("/silent/kzp.html"), Shown::LocalPage, local,
         700ms},
    };
    for (const Case& c : cases) {
        const auto dialog = shownDialog(c.address, c.timeout);
        const CHtmlCtrl& shown = page(*dialog);
        EXPECT_STREQ(nameOf(shown.shown()), nameOf(c.shown)) << c.name;
        EXPECT_TRUE(shown.toPlainText().contains(qs(c.text))) << c.name << ":\n"
                                                              << shown.toPlainText().toStdString();
    }
    // The requests of the whole loop are checked, those answered with 404 or 500 and the
    // unanswered one included; the refused connection went to another port. The leading line break
    // ties the match to the start of a header line, and the value is compared by its beginning.
    for (const std::string& request : server_.requests()) {
        EXPECT_NE(request.find("\r\nUser-Agent: Testing"), std::string::npos) << request;
    }
}

TEST_F(ProductPageTest, AnAnswerAfterTheDialogClosedIsDropped) {
    LoopbackHttpServer::Route late = LoopbackHttpServer::page("<p>too late</p>");
    // The numbers depend on each other: the answer comes after 300 ms, the wait below lasts 800 ms
    // and so passes that moment, and the page timeout of 60 s is too long to bring up the local
    // page in between.
    late.delay = 300ms;
    server_.route("/kzp.html", late);
    const auto dialog = makeDialog(u"/opt/kzp/vandel", server_.url("/kzp.html"), 60s);
    dialog->show();
    // The dialog may be closed only once the request has arrived; otherwise the test could pass
    // without a fetch under way.
    ASSERT_TRUE(waitUntil([&] { return !server_.requests().empty(); }));
    QTest::mouseClick(&button(*dialog, IDOK), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Past the moment the server answers: nothing comes.
    EXPECT_FALSE(waitUntil([&] { return page(*dialog).shown() != Shown::Nothing; }, 800ms));
    EXPECT_TRUE(page(*dialog).toPlainText().isEmpty());
}

TEST_F(ProductPageTest, ClosingStopsTheRequestLongBeforeItsTimeout) {
    server_.route("/kzp.html", LoopbackHttpServer::silent());
    // The bound below is a tenth of this, 60 s: generous for a slow machine, yet far from what
    // waiting for the timeout would take.
    constexpr auto timeout = 600s;
    const auto dialog = makeDialog(u"/opt/kzp/vandel", server_.url("/kzp.html"), timeout);
    dialog->show();
    ASSERT_TRUE(waitUntil([&] { return !server_.requests().empty(); }));
    // The clock is read right before reject(), so the time measured is what closing itself takes.
    const auto closing = std::chrono::steady_clock::now();
    dialog->reject();
    // The worker has ended: the request was stopped and its connection closed, not left to
    // the timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - closing, timeout / 10);
    // The server notices the closed connection on its own schedule, so the count is polled and not
    // read once.
    EXPECT_TRUE(waitUntil([&] { return server_.hungUp() == 1; }));
    // Stopping the fetch must not count as a failed one, which would bring up the local page.
    EXPECT_EQ(page(*dialog).shown(), Shown::Nothing);
}

TEST_F(ProductPageTest, TheFetchedPageIsInert) {
    // The relative addresses lead back to this server, so loading the style sheet or the picture
    // would show up as a second request. The links cover a relative address, a file, a script and
    // a mail address.
    server_.route("/kzp.html",
                  LoopbackHttpServer::page(
                      "<html><head><link rel=\"stylesheet\" href=\"/style.css\">"
                      "<script>document.title = 'ran'; alert('ran');</script></head><body>"
                      "<img src=\"/picture.png\"><img src=\"file:///etc/hostname\">"
                      "<p><a href=\"/more.html\">more</a> <a href=\"file:///etc/passwd\">file</a> "
                      "<a href=\"javascript:alert(1)\">script</a> "
                      "<a href=\"mailto:support@example.com\">mail</a></p></body></html>"));
    // The recorder must be in place before the click, or the address would go to the real desktop.
    OpenedUrls opened;
    const auto dialog = shownDialog(server_.url("/kzp.html"));
    CHtmlCtrl& shown = page(*dialog);
    ASSERT_EQ(shown.shown(), Shown::OnlinePage);
    EXPECT_FALSE(shown.toPlainText().contains(u"alert")) << shown.toPlainText().toStdString();
    EXPECT_EQ(server_.requests().size(), 1u) << "no picture or style sheet was asked for";

    // A click on a link: the desktop's browser gets the address, resolved against the page's.
    QTextCursor more = shown.document()->find(QStringLiteral("more"));
    ASSERT_FALSE(more.isNull());
    // find() leaves the match selected with the position at its end. One step left puts the cursor
    // between "r" and "e", and 4 pixels to the right of it the point lies on the "e", inside the
    // link and not on its edge.
    more.clearSelection();
    more.movePosition(QTextCursor::Left);
    const QPoint onLink = shown.cursorRect(more).center() + QPoint(4, 0);
    // The click goes to the viewport, because cursorRect() is in viewport coordinates and the
    // viewport is the widget that receives the mouse.
    QTest::mouseClick(shown.viewport(), Qt::LeftButton, {}, onLink);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.front(), QUrl(QString::fromStdString(server_.url("/more.html"))));

    EXPECT_FALSE(shown.followLink(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(shown.followLink(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_TRUE(shown.followLink(QUrl(QStringLiteral("mailto:support@example.com"))));
    // One address came from the click and one from mailto. A file address has a handler here, so
    // opening it would have made the count three.
    EXPECT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls.back().scheme(), u"mailto");
}

TEST_F(ProductPageTest, TheLocalPageIsAResourceInUtf8WithByteOrderMark) {
    QFile resource(QString::fromLatin1(kLocalPage));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray bytes = resource.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The refused port makes the dialog fall back to the local page, whose text is then compared.
    const auto dialog = shownDialog(
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::refusedPort()) + "/kzp.html");
    CHtmlCtrl& shown = page(*dialog);
    const QString text = shown.toPlainText();
    for (std::u16string_view line :
         {std::u16string_view(u"切剖面图软件 NWKZP 3.0"),
          std::u16string_view(u"AutoCAD 2007、2008、2009、2010、2011、2012"),
          std::u16string_view(u"KELVOSOFT")}) {
        EXPECT_TRUE(text.contains(qs(line))) << utf8(line) << " in\n" << text.toStdString();
    }
    // The mark belongs to the encoding: decoding must take it off, or it would stay as an
    // invisible first character of the text.
    EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
    // Its own picture loads; a file's does not.
    EXPECT_TRUE(
        shown.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("qrc:/vandel-48.png")))
            .isValid());
    // The picture has the same file name as the one under qrc, so the two calls differ in the kind
    // of address and not in the kind of resource.
    EXPECT_FALSE(shown
                     .loadResource(QTextDocument::ImageResource,
                                   QUrl::fromLocalFile(QString::fromLatin1(KZP_SOURCE_DIR) +
                                                       "/installer/resources/vandel-48.png"))
                     .isValid());
}

} // namespace
} // namespace installer::test

#include "ProductPageTest.moc"
