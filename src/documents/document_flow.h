#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Lays a document out top to bottom in points: rows of cells, rules and spaces, wrapped text, and
// pages that break before a row that does not fit (repeating a heading when one is set).
namespace documents {

struct PlacedText {
    QRectF box; // points, on its page
    QString text;
    QFont font;
    QColor color;
    Qt::Alignment alignment;
};

struct PlacedRule {
    QRectF area; // points, filled
    QColor color;
};

struct PageContent {
    std::vector<PlacedText> texts;
    std::vector<PlacedRule> rules;
};

// One cell of a row: its left edge and width within the content, wrapped inside that width.
struct Cell {
    double x = 0;
    double width = 0;
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor color = Qt::black;
};

// Lines stacked in a column of a block; `spaceBefore` points above the line.
struct StackedLine {
    QString text;
    QFont font;
    double spaceBefore = 0;
};

struct Column {
    double x = 0;
    double width = 0;
    std::vector<StackedLine> lines;
};

// The lines `text` takes in `width` points (at word boundaries, else anywhere); one line at least.
QStringList wrappedLines(const QString& text, const QFont& font, double width);
// The width of `text` on one line, in points.
double textWidth(const QString& text, const QFont& font);
double lineHeight(const QFont& font);

class DocumentFlow {
public:
    // A page `width` wide with `margin` on every side; pages `height` high, or one page as long as the
    // content when there is no height.
    DocumentFlow(double width, double margin, std::optional<double> height = std::nullopt);

    double pageWidth() const { return m_width; }
    double contentWidth() const { return m_width - 2 * m_margin; }

    void space(double points);
    // A rule `thickness` thick across the content, in the middle of `height` points.
    void rule(const QColor& color, double height, double thickness = 1);
    // A row as tall as its tallest cell.
    void row(const std::vector<Cell>& cells);
    // Columns side by side with their tops aligned, each stacking its own lines.
    void columns(const std::vector<Column>& columns);
    // A wrapped text centred across the content.
    void centred(const QString& text, const QFont& font, const QColor& color = Qt::black);
    // Drawn again at the top of every page after the current one, until cleared.
    void setPageHeading(std::function<void()> heading);

    const std::vector<PageContent>& pages() const { return m_pages; }
    // The page height: the fixed one, or the content's with both margins.
    double pageHeight() const;

private:
    // Places the cell's wrapped `lines` from `y` down; returns the height they take.
    double place(const Cell& cell, const QStringList& lines, double y);
    void makeRoomFor(double height);
    double top() const { return m_margin; }

    double m_width;
    double m_margin;
    std::optional<double> m_height;
    double m_y;
    std::vector<PageContent> m_pages;
    std::function<void()> m_heading;
    bool m_inHeading = false;
};

} // namespace documents
