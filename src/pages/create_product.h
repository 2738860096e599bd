#pragma once
#include "app/screen.h"
#include "models/input/product_input.h"
#include "state/product_cubit.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CustomButton;
class CustomDatePicker;
class CustomTextField;
class Form;
class PictureArea;
class QLabel;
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
    ~CreateProduct() override;

    // The product being edited, as the next save would send it.
    const ProductFormInput& form() const { return form_; }

private:
    QWidget* buildBody();
    QWidget* buildGstSection();
    void _loadProduct(QString id);
    void _showLoaded(ProductFormInput loaded);
    void _calculate();
    void _redraw();
    void _onGstSwitched(bool on);
    QCoro::Task<> _pickImage();
    void _scanBarcode();
    void _onTapSave();
    void _onState(const ProductState& state);

    ProductFormInput form_;
    bool gstShown_ = false;
    TextController* sellingPriceText_;
    TextController* purchasePriceText_;
    TextController* gstRateText_;
    std::unique_ptr<ProductCubit> cubit_;

    Form* formWidget_ = nullptr;
    PictureArea* picture_ = nullptr;
    CustomTextField* name_ = nullptr;
    CustomTextField* batchNumber_ = nullptr;
    ToggleSwitch* gstSwitch_ = nullptr;
    QLabel* gstLabel_ = nullptr;
    QWidget* gstSection_ = nullptr;
    CustomTextField* basePurchasePrice_ = nullptr;
    CustomTextField* baseSellingPrice_ = nullptr;
    CustomDatePicker* expiryDate_ = nullptr;
    CustomTextField* quantity_ = nullptr;
    CustomTextField* barcode_ = nullptr;
    CustomButton* m_save = nullptr;
    QLabel* m_refusal = nullptr; // why the last save was not stored
};
