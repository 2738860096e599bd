#pragma once
#include <QString>
#include <memory>
#include <nlohmann/json_fwd.hpp>

// One kitchen ticket entry: units of a product to prepare for a sale bill.
struct KotModel {
    QString orderId;
    QString name;
    int qty = 0;
    QString isPrinted = QStringLiteral("no"); // "yes" once printed

    bool printed() const { return isPrinted == QLatin1String("yes"); }

    // {"orderId", "name", "qty", "isPrinted"} in that order.
    nlohmann::ordered_json toMap() const;
};

using KotRef = std::shared_ptr<KotModel>;
