/*
 * Builds a push button from a Look (fill, border and text style) and lets a progress indicator
 * take the title's place. The public constructor derives the Look from the options, while the
 * protected one accepts a finished Look so that a subclass can bring its own colours. The style
 * sheet is written once, at construction; later only setLoading changes what the button shows.
 */
#include "controls/custom_button.h"
#include "app/theme.h"
#include "controls/progress_indicator.h"
#include <QHBoxLayout>

namespace {

QString cssColor(const QColor& color)
{
    return color.alpha() == 0 ? QStringLiteral("transparent") : color.name(QColor::HexArgb);
}

} // namespace

// A given textStyle replaces the default as a whole, colour included, so the white or accent text
// applies only without one.
CustomButton::Look CustomButton::lookOf(const CustomButtonOptions& options)
{
    const bool outlined = options.type == ButtonType::outlined;
    const TextStyle text = options.textStyle.value_or(
        largeTitleStyle().withSize(30).withWeight(700).withColor(outlined ? theme::accent : QColor(Qt::white)));
    if (outlined)
        return {.fill = Qt::transparent, .border = theme::accent, .text = text};
    return {.fill = theme::accent, .border = Qt::transparent, .text = text};
}

// options is copied here, not moved, because lookOf reads it in the same call and the order in
// which arguments are evaluated is not fixed.
CustomButton::CustomButton(CustomButtonOptions options, QWidget* parent)
    : CustomButton(options, lookOf(options), parent)
{}

CustomButton::CustomButton(CustomButtonOptions options, const Look& look, QWidget* parent)
    : QPushButton(parent)
    , m_title(options.title)
    , m_type(options.type)
    , m_indicator(new ProgressIndicator(look.fill.alpha() == 0 ? theme::accent : QColor(Qt::white), this))
{
    setMinimumSize(300, 60);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_title);
    setFont(look.text.font());
    const QMargins& p = options.padding;
    // Padding follows the style sheet order top, right, bottom, left, not the order of QMargins. A
    // transparent border also gets width 0, so it takes no space. When pressed, a filled button
    // darkens its fill; darkening a transparent colour would show nothing, so that case gets a
    // translucent tint.
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: %2px solid %3; border-radius: 10px;"
                                 " padding: %4px %5px %6px %7px; color: %8; }"
                                 "QPushButton:pressed { background-color: %9; }")
                      .arg(cssColor(look.fill))
                      .arg(look.border.alpha() == 0 ? 0 : 2)
                      .arg(cssColor(look.border))
                      .arg(p.top())
                      .arg(p.right())
                      .arg(p.bottom())
                      .arg(p.left())
                      .arg(look.text.color.name(QColor::HexArgb),
                           look.fill.alpha() == 0 ? QStringLiteral("#1A0047FF") : look.fill.darker(115).name()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(p);
    layout->addWidget(m_indicator, 0, Qt::AlignCenter);
    setLoading(options.isLoading);
    // Connected only when a handler exists, since calling an empty std::function throws.
    if (options.onPressed)
        connect(this, &QPushButton::clicked, this, [onPressed = std::move(options.onPressed)] { onPressed(); });
}

void CustomButton::setLoading(bool loading)
{
    m_loading = loading;
    // The accessible name was set from the title at construction, so screen readers still have it
    // while the text is empty.
    setText(loading ? QString() : m_title);
    m_indicator->setVisible(loading);
}

#include "moc_custom_button.cpp"
