#pragma once
#include "models/product_import.h"

#include <QWidget>

// What an import will do before it does it: how many rows go and how many cannot, the first rows as read,
// and every row that cannot go with its reason in words.
class ProductImportPreview : public QWidget {
public:
    static constexpr int shownRows = 10;

    explicit ProductImportPreview(const ImportPlan& plan, QWidget* parent = nullptr);
};
