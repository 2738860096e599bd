/*
 * Edits one product, whose values live in m_form. The controls write into m_form as the user
 * changes them, and _redraw copies it back to them, except for the two prices and the GST rate,
 * whose boxes are fed by text controllers. A new value in one of those three runs _calculate,
 * which renews the base prices and redraws. Loading, picking a picture and scanning work by
 * changing m_form and then redrawing. Save validates the boxes and passes m_form to m_cubit, whose
 * states return through _onState.
 */
#include "pages/create_product.h"

#include "app/owned_task.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "common/global_services.h"
#include "common/locator.h"
#include "controls/custom_button.h"
#include "controls/custom_date_picker.h"
#include "controls/custom_drop_down_field.h"
#include "controls/custom_icons.h"
#include "controls/custom_text_field.h"
#include "controls/custom_text_field2.h"
#include "controls/form.h"
#include "controls/page_scroll_area.h"
#include "controls/picture_area.h"
#include "controls/picture_source_sheet.h"
#include "controls/text_controller.h"
#include "controls/toggle_switch.h"
#include "controls/top_bar.h"
#include "models/gst_calculation.h"
#include "models/input/product_form_rules.h"
#include "platform/barcode_scanner.h"
#include "platform/haptic_feedback.h"
#include "platform/image_picker.h"
#include "services/product_service.h"
#include "state/product_cubit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int pictureQuality = 20;

// Equal stretch gives both sides the same claim on the width, and top alignment keeps one in place
// when the other grows taller. The layout is returned without a parent, so the caller has to add
// it to another layout, which then owns it.
QHBoxLayout* rowOf(QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    return row;
}

} // namespace

CreateProduct::CreateProduct(std::optional<QString> id, QWidget* parent)
    : Screen(parent)
    , m_sellingPriceText(new TextController({}, this))
    , m_purchasePriceText(new TextController({}, this))
    , m_gstRateText(new TextController({}, this))
    , m_cubit(std::make_unique<ProductCubit>())
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(QStringLiteral("Create Product"), this));
    auto* scroll = pageScrollArea(buildBody(), this);
    layout->addWidget(scroll, 1);
    _redraw();

    // The listener is in place before gst() is called, so no state that the call brings is missed.
    // The _redraw above has to wait for buildBody, as it reaches through pointers set there.
    m_cubit->listen([this](const ProductState& state) { _onState(state); });
    if (id)
        _loadProduct(*id);
    m_cubit->gst();
}

// Delegating builds the complete page first, so the barcode can be stored and shown by a plain
// redraw. No id is passed on, hence no load can replace the form and drop the barcode.
CreateProduct::CreateProduct(const NewProductArgs& fresh, QWidget* parent) : CreateProduct(std::nullopt, parent)
{
    m_form.barCode = fresh.barcode;
    _redraw();
}

CreateProduct::~CreateProduct()
{
    m_cubit->close();
}

