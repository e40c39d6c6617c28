#pragma once
// Files and folders of the program.
#include <QString>

namespace vorna {

// The program folder (folder of the running executable), ending in the folder separator.
// Tests point it elsewhere with set_program_folder.
QString program_folder();
void set_program_folder(const QString& folder);

// Copies source to target in blocks of 16384 bytes and gives the target the source's
// last-write time; false when the source cannot be opened or a block is not written whole.
bool copy_file(const QString& source, const QString& target);

// Processes window events until `ms` milliseconds have passed.
void wait_ms(int ms);

} // namespace vorna
