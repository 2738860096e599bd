#pragma once
#include "common/locator.h"
#include "common/screen_stack_key.h"

#include <memory>

// Reached through `locator` once setupLocator() registered it; before that (stores made first, tests)
// `locator.find<GlobalServices>()` is null. The key of the window's screen stack and the notices any
// code may show.
class GlobalServices {
public:
    explicit GlobalServices(std::shared_ptr<ScreenStackKey> key) : m_screenStackKey(std::move(key)) {}

    ScreenStackKey& screenStackKey() const { return *m_screenStackKey; }

    void errorSnackBar(const QString& message) const { show(NoticeKind::error, message); }
    void successSnackBar(const QString& message) const { show(NoticeKind::success, message); }
    void infoSnackBar(const QString& message) const { show(NoticeKind::info, message); }
    // A notice on the notice area's standard background.
    void snackBar(const QString& message) const { show(NoticeKind::plain, message); }

private:
    // Dropped silently while no window exists.
    void show(NoticeKind kind, const QString& message) const
    {
        if (auto* context = m_screenStackKey->currentContext())
            context->showNotice(kind, message);
    }

    std::shared_ptr<ScreenStackKey> m_screenStackKey;
};
