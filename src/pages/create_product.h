#pragma once
#include "app/screen.h"
#include "models/input/product_form_input.h"
#include "models/route_arguments.h"
#include "state/product_cubit.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CustomButton;
class CustomDatePicker;
class CustomDropDownField;
class CustomTextField;
class Form;
class PictureArea;
class QLabel;
class QLayout;
class TextController;
class ToggleSwitch;

// The product editor: a new product, or the product of the given id loaded first. Holds the GST
// details behind a switch, derives the prices before GST from the prices that include it, takes a
// picture and a scanned barcode. "Save" sends the form and closes the screen once it is stored; a
// refused or failed save keeps the screen open with everything typed and the reason under "Save".
class CreateProduct : public Screen {
    Q_OBJECT
public:
    explicit CreateProduct(std::optional<QString> id = std::nullopt, QWidget* parent = nullptr);
    // A new product with the barcode filled in.
    explicit CreateProduct(const NewProductArgs& fresh, QWidget* parent = nullptr);
    ~CreateProduct() override;

    // The product being edited, as the next save would send it.
    const ProductFormInput& form() const { return m_form; }

private:
    QWidget* buildBody();
    QWidget* buildGstSection();
    // "HSN/SAC" and "Unit", the codes a GST return lists the product under.
    QLayout* buildReturnCodes();
    void _loadProduct(QString id);
    void _showLoaded(ProductFormInput loaded);
    void _calculate();
    void _redraw();
    void _onGstSwitched(bool on);
    QCoro::Task<> _pickImage();
    void _scanBarcode();
    void _onTapSave();
    void _onState(const ProductState& state);

    ProductFormInput m_form;
    bool m_gstShown = false;
    TextController* m_sellingPriceText;
    TextController* m_purchasePriceText;
    TextController* m_gstRateText;
    std::unique_ptr<ProductCubit> m_cubit;

    Form* m_formWidget = nullptr;
    PictureArea* m_picture = nullptr;
    CustomTextField* m_name = nullptr;
    CustomTextField* m_batchNumber = nullptr;
    ToggleSwitch* m_gstSwitch = nullptr;
    QLabel* m_gstLabel = nullptr;
    QWidget* m_gstSection = nullptr;
    CustomTextField* m_basePurchasePrice = nullptr;
    CustomTextField* m_baseSellingPrice = nullptr;
    CustomDatePicker* m_expiryDate = nullptr;
    CustomTextField* m_quantity = nullptr;
    CustomTextField* m_barcode = nullptr;
    CustomTextField* m_hsnCode = nullptr;
    CustomDropDownField* m_unit = nullptr;
    CustomButton* m_save = nullptr;
    QLabel* m_refusal = nullptr; // why the last save was not stored
};
