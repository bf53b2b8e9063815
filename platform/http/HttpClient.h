// An HTTP client for the system's few web requests: one blocking GET of a page, bounded by a
// timeout and stoppable from another thread, with status values instead of exceptions.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>

namespace platform::http {

enum class FetchStatus {
    Ok,           // the server answered 2xx; body holds the page
    HttpError,    // the server answered with another status (httpStatus), e.g. 404
    NetworkError, // no answer: refused, unknown host, broken connection, TLS, an unsafe redirect
    TimedOut,     // the whole request took longer than the timeout
    Cancelled,    // the stop token asked to stop first
    TooLarge,     // the answer is longer than maxBytes
    BadAddress,   // not an absolute http or https address; nothing was sent
    NoEventLoop,  // the process has no Qt application object to run the request on
};

struct FetchRequest {
    std::u16string url;
    std::u16string userAgent;
    // The whole request, from the name look-up to the last byte of the answer.
    std::chrono::milliseconds timeout{10000};
    // Larger answers are cut off and fail with TooLarge, so that a server cannot fill memory.
    std::size_t maxBytes = 4 * 1024 * 1024;
};

struct FetchResult {
    FetchStatus status = FetchStatus::NetworkError;
    int httpStatus = 0;      // the server's status code when it answered, else 0
    std::string body;        // the answer's bytes as received (for Ok and HttpError)
    std::string contentType; // the Content-Type header as sent, e.g. "text/html; charset=GBK"
    std::u16string finalUrl; // where the answer came from, after redirects
    std::u16string message;  // why it failed, in English; empty for Ok
};

// Fetches url with GET and waits for the answer, on the calling thread (any thread; a
// QCoreApplication must exist in the process, as for every use of Qt's networking). No cache is
// read or written, and the request asks the caches on the way (proxies) to fetch the page anew.
// The system's proxy settings apply, except for loopback addresses, which are always reached
// directly. Redirects are followed up to five times, never from https to http. Only http and
// https are fetched: a file, data or resource address is BadAddress.
//
// Stopping through `stop` ends the request within moments (Cancelled); that is what a caller
// whose answer is no longer wanted does before it joins the thread.
FetchResult fetch(const FetchRequest& request, std::stop_token stop = {});

} // namespace platform::http
