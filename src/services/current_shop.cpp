#include "services/current_shop.h"

CurrentShop& CurrentShop::instance()
{
    static CurrentShop shop;
    return shop;
}
