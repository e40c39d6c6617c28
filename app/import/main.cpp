// vornafpdf-import: the office's drop folder. Each PDF named on the command line is loaded as
// "ze složky" loads it (ISDOC companion, QR search, the form filled, the QR data file written) and
// saved as "uložit" saves it, with the received date of today; nothing is asked.
//
//   vornafpdf-import [--ini FILE] --rada R FILE.pdf…
//   vornafpdf-import --posta [--ini FILE]
//   vornafpdf-import [--ini FILE] --rada R --slozka-dokladu
//
// Settings: section LogOn of "vorna.ini" in the program folder, else of "vornafpdf.ini"; with
// --ini all of them from FILE. --rada (required) fills the series ("1" to "5") of every document.
// Standard output: one JSON line (UTF-8) per file, in the order given:
//   {"soubor": …, "vysledek": "ulozeno", "porsken": 2024000001, "archiv": …}
// ("archiv": where the PDF went; it and its ISDOC companion leave their folder, its QR data file
// is removed). A FILE that is an ISDOCX or an e-invoice XML (UBL, CII, ZUGFeRD 1.0, ISDOC) is
// loaded as its PDF (taken out of the container, or drawn from the XML) with the invoice as its
// companion; once saved, FILE leaves its folder too: an ISDOCX goes beside the archived PDF
// ("puvodni": where), an XML is archived as the PDF's companion.
//   {"soubor": …, "vysledek": "odmitnuto", "zprava": "IČ musí být vyplněno!", "pole": "ico"}
//   {"soubor": …, "vysledek": "odmitnuto", "zprava": "Tento doklad je již v zásobníku jako záznam …",
//    "duplicita": 2024000001}   (a duplicate: the same IČ + VS, the same PDF or the same e-invoice)
//   {"soubor": …, "vysledek": "chyba", "zprava": …}   (the file could not be loaded or saved)
// Exit code 0 when every file was saved, 1 when any was refused or failed, 2 on a setup error
// (command line, settings, database connection, missing tools; one Czech line on standard error).
//
// --slozka-dokladu: the documents of the watched folder (key Sledovana of section [Slozka] of
// "vornafpdf.ini", or of FILE), each taken by this run alone (several workstations may run it on one
// folder at once) once it has stayed unchanged for the quiet time (key Klid, seconds; the run waits
// once for the files it sees, files still written then are left for the next run). One JSON line
// per file taken, as above, "soubor" naming where it lay; a refused one moves into the folder's
// "ponechane" (for the operator; a duplicate, or what is no document, into "odmitnute"; "presunuto":
// where), a file that failed for another reason (this computer's: a full disk, no right) goes back
// where it lay. Exit codes as above; a missing or unwritable watched folder is a setup error.
//
// --posta: one mailbox retrieval run as "z e-mailu" runs it, without the window and without its
// pauses. Every new document is stored in the batch folder and recorded as waiting; nothing is
// decided. Mailbox settings: section POP3 of "vornafpdf.ini" in the program folder, or of FILE.
// Standard output: one JSON line per stored document, after the run:
//   {"soubor": …, "vysledek": "ceka", "mess_id": …, "odesilatel": …, "predmet": …, "doslo": …}
// ("doslo": the message's date as ISO 8601 with its offset, or null). A run without new documents
// prints nothing. Exit code 0 when the run succeeded, 1 when the mailbox or the database failed
// during the run or a message could not be moved to the read folder (Czech lines on standard
// error; what was stored before stays waiting), 2 on a setup error as above or missing mailbox
// settings.
#include "app/aplikace/aplikace.h"
#include "app/konzole.h"
#include "app/verze.h"
#include "core/common/chyba.h"
#include "core/database/db.h"
#include "core/common/dialogy.h"
#include "core/common/formular.h"
#include "core/common/nastaveni.h"
#include "core/database/nastaveni_db.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/common/ini.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/document/ulozeni_dokladu.h"
#include "core/document/vstup_dokladu.h"
#include "flows/doklad/otazky.h"
#include "core/mail/prijem.h"
#include "core/recognition/dataqr.h"
#include "core/register/razitko.h"
#include "core/sledovani/sledovana_slozka.h"
#include "core/tools/nastroje.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

