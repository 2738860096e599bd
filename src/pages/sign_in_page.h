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

    AuthCubit cubit_;
    QString email_;
    QString password_;
    bool rememberMe_ = false;
    QStackedLayout* pages_;
    QWidget* loading_;
    QWidget* formPage_ = nullptr;
    QWidget* formBox_ = nullptr;
    QLabel* picture_ = nullptr;
    QPixmap image_;
};
