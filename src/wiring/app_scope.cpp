#include "wiring/app_scope.h"

#include "services/current_shop.h"
#include "state/kot_cubit.h"
#include "stores/billing.h"
#include "stores/till_keeper.h"

#include <cassert>

namespace {
AppScope* current = nullptr;
}

AppScope::AppScope(QString tillFolder) : m_tillFolder(std::move(tillFolder))
{
    assert(!current);
    current = this;
}

AppScope::~AppScope()
{
    m_tillKeeper.reset();
    if (m_kotCubit)
        m_kotCubit->close();
    current = nullptr;
}

AppScope& AppScope::of()
{
    assert(current);
    return *current;
}

void AppScope::openTill()
{
    if (m_tillKeeper)
        return;
    m_billing = std::make_unique<Billing>();
    m_kotCubit = std::make_unique<KotCubit>();
    m_tillKeeper = std::make_unique<TillKeeper>(*m_billing, *m_kotCubit, TillStore(m_tillFolder));
    QObject::connect(&CurrentShop::instance(), &CurrentShop::shopSignedIn, m_tillKeeper.get(), &TillKeeper::openShop);
    QObject::connect(&CurrentShop::instance(), &CurrentShop::shopSignedOut, m_tillKeeper.get(), &TillKeeper::closeShop);
    m_tillKeeper->resumeLastShop();
}

Billing& AppScope::billing()
{
    openTill();
    return *m_billing;
}

KotCubit& AppScope::kotCubit()
{
    openTill();
    return *m_kotCubit;
}
