// The loopback web server: one thread, one connection at a time, stopped through a pipe.
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {
namespace {

// Answers HTTP requests on a background thread that polls the listener, a stop pipe and the
// connections held without an answer. For each new connection the thread reads the head, looks up
// the path and replies before it accepts the next, so a delayed route holds up the requests behind
// it. Routes, recorded requests and the hang-up count are shared with the test's thread under
// mutex_. The destructor writes one byte that nobody reads from the pipe, so the pipe stays
// readable and every later poll of it sees the stop.
constexpr std::size_t kMaxHead = 64 * 1024;

const char* reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// send may take only part of the bytes, so the view is shortened by what went out until it is
// empty. MSG_NOSIGNAL turns a write to a connection the client has closed into an error instead of
// a SIGPIPE, which would end the test process; the remaining bytes are then dropped.
void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The bound socket and its port; -1 when there is none.
int bindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port left at 0 lets the kernel choose a free one, so getsockname has to read the choice
    // back into address.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

LoopbackHttpServer::Route LoopbackHttpServer::answer(int status, std::string body,
                                                     std::string extraHeaders) {
    Route route;
    route.status = status;
    route.body = std::move(body);
    route.extraHeaders = std::move(extraHeaders);
    return route;
}

LoopbackHttpServer::Route LoopbackHttpServer::silent() {
    Route route;
    route.behaviour = Behaviour::Silent;
    return route;
}

// A failed step does not throw: listener_ stays or becomes -1, no thread starts and listening() is
// false. From listen on, the kernel queues connections, so a client may connect before the thread
// first polls.
LoopbackHttpServer::LoopbackHttpServer() {
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        return;
    }
    listener_ = bindLoopback(port_);
    if (listener_ >= 0 && ::listen(listener_, 16) != 0) {
        ::close(listener_);
        listener_ = -1;
    }
    if (listener_ >= 0) {
        thread_ = std::thread([this] { serve(); });
    }
}

LoopbackHttpServer::~LoopbackHttpServer() {
    if (stopPipe_[1] >= 0) {
        const char stop = 's';
        (void)!::write(stopPipe_[1], &stop, 1);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    // The thread has been joined, so held_ is read here without the lock.
    for (int fd : held_) {
        ::close(fd);
    }
    for (int fd : {listener_, stopPipe_[0], stopPipe_[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::string LoopbackHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackHttpServer::route(const std::string& path, Route route) {
    const std::scoped_lock guard(mutex_);
    // A second call for the same path replaces the first. A request already being handled keeps
    // the copy it took.
    routes_[path] = std::move(route);
}

std::vector<std::string> LoopbackHttpServer::requests() const {
    const std::scoped_lock guard(mutex_);
    return requests_;
}

int LoopbackHttpServer::hungUp() const {
    const std::scoped_lock guard(mutex_);
    return hungUp_;
}

int LoopbackHttpServer::refusedPort() {
    int port = 0;
    const int fd = bindLoopback(port);
    if (fd < 0) {
        return 0;
    }
    ::close(fd); // bound but never listened on: nothing accepts there now
    return port;
}

bool LoopbackHttpServer::waitReadable(int fd, int timeoutMs) const {
    pollfd watched[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // A pending stop wins over data on fd. Any event on fd counts, a hang-up too, so that the
        // caller's recv finds out what happened.
        return ready > 0 && (watched[1].revents & POLLIN) == 0 && watched[0].revents != 0;
    }
}

bool LoopbackHttpServer::stoppedWithin(int timeoutMs) const {
    pollfd watched{stopPipe_[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Only a timeout gives 0, so a poll that fails also counts as stopped. An interrupted wait
        // starts again with the full time.
        return ready != 0;
    }
}

void LoopbackHttpServer::serve() {
    for (;;) {
        // Rebuilt on every round, because handle adds to held_ and dropClosed removes from it. The
        // listener must stay at index 0 and the pipe at index 1, where they are read below.
        std::vector<pollfd> watched = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        {
            const std::scoped_lock guard(mutex_);
            for (int fd : held_) {
                watched.push_back({fd, POLLIN, 0});
            }
        }
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            return;
        }
        dropClosed();
        if ((watched[0].revents & POLLIN) != 0) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                handle(connection);
            }
        }
    }
}

void LoopbackHttpServer::dropClosed() {
    const std::scoped_lock guard(mutex_);
    for (auto fd = held_.begin(); fd != held_.end();) {
        pollfd probe{*fd, POLLIN, 0};
        char byte = 0;
        // Neither call blocks. A readable socket whose recv returns 0 was closed by the client; if
        // a byte arrives instead, it is thrown away and the connection stays held.
        if (::poll(&probe, 1, 0) > 0 && ::recv(*fd, &byte, 1, MSG_DONTWAIT) <= 0) {
            ::close(*fd);
            fd = held_.erase(fd);
            ++hungUp_;
        } else {
            ++fd;
        }
    }
}

void LoopbackHttpServer::handle(int connection) {
    std::string head;
    // Only the head is needed, so reading stops at the blank line or once kMaxHead bytes are
    // there. A chunk may bring the start of a body along, which the resize below cuts off.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
        if (!waitReadable(connection, -1)) {
            ::close(connection);
            return;
        }
        char buffer[4096];
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            ::close(connection);
            return;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    head.resize(head.find("\r\n\r\n") == std::string::npos ? head.size() : head.find("\r\n\r\n"));
    // For "GET /a HTTP/1.1" the first space is at 3, so the path starts at 4 and ends before the
    // space at 6: "/a". A query string stays part of the path and of the key looked up.
    const std::size_t pathStart = head.find(' ') + 1;
    const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    Route route;
    {
        const std::scoped_lock guard(mutex_);
        // Recorded before anything is sent, so a test that has its answer also finds the request
        // in requests().
        requests_.push_back(head);
        const auto found = routes_.find(path);
        if (found != routes_.end()) {
            // Copied, so that the lock is not held during the delay and the sending.
            route = found->second;
        } else {
            route.status = 404;
            route.body = "<html><body>not found</body></html>";
        }
    }
    if (route.behaviour == Behaviour::Silent) {
        const std::scoped_lock guard(mutex_);
        // From here held_ owns the connection; dropClosed or the destructor closes it.
        held_.push_back(connection);
        return;
    }
    // The delay waits on the stop pipe instead of sleeping, so the destructor does not have to sit
    // it out.
    if (route.delay.count() > 0 && stoppedWithin(static_cast<int>(route.delay.count()))) {
        ::close(connection);
        return;
    }
    std::string answer = "HTTP/1.1 " + std::to_string(route.status) + " " + reasonOf(route.status) +
                         "\r\nContent-Type: " + route.contentType +
                         "\r\nContent-Length: " + std::to_string(route.body.size()) +
                         "\r\nConnection: close\r\n" + route.extraHeaders + "\r\n" + route.body;
    sendAll(connection, answer);
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
}

} // namespace testsupport