QWidget* CreateProduct::buildBody()
{
    m_formWidget = new Form;
    auto* body = new QVBoxLayout(m_formWidget);
    body->setContentsMargins(10, 10, 10, 10);
    body->setSpacing(10);

    auto* heading = new QLabel(QStringLiteral("Add Image"), m_formWidget);
    heading->setFont(largeTitleStyle().font());
    body->addWidget(heading);
    m_picture = new PictureArea(m_formWidget);
    connect(m_picture, &PictureArea::tapped, this, [this] { tasks::runFor(this, _pickImage()); });
    body->addWidget(m_picture);

    // This box and the others given a value are set from m_form by each _redraw, so onChanged must
    // store the text at once; text not yet in m_form would be overwritten by the next redraw.
    m_name = new CustomTextField({.label = QStringLiteral("Name"),
                                  .value = QString(),
                                  .onChanged = [this](const QString& text) { m_form.name = text; }});
    m_batchNumber = new CustomTextField({.label = QStringLiteral("Batch number"),
                                         .value = QString(),
                                         .onChanged = [this](const QString& text) { m_form.batchNumber = text; }});
    body->addLayout(rowOf(m_name, m_batchNumber));

    auto* sellingPrice = new CustomTextField2(m_sellingPriceText,
                                              {
                                                  .label = QStringLiteral("Selling Price"),
                                                  .inputType = KeyboardKind::number,
                                                  .onChanged =
                                                      [this](const QString& text) {
                                                          // An emptied box returns before storing or
                                                          // calculating, so m_form keeps the last price that
                                                          // had text. The purchase price below stores empty
                                                          // text too.
                                                          if (text.isEmpty())
                                                              return;
                                                          m_form.sellingPrice = text;
                                                          _calculate();
                                                      },
                                                  .validator = productFormRules::sellingPriceMessage,
                                              });
    auto* purchasePrice = new CustomTextField2(m_purchasePriceText,
                                               {
                                                   .label = QStringLiteral("Purchase Price"),
                                                   .inputType = KeyboardKind::number,
                                                   .onChanged =
                                                       [this](const QString& text) {
                                                           m_form.purchasePrice = text;
                                                           _calculate();
                                                       },
                                                   .validator = productFormRules::purchasePriceMessage,
                                               });
    sellingPrice->setMaximumWidth(400);
    purchasePrice->setMaximumWidth(400);
    body->addLayout(rowOf(sellingPrice, purchasePrice));

    m_gstSwitch = new ToggleSwitch(m_formWidget);
    m_gstSwitch->setAccessibleName(QStringLiteral("GST Details"));
    connect(m_gstSwitch, &ToggleSwitch::toggled, this, &CreateProduct::_onGstSwitched);
    m_gstLabel = new QLabel(QStringLiteral("GST Details"), m_formWidget);
    m_gstLabel->setFont(largeTitleStyle().font());
    auto* gstRow = new QHBoxLayout;
    gstRow->addWidget(m_gstSwitch);
    gstRow->addWidget(m_gstLabel);
    gstRow->addStretch();
    body->addLayout(gstRow);
    body->addWidget(buildGstSection());
    body->addLayout(buildReturnCodes());

    // Both limits are worked out once, when the page is built. 1095 days is three times 365, so a
    // span that contains a leap day ends one day before the third anniversary.
    m_expiryDate = new CustomDatePicker({
        .label = QStringLiteral("Expiry Date"),
        .hintText = QStringLiteral("Select expiry date"),
        .firstDate = QDate::currentDate(),
        .lastDate = QDate::currentDate().addDays(1095),
        .onChanged =
            [this](const QDate& date) {
                m_form.expiryDate = date;
                _redraw();
            },
    });
    m_expiryDate->setMaximumWidth(400);
    m_quantity = new CustomTextField({
        .label = QStringLiteral("Quantity"),
        .value = QString(),
        .inputType = KeyboardKind::number,
        .onChanged = [this](const QString& text) { m_form.quantity = text; },
        .validator = productFormRules::quantityMessage,
    });
    body->addLayout(rowOf(m_expiryDate, m_quantity));

    m_barcode = new CustomTextField({.label = QStringLiteral("Barcode"),
                                     .value = QString(),
                                     .onChanged = [this](const QString& text) { m_form.barCode = text; }});
    // QWIDGETSIZE_MAX is Qt's value for no maximum, so the box can take all the width that the
    // scan button leaves.
    m_barcode->setMaximumWidth(QWIDGETSIZE_MAX);
    auto* scan = new QToolButton(m_formWidget);
    scan->setIcon(CustomIcons::icon(CustomIcons::barcode, Qt::black, 40));
    scan->setIconSize(QSize(40, 40));
    scan->setAutoRaise(true);
    scan->setCursor(Qt::PointingHandCursor);
    scan->setAccessibleName(QStringLiteral("Scan barcode"));
    scan->setToolTip(QStringLiteral("Scan barcode"));
    connect(scan, &QToolButton::clicked, this, [this] { _scanBarcode(); });
    auto* barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(m_barcode, 1);
    barcodeRow->addWidget(scan, 0, Qt::AlignBottom);
    body->addLayout(barcodeRow);

    body->addSpacing(40);
    // Starts hidden, taking no room in the layout until _onState has an error to show; word wrap
    // lets a long message use several lines.
    m_refusal = new QLabel(m_formWidget);
    m_refusal->setObjectName(QStringLiteral("saveRefusal"));
    m_refusal->setStyleSheet(QStringLiteral("color: %1;").arg(theme::errorRed.name()));
    m_refusal->setWordWrap(true);
    m_refusal->setAlignment(Qt::AlignHCenter);
    m_refusal->hide();
    body->addWidget(m_refusal);
    m_save = new CustomButton(
        {.title = QStringLiteral("Save"), .padding = QMargins(10, 10, 10, 10), .onPressed = [this] { _onTapSave(); }});
    body->addWidget(m_save, 0, Qt::AlignHCenter);
    body->addStretch();
    return m_formWidget;
}

