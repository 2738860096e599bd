/*
 * Maps route names to functions that build screens. buildRoute hands the argument to the first
 * entry whose name is equal and falls back to the splash screen. Entries that need an argument
 * unwrap it with routeArgument and return null when it has another type. Screens that work on the
 * till's stores get them from AppScope while they are being built, which opens the till if that
 * has not happened yet.
 */
#include "wiring/route_table.h"

#include "pages/billing_list_screen.h"
#include "pages/change_password.h"
#include "pages/checkout_page.h"
#include "pages/create_expense_page.h"
#include "pages/create_party_page.h"
#include "pages/create_product.h"
#include "pages/create_purchase.h"
#include "pages/create_sale.h"
#include "pages/expense_page.h"
#include "pages/gst_returns_page.h"
#include "pages/home_page.h"
#include "pages/online_order_list.h"
#include "pages/party_credit_page.h"
#include "pages/party_list_page.h"
#include "pages/printers_page.h"
#include "pages/report_table.h"
#include "pages/reports_page.h"
#include "pages/search_product_list_screen.h"
#include "pages/set_pin_page.h"
#include "pages/sign_in_page.h"
#include "pages/splash_screen.h"
#include "stores/outbox.h"
#include "wiring/app_scope.h"

#include <functional>
#include <vector>

namespace {

using Builder = std::function<Screen*(const std::any&)>;

// The units of sales this till keeps for sending, by product id.
WaitingUnits waitingOnThisTill()
{
    // The returned function holds a reference to the outbox and asks for its entries on each call,
    // so the count follows sales that are queued or sent while a screen is open. It must not be
    // called once the AppScope is gone.
    const Outbox& outbox = AppScope::of().outbox();
    return [&outbox](const QString& id) { return waitingUnits(outbox.entries(), id); };
}

Screen* splash(const std::any&)
{
    return new SplashScreen;
}

// Every route of the window, compared exactly, first match wins.
// Screens that are not part of this build yet open the splash screen, like an unknown name.
const std::vector<std::pair<QString, Builder>>& routes()
{
    // Built on the first call and kept for the run. Two names, "changepassword" and "set-pin",
    // have no leading slash and must be opened exactly so: "/set-pin" matches nothing and shows
    // the splash screen.
    static const std::vector<std::pair<QString, Builder>> table = {
        {"/", splash},
        {"/sign-in", [](const std::any&) -> Screen* { return new SignInPage; }},
        {"/home",
         [](const std::any&) -> Screen* {
             AppScope& scope = AppScope::of();
             return new HomePage(scope.outbox(), scope.printQueue(), scope.tillPrinting());
         }},
        {"/create-product",
         [](const std::any& arg) -> Screen* {
             // The empty argument has to be tested first, because routeArgument gives null both
             // for an empty argument and for one of the wrong type. The first means a blank form,
             // the second builds nothing.
             if (!arg.has_value())
                 return new CreateProduct;
             if (const auto* fresh = routeArgument<NewProductArgs>(arg))
                 return new CreateProduct(*fresh);
             // The type must match exactly: an argument stored as a plain string literal is a
             // const char*, not a QString, and ends in null.
             const QString* id = routeArgument<QString>(arg);
             return id ? new CreateProduct(*id) : nullptr;
         }},
        {"/party_list", [](const std::any&) -> Screen* { return new PartyListPage; }},
        {"/search-product-list-screen",
         [](const std::any& arg) -> Screen* {
             const auto* args = routeArgument<ProductListPageArgs>(arg);
             return args ? new SearchProductListScreen(*args, waitingOnThisTill()) : nullptr;
         }},
        {"/reports_page", [](const std::any&) -> Screen* { return new ReportsPage; }},
        {"/gst-returns", [](const std::any&) -> Screen* { return new GstReturnsPage; }},
        {"/printers", [](const std::any&) -> Screen* { return new PrintersPage; }},
        {"/expense", [](const std::any&) -> Screen* { return new ExpensePage; }},
        {"/onlineorder_list", [](const std::any&) -> Screen* { return new OnlineOrderList; }},
        {"/create_expense",
         [](const std::any& arg) -> Screen* {
             if (!arg.has_value())
                 return new CreateExpensePage;
             const QString* id = routeArgument<QString>(arg);
             return id ? new CreateExpensePage(*id) : nullptr;
         }},
        {"/create_party",
         [](const std::any& arg) -> Screen* {
             const auto* args = routeArgument<CreatePartyArguments>(arg);
             return args ? new CreatePartyPage(*args) : nullptr;
         }},
        {"/create_sale",
         [](const std::any& arg) -> Screen* {
             const WaitingUnits waiting = waitingOnThisTill();
             if (!arg.has_value())
                 return new CreateSale(std::nullopt, AppScope::of().billing(), AppScope::of().kotCubit(), waiting);
             // An argument that is present must be BillingPageArgs; the blank sale above is for an
             // empty one only.
             const auto* args = routeArgument<BillingPageArgs>(arg);
             return args ? new CreateSale(*args, AppScope::of().billing(), AppScope::of().kotCubit(), waiting)
                         : nullptr;
         }},
        {"/create_purchase",
         [](const std::any& arg) -> Screen* {
             if (!arg.has_value())
                 return new CreatePurchase(std::nullopt, AppScope::of().billing());
             const auto* args = routeArgument<BillingPageArgs>(arg);
             return args ? new CreatePurchase(*args, AppScope::of().billing()) : nullptr;
         }},
        {"/checkout",
         [](const std::any& arg) -> Screen* {
             const auto* args = routeArgument<CheckoutPageArgs>(arg);
             // Arguments of the right type are not enough: without a bill in orderInput there is
             // nothing to check out, so null is returned as for a wrong type.
             return args && args->orderInput ? new CheckoutPage(*args, AppScope::of().billing(),
                                                                AppScope::of().outbox(), AppScope::of().tillPrinting())
                                             : nullptr;
         }},
        {"/party_credit",
         [](const std::any& arg) -> Screen* {
             const auto* args = routeArgument<ScreenArguments>(arg);
             return args ? new PartyCreditPage(*args) : nullptr;
         }},
        {"/pdf-preview", splash},
        {"changepassword",
         [](const std::any& arg) -> Screen* {
             if (!arg.has_value())
                 return new ChangePassword;
             const User* user = routeArgument<User>(arg);
             return user ? new ChangePassword(*user) : nullptr;
         }},
        {"/billing-list",
         [](const std::any& arg) -> Screen* {
             const auto* kind = routeArgument<OrderType>(arg);
             return kind ? new BillingListScreen(*kind, AppScope::of().billing(), AppScope::of().kotCubit(),
                                                 AppScope::of().tillPrinting())
                         : nullptr;
         }},
        {"set-pin",
         [](const std::any& arg) -> Screen* {
             // The test below is on the pointer, not on the value: an argument of false is valid
             // and opens the page with false, while a missing or mistyped one gives null.
             const bool* isPinSet = routeArgument<bool>(arg);
             return isPinSet ? new SetPinPage(*isPinSet) : nullptr;
         }},
        {"/table_page",
         [](const std::any& arg) -> Screen* {
             const auto* table = routeArgument<tableArg>(arg);
             return table ? new ReportTable(*table) : nullptr;
         }},
    };
    return table;
}

} // namespace

Screen* buildRoute(const QString& name, const std::any& argument)
{
    // The comparison is case-sensitive, so "/Home" does not find "/home" and ends at the splash
    // screen below. A null from a builder is returned as it is and does not fall through to the
    // splash screen.
    for (const auto& [route, build] : routes()) {
        if (route == name)
            return build(argument);
    }
    return splash(argument);
}
