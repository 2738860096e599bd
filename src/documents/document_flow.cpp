/*
 * Measures and places content while one cursor, m_y, moves down the last page in m_pages. Text is
 * measured in font units, ten to a point, and divided back, so stored positions are in points. row
 * and rule work out their height, let makeRoomFor start a new page if needed, then place and
 * advance; space and columns advance without asking for room. The page heading is a callback run
 * by makeRoomFor, and it can draw with these same methods.
 */
#include "documents/document_flow.h"

#include "documents/document_fonts.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace documents {

QStringList wrappedLines(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width * unitsPerPoint);
        QString piece = text.mid(line.textStart(), line.textLength());
        // A line of nothing but spaces becomes empty; place() then draws nothing for it but still
        // counts its height.
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

double textWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text) / unitsPerPoint;
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font).lineSpacing() / unitsPerPoint;
}

DocumentFlow::DocumentFlow(double width, double margin, std::optional<double> height)
    : m_width(width)
    , m_margin(margin)
    , m_height(height)
    , m_y(margin)
    , m_pages(1)
{}

void DocumentFlow::space(double points)
{
    m_y += points;
}

void DocumentFlow::rule(const QColor& color, double height, double thickness)
{
    makeRoomFor(height);
    m_pages.back().rules.push_back(
        {QRectF(m_margin, m_y + (height - thickness) / 2, contentWidth(), thickness), color});
    m_y += height;
}

double DocumentFlow::place(const Cell& cell, const QStringList& lines, double y)
{
    const double step = lineHeight(cell.font);
    // m_y is left to the caller, so that the cells of one row start at the same height.
    for (qsizetype index = 0; index < lines.size(); ++index)
        if (!lines[index].isEmpty())
            m_pages.back().texts.push_back({QRectF(m_margin + cell.x, y + index * step, cell.width, step), lines[index],
                                            cell.font, cell.color, cell.alignment});
    return lines.size() * step;
}

void DocumentFlow::row(const std::vector<Cell>& cells)
{
    std::vector<QStringList> lines;
    double height = 0;
    for (const Cell& cell : cells) {
        lines.push_back(wrappedLines(cell.text, cell.font, cell.width));
        height = std::max(height, lines.back().size() * lineHeight(cell.font));
    }
    // Wrapping has to come before this call, which needs the height, and placing after it, since
    // it can change both the page and m_y. A row is kept whole on one page.
    makeRoomFor(height);
    for (size_t index = 0; index < cells.size(); ++index)
        place(cells[index], lines[index], m_y);
    m_y += height;
}

void DocumentFlow::columns(const std::vector<Column>& columns)
{
    double height = 0;
    for (const Column& column : columns) {
        double y = m_y;
        // The line is placed below its gap, then y moves by both: a gap of 4 and two lines of 12
        // add 28.
        for (const StackedLine& line : column.lines)
            y += line.spaceBefore
                + place({.x = column.x, .width = column.width, .text = line.text, .font = line.font},
                        wrappedLines(line.text, line.font, column.width), y + line.spaceBefore);
        height = std::max(height, y - m_y);
    }
    m_y += height;
}

void DocumentFlow::centred(const QString& text, const QFont& font, const QColor& color)
{
    row({{.x = 0, .width = contentWidth(), .text = text, .font = font, .alignment = Qt::AlignHCenter, .color = color}});
}

void DocumentFlow::setPageHeading(std::function<void()> heading)
{
    m_heading = std::move(heading);
}

double DocumentFlow::pageHeight() const
{
    // Without a fixed height the result follows the cursor, so read it after the last item is
    // placed: m_y 200.3 and margin 10 give 211.
    return m_height ? *m_height : std::ceil(m_y + m_margin);
}

void DocumentFlow::makeRoomFor(double height)
{
    // At the top of a page a break would gain no room, so an oversized row is placed there anyway.
    // The m_inHeading test keeps rows drawn by the heading from starting another page and calling
    // the heading again.
    if (!m_height || m_inHeading || m_y + height <= *m_height - m_margin || m_y <= top())
        return;
    m_pages.emplace_back();
    m_y = top();
    if (m_heading) {
        m_inHeading = true;
        m_heading();
        m_inHeading = false;
    }
}

} // namespace documents