using namespace vorna;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kOdmitnuto = 1;
constexpr int kChybaNastaveni = 2;

struct Parametry {
    QString ini;
    QString rada;
    QStringList soubory;
    bool posta = false;
    bool slozkaDokladu = false;
};

std::optional<Parametry> cti_parametry_prikazu(const QStringList& a) {
    Parametry p;
    bool ini = false, rada = false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == u"--posta") {
            if (p.posta)
                return std::nullopt;
            p.posta = true;
        } else if (a[i] == u"--slozka-dokladu") {
            if (p.slozkaDokladu)
                return std::nullopt;
            p.slozkaDokladu = true;
        } else if (a[i] == u"--ini" || a[i] == u"--rada") {
            bool& uz = a[i] == u"--ini" ? ini : rada;
            if (i + 1 >= a.size() || uz)
                return std::nullopt;
            uz = true;
            (a[i] == u"--ini" ? p.ini : p.rada) = a[i + 1];
            ++i;
        } else if (a[i] == u"--") {
            p.soubory << a.mid(i + 1);
            break;
        } else if (a[i].startsWith(u"--")) {
            return std::nullopt;
        } else {
            p.soubory << a[i];
        }
    }
    // The mailbox run takes no files and no series; the watched folder's run no files.
    if (p.posta ? !p.soubory.isEmpty() || rada || p.slozkaDokladu
                : p.slozkaDokladu ? !p.soubory.isEmpty() : p.soubory.isEmpty())
        return std::nullopt;
    return p;
}

