#pragma once
#include "models/user.h"
#include "state/cubit.h"

#include <qcoro/qcorotask.h>
#include <variant>

struct HomeInitial {};
struct HomeRender {
    User user;
};
using HomeState = std::variant<HomeInitial, HomeRender>;

// The signed-in user for the home screen.
class HomeCubit : public Cubit<HomeState> {
public:
    HomeCubit() : Cubit(HomeInitial{}) {}

    // Publishes HomeRender; on any failure the state stays HomeInitial.
    QCoro::Task<> currentUser();
};
