#pragma once
#include "common/global_services.h"
#include "common/locator.h"

#include <QString>

// A store's failure as an error notice, when there are notices to show it (a store also runs without a window).
inline void showStoreError(const QString& message)
{
    if (GlobalServices* notices = locator.find<GlobalServices>())
        notices->errorSnackBar(message);
}
