// A small web server on 127.0.0.1 for the tests of the HTTP client and of the pages fetched with
// it: every path answers as the test set it up, and every request is kept for the test to read.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    enum class Behaviour {
        Answer, // the status, headers and body of the route, then the connection is closed
        Silent, // reads the request and never answers; the connection stays open until the end
    };
    struct Route {
        Behaviour behaviour = Behaviour::Answer;
        int status = 200;
        std::string contentType = "text/html; charset=utf-8";
        std::string body;
        std::string extraHeaders;          // whole header lines, each ending in "\r\n"
        std::chrono::milliseconds delay{}; // waited before answering
    };
    static Route answer(int status, std::string body, std::string extraHeaders = {});
    static Route page(std::string body) { return answer(200, std::move(body)); }
    static Route silent();

    // Listens on a free port of 127.0.0.1 at once; a path without a route answers 404.
    LoopbackHttpServer();
    // Stops at once, even while a route waits or a connection is held.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool listening() const { return listener_ >= 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path (which begins with "/").
    std::string url(std::string_view path) const;
    void route(const std::string& path, Route route);
    // The heads of the requests received so far (request line and headers), oldest first.
    std::vector<std::string> requests() const;
    // How many connections held by silent routes the client has closed.
    int hungUp() const;

    // A port of 127.0.0.1 on which nothing listens, so that a connection is refused.
    static int refusedPort();

private:
    void serve();
    // Closes the held connections whose client has gone.
    void dropClosed();
    void handle(int connection);
    // True when fd can be read; false on timeout (-1: none) or when the server is stopping.
    bool waitReadable(int fd, int timeoutMs) const;
    // True when the server is stopped within the time.
    bool stoppedWithin(int timeoutMs) const;

    int listener_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::vector<int> held_; // the silent routes' connections
    int hungUp_ = 0;
    std::thread thread_;
};

} // namespace testsupport
