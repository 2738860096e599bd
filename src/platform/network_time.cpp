#include "platform/network_time.h"

#include "platform/sntp_client.h"
#include "services/locator.h"

NetworkTime& networkTime()
{
    if (!locator.isRegistered<NetworkTime>())
        locator.registerLazySingleton<NetworkTime>([] { return std::make_unique<SntpClient>(); });
    return locator.get<NetworkTime>();
}
