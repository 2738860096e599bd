#pragma once
#include "models/product.h"

#include <QString>

// Products of the signed-in test shop on a real server, made and read through the client's services.

// Creates a product with 100 in stock; returns it as the server lists it.
ProductRef addProductOnServer(const QString& name, const QString& sellingPrice, const QString& purchasePrice);
// The product named `name` as the server lists it now (a test failure and an empty product when there is none).
ProductRef productOnServer(const QString& name);
