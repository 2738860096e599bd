/*
 * Throws one failure of each kind and checks the words that api::messageOf picks for it. A case
 * holds a callable that throws, and the loop catches the result as a std::exception, so the
 * function has to tell the kinds apart by itself.
 */
#include "services/api_v1/reply.h"
#include "models/json_reader.h"

#include <gtest/gtest.h>

using api::json;

TEST(ReplyVocabulary, MessageOfEveryKindOfFailure)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString shown;
    };
    // Both arguments are copied into the returned callable, which throws only when the loop runs
    // it.
    const auto request = [](std::optional<api::Reply> reply, QString description) {
        return [=] { throw api::RequestFailure(reply, description); };
    };
    // A body that is an object settles the words alone: without a usable message it gives the
    // general sentence, even beside "status 400". The description counts only when the body is no
    // object or there is no reply.
    const Case cases[] = {
        {"message text", request(api::Reply{400, json{{"message", "Pin is wrong"}}}, "status 400"), "Pin is wrong"},
        {"message number", request(api::Reply{400, json{{"message", 42}}}, "x"), "42"},
        {"object without message", request(api::Reply{400, json{{"error", "x"}}}, "status 400"),
         "Something went wrong"},
        {"null message", request(api::Reply{401, json{{"message", nullptr}}}, "status 401"), "Something went wrong"},
        {"body not an object", request(api::Reply{500, json("Internal trouble")}, "status 500"), "status 500"},
        {"no reply", request(std::nullopt, "Connection refused"), "Connection refused"},
        {"no words at all", request(std::nullopt, {}), "Something went wrong"},
        {"read error", [] { throw models::ReadError("name must be a text"); }, "name must be a text"},
        {"empty what", [] { throw std::runtime_error(""); }, "Something went wrong"},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << c.what;
        } catch (const std::exception& failure) {
            EXPECT_EQ(api::messageOf(failure), c.shown) << c.what;
            EXPECT_FALSE(api::announced(failure)) << c.what;
        }
    }
}
