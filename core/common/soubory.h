#pragma once
// Files and folders of the program.
#include <QString>

namespace vorna {

// The program folder (folder of the running executable), ending in the folder separator.
// Tests point it elsewhere with set_program_folder.
QString program_folder();
void set_program_folder(const QString& folder);

// Copies source to target in blocks of 16384 bytes and gives the target the source's
// last-write time. The copy is written to a temporary file in the target's folder, flushed to the
// disk and only then renamed to the target: the target is either the whole copy or as it was
// before, and no partial file stays behind. Throws Chyba naming the file, its folder and the free
// space there (a full disk, a folder without write permission, a missing folder or source).
void zkopiruj_soubor(const QString& source, const QString& target);
// Copies source into a new file named `target`, or when a file of that name is there already (also
// one that another workstation puts there at the same moment), the first free name with "_2",
// "_3", … before the extension: an existing file is never overwritten. The copy is made whole under
// a temporary name first, as zkopiruj_soubor makes it. Returns the name used; throws as
// zkopiruj_soubor, with nothing left behind.
QString zkopiruj_pod_volnym_nazvem(const QString& source, const QString& target);
// zkopiruj_soubor that returns false instead of throwing.
bool copy_file(const QString& source, const QString& target);

// The Czech description of a file that could not be written into `folder`: the folder and the
// space left free on its disk, e.g. "Ve složce /x/archiv zbývá volných 100 kB."
QString volne_misto(const QString& folder);

} // namespace vorna
