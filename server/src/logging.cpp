/*
 * Defines the logging categories, each with the name that rules match.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcServer, "kestrova.server")
Q_LOGGING_CATEGORY(lcHttp, "kestrova.server.http")
Q_LOGGING_CATEGORY(lcDb, "kestrova.server.db")
