// The product page lookup: one worker thread asks the maker's web server for the product page
// and hands the answer to the thread that started it, which shows it.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace installer {

struct ProductPageAnswer {
    bool online = false;     // the page was fetched; otherwise the local page is to be shown
    std::string body;        // the fetched page's bytes
    std::string contentType; // its Content-Type header
    std::u16string address;  // where it came from
};

// The request the worker sends: the page at its address (no cached copy), under the agent name
// "Testing". Any answer but a 2xx page within the timeout (no connection, an error status, no
// answer in time, a page too long) is "not online".
class ProductPageLookup : public QObject {
public:
    using Handler = std::function<void(const ProductPageAnswer&)>;

    // Starts the worker at once. `handler` runs once, on the constructing thread's event loop,
    // unless the lookup is destroyed first.
    ProductPageLookup(std::u16string address, std::chrono::milliseconds timeout, Handler handler);
    // Stops the request and waits for the worker, which ends within moments; an answer that has
    // not been handled yet is dropped.
    ~ProductPageLookup() override;
    ProductPageLookup(const ProductPageLookup&) = delete;
    ProductPageLookup& operator=(const ProductPageLookup&) = delete;

    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

private:
    Handler handler_;
    std::jthread worker_; // last: stopped and joined before the rest goes
};

} // namespace installer
