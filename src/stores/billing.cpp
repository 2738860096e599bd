#include "stores/billing.h"
