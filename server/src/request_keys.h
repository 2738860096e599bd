#pragma once
// Signed-in writes sent with an "Idempotency-Key" header run at most once per shop and key: the
// reply of a successful write is kept for a day, in the same transaction as the write, and a
// repeat of the key is answered with it instead of running the handler again.
#include "api.h"

#include <optional>

namespace kestrova {

// The request's key: none when the header is absent; 400 when it is not 1..64 of [A-Za-z0-9_-].
std::optional<QString> requestKey(const HttpRequest& req);

// Runs `handle` unless the shop already holds a reply for `key`; `path` is the normalised path,
// `bodyDigest` what the body says (see body_digest.h). A key used before for another method, path
// or body is refused with 422 and runs nothing. Only 2xx replies are kept.
HttpResponse runOncePerKey(const Shop& shop, const QString& key, const QByteArray& method, const QString& path,
                           const QString& bodyDigest, const std::function<HttpResponse()>& handle);

} // namespace kestrova
