#pragma once
#include <QAbstractButton>

// A small round button drawn without a style sheet: an accent ring with a "+" or "−" inside,
// named for screen readers by what it does.
class OutlinedGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { plus, minus };
    static constexpr int side = 34;

    OutlinedGlyphButton(Glyph glyph, const QString& accessibleName, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
};
