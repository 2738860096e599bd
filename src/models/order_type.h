#pragma once
#include <QString>

// The kinds of bill; chooses sale or purchase prices and GST figures wherever both exist.
enum class OrderType { sale, purchase };

inline QString orderTypeName(OrderType type)
{
    return type == OrderType::sale ? QStringLiteral("sale") : QStringLiteral("purchase");
}
