#pragma once
#include "app/screen.h"
#include "state/auth_cubit.h"

#include <QPixmap>

class QLabel;
class QStackedLayout;
class QWidget;

// "/sign-in": e-mail and password beside the sign-in picture; on success "/home" becomes the only screen.
class SignInPage : public Screen {
    Q_OBJECT
public:
    explicit SignInPage(QWidget* parent = nullptr);
    ~SignInPage() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _onState(const AuthState& state);
    void _buildForm();
    void _onTapLogin();
    void _placeParts();

    AuthCubit m_cubit;
    QString m_email;
    QString m_password;
    bool m_rememberMe = false;
    QStackedLayout* m_pages;
    QWidget* m_loading;
    QWidget* m_formPage = nullptr;
    QWidget* m_formBox = nullptr;
    QLabel* m_picture = nullptr;
    QPixmap m_image;
};
