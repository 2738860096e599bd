#pragma once
#include "state/cubit.h"

#include <vector>

struct KotModel {};

// The kitchen ticket entries of the run.
class KotCubit : public Cubit<std::vector<KotModel>> {
public:
    KotCubit() : Cubit({}) {}
};
