// The HTTP client against a server of the test's own on 127.0.0.1: pages, error statuses, a
// refused connection, a server that never answers, answers too long, redirects, addresses that
// are not fetched, the request's headers, the system proxy, and stopping from another thread.
#include "platform/http/HttpClient.h"

#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::http::fetch;
using platform::http::FetchRequest;
using platform::http::FetchResult;
using platform::http::FetchStatus;
using testsupport::LoopbackHttpServer;

// Widens each char to one UTF-16 unit, which gives the right text for ASCII alone; UTF-8 sequences
// would come out as separate wrong characters.
std::u16string utf16(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// Lets a failed comparison print "TimedOut" instead of a bare enum value. The switch has no
// default, so compilers that check enum switches can point out a status added later; the "?" is
// for values outside the enum.
const char* nameOf(FetchStatus status) {
    switch (status) {
    case FetchStatus::Ok:
        return "Ok";
    case FetchStatus::HttpError:
        return "HttpError";
    case FetchStatus::NetworkError:
        return "NetworkError";
    case FetchStatus::TimedOut:
        return "TimedOut";
    case FetchStatus::Cancelled:
        return "Cancelled";
    case FetchStatus::TooLarge:
        return "TooLarge";
    case FetchStatus::BadAddress:
        return "BadAddress";
    case FetchStatus::NoEventLoop:
        return "NoEventLoop";
    }
    return "?";
}

// GoogleTest builds a new fixture for each test, so each has its own server with its own routes
// and its own list of requests.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test's body, so no test runs against a server that is
        // not listening.
        ASSERT_TRUE(server_.listening());
        // A proxy set in the developer's shell would change where requests go. The variables stay
        // unset for the rest of the process.
        for (const char* variable : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                     "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            ::unsetenv(variable);
        }
    }
    // Five seconds is ample for a loopback answer; tests that depend on the timeout pass their
    // own.
    FetchRequest request(const std::string& url, std::chrono::milliseconds timeout = 5s) const {
        FetchRequest request;
        request.url = utf16(url);
        request.userAgent = u"Testing";
        request.timeout = timeout;
        return request;
    }

    LoopbackHttpServer server_;
};

TEST_F(HttpClientTest, AnswersOfTheServer) {
    server_.route("/page.html", LoopbackHttpServer::page("<p>served</p>"));
    server_.route("/error", LoopbackHttpServer::answer(500, "broken"));
    server_.route("/silent", LoopbackHttpServer::silent());
    // 3000 bytes is above the limit of 2000 set on each request in the loop below, while the other
    // bodies stay far under it.
    server_.route("/large", LoopbackHttpServer::page(std::string(3000, 'x')));
    server_.route("/moved", LoopbackHttpServer::answer(302, "", "Location: /page.html\r\n"));
    // Redirects to itself, so only the client's own limit on redirects can end the request.
    server_.route("/loop", LoopbackHttpServer::answer(302, "", "Location: /loop\r\n"));
    struct Case {
        const char* name;
        std::string url;
        FetchStatus status;
        // 0 where no answer counts, which includes the body that was cut off for its length; the
        // endless redirect keeps the 302 it last received.
        int httpStatus;
        std::string body;
        std::chrono::milliseconds timeout;
    };
    // A loopback port that refuses connections, so the failure comes at once and not through the
    // timeout.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::refusedPort()) + "/kzp.html";
    const Case cases[] = {
        {"a page", server_.url("/page.html"), FetchStatus::Ok, 200, "<p>served</p>", 10s},
        {"no such page", server_.url("/kzp.html"), FetchStatus::HttpError, 404,
         "<html><body>not found</body></html>", 10s},
        {"server error", server_.url("/error"), FetchStatus::HttpError, 500, "broken", 10s},
        {"refused connection", refused, FetchStatus::NetworkError, 0, "", 10s},
        {"server that never answers", server_.url("/silent"), FetchStatus::TimedOut, 0, "", 700ms},
        {"answer too long", server_.url("/large"), FetchStatus::TooLarge, 0, "", 10s},
        {"redirect followed", server_.url("/moved"), FetchStatus::Ok, 200, "<p>served</p>", 10s},
        {"endless redirects", server_.url("/loop"), FetchStatus::NetworkError, 302, "", 10s},
    };
    for (const Case& c : cases) {
        // The silent server's row waits out its full 700 ms. The other rows have 10 s, so a slow
        // machine does not turn them into timeouts.
        FetchRequest get = request(c.url, c.timeout);
        get.maxBytes = 2000;
        const FetchResult result = fetch(get);
        EXPECT_STREQ(nameOf(result.status), nameOf(c.status)) << c.name;
        EXPECT_EQ(result.httpStatus, c.httpStatus) << c.name;
        EXPECT_EQ(result.body, c.body) << c.name;
        // The message is empty exactly when the status is Ok; every failure has to explain itself.
        EXPECT_EQ(result.message.empty(), c.status == FetchStatus::Ok) << c.name;
    }
    // Fetched again for the fields the table does not hold: the final address must be that of the
    // page reached, not the /moved address asked for.
    const FetchResult moved = fetch(request(server_.url("/moved")));
    EXPECT_EQ(moved.finalUrl, utf16(server_.url("/page.html")));
    EXPECT_EQ(moved.contentType, "text/html; charset=utf-8");
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
    // Covers other schemes, a relative address without a scheme, a scheme without a host, and
    // nothing at all. Each must give BadAddress, not a network error.
    for (const char* url : {"file:///etc/hostname", "qrc:/kzp.html", "data:text/html,<p>x</p>",
                            "ftp://127.0.0.1/kzp.html", "kzp.html", "http://", ""}) {
        EXPECT_EQ(fetch(request(url)).status, FetchStatus::BadAddress) << url;
    }
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpClientTest, TheRequestAsksForAFreshCopyAndNamesItsAgent) {
    server_.route("/kzp.html", LoopbackHttpServer::page("page"));
    ASSERT_EQ(fetch(request(server_.url("/kzp.html"))).status, FetchStatus::Ok);
    const std::vector<std::string> requests = server_.requests();
    // Exactly one request, so the client neither probes first nor repeats itself; it also makes
    // front() below valid.
    ASSERT_EQ(requests.size(), 1u);
    const std::string& head = requests.front();
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check on the request line.
    EXPECT_EQ(head.rfind("GET /kzp.html HTTP/1.1\r\n", 0), 0u) << head;
    // The leading line break ties each name to the start of a header line, so the same text inside
    // another header's value does not count.
    for (const char* line : {"\r\nUser-Agent: Testing", "\r\nCache-Control: no-cache"}) {
        EXPECT_NE(head.find(line), std::string::npos) << line << " in\n" << head;
    }
}

