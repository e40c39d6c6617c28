#pragma once
// The 8-bit code page of the program's own text files and of the database
// connection: Windows-1250. A character the code page lacks becomes "?".
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorna {

QByteArray to_cp1250(const QString& text);
QString from_cp1250(const QByteArray& bytes);

// Reads a text file written in the code page (or in the encoding its byte-order mark names).
// Throws Chyba when the file cannot be read.
QString read_text_file(const QString& path);
// Splits text into lines at CR, LF or CR LF.
QStringList split_lines(const QString& text);
// Writes lines in the code page, each ended by CR LF. Throws Chyba on failure.
void write_text_file(const QString& path, const QStringList& lines);
// Writes text in the code page as it stands (line ends of the text kept). Throws Chyba on failure.
void write_text_raw(const QString& path, const QString& text);

} // namespace vorna
