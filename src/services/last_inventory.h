#pragma once
#include "models/product.h"

#include <map>
#include <memory>
#include <optional>

// The product pages read last in this run, shown again while the web service cannot be reached;
// forgotten at sign-out. Each page is kept and handed out as copies: screens change their figures.
// One for the run (`locator.get<LastInventory>()`).
class LastInventory {
public:
    static std::shared_ptr<LastInventory> createDefault();

    void remember(int page, const ProductList& products);
    std::optional<ProductList> recall(int page) const;
    void forget() { m_pages.clear(); }

private:
    std::map<int, ProductList> m_pages;
};
