#pragma once
#include "app/screen.h"
#include "models/input/party_input.h"
#include "models/route_arguments.h"
#include "state/party_cubit.h"

class CustomButton;
class CustomTextField;
class Form;

// The party editor: a new party when the arguments carry no id, else that party.
// Closes with true after a successful save.
class CreatePartyPage : public Screen {
    Q_OBJECT
public:
    explicit CreatePartyPage(const CreatePartyArguments& arguments, QWidget* parent = nullptr);
    ~CreatePartyPage() override;

private:
    void _onTapSave();
    void _onState(const PartyState& state);
    void _setBusy(bool busy);

    PartyCubit m_cubit;
    PartyInput m_partyInput;
    Form* m_form;
    CustomTextField* m_fields[4];
    CustomButton* m_save;
    bool m_saving = false;
};