TEST_F(HttpClientTest, TheLoopbackAddressIsReachedPastTheSystemProxy) {
    server_.route("/kzp.html", LoopbackHttpServer::page("page"));
    // If the client used this proxy, the fetch would end as NetworkError, as the refused
    // connection does in the table above.
    const std::string deadProxy =
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::refusedPort());
    ::setenv("http_proxy", deadProxy.c_str(), 1);
    // The result is kept and the variable unset before anything is checked, so the dead proxy does
    // not outlive this request.
    const FetchResult result = fetch(request(server_.url("/kzp.html")));
    ::unsetenv("http_proxy");
    EXPECT_STREQ(nameOf(result.status), "Ok")
        << std::string(result.message.begin(), result.message.end());
}

TEST_F(HttpClientTest, RunsOnAWorkerThreadAndStopsWhenAsked) {
    server_.route("/kzp.html", LoopbackHttpServer::page("page"));
    server_.route("/silent", LoopbackHttpServer::silent());
    FetchResult page;
    // Joined at once, so the page is read only after the worker has written it, and needs no lock.
    std::thread([&] { page = fetch(request(server_.url("/kzp.html"))); }).join();
    EXPECT_EQ(page.status, FetchStatus::Ok);
    EXPECT_EQ(page.body, "page");

    // A timeout far longer than the test: only the stop can end the request.
    std::stop_source stop;
    // Hands the result from the worker to this thread. It is declared before the worker, so the
    // worker is destroyed, and thereby joined, first, while the promise and the stop source it
    // refers to still exist.
    std::promise<FetchResult> answer;
    std::jthread worker(
        [&] { answer.set_value(fetch(request(server_.url("/silent"), 600s), stop.get_token())); });
    // The page above was the first request, so a count of 2 means that /silent has reached the
    // server. Stopping earlier might cancel the fetch before it sent anything, which is a
    // different case, tested below.
    while (server_.requests().size() < 2) {
        std::this_thread::sleep_for(5ms);
    }
    stop.request_stop();
    // Blocks until the worker delivers its result; if the stop were ignored, that would take the
    // full 600 seconds.
    EXPECT_EQ(answer.get_future().get().status, FetchStatus::Cancelled);

    // A token that is already stopped before the call: the fetch must end as Cancelled although
    // the page is there and would be served.
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(fetch(request(server_.url("/kzp.html")), stopped.get_token()).status,
              FetchStatus::Cancelled);
    // Still the page and /silent from above; a third entry would mean that the cancelled fetch
    // contacted the server.
    EXPECT_EQ(server_.requests().size(), 2u) << "nothing sent once stopped";
}

} // namespace
