#include "controls/pin_entry.h"

#include "app/text_style.h"
#include "app/theme.h"
#include "controls/text_controller.h"

#include <QKeyEvent>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>

// The cells themselves: take digits and Backspace, paint one "*" per digit.
class PinCells : public QWidget {
public:
    PinCells(PinCellLook look, std::function<QString()> text, std::function<void(const QString&)> edit, QWidget* parent)
        : QWidget(parent)
        , look_(look)
        , text_(std::move(text))
        , edit_(std::move(edit))
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled, true);
        setInputMethodHints(Qt::ImhDigitsOnly);
        setCursor(Qt::IBeamCursor);
        const QSize cell = cellSize();
        setFixedSize(PinEntry::length * cell.width() + (PinEntry::length - 1) * gap + 2 * margin,
                     cell.height() + 2 * margin);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const QString text = text_();
        if (event->key() == Qt::Key_Backspace) {
            if (!text.isEmpty())
                edit_(text.chopped(1));
            return;
        }
        if (typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9') {
            if (text.size() < PinEntry::length)
                edit_(text + typed);
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(TextStyle{.size = 22, .weight = 700}.font());
        const QString text = text_();
        const QSize size = cellSize();
        for (int i = 0; i < PinEntry::length; ++i) {
            const QRectF cell(margin + i * (size.width() + gap), margin, size.width(), size.height());
            const bool current = hasFocus() && i == std::min<int>(int(text.size()), PinEntry::length - 1);
            const QColor line = current ? theme::accent : QColor(0x9E, 0x9E, 0x9E);
            if (look_ == PinCellLook::box) {
                for (int spread = 3; spread >= 1; --spread) {
                    QPainterPath shadow;
                    shadow.addRoundedRect(cell.adjusted(-spread, 1 - spread, spread, spread + 1), 5 + spread, 5 + spread);
                    painter.fillPath(shadow, QColor(0, 0, 0, 12));
                }
                QPainterPath box;
                box.addRoundedRect(cell, 5, 5);
                painter.fillPath(box, Qt::white);
                if (current)
                    painter.strokePath(box, QPen(theme::accent, 1.5));
            } else {
                painter.setPen(QPen(line, 2));
                painter.drawLine(cell.bottomLeft(), cell.bottomRight());
            }
            if (i < text.size()) {
                painter.setPen(Qt::black);
                painter.drawText(cell, Qt::AlignCenter, QStringLiteral("*"));
            }
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    static constexpr int gap = 8;
    static constexpr int margin = 5;

    QSize cellSize() const { return look_ == PinCellLook::box ? QSize(40, 50) : QSize(30, 40); }

    PinCellLook look_;
    std::function<QString()> text_;
    std::function<void(const QString&)> edit_;
};

PinEntry::PinEntry(TextController* controller, PinEntryOptions options, QWidget* parent)
    : FormField(QString(), parent)
    , controller_(controller)
    , options_(std::move(options))
    , cells_(new PinCells(
          options_.look, [this] { return text(); },
          [this](const QString& text) {
              if (controller_)
                  controller_->setText(text);
              if (options_.validator)
                  validate();
          },
          this))
{
    setBox(cells_);
    cells_->setStyleSheet(QString()); // the cells paint themselves
    cells_->setAccessibleName(options_.accessibleName);
    setFocusProxy(cells_);
    if (controller_)
        connect(controller_, &TextController::textChanged, cells_, qOverload<>(&QWidget::update));
}

QString PinEntry::text() const
{
    return controller_ ? controller_->text() : QString();
}

std::optional<QString> PinEntry::check() const
{
    return options_.validator ? options_.validator(text()) : std::nullopt;
}
