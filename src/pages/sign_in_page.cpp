/*
 * Switches between a progress page and a login form according to the states the auth holder
 * reports. The Login button saves the fields into members, validates, and passes them to the
 * holder. Its states come back through _onState: loading shows the progress page, success moves to
 * the home route, and any other state brings a newly built form. Since the form is replaced, each
 * build must also renew the tab order, the focus proxy and the sizes.
 */
#include "pages/sign_in_page.h"

#include "app/navigator.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/custom_button.h"
#include "controls/custom_text_field.h"
#include "controls/form.h"
#include "controls/progress_indicator.h"

#include <QCheckBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

SignInPage::SignInPage(QWidget* parent)
    : Screen(parent)
    , m_pages(new QStackedLayout(this))
    , m_loading(new QWidget(this))
    , m_image(QStringLiteral(":/assets/images/image.jpg"))
{
    setAutoFillBackground(true);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->addWidget(new ProgressIndicator(theme::accent, m_loading), 0, Qt::AlignCenter);
    m_pages->addWidget(m_loading);
    _buildForm();
    // Registered last, when both pages exist, because _onState switches between them.
    m_cubit.listen([this](const AuthState& state) { _onState(state); });
}

// The listener captures this, so the holder is closed before the members are destroyed.
SignInPage::~SignInPage()
{
    m_cubit.close();
}

// Loading and success return early; whatever state remains rebuilds the form, so a failed sign-in
// ends with empty fields.
void SignInPage::_onState(const AuthState& state)
{
    if (std::holds_alternative<AuthLoading>(state)) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    if (std::holds_alternative<SignInSucces>(state)) {
        if (Navigator* stack = navigator())
            stack->pushAsOnly(QStringLiteral("/home"));
        return;
    }
    _buildForm(); // an error's notice came from the holder
}

// The form is built afresh each time it comes back, with empty fields.
void SignInPage::_buildForm()
{
    // Deferred because this can run from a state change set off by the old form's own Login
    // button. Deleting at once could destroy that button while its click is still being handled.
    if (m_formPage)
        m_formPage->deleteLater();
    // The members are reset along with the widgets, otherwise they would keep the values of the
    // form being dropped.
    m_email.clear();
    m_password.clear();
    m_rememberMe = false;

    m_formPage = new QWidget(this);
    m_formBox = new QWidget(m_formPage);
    auto* form = new Form(m_formBox);
    auto* column = new QVBoxLayout(form);
    column->setSpacing(12);

    auto* heading = new QLabel(QStringLiteral("Log in"), form);
    heading->setFont(TextStyle{.size = 40, .weight = 700}.font());
    auto* line = new QLabel(QStringLiteral("Enter your credentials to access your account"), form);
    line->setFont(TextStyle{.size = 25}.font());
    line->setStyleSheet(QStringLiteral("color: grey;"));
    line->setWordWrap(true);

    auto* email = new CustomTextField({.label = QStringLiteral("Email ID"),
                                       .hintText = QStringLiteral("owner@yourshop.in"),
                                       .inputType = KeyboardKind::text,
                                       .onSaved = [this](const QString& text) { m_email = text; }},
                                      form);

    auto* passwordRow = new QHBoxLayout;
    auto* passwordLabel = new QLabel(QStringLiteral("Password"), form);
    passwordLabel->setFont(largeTitleStyle().font());
    auto* forgot = new QPushButton(QStringLiteral("Forgot Password?"), form);
    forgot->setFlat(true);
    forgot->setCursor(Qt::PointingHandCursor);
    forgot->setAccessibleName(forgot->text());
    forgot->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(theme::accent.name()));
    connect(forgot, &QPushButton::clicked, this, [this] {
        if (Navigator* stack = navigator())
            stack->push(QStringLiteral("/forgotPassword"));
    });
    passwordRow->addWidget(passwordLabel);
    passwordRow->addStretch();
    passwordRow->addWidget(forgot);

    auto* password = new CustomTextField({.hintText = QStringLiteral("Password"),
                                          .obscureText = true,
                                          .onSaved = [this](const QString& text) { m_password = text; }},
                                         form);

    auto* remember = new QCheckBox(QStringLiteral("Remember me"), form);
    remember->setAccessibleName(remember->text());
    remember->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid black;"
                                           " background: white; }"
                                           "QCheckBox::indicator:checked { background: %1; }")
                                .arg(theme::accent.name()));
    connect(remember, &QCheckBox::toggled, this, [this](bool on) { m_rememberMe = on; });

    auto* login = new CustomButton({.title = QStringLiteral("Login"),
                                    .padding = QMargins(10, 10, 10, 10),
                                    .onPressed =
                                        [this, form] {
                                            // save comes first: it runs the onSaved callbacks that
                                            // fill m_email and m_password, the members _onTapLogin
                                            // reads. They are therefore filled even when
                                            // validation then stops the login.
                                            form->save();
                                            if (form->validate())
                                                _onTapLogin();
                                        }},
                                   form);

    column->addWidget(heading);
    column->addWidget(line);
    column->addWidget(email);
    column->addLayout(passwordRow);
    column->addWidget(password);
    column->addWidget(remember);
    column->addWidget(login);
    column->addStretch();

    auto* boxLayout = new QVBoxLayout(m_formBox);
    // Zero only for now; _placeParts sets the real margins from the window's width.
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(form);

    m_picture = new QLabel(m_formPage);
    m_picture->setAccessibleName(QStringLiteral("Sign-in picture"));
    m_picture->setAlignment(Qt::AlignCenter);

    auto* row = new QHBoxLayout(m_formPage);
    row->addWidget(m_formBox, 0, Qt::AlignCenter);
    row->addWidget(m_picture, 0, Qt::AlignCenter);

    // The keyboard starts in the e-mail box and goes e-mail, password, then the rest.
    QWidget::setTabOrder(email, password);
    // Each call links one pair, so the chain depends on their order. "Forgot Password?" stands
    // beside the password label but comes last.
    QWidget::setTabOrder(password, remember);
    QWidget::setTabOrder(remember, login);
    QWidget::setTabOrder(login, forgot);
    // Focus given to the page goes on to the e-mail box. It has to be set for each build, because
    // the former proxy belonged to the old form.
    setFocusProxy(email);

    m_pages->addWidget(m_formPage);
    m_pages->setCurrentWidget(m_formPage);
    // Needs m_formBox and m_picture of the new page, so it follows their creation.
    _placeParts();
    // A hidden page does not ask for the focus; a form rebuilt on a visible page puts the cursor
    // back in the e-mail box.
    if (isVisible())
        setFocus();
}

