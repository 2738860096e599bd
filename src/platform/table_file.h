#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// A file that could not be read as a table; the words say why.
class TableFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows of a table file, each a list of cell texts, in file order: an empty line stays an empty row,
// so a row's place is its number in the file.
using TableRows = std::vector<QStringList>;

// A CSV (UTF-8, with or without a byte order mark, cells split by commas or by semicolons, whichever the
// first line has more of outside quotes; quoted cells may hold both and line breaks, "" is one quote) or
// an XLSX workbook's first worksheet, by the name's ending. Throws TableFileError.
TableRows readTableFile(const QString& path);
TableRows readCsv(const QByteArray& bytes);
TableRows readXlsx(const QByteArray& bytes);
