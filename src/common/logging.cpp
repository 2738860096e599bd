/*
 * Defines the logging categories under the names that filter rules match.
 */
#include "common/logging.h"

Q_LOGGING_CATEGORY(lcNet, "kestrova.net")
Q_LOGGING_CATEGORY(lcStore, "kestrova.store")
Q_LOGGING_CATEGORY(lcState, "kestrova.state")
Q_LOGGING_CATEGORY(lcUi, "kestrova.ui")
Q_LOGGING_CATEGORY(lcDocs, "kestrova.docs")
