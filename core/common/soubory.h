#pragma once
// Files and folders of the program.
#include <QString>
#include <QStringList>

namespace vorna {

// The program folder (folder of the running executable), ending in the folder separator.
// Tests point it elsewhere with set_program_folder.
QString program_folder();
void set_program_folder(const QString& folder);

// Where the program's own executables lie (the folder of the running executable, ending in the
// separator), as opposed to the program folder, which holds the data. The two are one folder in a
// build or a copied program folder; installed, the executables lie under /usr (or /opt/vornafpdf).
QString slozka_spustitelnych();
// The installed package's shared data ("../share/vornafpdf/" beside the executables' folder, with
// the reference settings "vornafpdf.ini" in it), ending in the separator; empty when the executables
// do not lie in an installed tree.
QString sdilena_data();
// A helper program of the system ("razitko", "vornafpdf-skener"; ".exe" added on Windows): beside
// the running executable, else in the installed helper folder "../lib/vornafpdf/" beside the
// executables' folder. Empty when neither holds it.
QString pomocny_program(const QString& nazev);

// The option that names the program folder on the command line: "--slozka DIR" or "--slozka=DIR".
// Removes every occurrence from `argumenty` (the rest are the start parameters) and returns the
// folder of the last one, absolute against the current folder; empty without the option. Throws
// Chyba when the option has no folder.
QString vyjmi_volbu_slozky(QStringList& argumenty);
// The program folder of this run, in this order: the folder of the command-line option; the
// variable VORNA_SLOZKA; the executables' own folder when they are not installed (a build folder, a
// copy of it, a shared drive); key `Slozka` in section [Program] of "vornafpdf/slozka.ini" in the
// user's or the system's configuration folders (~/.config, /etc/xdg); "~/.local/share/vornafpdf"
// ($XDG_DATA_HOME/vornafpdf where that is set).
// Ends in the separator.
QString datova_slozka(const QString& volba);
// Makes the program folder `slozka` when it is missing; a folder without settings (neither
// "vornafpdf.ini" nor "vorna.ini") gets the reference settings of the installed package
// (sdilena_data()) as its "vornafpdf.ini" and the working folders "vyber_dat", "propojeni",
// "archiv", "archiv_pdf" and "pdfm"; whatever else it holds stays. A folder with settings is left as
// it is. Throws Chyba naming the folder when it cannot be made or written.
void priprav_datovou_slozku(const QString& slozka);
// datova_slozka and priprav_datovou_slozku of the option's folder `volba` (empty without the
// option), then set_program_folder; the working folder stays, so that paths given on the command
// line keep their meaning until the caller moves into the program folder. Throws Chyba.
void nastav_datovou_slozku(const QString& volba);

// Copies source to target in blocks of 16384 bytes and gives the target the source's
// last-write time. The copy is written to a temporary file in the target's folder, every write and
// the flush checked, and only then renamed to the target; the copy in place is read back and
// compared with the source (size and bytes), a copy that differs is removed: the target is
// either the whole copy or gone, and no partial file stays behind. Throws Chyba naming the file, its folder and the free
// space there (a full disk, a folder without write permission, a missing folder or source).
void zkopiruj_soubor(const QString& source, const QString& target);
// Copies source into a new file named `target`, or when a file of that name is there already (also
// one that another workstation puts there at the same moment), the first free name with "_2",
// "_3", … before the extension: an existing file is never overwritten. The copy is made whole under
// a temporary name first, as zkopiruj_soubor makes it. Returns the name used; throws as
// zkopiruj_soubor, with nothing left behind.
QString zkopiruj_pod_volnym_nazvem(const QString& source, const QString& target);
// The SHA-256 digest (32 bytes) of a file's content. Throws Chyba naming the file when it cannot
// be read.
QByteArray otisk_souboru(const QString& soubor);
// zkopiruj_soubor that returns false instead of throwing.
bool copy_file(const QString& source, const QString& target);

// The Czech description of a file that could not be written into `folder`: the folder and the
// space left free on its disk, e.g. "Ve složce /x/archiv zbývá volných 100 kB."
QString volne_misto(const QString& folder);

// ---- the work folders of one run below a folder that several workstations share

// This computer's name as it stands in the names of the runs' folders ("<computer>-<pid>-<mark>").
QString nazev_pocitace();
// Removes everything in the folder `cesta` but the entry `krome` (its lock).
void vyprazdni_slozku(const QString& cesta, const QString& krome);
// Removes the folders below `kde` that runs of this computer left when they ended without cleaning
// up (a crash, a power cut): only folders named for this computer whose lock file `zamek` can be
// taken because its process is gone. Another computer's folders are never touched (its processes
// cannot be seen from here), nor a folder whose lock is not written yet.
void uklid_opustenych_slozek(const QString& kde, const QString& zamek);

} // namespace vorna
