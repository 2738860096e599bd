/*
 * Supplies an SNTP client as the default source of network time.
 */
#include "platform/network_time.h"

#include "platform/sntp_client.h"

std::unique_ptr<NetworkTime> NetworkTime::createDefault()
{
    return std::make_unique<SntpClient>();
}
