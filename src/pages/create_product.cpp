#include "pages/create_product.h"

#include "app/owned_task.h"
#include "app/text_style.h"
#include "app/theme.h"
#include "controls/custom_button.h"
#include "controls/custom_date_picker.h"
#include "controls/custom_icons.h"
#include "controls/custom_text_field.h"
#include "controls/custom_text_field2.h"
#include "controls/desktop_platform.h"
#include "controls/form.h"
#include "controls/picture_area.h"
#include "controls/picture_source_sheet.h"
#include "controls/text_controller.h"
#include "controls/toggle_switch.h"
#include "controls/top_bar.h"
#include "models/gst_calculation.h"
#include "models/input/product_form_rules.h"
#include "services/global_services.h"
#include "services/locator.h"
#include "services/product_service.h"
#include "state/product_cubit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int pictureQuality = 20;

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
    , sellingPriceText_(new TextController({}, this))
    , purchasePriceText_(new TextController({}, this))
    , gstRateText_(new TextController({}, this))
    , cubit_(std::make_unique<ProductCubit>())
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(QStringLiteral("Create Product"), this));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildBody());
    layout->addWidget(scroll, 1);
    _redraw();

    cubit_->listen([this](const ProductState& state) { _onState(state); });
    if (id)
        _loadProduct(*id);
    cubit_->gst();
}

CreateProduct::~CreateProduct()
{
    cubit_->close();
}

QWidget* CreateProduct::buildBody()
{
    formWidget_ = new Form;
    auto* body = new QVBoxLayout(formWidget_);
    body->setContentsMargins(10, 10, 10, 10);
    body->setSpacing(10);

    auto* heading = new QLabel(QStringLiteral("Add Image"), formWidget_);
    heading->setFont(largeTitleStyle().font());
    body->addWidget(heading);
    picture_ = new PictureArea(formWidget_);
    connect(picture_, &PictureArea::tapped, this, [this] { tasks::runFor(this, _pickImage()); });
    body->addWidget(picture_);

    name_ = new CustomTextField({.label = QStringLiteral("Name"), .value = QString(),
                                 .onChanged = [this](const QString& text) { form_.name = text; }});
    batchNumber_ = new CustomTextField({.label = QStringLiteral("Batch number"), .value = QString(),
                                        .onChanged = [this](const QString& text) { form_.batchNumber = text; }});
    body->addLayout(rowOf(name_, batchNumber_));

    auto* sellingPrice = new CustomTextField2(sellingPriceText_, {
        .label = QStringLiteral("Selling Price"),
        .inputType = KeyboardKind::number,
        .onChanged = [this](const QString& text) {
            if (text.isEmpty())
                return;
            form_.sellingPrice = text;
            _calculate();
        },
        .validator = productFormRules::sellingPriceMessage,
    });
    auto* purchasePrice = new CustomTextField2(purchasePriceText_, {
        .label = QStringLiteral("Purchase Price"),
        .inputType = KeyboardKind::number,
        .onChanged = [this](const QString& text) {
            form_.purchasePrice = text;
            _calculate();
        },
        .validator = productFormRules::purchasePriceMessage,
    });
    sellingPrice->setMaximumWidth(400);
    purchasePrice->setMaximumWidth(400);
    body->addLayout(rowOf(sellingPrice, purchasePrice));

    gstSwitch_ = new ToggleSwitch(formWidget_);
    gstSwitch_->setAccessibleName(QStringLiteral("GST Details"));
    connect(gstSwitch_, &ToggleSwitch::toggled, this, &CreateProduct::_onGstSwitched);
    gstLabel_ = new QLabel(QStringLiteral("GST Details"), formWidget_);
    gstLabel_->setFont(largeTitleStyle().font());
    auto* gstRow = new QHBoxLayout;
    gstRow->addWidget(gstSwitch_);
    gstRow->addWidget(gstLabel_);
    gstRow->addStretch();
    body->addLayout(gstRow);
    body->addWidget(buildGstSection());

    expiryDate_ = new CustomDatePicker({
        .label = QStringLiteral("Expiry Date"),
        .hintText = QStringLiteral("Select expiry date"),
        .firstDate = QDate::currentDate(),
        .lastDate = QDate::currentDate().addDays(1095),
        .onChanged = [this](const QDate& date) {
            form_.expiryDate = date;
            _redraw();
        },
    });
    expiryDate_->setMaximumWidth(400);
    quantity_ = new CustomTextField({
        .label = QStringLiteral("Quantity"),
        .value = QString(),
        .inputType = KeyboardKind::number,
        .onChanged = [this](const QString& text) { form_.quantity = text; },
        .validator = productFormRules::quantityMessage,
    });
    body->addLayout(rowOf(expiryDate_, quantity_));

    barcode_ = new CustomTextField({.label = QStringLiteral("Barcode"), .value = QString(),
                                    .onChanged = [this](const QString& text) { form_.barCode = text; }});
    barcode_->setMaximumWidth(QWIDGETSIZE_MAX);
    auto* scan = new QToolButton(formWidget_);
    scan->setIcon(CustomIcons::icon(CustomIcons::barcode, Qt::black, 40));
    scan->setIconSize(QSize(40, 40));
    scan->setAutoRaise(true);
    scan->setCursor(Qt::PointingHandCursor);
    scan->setAccessibleName(QStringLiteral("Scan barcode"));
    scan->setToolTip(QStringLiteral("Scan barcode"));
    connect(scan, &QToolButton::clicked, this, [this] { _scanBarcode(); });
    auto* barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(barcode_, 1);
    barcodeRow->addWidget(scan, 0, Qt::AlignBottom);
    body->addLayout(barcodeRow);

    body->addSpacing(40);
    m_refusal = new QLabel(formWidget_);
    m_refusal->setObjectName(QStringLiteral("saveRefusal"));
    m_refusal->setStyleSheet(QStringLiteral("color: %1;").arg(theme::errorRed.name()));
    m_refusal->setWordWrap(true);
    m_refusal->setAlignment(Qt::AlignHCenter);
    m_refusal->hide();
    body->addWidget(m_refusal);
    m_save = new CustomButton({.title = QStringLiteral("Save"), .padding = QMargins(10, 10, 10, 10),
                               .onPressed = [this] { _onTapSave(); }});
    body->addWidget(m_save, 0, Qt::AlignHCenter);
    body->addStretch();
    return formWidget_;
}

