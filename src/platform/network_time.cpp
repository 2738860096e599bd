#include "platform/network_time.h"

#include "common/locator.h"
#include "platform/sntp_client.h"

NetworkTime& networkTime()
{
    if (!locator.isRegistered<NetworkTime>())
        locator.registerLazySingleton<NetworkTime>([] { return std::make_unique<SntpClient>(); });
    return locator.get<NetworkTime>();
}
