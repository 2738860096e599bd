#pragma once
#include "models/user.h"
#include "state/cubit.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <variant>

struct HomeInitial {};
struct HomeRender {
    User user;
};
// The user could not be read; the screen offers to try again.
struct HomeError {
    QString message;
};
// The web service refused the stored session; its token is forgotten.
struct HomeSignedOut {};
using HomeState = std::variant<HomeInitial, HomeRender, HomeError, HomeSignedOut>;

// The signed-in user for the home screen.
class HomeCubit : public Cubit<HomeState> {
public:
    HomeCubit() : Cubit(HomeInitial{}) {}

    // Publishes HomeInitial, then HomeRender; a refused session (401) forgets the stored token and
    // publishes HomeSignedOut, any other failure HomeError.
    QCoro::Task<> currentUser();

private:
    QCoro::Task<> _loadUser();
};
