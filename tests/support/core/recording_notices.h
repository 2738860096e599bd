#pragma once
#include "common/global_services.h"
#include "common/locator.h"

#include <QObject>
#include <utility>
#include <vector>

// Stands in for the window's screen stack and records the notices shown.
class RecordingNotices : public QObject, public ScreenStackContext {
public:
    RecordingNotices() { locator.get<GlobalServices>().screenStackKey().attach(this); }
    void showNotice(NoticeKind kind, const QString& message) override { notices.emplace_back(kind, message); }
    std::vector<std::pair<NoticeKind, QString>> notices;
};
