#pragma once
#include "models/input/form_data.h"
#include "models/json_reader.h"

#include <QDate>
#include <QString>
#include <optional>

// The product form that the editor fills and sends to create or change a product.
struct ProductFormInput {
    std::optional<QString> name;
    std::optional<QString> id; // absent for a new product
    std::optional<QString> purchasePrice;
    std::optional<QString> sellingPrice;
    std::optional<QString> GSTRate;
    std::optional<QString> saleSGST;
    std::optional<QString> saleCGST;
    std::optional<QString> saleIGST;
    std::optional<QString> baseSellingPrice;
    std::optional<QString> purchaseSGST;
    std::optional<QString> purchaseCGST;
    std::optional<QString> purchaseIGST;
    std::optional<QString> basePurchasePrice;
    std::optional<QString> barCode;
    std::optional<QString> quantity;
    std::optional<QString> loadedQuantity; // the stock figure as the form was read: an edit sends a changed one only
    std::optional<QString> v; // the text form of "__v": the revision the form was read at
    std::optional<QString> image; // address of the stored picture
    std::optional<QDate> expiryDate;
    bool condition = false; // the GST details belong to the form
    std::optional<QString> pickedImage; // path of a newly chosen picture file
    std::optional<QString> batchNumber;
    std::optional<QString> hsnCode; // none or empty: not sent, the stored code stays (the web service
                                    // drops empty texts, so a code cannot be cleared from here)
    std::optional<QString> uqc; // the GST unit code; none and empty as for hsnCode

    // Reads the "inventory" object of a product reply; absent keys give the text "null", an absent or
    // null "__v" no revision, an absent or null "hsnCode" or "uqc" none.
    static ProductFormInput fromMap(const models::json& map);

    // The form's keys in wire order; absent values are null. An edit (a form with an id) carries "__v" when
    // the form has a revision, and "quantity" only when it differs from the stock figure it was read with;
    // "hsnCode" and "uqc" come last, each only when the form has one that is not empty.
    models::json toMap() const;

    // The multipart body: one text part per key of toMap (absent as "", the flag as "true"),
    // then the picked picture as the file part "image". Throws PictureUnreadable.
    api::FormData toFormData() const;
};

// The picked picture file cannot be read; the form is not sent without it.
class PictureUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
