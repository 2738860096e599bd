/*
 * Collects the current password and the new one twice, checks the new one on the spot and sends
 * the request. The fields write each edit into the screen's members, so _onTapChange reads those
 * and never the widgets. It returns early with a notice when a check fails, and closes the screen
 * only after the request has gone through.
 */
#include "pages/change_password.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/custom_button.h"
#include "controls/custom_text_field.h"
#include "controls/form.h"
#include "controls/top_bar.h"
#include "services/auth_service.h"

#include <QVBoxLayout>

namespace {

CustomTextField* passwordField(const QString& label, QString& kept, QWidget* parent)
{
    // The text is kept by reference, so `kept` must be a member of the screen; a local variable
    // would be gone by the first edit.
    return new CustomTextField(
        {.label = label, .obscureText = true, .onChanged = [&kept](const QString& text) { kept = text; }}, parent);
}

} // namespace

ChangePassword::ChangePassword(std::optional<User> user, QWidget* parent) : Screen(parent)
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("Change Password"), this));

    auto* form = new Form(this);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    // With a user the address is fixed; without one the box starts empty and can be edited, but
    // its text is not read here.
    column->addWidget(new CustomTextField({.label = QStringLiteral("Email"),
                                           .value = user ? user->email.value_or(QString()) : QString(),
                                           .readOnly = user.has_value()},
                                          form));
    column->addWidget(passwordField(QStringLiteral("Current Password"), m_currentPassword, form));
    column->addWidget(passwordField(QStringLiteral("New Password"), m_newPassword, form));
    column->addWidget(passwordField(QStringLiteral("Confirm New Password"), m_confirmPassword, form));
    column->addWidget(new CustomButton({.title = QStringLiteral("Change"),
                                        .padding = QMargins(10, 10, 10, 10),
                                        .onPressed = [this] { tasks::runFor(this, _onTapChange()); }},
                                       form));
    column->addStretch();
    layout->addWidget(form, 1);
}

QCoro::Task<> ChangePassword::_onTapChange()
{
    const auto& notices = locator.get<GlobalServices>();
    // The size counts UTF-16 units: 7 is refused, 8 passes. Length is checked before equality, so
    // two short texts that differ get the length notice alone.
    if (m_newPassword.size() <= 7) {
        notices.errorSnackBar(QStringLiteral("Password should have minimum 8 character"));
        co_return;
    }
    if (m_newPassword != m_confirmPassword) {
        notices.errorSnackBar(QStringLiteral("Password not matched"));
        co_return;
    }
    // Further presses while a request is under way are dropped without a notice. The flag must be
    // set before the first wait, as a press can only arrive while this coroutine is suspended.
    if (m_busy)
        co_return;
    m_busy = true;
    const auto idle = tasks::atExit(this, [this] { m_busy = false; }); // a failure leaves the screen open
    // No holder: one request whose outcome closes the screen.
    co_await tasks::whileAlive(this,
                               AuthService().PasswordChangeRequest(m_currentPassword, m_newPassword, m_confirmPassword));
    // Reached only when the request came back without throwing.
    notices.successSnackBar(QStringLiteral("Password Changed sucessfully"));
    closeScreen();
}

#include "moc_change_password.cpp"
