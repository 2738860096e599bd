#pragma once
#include "app/screen.h"
#include "models/user.h"

#include <optional>
#include <qcoro/qcorotask.h>

// "changepassword": the current password and a new one twice; the e-mail is shown, never sent.
class ChangePassword : public Screen {
    Q_OBJECT
public:
    explicit ChangePassword(std::optional<User> user = std::nullopt, QWidget* parent = nullptr);

private:
    QCoro::Task<> _onTapChange();

    QString m_currentPassword;
    QString m_newPassword;
    QString m_confirmPassword;
    bool m_busy = false;
};
