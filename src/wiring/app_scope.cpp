#include "wiring/app_scope.h"

#include "state/kot_cubit.h"
#include "stores/billing.h"

#include <cassert>

namespace {
AppScope* current = nullptr;
}

AppScope::AppScope()
{
    assert(!current);
    current = this;
}

AppScope::~AppScope()
{
    if (m_kotCubit)
        m_kotCubit->close();
    current = nullptr;
}

AppScope& AppScope::of()
{
    assert(current);
    return *current;
}

Billing& AppScope::billing()
{
    if (!m_billing)
        m_billing = std::make_unique<Billing>();
    return *m_billing;
}

KotCubit& AppScope::kotCubit()
{
    if (!m_kotCubit)
        m_kotCubit = std::make_unique<KotCubit>();
    return *m_kotCubit;
}
