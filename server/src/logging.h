#pragma once
// The server's logging categories; QT_LOGGING_RULES turns them on and off.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcServer) // kestrova.server: start, stop, the serve command
Q_DECLARE_LOGGING_CATEGORY(lcHttp) // kestrova.server.http: requests that failed inside the server
Q_DECLARE_LOGGING_CATEGORY(lcDb) // kestrova.server.db: database failures