QWidget* CreateProduct::buildGstSection()
{
    // The rate and both base prices share one parent widget, so _redraw can show or hide them with
    // a single call.
    m_gstSection = new QWidget(m_formWidget);
    auto* section = new QVBoxLayout(m_gstSection);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(10);
    auto* rate = new CustomTextField2(m_gstRateText,
                                      {
                                          .label = QStringLiteral("GST Rate (%)"),
                                          .inputType = KeyboardKind::number,
                                          .onChanged =
                                              [this](const QString& text) {
                                                  m_form.GSTRate = text;
                                                  _redraw();
                                                  _calculate();
                                              },
                                          .validator = productFormRules::gstRateMessage,
                                      });
    rate->setMaximumWidth(400);
    section->addWidget(rate);
    m_basePurchasePrice
        = new CustomTextField({.label = QStringLiteral("Base Purchase Price"), .value = QString(), .readOnly = true});
    m_baseSellingPrice
        = new CustomTextField({.label = QStringLiteral("Base Selling Price"), .value = QString(), .readOnly = true});
    section->addLayout(rowOf(m_basePurchasePrice, m_baseSellingPrice));
    return m_gstSection;
}

QLayout* CreateProduct::buildReturnCodes()
{
    m_hsnCode = new CustomTextField({
        .label = QStringLiteral("HSN/SAC"),
        .value = QString(),
        .inputType = KeyboardKind::number,
        .onChanged = [this](const QString& text) { m_form.hsnCode = text; },
        .validator = productFormRules::hsnCodeMessage,
    });
    // The leading empty entry lets a chosen unit be cleared again, and the validator has no
    // message for any code, so the unit does not hold up a save.
    m_unit = new CustomDropDownField({
        .label = QStringLiteral("Unit"),
        .items = QStringList{QString()} + productFormRules::gstUnitCodes(),
        .onChanged = [this](const QString& code) { m_form.uqc = code; },
        .validator = [](const QString&) { return std::optional<QString>(); },
    });
    return rowOf(m_hsnCode, m_unit);
}

// A failed load leaves the form as it is, with its notice.
void CreateProduct::_loadProduct(QString id)
{
    tasks::runFor(this, ProductService().getProduct(id),
                  [this](const api::Reply& reply) { _showLoaded(productFormRules::editableForm(reply.body)); });
}

// Replaces the whole form, including whatever was entered while the load was under way.
void CreateProduct::_showLoaded(ProductFormInput loaded)
{
    m_form = std::move(loaded);
    // Only ever opens the section here: a loaded form without condition leaves it as it stands,
    // open if the user has already opened it.
    if (m_form.condition)
        m_gstShown = true;
    // These three boxes are written by hand because _redraw leaves them out. _calculate comes
    // last, so the base prices follow from the loaded figures and its redraw brings the remaining
    // controls into line.
    m_sellingPriceText->setText(m_form.sellingPrice.value_or(QString()));
    m_purchasePriceText->setText(productFormRules::boxText(m_form.purchasePrice));
    m_gstRateText->setText(productFormRules::boxText(m_form.GSTRate));
    _calculate();
}

void CreateProduct::_calculate()
{
    calculate(m_form);
    _redraw();
}

