#pragma once
// The questions of closing the main window, asked before anything of the closing runs.
#include <QString>

namespace vorna {

class DbSpojeni;
class Doklad;

// Whether the window may close. A loaded document that is not saved asks "Načtený doklad,
// zavřít okno?" ("zavřít" / "zpět"), as leaving a row with a filing pending asks; an approval
// run (`beh`, empty for none) whose close-down will withdraw records lists them and asks
// ("zavřít" / "zpět"). A question closed without an answer stays. A close-down list that cannot
// be read does not keep the window open: the question then says so.
bool smi_zavrit_okno(const Doklad& doklad, DbSpojeni& db, const QString& beh, const QString& titulek);

} // namespace vorna