void vypis_radek(const QJsonObject& o) {
    vypis_vysledek(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}

// The recognition of one file of the run (precti_pdf, as the window loads off its thread), on a
// thread of the pool while the document before it is saved. The supplier lookup goes over a
// connection of its own, made at the first lookup and kept for the run; one recognition runs at
// a time, so the connection is never used by two threads at once.
class Rozpoznavani {
  public:
    Rozpoznavani(const DbNastaveni& nastaveni, const QString& trace)
        : m_dodavatel(hledani_vlastnim_spojenim(nastaveni, trace)) {}
    Rozpoznavani(const Rozpoznavani&) = delete;
    Rozpoznavani& operator=(const Rozpoznavani&) = delete;
    ~Rozpoznavani() { m_beh.waitForFinished(); }

    // Prepares `soubor` (an ISDOCX or an e-invoice as its PDF and companion), checks the PDF and
    // starts its recognition with the form "vyčistit" leaves (the series `rada`). A file that
    // cannot be prepared is remembered as its failure.
    void zacni(const QString& soubor, const QString& rada) {
        m_beh.waitForFinished();
        m_soubor = soubor;
        m_chyba.reset();
        m_vysledek = {};
        try {
            m_pripraveny = priprav_soubor_procesu(soubor);
            over_pdf(m_pripraveny.pdf);
        } catch (const Chyba& e) {
            m_chyba = e.zprava();
            return;
        }
        Doklad prazdny;
        prazdny.vycisti(vychozi_formular(rada));
        m_beh = QtConcurrent::run([this, pdf = m_pripraveny.pdf, formular = formular_dokladu(prazdny)] {
            m_vysledek = precti_pdf_na_pozadi(pdf, formular, m_dodavatel);
        });
    }
    // Whether the recognition of `soubor` was started.
    bool zacato(const QString& soubor) const { return !m_soubor.isEmpty() && m_soubor == soubor; }
    // The file being recognised as prepared, and (waiting for it) what its recognition found;
    // each throws Chyba when the file could not be prepared or recognised.
    const PripravenyDoklad& pripraveny() {
        if (m_chyba) {
            m_soubor.clear();
            throw Chyba(*m_chyba);
        }
        return m_pripraveny;
    }
    NacteniPdf vysledek() {
        m_beh.waitForFinished();
        m_soubor.clear();
        if (m_vysledek.chyba)
            throw Chyba(*m_vysledek.chyba);
        return std::move(m_vysledek.nacteni);
    }

  private:
    // the supplier lookup over the recognition's own connection, kept for the run
    const HledaniDodavatele m_dodavatel;
    QString m_soubor;
    PripravenyDoklad m_pripraveny;
    std::optional<QString> m_chyba;
    QFuture<void> m_beh;
    VysledekCteni m_vysledek;
};

// Whether the recognition of `dalsi` may run while `soubor` is saved: they share no file (the
// same file twice, or two names with one set of companions, "a.pdf" and "a.PDF").
bool nezavisle(const QString& soubor, const QString& dalsi) {
    const auto stejne = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    return !stejne(QFileInfo(soubor).absoluteFilePath(), QFileInfo(dalsi).absoluteFilePath()) &&
           !stejne(companion_path(QFileInfo(soubor).absoluteFilePath(), u".txq"_s),
                   companion_path(QFileInfo(dalsi).absoluteFilePath(), u".txq"_s));
}

// The refusal or the stored record of a save, into the file's line.
void vysledek_ulozeni(const VysledekUlozeni& v, const QString& soubor, const PripravenyDoklad& pripraveny,
                      QJsonObject& o, bool& vse) {
    if (v.odmitnuti) {
        vse = false;
        o.insert(u"vysledek"_s, u"odmitnuto"_s);
        o.insert(u"zprava"_s, v.odmitnuti->zprava);
        if (v.odmitnuti->fokus)
            o.insert(u"pole"_s, nazev_pole(*v.odmitnuti->fokus));
        // a duplicate names the record that holds the document already
        if (v.odmitnuti->zaznam)
            o.insert(u"duplicita"_s, *v.odmitnuti->zaznam);
        return;
    }
    o.insert(u"vysledek"_s, u"ulozeno"_s);
    o.insert(u"porsken"_s, v.porsken);
    o.insert(u"archiv"_s, QDir::toNativeSeparators(v.archiv));
    if (pripraveny.pdf != soubor) {
        // The file it was made from leaves its folder too; one that cannot be copied stays.
        try {
            const QString kopie = archivuj_puvodni(soubor, v.archiv);
            if (!kopie.isEmpty())
                o.insert(u"puvodni"_s, QDir::toNativeSeparators(kopie));
        } catch (const Chyba& e) {
            o.insert(u"zprava"_s, e.zprava());
        }
    }
}

// One file loaded into the document as "ze složky" loads it and saved. The document starts as
// "vyčistit" leaves the form: today's received date, the currency "CZK", and the series of --rada.
// `r` recognises the file (started before); `dalsi` starts the next file's recognition once this
// one's has ended, to run while this document is saved.
QJsonObject importuj(DbSpojeni& db, Doklad& doklad, PracovnikRazitka& razitko, Rozpoznavani& r, const QString& rada,
                     const QString& soubor, const std::function<void()>& dalsi, bool& vse) {
    QJsonObject o{{u"soubor"_s, soubor}};
    doklad.vycisti(vychozi_formular(rada));
    try {
        const PripravenyDoklad pripraveny = r.pripraveny();
        if (!pripraveny.upozorneni.isEmpty())
            o.insert(u"upozorneni"_s, pripraveny.upozorneni);
        const NacteniPdf nacteni = r.vysledek();
        dalsi();
        zacni_nacteni(doklad, pripraveny.pdf, QString());
        pouzij_nacteni(doklad, nacteni, QString(), QString());
        // What the recognition refused goes to standard error, as every message of this program.
        ukaz_upozorneni_nacteni(nacteni.rozpoznani.upozorneni);
        NastaveniUlozeni n;
        n.razitko = &razitko;
        vysledek_ulozeni(uloz_doklad(db, doklad, n), soubor, pripraveny, o, vse);
    } catch (const Chyba& e) {
        vse = false;
        o.insert(u"vysledek"_s, u"chyba"_s);
        o.insert(u"zprava"_s, e.zprava());
    }
    dalsi();
    return o;
}

// The settings file of --ini against the folder the tool was started in; empty without it.
QString soubor_ini(const Parametry& p) {
    const QString ini = p.ini.isEmpty() ? QString() : QFileInfo(p.ini).absoluteFilePath();
    if (!ini.isEmpty() && !QFileInfo(ini).isFile())
        throw Chyba(u"Soubor nastavení %1 neexistuje."_s.arg(ini));
    return ini;
}

// The application object of the tool: the settings of the program folder or of --ini, the
// working folder the program folder.
std::unique_ptr<Aplikace> aplikace_nastroje(const QString& ini) {
    QDir::setCurrent(program_folder());
    return std::make_unique<Aplikace>(VolbyAplikace{{}, ini, false});
}

// The window's rule: without a server no connection is tried (the client library would try a
// local socket and answer in English); the message names the settings file and what it lacks.
void pripoj(DbSpojeni& db, const QString& ini) {
    try {
        pripoj_databazi(db, ini);
    } catch (const DbChyba& e) {
        throw Chyba(e.zprava());
    }
}

// The application object of an import run, its tools checked and its connection made.
std::unique_ptr<Aplikace> priprav_import(const Parametry& p) {
    if (p.rada.isEmpty())
        throw Chyba(u"Chybí řada dokladů: zadejte --rada R (1 až 5), řada se zapíše ke každému dokladu."_s);
    if (!QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}.contains(p.rada))
        throw Chyba(u"Řada „%1“ neexistuje: zadejte 1 až 5."_s.arg(p.rada));
    const QString ini = soubor_ini(p);

    std::unique_ptr<Aplikace> aplikace = aplikace_nastroje(ini);
    over_nastroje({Nastroj::Extraktor, Nastroj::CtecKodu, Nastroj::Razitko});
    const QString vyber = program_folder() + u"vyber_dat"_s;
    if (!QDir().mkpath(vyber))
        throw Chyba(u"Složku %1 nelze vytvořit."_s.arg(vyber));
    pripoj(aplikace->db(), ini);
    return aplikace;
}

