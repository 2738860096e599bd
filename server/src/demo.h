#pragma once
#include <QString>

namespace kestrova {

struct DemoResult {
    QString email;
    QString password; // empty when the demo shop existed already
};
// Creates the demo shop with its catalogue and a few weeks of business, unless the database has one.
DemoResult ensureDemoShop();

} // namespace kestrova
