/*
 * Keeps the values of an expense in one m_formInput, which the controls fill and a save sends. The
 * text boxes hand over their text when the form is saved, while the drop-down writes its choice at
 * once. With an id, the stored expense is read straight from ExpenseService into m_formInput and
 * then copied into the controls. A save goes through m_cubit, whose states come back to _onState.
 */
#include "pages/create_expense_page.h"

#include "app/owned_task.h"
#include "controls/custom_button.h"
#include "controls/custom_drop_down_field.h"
#include "controls/custom_text_field.h"
#include "controls/form.h"
#include "controls/top_bar.h"
#include "services/expense_service.h"
#include <QVBoxLayout>

CreateExpensePage::CreateExpensePage(std::optional<QString> id, QWidget* parent) : Screen(parent), m_form(new Form)
{
    m_header = new CustomTextField({
        .label = QStringLiteral("Header"),
        .onSaved = [this](const QString& text) { m_formInput.header = text; },
    });
    m_amount = new CustomTextField({
        .label = QStringLiteral("Amount"),
        .inputType = KeyboardKind::phone,
        .inputFormatters = {formatters::maxLength(10)},
        .onSaved =
            [this](const QString& text) {
                m_formInput.amount = text;
                // Stamped whenever the form is saved, so the time sent is that of the last press
                // of Save, not of opening the page.
                m_formInput.createdAt = std::chrono::system_clock::now();
            },
    });
    m_description = new CustomTextField({
        .label = QStringLiteral("Description"),
        .hintText = QStringLiteral("Optional"),
        .onSaved = [this](const QString& text) { m_formInput.description = text; },
    });
    m_modeOfPayment = new CustomDropDownField({
        .hintText = QStringLiteral("Mode of Payment"),
        .items = {QStringLiteral("Cash"), QStringLiteral("Bank Transfer")},
        .onChanged = [this](const QString& mode) { m_formInput.modeOfPayment = mode; },
    });
    auto* save = new CustomButton({
        .title = QStringLiteral("Save"),
        .padding = QMargins(10, 10, 10, 10),
        .onPressed = [this] { _onTapSave(); },
    });

    m_form->layOutEditor({m_header, m_amount, m_description, m_modeOfPayment}, save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("Create Expense")));
    layout->addWidget(m_form, 1);

    m_cubit.listen([this](const ExpenseState& state) { _onState(state); });
    if (id)
        _loadExpense(*id);
}

CreateExpensePage::~CreateExpensePage()
{
    m_cubit.close();
}

// A failed load leaves the form empty, with its notice.
void CreateExpensePage::_loadExpense(QString id)
{
    // Read once into the form, which the page owns; the holder keeps only the save.
    tasks::runFor(this, ExpenseService().getExpenseById(id), [this](const api::Reply& reply) {
        const std::optional<QString> chosen
            = m_formInput.modeOfPayment; // the drop-down keeps showing a choice made meanwhile
        // The reply replaces the whole input, and with it any text typed meanwhile. If Cash was
        // picked and the stored expense says Bank Transfer, Cash stays.
        m_formInput
            = ExpenseFormInput::fromMap(models::requireObject(reply.body, "the reply").value("expense", api::json()));
        if (chosen)
            m_formInput.modeOfPayment = chosen;
        _showFormInput();
    });
}

// Has to follow a replaced m_formInput: the next save copies the boxes back over it, so a box left
// stale would undo the loaded value. A missing value shows as an empty box.
void CreateExpensePage::_showFormInput()
{
    m_header->setValue(m_formInput.header.value_or(QString()));
    m_amount->setValue(m_formInput.amount.value_or(QString()));
    m_description->setValue(m_formInput.description.value_or(QString()));
    m_modeOfPayment->setValue(m_formInput.modeOfPayment);
}

void CreateExpensePage::_onTapSave()
{
    if (std::holds_alternative<ExpenseLoading>(m_cubit.state()))
        return; // a second press during a save would record the expense twice
    // save() comes first because it moves the box texts into m_formInput, which createExpense
    // receives.
    m_form->save();
    if (m_form->validate())
        m_cubit.createExpense(m_formInput);
}

void CreateExpensePage::_onState(const ExpenseState& state)
{
    if (std::holds_alternative<ExpenseCreated>(state))
        closeScreen(true); // an error's notice came from the holder
}

#include "moc_create_expense_page.cpp"
