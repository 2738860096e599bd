/*
 * Decides whether typed text deserves a party search and runs it, turning failures into an empty
 * list so that typing is never interrupted by an exception.
 */
#include "services/party_suggestions.h"

#include "common/logging.h"
#include "models/gst_calculation.h"
#include "services/party_service.h"

QString partyKindOf(OrderType kind)
{
    return kind == OrderType::sale ? QStringLiteral("customer") : QStringLiteral("supplier");
}

bool searchesParties(const QString& typed)
{
    // "12" and " 12 " start no search, while "12 Main" does.
    return !typed.isEmpty() && !gst::isWholeNumberText(typed.trimmed());
}

QCoro::Task<std::vector<Party>> partySuggestions(QString typed, QString kind)
{
    if (!searchesParties(typed))
        co_return std::vector<Party>{};
    try {
        const api::Reply reply = co_await PartyService().getSearch(typed, kind);
        const models::json& body = models::requireObject(reply.body, "the party search");
        // A reply without "allParty" counts as no matches, not as an unreadable one.
        co_return readPartyList(body.value("allParty", models::json::array()));
    } catch (const std::exception& failure) {
        qCInfo(lcNet) << "party search gave no suggestions:" << failure.what();
        co_return std::vector<Party>{};
    }
}