int spust(const Parametry& p) {
    // Paths as given, against the folder the tool was started in.
    QStringList soubory;
    for (const QString& s : p.soubory)
        soubory << QFileInfo(s).absoluteFilePath();
    const std::unique_ptr<Aplikace> aplikace = priprav_import(p);
    DbSpojeni& db = aplikace->db();
    Doklad doklad;
    // One stamping program for the whole run; each file recognised while the one before is saved.
    PracovnikRazitka razitko;
    Rozpoznavani r(db.nastaveni(), db.traceCesta());
    bool vse = true;
    for (qsizetype i = 0; i < soubory.size(); ++i) {
        if (!r.zacato(soubory[i]))
            r.zacni(soubory[i], p.rada);
        const auto dalsi = [&] {
            if (i + 1 < soubory.size() && !r.zacato(soubory[i + 1]) && nezavisle(soubory[i], soubory[i + 1]))
                r.zacni(soubory[i + 1], p.rada);
        };
        vypis_radek(importuj(db, doklad, razitko, r, p.rada, soubory[i], dalsi, vse));
    }
    return vse ? 0 : kOdmitnuto;
}

// Where a taken file goes after its import: a saved one has left with its save; a refused one
// waits for the operator (a duplicate and what is no document are rejected); one that failed
// otherwise goes back where it lay, for this computer's fault is never the document's.
void odloz_po_importu(SledovanaSlozka& slozka, const PrevzatySoubor& f, QJsonObject& o) {
    const QString vysledek = o.value(u"vysledek"_s).toString();
    const QString zprava = o.value(u"zprava"_s).toString();
    if (vysledek == u"ulozeno")
        return slozka.hotovo(f);
    if (vysledek == u"odmitnuto") {
        const Odlozeni kam = o.contains(u"duplicita"_s) ? Odlozeni::Odmitnout : Odlozeni::Ponechat;
        o.insert(u"presunuto"_s, QDir::toNativeSeparators(slozka.odloz(f, kam, zprava)));
    } else if (druh_souboru(f.soubor) == DruhVstupu::Jiny && QFileInfo(f.soubor).isFile()) {
        o.insert(u"presunuto"_s, QDir::toNativeSeparators(slozka.odloz(f, Odlozeni::Odmitnout, zprava)));
    } else {
        slozka.odloz(f, Odlozeni::Vratit);
    }
}

