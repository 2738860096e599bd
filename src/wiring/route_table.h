#pragma once
#include <QString>
#include <any>

class Screen;

// Builds the screen of a route name with its argument. Unknown names build the splash screen;
// an argument of the wrong type (a programming error of the opener) builds nothing.
Screen* buildRoute(const QString& name, const std::any& argument);

// The argument as T, or null when it holds something else.
template <typename T>
const T* routeArgument(const std::any& argument)
{
    return std::any_cast<T>(&argument);
}
