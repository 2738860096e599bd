#include "app/theme.h"
