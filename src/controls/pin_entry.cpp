/*
 * Draws a row of PIN cells and turns keystrokes into edits of a TextController. The cells keep no
 * text of their own: they read it through one callback and hand each edit to another, both
 * supplied by PinEntry, which writes to the controller and then validates. The controller's
 * textChanged repaints the cells, so text set or cleared elsewhere shows up too.
 */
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
        , m_look(look)
        , m_text(std::move(text))
        , m_edit(std::move(edit))
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_InputMethodEnabled, true);
        setInputMethodHints(Qt::ImhDigitsOnly);
        setCursor(Qt::IBeamCursor);
        const QSize cell = cellSize();
        // Gaps lie only between cells, with a margin on both sides: four box cells would need 4 *
        // 40 + 3 * 8 + 2 * 5 = 194 px. The margin also holds the shadow, which reaches up to 4 px
        // beyond a box.
        setFixedSize(PinEntry::length * cell.width() + (PinEntry::length - 1) * gap + 2 * margin,
                     cell.height() + 2 * margin);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const QString text = m_text();
        // Backspace is consumed even when there is nothing to delete, so it does not travel on to
        // the parent.
        if (event->key() == Qt::Key_Backspace) {
            if (!text.isEmpty())
                m_edit(text.chopped(1));
            return;
        }
        // Only the ASCII digits count, one per key event. A digit typed into a full entry is
        // consumed and dropped.
        if (typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9') {
            if (text.size() < PinEntry::length)
                m_edit(text + typed);
            return;
        }
        // Other keys go to the base class, which lets them travel up; this is how Enter reaches a
        // dialog's default button.
        QWidget::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(TextStyle{.size = 22, .weight = 700}.font());
        const QString text = m_text();
        const QSize size = cellSize();
        for (int i = 0; i < PinEntry::length; ++i) {
            const QRectF cell(margin + i * (size.width() + gap), margin, size.width(), size.height());
            // Marks the cell the next digit will fill. With four cells, two digits mark index 2,
            // and four digits give min(4, 3) = 3, so a full entry keeps its last cell marked.
            const bool current = hasFocus() && i == std::min<int>(int(text.size()), PinEntry::length - 1);
            const QColor line = current ? theme::accent : QColor(0x9E, 0x9E, 0x9E);
            if (m_look == PinCellLook::box) {
                // Three faint layers overlap into a soft shadow, darkest next to the box. Each
                // sits 1 px low: at spread 3 it reaches 2 px above the box and 4 px below.
                for (int spread = 3; spread >= 1; --spread) {
                    QPainterPath shadow;
                    shadow.addRoundedRect(cell.adjusted(-spread, 1 - spread, spread, spread + 1), 5 + spread,
                                          5 + spread);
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
        // The current cell is marked only while focused, so gaining or losing focus needs a
        // repaint.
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

    QSize cellSize() const { return m_look == PinCellLook::box ? QSize(40, 50) : QSize(30, 40); }

    PinCellLook m_look;
    std::function<QString()> m_text;
    std::function<void(const QString&)> m_edit;
};

// The options are moved into the member first, so the cells take their look from m_options and not
// from the emptied parameter.
PinEntry::PinEntry(TextController* controller, PinEntryOptions options, QWidget* parent)
    : FormField(QString(), parent)
    , m_controller(controller)
    , m_options(std::move(options))
    , m_cells(new PinCells(
          m_options.look, [this] { return text(); },
          [this](const QString& text) {
              // Without a controller an edit goes nowhere and text() stays empty.
              if (m_controller)
                  m_controller->setText(text);
              // Validation comes after the write because check() reads the text back from the
              // controller.
              if (m_options.validator)
                  validate();
          },
          this))
{
    setBox(m_cells);
    m_cells->setStyleSheet(QString()); // the cells paint themselves
    m_cells->setAccessibleName(m_options.accessibleName);
    // Calling setFocus() on the entry, as PinDialog does, then lands in the cells, which handle
    // the keys.
    setFocusProxy(m_cells);
    // The cells are the receiver, so the connection ends with them. update has several overloads,
    // and qOverload picks the one without arguments.
    if (m_controller)
        connect(m_controller, &TextController::textChanged, m_cells, qOverload<>(&QWidget::update));
}

QString PinEntry::text() const
{
    return m_controller ? m_controller->text() : QString();
}

std::optional<QString> PinEntry::check() const
{
    return m_options.validator ? m_options.validator(text()) : std::nullopt;
}

#include "moc_pin_entry.cpp"
