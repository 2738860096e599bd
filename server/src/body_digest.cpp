/*
 * Turns a request body into one text and digests that, so that equal content gives equal digests.
 * bodyDigest tries a multipart form first, then JSON through writeCanonical, and falls back to the
 * raw bytes when parsing fails. Each kind starts with its own word, which keeps a form, a JSON
 * value and plain bytes from sharing a text.
 */
#include "body_digest.h"

#include "api.h"
#include "multipart.h"
#include "secrets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kestrova {

namespace {

// One text per JSON value: object keys sorted, a whole number written as an integer however it was spelled.
void writeCanonical(const json& value, std::string& out)
{
    switch (value.type()) {
    case json::value_t::object: {
        std::vector<std::pair<std::string, const json*>> members;
        for (auto it = value.begin(); it != value.end(); ++it)
            members.emplace_back(json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace), &it.value());
        // Keys are sorted in their escaped, quoted form, so {"b":1,"a":2} and {"a":2,"b":1} both
        // give {"a":2,"b":1,}.
        std::sort(members.begin(), members.end());
        out += '{';
        for (const auto& [key, member] : members) {
            out += key;
            out += ':';
            writeCanonical(*member, out);
            out += ',';
        }
        out += '}';
        return;
    }
    case json::value_t::array:
        out += '[';
        for (const json& element : value) {
            writeCanonical(element, out);
            out += ',';
        }
        out += ']';
        return;
    case json::value_t::number_float:
        // 5.0 is written as 5, while 0.5 falls through to dump. The 9e18 bound stays below the
        // qint64 limit, beyond which the cast is undefined.
        if (const double number = value.get<double>(); number == std::trunc(number) && std::fabs(number) < 9e18) {
            out += std::to_string(qint64(number));
            return;
        }
        break;
    default:
        break;
    }
    out += value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The length in front marks where a field ends: "ab","c" gives 2:ab1:c, but "a","bc" gives
// 1:a2:bc.
void appendField(QByteArray& out, const QByteArray& field)
{
    out += QByteArray::number(field.size());
    out += ':';
    out += field;
}

} // namespace

QString bodyDigest(const HttpRequest& req)
{
    const QByteArray type = req.header("content-type");
    if (const QByteArray boundary = multipartBoundary(type); !boundary.isEmpty()) {
        if (const auto parts = parseMultipart(req.body, boundary)) {
            QByteArray form = "form\n";
            for (const FormPart& part : *parts) {
                appendField(form, part.name.toUtf8());
                // The leading 1 or 0 tells an empty file name from none at all.
                appendField(form, part.fileName ? "1" + part.fileName->toUtf8() : QByteArray("0"));
                appendField(form, part.data);
            }
            return digestHex(form);
        }
    } else if (!req.body.trimmed().isEmpty()) {
        try {
            std::string value = "json\n";
            writeCanonical(parseJson(req.body), value);
            return digestHex(QByteArray::fromStdString(value));
        } catch (const ApiError&) {
            // not JSON: by its bytes
        }
    }
    return digestHex("bytes\n" + req.body);
}

} // namespace kestrova
