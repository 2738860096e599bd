#pragma once
#include "controls/form_field.h"
#include <QPointer>

class TextController;
class PinCells;

// underline: 30 by 40 underlined cells (dialogs); box: 40 by 50 white boxes, rounded, with a soft shadow.
enum class PinCellLook { underline, box };

// Members in the order designated initializers must name them.
struct PinEntryOptions {
    QString accessibleName; // the words shown above the entry
    PinCellLook look = PinCellLook::underline;
    Validator<QString> validator; // run on every edit; none: always valid
};

// Six single-digit cells over the screen's text holder, each typed digit shown as "*".
class PinEntry : public FormField {
    Q_OBJECT
public:
    static constexpr int length = 6;

    PinEntry(TextController* controller, PinEntryOptions options = {}, QWidget* parent = nullptr);

    QString text() const;

protected:
    std::optional<QString> check() const override;

private:
    QPointer<TextController> m_controller;
    PinEntryOptions m_options;
    PinCells* m_cells;
};
