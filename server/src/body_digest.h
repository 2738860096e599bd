#pragma once
// What a request's body says, as a digest that tells a repeat of a request from another request:
// a JSON body by its value (spacing, key order and the spelling of a number do not count), a
// multipart form by its parts' names, file names and contents (not its boundary), any other
// body by its bytes.
#include "http.h"

#include <QString>

namespace kestrova {

QString bodyDigest(const HttpRequest& req);

} // namespace kestrova
