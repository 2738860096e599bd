/*
 * Edits one party in four text boxes and sends it as m_partyInput, which starts with the id and
 * type from the arguments. Saving the form copies the boxes into m_partyInput, validation follows,
 * and the id then decides between creating and updating. The states of m_cubit drive the look of
 * the page through _onState, while m_saving separately guards against a second save.
 */
#include "pages/create_party_page.h"

#include "app/owned_task.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/custom_button.h"
#include "controls/custom_text_field.h"
#include "controls/form.h"
#include "controls/top_bar.h"
#include "models/gstin.h"
#include "models/input/party_form_rules.h"

#include <QVBoxLayout>

CreatePartyPage::CreatePartyPage(const CreatePartyArguments& arguments, QWidget* parent)
    : Screen(parent)
    , m_partyInput{.id = arguments.id, .type = arguments.type}
    , m_form(new Form)
{
    m_fields[0] = new CustomTextField({
        .label = QStringLiteral("Name"),
        .initialValue = arguments.name,
        .onSaved = [this](const QString& text) { m_partyInput.name = text; },
        .validator = party_rules::checkName,
    });
    // A longer number from the arguments is cut to phoneLength first, so the initial value keeps
    // the same limit as typing.
    m_fields[1] = new CustomTextField({
        .label = QStringLiteral("Phone Number"),
        .initialValue = arguments.phoneNumber.left(party_rules::phoneLength),
        .inputType = KeyboardKind::phone,
        .inputFormatters = {formatters::maxLength(party_rules::phoneLength)},
        .onSaved = [this](const QString& text) { m_partyInput.phoneNumber = text; },
        .validator = party_rules::checkPhoneNumber,
    });
    m_fields[2] = new CustomTextField({
        .label = QStringLiteral("Address"),
        .hintText = QStringLiteral("Optional"),
        .initialValue = arguments.address,
        .onSaved = [this](const QString& text) { m_partyInput.address = text; },
    });
    // The GSTIN the page was opened with is copied into the callback, because arguments is a
    // reference and the callback runs after the constructor has returned.
    m_fields[3] = new CustomTextField({
        .label = QStringLiteral("GSTIN"),
        .hintText = QStringLiteral("Optional"),
        .initialValue = arguments.gstin,
        .inputFormatters = {formatters::maxLength(gstin::boxLength)},
        .onSaved = [this, stored = arguments.gstin](
                       const QString& text) { m_partyInput.gstin = party_rules::gstinToSend(text, stored); },
        .note = gstin::noteFor,
    });
    m_save = new CustomButton({
        .title = QStringLiteral("Save"),
        .padding = QMargins(10, 10, 10, 10),
        .onPressed = [this] { _onTapSave(); },
    });

    m_form->layOutEditor({m_fields[0], m_fields[1], m_fields[2], m_fields[3]}, m_save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new TopBar(QStringLiteral("Create ") + arguments.type + QStringLiteral(" part")));
    layout->addWidget(m_form, 1);

    m_cubit.listen([this](const PartyState& state) { _onState(state); });
}

CreatePartyPage::~CreatePartyPage()
{
    m_cubit.close();
}

void CreatePartyPage::_onTapSave()
{
    if (m_saving)
        return; // a second press during a save would send it twice
    m_form->save();
    if (!m_form->validate())
        return;
    // Raised only after validation, since the return above starts no task that would lower it;
    // raised earlier, one refused form would block later saves.
    m_saving = true;
    auto save = m_partyInput.id.isEmpty() ? m_cubit.createParty(m_partyInput) : m_cubit.updateParty(m_partyInput);
    tasks::runFor(this, std::move(save), [this] { m_saving = false; });
}

void CreatePartyPage::_setBusy(bool busy)
{
    for (CustomTextField* field : m_fields)
        field->setEnabled(!busy);
    m_save->setLoading(busy);
}

void CreatePartyPage::_onState(const PartyState& state)
{
    // Runs for each state, so one other than PartyLoading gives the boxes back with their text,
    // ready for another try after a failed save.
    _setBusy(std::holds_alternative<PartyLoading>(state));
    if (std::holds_alternative<PartySuccess>(state)) {
        locator.get<GlobalServices>().successSnackBar(QStringLiteral("Party created"));
        closeScreen(true);
    }
}

#include "moc_create_party_page.cpp"