// One taken file of the watched folder imported (one at a time: the next is taken only after) and
// put where it belongs.
QJsonObject importuj_prevzaty(DbSpojeni& db, Doklad& doklad, PracovnikRazitka& razitko, Rozpoznavani& r,
                              const QString& rada, SledovanaSlozka& slozka, const PrevzatySoubor& f, bool& vse) {
    r.zacni(f.soubor, rada);
    QJsonObject o = importuj(db, doklad, razitko, r, rada, f.soubor, [] {}, vse);
    o.insert(u"soubor"_s, QDir::toNativeSeparators(f.puvodni));
    try {
        odloz_po_importu(slozka, f, o);
    } catch (const Chyba& e) {
        // It stays taken and goes back into the folder when the run ends.
        vse = false;
        o.insert(u"zprava"_s, e.zprava());
    }
    return o;
}

int importuj_slozku(const Parametry& p) {
    const std::unique_ptr<Aplikace> aplikace = priprav_import(p);
    const NastaveniSledovani n =
        NastaveniSledovani::nacti(IniSoubor(aplikace->souborNastaveni()), program_folder());
    if (n.slozka.isEmpty())
        throw Chyba(u"Sledovaná složka není nastavena: zapište ji klíčem Sledovana do sekce [Slozka] souboru %1."_s.arg(
            QDir::toNativeSeparators(aplikace->souborNastaveni())));
    SledovanaSlozka slozka(n.slozka, qint64(n.klidSekund) * 1000);
    DbSpojeni& db = aplikace->db();
    Doklad doklad;
    PracovnikRazitka razitko;
    Rozpoznavani r(db.nastaveni(), db.traceCesta());
    bool vse = true;
    // The first look starts the quiet time of every file seen; after one wait the quiet ones are
    // taken. A file given back is not taken again by this run.
    QSet<QString> hotove;
    for (int kolo = 0; kolo < 2; ++kolo) {
        while (const std::optional<PrevzatySoubor> f = slozka.prevezmi(false, hotove)) {
            hotove.insert(f->puvodni);
            vypis_radek(importuj_prevzaty(db, doklad, razitko, r, p.rada, slozka, *f, vse));
        }
        if (kolo == 0 && slozka.cekajici() > 0)
            QThread::msleep(quint64(slozka.zbyvaMs()));
    }
    return vse ? 0 : kOdmitnuto;
}

// A retrieval run without the window: no pauses, nothing to show; a message that could not be
// moved is reported and the run goes on.
class PrubehBezOkna : public PrubehPosty {
  public:
    void chybaPresunu(const QString& zprava, const QString&) override {
        vypis_chybu(zprava);
        m_chyba = true;
    }
    bool chyba() const { return m_chyba; }

  private:
    bool m_chyba = false;
};

// The sending time with its offset from UTC ("2026-12-21T15:30:00+01:00"); null when unknown.
QJsonValue doslo_s_posunem(const QDateTime& d) {
    return d.isValid() ? QJsonValue(d.toOffsetFromUtc(d.offsetFromUtc()).toString(Qt::ISODate)) : QJsonValue();
}

QJsonObject radek_dokladu(const PrijatyDoklad& d) {
    return {{u"soubor"_s, d.cesta},
            {u"vysledek"_s, u"ceka"_s},
            {u"mess_id"_s, d.messId},
            {u"odesilatel"_s, d.adresa},
            {u"predmet"_s, d.predmet},
            {u"doslo"_s, doslo_s_posunem(d.doslo)}};
}

QJsonObject radek_neprijate(const NeprijataZprava& n) {
    return {{u"vysledek"_s, u"neprijato"_s},
            {u"mess_id"_s, n.messId},
            {u"odesilatel"_s, n.adresa},
            {u"predmet"_s, n.predmet},
            {u"doslo"_s, doslo_s_posunem(n.doslo)},
            {u"zprava"_s, n.duvod}};
}

