#pragma once
#include "app/text_style.h"
#include <QMargins>
#include <QPushButton>
#include <functional>
#include <optional>

class ProgressIndicator;

// normal: filled with the accent colour; outlined: no fill, a 2-wide accent border.
enum class ButtonType { normal, outlined };

// title, onPressed and padding are required. Members in the order designated initializers must name them.
struct CustomButtonOptions {
    QString title;
    QMargins padding;
    ButtonType type = ButtonType::normal;
    bool isLoading = false;
    std::optional<TextStyle> textStyle; // none: large title, size 30, bold, white or accent by type
    std::function<void()> onPressed; // called on every press, also while loading
};

// The forms' main button: at least 300 by 60, corners of radius 10, accessible by its title.
class CustomButton : public QPushButton {
    Q_OBJECT
public:
    explicit CustomButton(CustomButtonOptions options, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    ButtonType type() const { return m_type; }
    // Shows the progress indicator in place of the title while true.
    void setLoading(bool loading);

protected:
    struct Look {
        QColor fill; // transparent: no fill
        QColor border; // transparent: no border
        TextStyle text;
    };
    CustomButton(CustomButtonOptions options, const Look& look, QWidget* parent);

private:
    static Look lookOf(const CustomButtonOptions& options);

    QString m_title;
    ButtonType m_type;
    ProgressIndicator* m_indicator;
    bool m_loading = false;
};
