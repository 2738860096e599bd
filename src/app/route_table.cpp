#include "app/route_table.h"

#include "pages/splash_screen.h"

#include <functional>
#include <vector>

namespace {

using Builder = std::function<Screen*(const std::any&)>;

Screen* splash(const std::any&)
{
    return new SplashScreen;
}

// Every route of the window, compared exactly, first match wins.
// Screens that are not part of this build yet open the splash screen, like an unknown name.
const std::vector<std::pair<QString, Builder>>& routes()
{
    static const std::vector<std::pair<QString, Builder>> table = {
        {"/", splash},
        {"/sign-in", splash},
        {"/home", splash},
        {"/create-product", splash},
        {"/party_list", splash},
        {"/search-product-list-screen", splash},
        {"/reports_page", splash},
        {"/expense", splash},
        {"/onlineorder_list", splash},
        {"/create_expense", splash},
        {"/create_party", splash},
        {"/create_sale", splash},
        {"/create_purchase", splash},
        {"/checkout", splash},
        {"/party_credit", splash},
        {"/pdf-preview", splash},
        {"changepassword", splash},
        {"/billing-list", splash},
        {"set-pin", splash},
        {"/table_page", splash},
    };
    return table;
}

} // namespace

Screen* buildRoute(const QString& name, const std::any& argument)
{
    for (const auto& [route, build] : routes()) {
        if (route == name)
            return build(argument);
    }
    return splash(argument);
}
