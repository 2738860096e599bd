#pragma once
#include <QNetworkRequest>

class QNetworkReply;

namespace api {

class RequestFailure;

// A step of the shared client's request pipeline, run before each request and on each reply and failure.
class RequestHook {
public:
    virtual ~RequestHook() = default;
    virtual void onRequest(QNetworkRequest&) {}
    // Every reply that arrived, success or failure, before it is decoded.
    virtual void onResponse(const QNetworkReply&) {}
    // A hook that shows the failure's notice marks it announced.
    virtual void onError(RequestFailure&) {}
};

} // namespace api
