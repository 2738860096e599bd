#pragma once
#include <QLoggingCategory>

// One category a module; QT_LOGGING_RULES="kestrova.*=true" shows them all.
Q_DECLARE_LOGGING_CATEGORY(lcNet) // kestrova.net: requests, the session
Q_DECLARE_LOGGING_CATEGORY(lcStore) // kestrova.store: files kept on this machine
Q_DECLARE_LOGGING_CATEGORY(lcState) // kestrova.state: state holders
Q_DECLARE_LOGGING_CATEGORY(lcUi) // kestrova.ui: screens and controls
Q_DECLARE_LOGGING_CATEGORY(lcDocs) // kestrova.docs: printed documents and the invoice message
