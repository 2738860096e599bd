/*
 * Keeps product pages by page number and copies every product on the way in and out, so a caller's
 * edits never reach the stored page.
 */
#include "services/last_inventory.h"

#include "common/locator.h"
#include "services/current_shop.h"

namespace {

ProductList copyOf(const ProductList& products)
{
    ProductList copies;
    // Each entry is dereferenced, so the list must hold no null product.
    for (const ProductRef& product : products)
        copies.push_back(std::make_shared<Product>(*product));
    return copies;
}

} // namespace

std::shared_ptr<LastInventory> LastInventory::createDefault()
{
    auto* inventory = new LastInventory;
    // No context object limits this connection, so the captured pointer must stay valid as long as
    // the signal can fire.
    QObject::connect(&locator.get<CurrentShop>(), &CurrentShop::shopSignedOut, [inventory] { inventory->forget(); });
    return unownedInstance(inventory); // the sign-out connection reaches it until exit
}

void LastInventory::remember(int page, const ProductList& products)
{
    m_pages[page] = copyOf(products);
}

std::optional<ProductList> LastInventory::recall(int page) const
{
    const auto found = m_pages.find(page);
    // A page remembered as empty comes back as an empty list; nullopt means it was not stored.
    return found == m_pages.end() ? std::nullopt : std::optional(copyOf(found->second));
}