// Code that changes m_form outside a control's own callback has to call this, or the page goes on
// showing the old value. A new price or rate also needs its text controller set, as _showLoaded
// does.
void CreateProduct::_redraw()
{
    m_picture->setPicture(m_form.image, m_form.pickedImage);
    m_name->setValue(m_form.name.value_or(QString()));
    m_batchNumber->setValue(m_form.batchNumber.value_or(QString()));
    // setChecked emits toggled when the state changes, which would run _onGstSwitched, write
    // condition and redraw from within this redraw. The blocker silences the switch until the
    // function returns.
    const QSignalBlocker quiet(m_gstSwitch);
    m_gstSwitch->setChecked(m_gstShown);
    m_gstLabel->setStyleSheet(m_gstShown ? QStringLiteral("color: black;") : QStringLiteral("color: #9E9E9E;"));
    m_gstSection->setVisible(m_gstShown);
    m_basePurchasePrice->setValue(productFormRules::basePriceText(m_form.basePurchasePrice));
    m_baseSellingPrice->setValue(productFormRules::basePriceText(m_form.baseSellingPrice));
    m_expiryDate->setValue(m_form.expiryDate);
    m_quantity->setValue(m_form.quantity.value_or(QString()));
    m_barcode->setValue(productFormRules::boxText(m_form.barCode));
    m_hsnCode->setValue(m_form.hsnCode.value_or(QString()));
    m_unit->setValue(m_form.uqc);
}

// Turning the switch off hides the section but clears no GST figure, so turning it on again shows
// the rate as it was.
void CreateProduct::_onGstSwitched(bool on)
{
    m_gstShown = on;
    m_form.condition = true;
    _redraw();
}

// Both waits are wrapped in whileAlive with the page, because the lines after them use m_form and
// the controls, and the page may be closed while the sheet or the picker is open.
QCoro::Task<> CreateProduct::_pickImage()
{
    const std::optional<ImageSource> source = co_await tasks::whileAlive(this, PictureSourceSheet::ask(this));
    if (!source)
        co_return;
    const ImagePick pick
        = co_await tasks::whileAlive(this, locator.get<ImagePicker>().pickImage(*source, pictureQuality));
    // A path is stored and drawn, a problem is shown as a notice, and a pick with neither leaves
    // the page unchanged without a word. The new picture goes into pickedImage, apart from the
    // image already in the form.
    if (pick.path) {
        m_form.pickedImage = *pick.path;
        _redraw();
    } else if (!pick.problem.isEmpty()) {
        locator.get<GlobalServices>().infoSnackBar(pick.problem);
    }
}

void CreateProduct::_scanBarcode()
{
    tasks::runFor(this, locator.get<BarcodeScanner>().scanBarcode(), [this](const QString& code) {
        // An empty code changes nothing, so a barcode typed or loaded earlier survives, and there
        // is no pulse.
        if (code.isEmpty())
            return;
        locator.get<HapticFeedback>().successPulse();
        m_form.barCode = code;
        _redraw();
    });
}

void CreateProduct::_onTapSave()
{
    if (std::holds_alternative<ProductLoading>(m_cubit->state()))
        return; // a second press during a save would store the product twice
    // The controls here store their values through onChanged, so m_form is already current.
    // fillPurchasePrice then works on m_form before validation, so what it sets stays even when
    // validate refuses the form.
    m_formWidget->save();
    productFormRules::fillPurchasePrice(m_form);
    if (!m_formWidget->validate())
        return;
    // An earlier error stays on view until the boxes pass and a new save begins.
    m_refusal->hide();
    m_cubit->createProduct(m_form);
}

// A state other than ProductLoading ends the button's loading look. After an error the page stays
// open with m_form untouched, so the same entries can be saved again.
void CreateProduct::_onState(const ProductState& state)
{
    m_save->setLoading(std::holds_alternative<ProductLoading>(state));
    if (std::holds_alternative<ProductCreated>(state)) {
        closeScreen();
    } else if (const auto* error = std::get_if<ProductsError>(&state)) {
        m_refusal->setText(error->message);
        m_refusal->show();
    }
}

#include "moc_create_product.cpp"
