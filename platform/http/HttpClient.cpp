// One GET on Qt Network, run in a local event loop on the calling thread.
#include "platform/http/HttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace platform::http {
namespace {

// Checks the address, the application object and the stop token, then sends one request and turns
// Qt's asynchronous reply into a blocking call by spinning a local event loop until the reply
// finishes. Timeout, cancellation and an oversized body share one path: they record an Ending and
// abort the reply, and the finished signal of that abort quits the loop. The slots run in that
// loop on the calling thread, so the shared ending and body need no lock. resultOf then maps the
// ending, the HTTP status and Qt's error to one FetchStatus.
constexpr int kMaxRedirects = 5;

QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// For requests refused before anything is sent: httpStatus stays 0 and finalUrl stays empty.
FetchResult failure(FetchStatus status, std::u16string message) {
    FetchResult result;
    result.status = status;
    result.message = std::move(message);
    return result;
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (scheme == u"http" || scheme == u"https");
}

bool isLoopback(const QString& host) {
    const QHostAddress address(host);
    return host.compare(u"localhost", Qt::CaseInsensitive) == 0 ||
           (!address.isNull() && address.isLoopback());
}

// The system's proxy settings, but never a proxy between the program and its own machine: a
// proxy there would answer for a server it cannot see.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (isLoopback(query.peerHostName())) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        return systemProxyForQuery(query);
    }
};

QNetworkRequest makeRequest(const QUrl& url, const FetchRequest& request) {
    QNetworkRequest get(url);
    get.setHeader(QNetworkRequest::UserAgentHeader, qs(request.userAgent));
    get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    get.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    get.setRawHeader("Cache-Control", "no-cache");
    get.setRawHeader("Pragma", "no-cache");
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    // A sixth redirect ends the reply with TooManyRedirectsError, which resultOf reports as
    // NetworkError.
    get.setMaximumRedirectsAllowed(kMaxRedirects);
    return get;
}

// Why the request ended early, when it was not the network.
enum class Ending { None, TimedOut, Cancelled, TooLarge };

// An ending set by fetch goes first, because an aborted reply carries only Qt's cancellation
// error, which cannot tell a timeout from a stop or an oversized answer. Those three results leave
// the body empty.
FetchResult resultOf(QNetworkReply& reply, Ending ending, std::string body,
                     const FetchRequest& request) {
    FetchResult result;
    result.finalUrl = reply.url().toString().toStdU16String();
    switch (ending) {
    case Ending::TimedOut:
        result.status = FetchStatus::TimedOut;
        result.message = u"no answer within " +
                         QString::number(request.timeout.count()).toStdU16String() + u" ms";
        return result;
    case Ending::Cancelled:
        result.status = FetchStatus::Cancelled;
        result.message = u"cancelled";
        return result;
    case Ending::TooLarge:
        result.status = FetchStatus::TooLarge;
        result.message = u"the answer is longer than " +
                         QString::number(request.maxBytes).toStdU16String() + u" bytes";
        return result;
    case Ending::None:
        break;
    }
    const QVariant code = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The attribute is invalid when no HTTP status arrived; the 0 then leads to NetworkError
    // below.
    result.httpStatus = code.isValid() ? code.toInt() : 0;
    result.contentType = reply.rawHeader("Content-Type").toStdString();
    if (reply.error() == QNetworkReply::NoError && result.httpStatus / 100 == 2) {
        result.status = FetchStatus::Ok;
        result.body = std::move(body);
    } else if (result.httpStatus != 0 && reply.error() != QNetworkReply::InsecureRedirectError &&
               reply.error() != QNetworkReply::TooManyRedirectsError) {
        result.status = FetchStatus::HttpError;
        result.body = std::move(body);
        result.message =
            u"the server answered " + QString::number(result.httpStatus).toStdU16String();
    } else {
        // Refused redirects land here even with a status such as 302, since the page asked for was
        // never reached.
        result.status = FetchStatus::NetworkError;
        result.message = reply.errorString().toStdU16String();
    }
    return result;
}

} // namespace

FetchResult fetch(const FetchRequest& request, std::stop_token stop) {
    const QUrl url(qs(request.url), QUrl::StrictMode);
    if (!isWebAddress(url)) {
        return failure(FetchStatus::BadAddress, u"not an http or https address");
    }
    if (QCoreApplication::instance() == nullptr) {
        return failure(FetchStatus::NoEventLoop, u"the program has no Qt application object");
    }
    // A stop requested after this check is still caught: the stop_callback below runs at once in
    // its constructor if the stop has already come.
    if (stop.stop_requested()) {
        return failure(FetchStatus::Cancelled, u"cancelled");
    }

    // Declared before the reply so that it is destroyed after it. The manager is the reply's
    // parent and would otherwise delete it before the unique_ptr does.
    QNetworkAccessManager manager;
    manager.setProxyFactory(new SystemProxyFactory); // the manager owns it
    manager.setCache(nullptr);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    const std::unique_ptr<QNetworkReply> reply(manager.get(makeRequest(url, request)));
    Ending ending = Ending::None;
    std::string body;
    // The first reason wins, and a finished reply keeps its result. The ending is set before
    // abort(), which emits finished while it runs.
    const auto stopWith = [&reply, &ending](Ending why) {
        if (!reply->isFinished() && ending == Ending::None) {
            ending = why;
            reply->abort();
        }
    };
    // Taking each chunk as it comes lets the limit act during the download. With maxBytes 4194304,
    // a body of exactly that size passes and one byte more aborts.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        body.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        if (body.size() > request.maxBytes) {
            body.clear();
            stopWith(Ending::TooLarge);
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { stopWith(Ending::TimedOut); });
    deadline.start(request.timeout);
    {
        // Runs on the stopping thread: it only posts the abort to this thread's loop. Its end of
        // scope waits for a callback that runs at that moment, so nothing it uses is gone.
        const std::stop_callback onStop(stop, [&loop, &stopWith] {
            QMetaObject::invokeMethod(
                &loop, [&stopWith] { stopWith(Ending::Cancelled); }, Qt::QueuedConnection);
        });
        // If the reply has already finished, its quit is past and exec() would have nothing left
        // to end it.
        if (!reply->isFinished()) {
            loop.exec();
        }
    }
    deadline.stop();
    if (ending == Ending::None) {
        // Picks up bytes still buffered when the reply finished, so the limit is checked once
        // more.
        const QByteArray rest = reply->readAll();
        body.append(rest.constData(), static_cast<std::size_t>(rest.size()));
        if (body.size() > request.maxBytes) {
            ending = Ending::TooLarge;
        }
    }
    return resultOf(*reply, ending, std::move(body), request);
}

} // namespace platform::http
