/*
 * Edits a private copy of one printer's settings: each control starts from a value in m_settings
 * and its callback writes the new one straight back, so settings() is current without a save step.
 * Validators ignore the text they are handed and ask m_settings for its problem, which means an
 * edit must be stored before its message can be right. Choosing a connection kind changes which
 * fields show, and validate() passes over the hidden ones. Choosing a paper also resets the
 * characters per line.
 */
#include "controls/printer_settings_form.h"

#include "controls/custom_button.h"
#include "controls/custom_drop_down_field.h"
#include "controls/custom_text_field.h"
#include "controls/tick_row.h"

#include <QVBoxLayout>

namespace {

// The order here is the order in the drop-down, and the first entry of each list is also what
// printerChoiceNamed falls back to: none, 58 mm and code page 437.
constexpr PrinterConnectionKind connectionKinds[] = {PrinterConnectionKind::none, PrinterConnectionKind::network,
                                                     PrinterConnectionKind::usb, PrinterConnectionKind::system};
constexpr PaperWidth paperWidths[] = {PaperWidth::mm58, PaperWidth::mm80};
constexpr EscPosCodePage codePages[] = {EscPosCodePage::cp437, EscPosCodePage::cp858};
// Kept as text because the drop-down works with strings; the stored number is turned into the same
// form with QString::number to select its entry.
const QStringList columnChoices{QStringLiteral("32"), QStringLiteral("42"), QStringLiteral("48")};

// The words of each choice, in order.
template <typename Choice, std::size_t count>
QStringList printerChoiceWords(const Choice (&choices)[count], QString (*wordsOf)(Choice))
{
    QStringList words;
    for (const Choice choice : choices)
        words << wordsOf(choice);
    return words;
}

// The choice shown as `words`; the first for words of none.
template <typename Choice, std::size_t count>
Choice printerChoiceNamed(const QString& words, const Choice (&choices)[count], QString (*wordsOf)(Choice))
{
    // The drop-down reports only the words, so the choice is found by comparing them again. Two
    // choices with the same words would both come back as the earlier one, so the words in a list
    // must differ.
    for (const Choice choice : choices)
        if (wordsOf(choice) == words)
            return choice;
    return choices[0];
}

} // namespace

PrinterSettingsForm::PrinterSettingsForm(PrinterRole role, const PrinterSettings& settings, QWidget* parent)
    : QWidget(parent)
    , m_role(role)
    , m_settings(settings)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const PrinterConnection& connection = m_settings.connection;

    // This callback reaches m_connectionFields and m_testPage, which are filled further down, so
    // it must not run before the constructor has finished.
    column->addWidget(_dropDown(
        QStringLiteral("Connection"), printerChoiceWords(connectionKinds, printer_words::connection),
        printer_words::connection(connection.kind), [this](const QString& words) {
            m_settings.connection.kind = printerChoiceNamed(words, connectionKinds, printer_words::connection);
            _showConnectionFields();
        }));
    auto* host = _textField(QStringLiteral("Host"), QStringLiteral("192.168.1.50"), connection.host,
                            PrinterSettingsField::host,
                            [this](const QString& text) { m_settings.connection.host = text.trimmed(); });
    auto* port = _textField(QStringLiteral("Port"), QStringLiteral("9100"), QString::number(connection.port),
                            PrinterSettingsField::port, [this](const QString& text) {
                                // "9100" is stored as 9100, while "91a0" or an empty field fails
                                // to parse and is stored as 0. Writing 0 keeps the earlier valid
                                // port from staying in the settings behind a text that no longer
                                // shows it.
                                bool isNumber = false;
                                const int number = text.toInt(&isNumber);
                                m_settings.connection.port = isNumber ? number : 0; // no port: the problem says so
                            });
    auto* device = _textField(QStringLiteral("Device"), QStringLiteral("/dev/usb/lp0"), connection.device,
                              PrinterSettingsField::device,
                              [this](const QString& text) { m_settings.connection.device = text.trimmed(); });
    // Starts with no items, since the queues arrive later through setSystemQueues; the saved queue
    // is passed as the value meanwhile.
    m_queue = _dropDown(
        QStringLiteral("System printer"), {}, connection.queue,
        [this](const QString& queue) { m_settings.connection.queue = queue; }, PrinterSettingsField::queue);
    // A kind with no entry, such as none, leaves all four of these fields hidden. A field for a
    // new connection kind has to be added both here and to the layout loop below.
    m_connectionFields = {{PrinterConnectionKind::network, {host, port}},
                          {PrinterConnectionKind::usb, {device}},
                          {PrinterConnectionKind::system, {m_queue}}};
    for (QWidget* field : std::initializer_list<QWidget*>{host, port, device, m_queue})
        column->addWidget(field);

    // _choosePaper uses m_columns, which is created just after this drop-down, so here too the
    // callback relies on running after construction.
    column->addWidget(_dropDown(QStringLiteral("Paper"), printerChoiceWords(paperWidths, printer_words::paper),
                                printer_words::paper(m_settings.paper),
                                [this](const QString& paper) { _choosePaper(paper); }));
    m_columns = _dropDown(
        QStringLiteral("Characters per line"), columnChoices, QString::number(m_settings.columns),
        [this](const QString& columns) { m_settings.columns = columns.toInt(); }, PrinterSettingsField::columns);
    column->addWidget(m_columns);
    column->addWidget(_dropDown(QStringLiteral("Code page"), printerChoiceWords(codePages, printer_words::codePage),
                                printer_words::codePage(m_settings.codePage), [this](const QString& codePage) {
                                    m_settings.codePage
                                        = printerChoiceNamed(codePage, codePages, printer_words::codePage);
                                }));
    column->addWidget(_tick(QStringLiteral("Cut paper after printing"), &PrinterSettings::cut));
    // The other roles get no controls for these values, so what was passed in for them stays
    // unchanged in m_settings.
    if (role == PrinterRole::receipt) {
        column->addWidget(_tick(QStringLiteral("Print receipt after Save"), &PrinterSettings::printAfterSave));
        column->addWidget(_tick(QStringLiteral("Open cash drawer on cash sales"), &PrinterSettings::openDrawerOnCash));
        column->addWidget(_textField(QStringLiteral("UPI ID"), QStringLiteral("shop@upi (optional)"), m_settings.upiId,
                                     PrinterSettingsField::upiId,
                                     [this](const QString& text) { m_settings.upiId = text.trimmed(); }));
    }
    m_testPage = new CustomButton({.title = QStringLiteral("Print test page"),
                                   .padding = QMargins(10, 10, 10, 10),
                                   .type = ButtonType::outlined,
                                   .onPressed = [this] { Q_EMIT testPageRequested(); }},
                                  this);
    column->addWidget(m_testPage);
    column->addStretch();
    // Comes last because it needs the field map and the test button; without it the fields of all
    // connection kinds would show at first.
    _showConnectionFields();
}