void SignInPage::_onTapLogin()
{
    m_cubit.signIn(m_email, m_password);
}

void SignInPage::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    _placeParts();
}

// Sizes follow the window: form 25% by 80% with a fortieth of the width around it, picture 60% by 80%.
// The form never gets less than its fields need; the picture gives way to it in a small window.
void SignInPage::_placeParts()
{
    // For a window of 1200 by 800 the padding is 30, the form 300 by 640 and the picture at most
    // 720 by 640, provided the fields need no more than the form's share.
    const QSize window = this->window() ? this->window()->size() : size();
    const int padding = window.width() / 40;
    QLayout* box = m_formBox->layout();
    // Set before the minimum size is read, because totalMinimumSize includes these margins.
    box->setContentsMargins(padding, padding, padding, padding);
    const int formWidth = std::max(window.width() / 4, box->totalMinimumSize().width());
    // The wrapped line of text grows taller as the form gets narrower, so the height needed is
    // asked for at the chosen width where the layout supports it.
    const int fieldsHeight
        = box->hasHeightForWidth() ? box->totalHeightForWidth(formWidth) : box->totalMinimumSize().height();
    m_formBox->setFixedSize(formWidth, std::max(window.height() * 8 / 10, fieldsHeight));

    const QLayout* row = m_formPage->layout();
    const QMargins rowMargins = row->contentsMargins();
    // What is left beside the form. It turns negative when the form alone fills the window, and
    // the clamp below then makes the picture 0 wide.
    const int room = window.width() - formWidth - rowMargins.left() - rowMargins.right() - row->spacing();
    const QSize pictureSize(std::clamp(room, 0, window.width() * 6 / 10), window.height() * 8 / 10);
    m_picture->setFixedSize(pictureSize);
    // Always scales from the full m_image, so repeated resizes do not add up losses. The size test
    // skips a picture with no width or height. The aspect ratio is kept, so the pixmap may be
    // smaller than its label, which centres it.
    if (!m_image.isNull() && !pictureSize.isEmpty())
        m_picture->setPixmap(m_image.scaled(pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

#include "moc_sign_in_page.cpp"
