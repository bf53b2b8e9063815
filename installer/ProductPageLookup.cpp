// The worker thread of the product page lookup.
#include "installer/ProductPageLookup.h"

#include "platform/http/HttpClient.h"

#include <utility>

namespace installer {
namespace {

namespace http = platform::http;

constexpr std::u16string_view kAgent = u"Testing";

ProductPageAnswer answerOf(http::FetchResult result) {
    ProductPageAnswer answer;
    answer.online = result.status == http::FetchStatus::Ok;
    if (answer.online) {
        answer.body = std::move(result.body);
        answer.contentType = std::move(result.contentType);
        answer.address = std::move(result.finalUrl);
    }
    return answer;
}

} // namespace

ProductPageLookup::ProductPageLookup(std::u16string address, std::chrono::milliseconds timeout,
                                     Handler handler)
    : handler_(std::move(handler)) {
    http::FetchRequest request;
    request.url = std::move(address);
    request.userAgent = std::u16string(kAgent);
    request.timeout = timeout;
    worker_ = std::jthread([this, request = std::move(request)](std::stop_token stop) {
        ProductPageAnswer answer = answerOf(http::fetch(request, stop));
        if (stop.stop_requested()) {
            return;
        }
        // Queued to this object, whose thread is the dialog's: an event still waiting when the
        // object goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, answer = std::move(answer)] { handler_(answer); }, Qt::QueuedConnection);
    });
}

ProductPageLookup::~ProductPageLookup() {
    worker_.request_stop();
    if (worker_.joinable()) {
        worker_.join();
    }
}

} // namespace installer