void PrinterSettingsForm::setSystemQueues(const QStringList& queues)
{
    m_queue->setItems(queues);
}

bool PrinterSettingsForm::validate()
{
    bool valid = true;
    // isVisibleTo(this) asks whether a field would show if the form itself were shown, so the
    // check also works while the form is on a hidden page. Fields of other connection kinds are
    // skipped and cannot block the form.
    for (FormField* field : findChildren<FormField*>())
        if (field->isVisibleTo(this))
            valid = field->validate() && valid;
    return valid;
}

std::optional<QString> PrinterSettingsForm::_problemOf(PrinterSettingsField field) const
{
    // fieldProblem() yields at most one problem for the whole settings, so at most one field kind
    // has a message at a time; once that is solved, the next check may show another field's.
    const std::optional<PrinterSettingsProblem> problem = m_settings.fieldProblem();
    if (problem && problem->field == field)
        return problem->words;
    return std::nullopt;
}

CustomTextField* PrinterSettingsForm::_textField(const QString& label, const QString& hint, const QString& value,
                                                 PrinterSettingsField field,
                                                 std::function<void(const QString&)> onChanged)
{
    return new CustomTextField({.label = label,
                                .hintText = hint,
                                .value = value,
                                .onChanged = std::move(onChanged),
                                .validator = [this, field](const QString&) { return _problemOf(field); }},
                               this);
}

CustomDropDownField* PrinterSettingsForm::_dropDown(const QString& label, const QStringList& items,
                                                    const QString& value, std::function<void(const QString&)> onChanged,
                                                    std::optional<PrinterSettingsField> field)
{
    // With no field given, the validator returns nothing and the drop-down counts as valid; the
    // connection, paper and code page lists are made that way.
    return new CustomDropDownField({.label = label,
                                    .items = items,
                                    .value = value,
                                    .onChanged = std::move(onChanged),
                                    .validator = [this, field](const QString&) -> std::optional<QString> {
                                        return field ? _problemOf(*field) : std::nullopt;
                                    }},
                                   this);
}

// The member pointer picks which bool of m_settings the tick reads and writes, so one function
// serves cut, printAfterSave and openDrawerOnCash. The state is set before connecting, so filling
// it in does not call the handler.
TickRow* PrinterSettingsForm::_tick(const QString& title, bool PrinterSettings::*flag)
{
    auto* tick = new TickRow(title, this);
    tick->setChecked(m_settings.*flag);
    connect(tick, &QCheckBox::toggled, this, [this, flag](bool on) { m_settings.*flag = on; });
    return tick;
}

void PrinterSettingsForm::_showConnectionFields()
{
    for (const auto& [kind, fields] : m_connectionFields)
        for (QWidget* field : fields)
            field->setVisible(kind == m_settings.connection.kind);
    m_testPage->setVisible(m_settings.connection.isSet());
}

// Each paper has its usual characters a line; the user may change them after.
void PrinterSettingsForm::_choosePaper(const QString& paper)
{
    m_settings.paper = printerChoiceNamed(paper, paperWidths, printer_words::paper);
    // Replaces a count the user picked earlier, as the new paper has its own default. It is stored
    // here directly, so the settings are right whether or not choose() calls the drop-down's own
    // callback.
    m_settings.columns = PrinterSettings::defaultColumns(m_settings.paper);
    m_columns->choose(QString::number(m_settings.columns));
}

#include "moc_printer_settings_form.cpp"