QWidget* CreateProduct::buildGstSection()
{
    gstSection_ = new QWidget(formWidget_);
    auto* section = new QVBoxLayout(gstSection_);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(10);
    auto* rate = new CustomTextField2(gstRateText_, {
        .label = QStringLiteral("GST Rate (%)"),
        .inputType = KeyboardKind::number,
        .onChanged = [this](const QString& text) {
            form_.GSTRate = text;
            _redraw();
            _calculate();
        },
        .validator = productFormRules::gstRateMessage,
    });
    rate->setMaximumWidth(400);
    section->addWidget(rate);
    basePurchasePrice_ = new CustomTextField({.label = QStringLiteral("Base Purchase Price"), .value = QString(),
                                              .readOnly = true});
    baseSellingPrice_ = new CustomTextField({.label = QStringLiteral("Base Selling Price"), .value = QString(),
                                             .readOnly = true});
    section->addLayout(rowOf(basePurchasePrice_, baseSellingPrice_));
    return gstSection_;
}

// A failed load leaves the form as it is, with its notice.
void CreateProduct::_loadProduct(QString id)
{
    tasks::runFor(this, ProductService().getProduct(id),
                  [this](const api::Reply& reply) { _showLoaded(productFormRules::editableForm(reply.body)); });
}

void CreateProduct::_showLoaded(ProductFormInput loaded)
{
    form_ = std::move(loaded);
    if (form_.condition)
        gstShown_ = true;
    sellingPriceText_->setText(form_.sellingPrice.value_or(QString()));
    purchasePriceText_->setText(productFormRules::boxText(form_.purchasePrice));
    gstRateText_->setText(productFormRules::boxText(form_.GSTRate));
    _calculate();
}

void CreateProduct::_calculate()
{
    calculate(form_);
    _redraw();
}

void CreateProduct::_redraw()
{
    picture_->setPicture(form_.image, form_.pickedImage);
    name_->setValue(form_.name.value_or(QString()));
    batchNumber_->setValue(form_.batchNumber.value_or(QString()));
    const QSignalBlocker quiet(gstSwitch_);
    gstSwitch_->setChecked(gstShown_);
    gstLabel_->setStyleSheet(gstShown_ ? QStringLiteral("color: black;") : QStringLiteral("color: #9E9E9E;"));
    gstSection_->setVisible(gstShown_);
    basePurchasePrice_->setValue(productFormRules::basePriceText(form_.basePurchasePrice));
    baseSellingPrice_->setValue(productFormRules::basePriceText(form_.baseSellingPrice));
    expiryDate_->setValue(form_.expiryDate);
    quantity_->setValue(form_.quantity.value_or(QString()));
    barcode_->setValue(productFormRules::boxText(form_.barCode));
}

void CreateProduct::_onGstSwitched(bool on)
{
    gstShown_ = on;
    form_.condition = true;
    _redraw();
}

QCoro::Task<> CreateProduct::_pickImage()
{
    const std::optional<ImageSource> source = co_await tasks::whileAlive(this, PictureSourceSheet::ask(this));
    if (!source)
        co_return;
    const ImagePick pick = co_await tasks::whileAlive(this, imagePicker().pickImage(*source, pictureQuality));
    if (pick.path) {
        form_.pickedImage = *pick.path;
        _redraw();
    } else if (!pick.problem.isEmpty()) {
        locator.get<GlobalServices>().infoSnackBar(pick.problem);
    }
}

void CreateProduct::_scanBarcode()
{
    tasks::runFor(this, barcodeScanner().scanBarcode(), [this](const QString& code) {
        if (code.isEmpty())
            return;
        hapticFeedback().successPulse();
        form_.barCode = code;
        _redraw();
    });
}

void CreateProduct::_onTapSave()
{
    if (std::holds_alternative<ProductLoading>(cubit_->state()))
        return; // a second press during a save would store the product twice
    formWidget_->save();
    productFormRules::fillPurchasePrice(form_);
    if (!formWidget_->validate())
        return;
    m_refusal->hide();
    cubit_->createProduct(form_);
}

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
