/*
 * Defines the shared registry and registers GlobalServices, built on first lookup.
 */
#include "common/locator.h"

#include "common/global_services.h"

Locator locator;

void setupLocator()
{
    locator.registerLazySingleton<GlobalServices>(
        [] { return std::make_unique<GlobalServices>(std::make_shared<ScreenStackKey>()); });
}