QJsonObject radek_bez_dokladu(const ZpravaBezDokladu& b) {
    return {{u"vysledek"_s, u"bez_dokladu"_s},
            {u"mess_id"_s, b.messId},
            {u"odesilatel"_s, b.adresa},
            {u"predmet"_s, b.predmet},
            {u"doslo"_s, doslo_s_posunem(b.doslo)},
            {u"zprava"_s, b.duvod}};
}

int prijmi_postu(const Parametry& p) {
    const QString ini = soubor_ini(p);
    const std::unique_ptr<Aplikace> aplikace = aplikace_nastroje(ini);
    IniSoubor nastaveniPosty(aplikace->souborNastaveni());
    DbSpojeni& db = aplikace->db();
    pripoj(db, ini);

    PrubehBezOkna prubeh;
    PrijemPosty prijem(db, nastaveniPosty, program_folder(), prubeh);
    // Each line as soon as its document is committed: a run that fails later has named it.
    int ulozeno = 0;
    prijem.nastavHlaseni(
        [&ulozeno](const PrijatyDoklad& d) {
            ++ulozeno;
            vypis_radek(radek_dokladu(d));
        },
        [](const NeprijataZprava& n) { vypis_radek(radek_neprijate(n)); },
        [](const ZpravaBezDokladu& b) { vypis_radek(radek_bez_dokladu(b)); });
    VysledekPrijmu v;
    try {
        v = prijem.spust();
    } catch (const ChybiNastaveniPosty&) {
        throw; // a setup error
    } catch (const Chyba& e) {
        vypis_chybu(e.zprava());
        if (ulozeno > 0)
            vypis_chybu(u"Doklady uložené před chybou čekají v nezpracovaných, ostatní přinese další příjem."_s);
        else
            vypis_chybu(u"Nic nebylo převzato; zprávy zůstaly ve schránce pro další příjem."_s);
        return kOdmitnuto;
    }
    return prubeh.chyba() || !v.neprijate.isEmpty() ? kOdmitnuto : 0;
}

// Standard error carries the tool's own Czech lines. Qt's notes on the runtime folder (none is set
// under cron) do not concern a tool that keeps nothing there; everything else passes.
QtMessageHandler vychoziVypis = nullptr;
void vypis_qt(QtMsgType typ, const QMessageLogContext& kontext, const QString& zprava) {
    if (typ == QtWarningMsg && zprava.startsWith(u"QStandardPaths: "))
        return;
    vychoziVypis(typ, kontext, zprava);
}

} // namespace

int main(int argc, char** argv) {
    if (vypis_verzi(argc, argv, "vornafpdf-import"))
        return 0;
    vychoziVypis = qInstallMessageHandler(vypis_qt);
    // No window: the stamp picture needs fonts only.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The window's name: the mailbox password key is looked up where the window keeps it.
    QGuiApplication::setApplicationName(u"vornafpdf"_s);
    KonzoloveDialogy bezDialogu; // nothing is asked
    set_dialogy(&bezDialogu);

    QStringList argumenty = QCoreApplication::arguments();
    argumenty.removeFirst();
    // The program folder of the run (--slozka, VORNA_SLOZKA, the settings; the executable's own
    // folder when it is not installed).
    if (spust_hlidane([&] { nastav_datovou_slozku(vyjmi_volbu_slozky(argumenty)); return 0; }, kChybaNastaveni) != 0) {
        set_dialogy(nullptr);
        return kChybaNastaveni;
    }
    const auto p = cti_parametry_prikazu(argumenty);
    int kod = kChybaNastaveni;
    if (!p) {
        vypis_chybu(u"Použití: vornafpdf-import [--slozka SLOŽKA] [--ini SOUBOR] --rada R SOUBOR.pdf…, vornafpdf-import [--slozka SLOŽKA] --posta [--ini SOUBOR], vornafpdf-import [--slozka SLOŽKA] [--ini SOUBOR] --rada R --slozka-dokladu"_s);
    } else {
        kod = spust_hlidane([&] { return p->posta ? prijmi_postu(*p) : p->slozkaDokladu ? importuj_slozku(*p) : spust(*p); },
                            kChybaNastaveni);
    }
    set_dialogy(nullptr);
    return kod;
}
