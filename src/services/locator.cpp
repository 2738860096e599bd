/*
 * Defines the global locator and registers the factory that builds GlobalServices with its
 * ScreenStackKey.
 */
#include "services/locator.h"

#include "services/global_services.h"

Locator locator;

void setupLocator()
{
    locator.registerLazySingleton<GlobalServices>(
        [] { return std::make_unique<GlobalServices>(std::make_shared<ScreenStackKey>()); });
}
