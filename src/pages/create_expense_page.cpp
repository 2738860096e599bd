#include "pages/create_expense_page.h"

#include "controls/custom_button.h"
#include "controls/custom_drop_down_field.h"
#include "controls/custom_text_field.h"
#include "controls/form.h"
#include "controls/top_bar.h"
#include "services/expense_service.h"
#include "services/global_services.h"
#include "services/locator.h"

#include <QDebug>
#include <QPointer>
#include <QVBoxLayout>

CreateExpensePage::CreateExpensePage(std::optional<QString> id, QWidget* parent)
    : Screen(parent), form_(new Form)
{
    header_ = new CustomTextField({
        .label = QStringLiteral("Header"),
        .onSaved = [this](const QString& text) { formInput_.header = text; },
    });
    amount_ = new CustomTextField({
        .label = QStringLiteral("Amount"),
        .inputType = KeyboardKind::phone,
        .inputFormatters = {formatters::maxLength(10)},
        .onSaved =
            [this](const QString& text) {
                formInput_.amount = text;
                formInput_.createdAt = std::chrono::system_clock::now();
            },
    });
    description_ = new CustomTextField({
        .label = QStringLiteral("Description"),
        .hintText = QStringLiteral("Optional"),
        .onSaved = [this](const QString& text) { formInput_.description = text; },
    });
    modeOfPayment_ = new CustomDropDownField({
        .hintText = QStringLiteral("Mode of Payment"),
        .items = {QStringLiteral("Cash"), QStringLiteral("Bank Transfer")},
        .onChanged = [this](const QString& mode) { formInput_.modeOfPayment = mode; },
    });
    auto* save = new CustomButton({
        .title = QStringLiteral("Save"),
        .padding = QMargins(10, 10, 10, 10),
        .onPressed = [this] { _onTapSave(); },
    });

    auto* fields = new QVBoxLayout(form_);
    fields->setContentsMargins(20, 20, 20, 20);
    fields->setSpacing(10);
    fields->addSpacing(20);
    for (QWidget* field : std::initializer_list<QWidget*>{header_, amount_, description_, modeOfPayment_})
        fields->addWidget(field);
    fields->addStretch();
    fields->addWidget(save, 0, Qt::AlignHCenter);
    fields->addSpacing(20);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("Create Expense")));
    layout->addWidget(form_, 1);

    cubit_.listen([this](const ExpenseState& state) { _onState(state); });
    if (id)
        _loadExpense(*id);
}

CreateExpensePage::~CreateExpensePage()
{
    cubit_.close();
}

// A failed load leaves the form empty (the error hook has shown its notice).
QCoro::Task<> CreateExpensePage::_loadExpense(QString id)
{
    QPointer<CreateExpensePage> self(this);
    try {
        const api::Reply reply = co_await ExpenseService().getExpenseById(id);
        if (!self)
            co_return;
        const std::optional<QString> chosen = formInput_.modeOfPayment; // the drop-down keeps showing a choice made meanwhile
        formInput_ = ExpenseFormInput::fromMap(models::requireObject(reply.body, "the reply").value("expense", api::json()));
        if (chosen)
            formInput_.modeOfPayment = chosen;
        _showFormInput();
    } catch (const std::exception& failure) {
        qDebug() << "expense not loaded:" << failure.what();
    }
}

void CreateExpensePage::_showFormInput()
{
    header_->setValue(formInput_.header.value_or(QString()));
    amount_->setValue(formInput_.amount.value_or(QString()));
    description_->setValue(formInput_.description.value_or(QString()));
    modeOfPayment_->setValue(formInput_.modeOfPayment);
}

void CreateExpensePage::_onTapSave()
{
    if (std::holds_alternative<ExpenseLoading>(cubit_.state()))
        return; // a second press during a save would record the expense twice
    form_->save();
    if (form_->validate())
        cubit_.createExpense(formInput_);
}

void CreateExpensePage::_onState(const ExpenseState& state)
{
    if (std::holds_alternative<ExpenseCreated>(state))
        closeScreen(true);
    else if (const auto* error = std::get_if<ExpenseError>(&state); error && !error->noticeShown)
        locator.get<GlobalServices>().errorSnackBar(error->message);
}
