/*
 * Creates the default CurrentShop, which starts without a state code.
 */
#include "services/current_shop.h"

std::unique_ptr<CurrentShop> CurrentShop::createDefault()
{
    return std::make_unique<CurrentShop>();
}
