#include "core/register/ulozeni.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/register/blob.h"
#include "core/register/castka.h"
#include "core/register/cislovani.h"
#include "core/register/delky.h"
#include "core/register/naroky.h"
#include "core/register/fronta_zprav.h"
#include "core/register/razitko.h"
#include "core/register/stavy.h"
#include "core/register/zaznam.h"
#include "core/recognition/efaktura.h"
#include "core/recognition/isdoc.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <atomic>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

using Velke = __int128;

// The range of the amounts the check reads: ±922337203685477,5807 (ten-thousandths in 64 bits).
constexpr qint64 kNejvetsi = std::numeric_limits<qint64>::max();

// How long (ms) a save waits for another save of the same program folder to finish its stamp.
constexpr int kCekaniNaRazitko = 120000;

QString obecny_tvar_velky(Velke v) {
    const bool zaporne = v < 0;
    if (zaporne)
        v = -v;
    QString cislice;
    do {
        cislice.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    while (cislice.size() < 5)
        cislice.prepend(u'0');
    QString cele = cislice.left(cislice.size() - 4);
    QString desetinne = cislice.right(4);
    while (desetinne.endsWith(u'0'))
        desetinne.chop(1);
    QString s = cele;
    if (!desetinne.isEmpty())
        s += u',' + desetinne;
    if (zaporne && s != u"0"_s)
        s.prepend(u'-');
    return s;
}

bool jen_cislice(const QString& s) {
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

Odmitnuti odmitni(const QString& zprava, std::optional<Pole> fokus = std::nullopt) {
    return Odmitnuti{zprava, fokus};
}

// Repetitions of new-document saves after a collision, in this process.
std::atomic<quint64> pocet_opakovani{0};

void krok(const NastaveniUlozeni& n, KrokUlozeni k) {
    if (n.poKroku)
        n.poKroku(k);
}

// Deletes a file when the object ends (the stamped copy: never left behind).
class SmazatPriKonci {
  public:
    explicit SmazatPriKonci(QString cesta) : m_cesta(std::move(cesta)) {}
    ~SmazatPriKonci() {
        if (!m_cesta.isEmpty())
            QFile::remove(m_cesta);
    }
    SmazatPriKonci(const SmazatPriKonci&) = delete;
    SmazatPriKonci& operator=(const SmazatPriKonci&) = delete;

  private:
    QString m_cesta;
};

// The duplicate checks in one statement: a record of the same IČ and VS that is not cancelled;
// a record that holds the digest or the e-invoice id of the document (vornafpdf_naroky); with
// `otiskFronty` (the hex digest of a document that did not come from the queue) a document of the
// same bytes waiting in the e-mail queue. The opened record itself does not count; a record number
// that is no number excludes nothing. The IČ + VS refusal comes first.
std::optional<Odmitnuti> duplicita(DbSpojeni& db, const QString& ico, const QString& vs, const QString& otevreny,
                                   const QVector<Narok>& naroky = {}, const QString& otiskFronty = {}) {
    const DbHodnota zrusena = DbHodnota::text(Odmitnuta::zrusena.toString());
    const DbHodnota vlastni = otevreny.isEmpty() ? DbHodnota::null() : cislo_zaznamu(otevreny);
    QString sql = u"(select 0 as druh, porsken, id, '' as mess_id, '' as nazev_pdf from vorna_pdf_zasobnik "
                  "where odmitnuta <> ? and ico = ? and varsymbol = ? and not (porsken <=> ?) order by id limit 1)"_s;
    QVector<DbHodnota> hodnoty{zrusena, DbHodnota::text(ico), DbHodnota::text(vs), vlastni};
    QStringList klice;
    QVector<DbHodnota> hodnotyKlicu;
    for (const Narok& n : naroky) {
        if (n.druh == DruhNaroku::IcVs)
            continue;
        klice << u"(n.druh = ? and n.klic = ?)"_s;
        hodnotyKlicu << DbHodnota::text(n.druh == DruhNaroku::Otisk ? u"otisk"_s : u"efaktura"_s)
                     << DbHodnota::blob(n.klic);
    }
    if (!klice.isEmpty()) {
        sql += u" union all (select 1, z.porsken, z.id, '', '' from vornafpdf_naroky n join vorna_pdf_zasobnik z "
               "on z.porsken = n.porsken where n.porsken <> 0 and z.odmitnuta <> ? and not (z.porsken <=> ?) and ("_s +
               klice.join(u" or "_s) + u") order by z.id limit 1)"_s;
        hodnoty << zrusena << vlastni << hodnotyKlicu;
    }
    if (!otiskFronty.isEmpty()) {
        sql += u" union all (select 2, 0, id, mess_id, nazev_pdf from vorna_message where stav = ? and "
               "sha2(pdf, 256) = ? order by id limit 1)"_s;
        hodnoty << DbHodnota::text(StavZpravy::ceka.toString()) << DbHodnota::text(otiskFronty);
    }
    const DbVysledek dup = db.dotaz(sql + u" order by druh limit 1"_s, hodnoty);
    if (dup.prazdny())
        return std::nullopt;
    const DbRadek& r = dup[0];
    Odmitnuti o;
    switch (r.cele(u"druh"_s)) {
    case 0:
        o = odmitni(u"Faktura s stejným IČ a VS již připojena (id: "_s + r.text(u"porsken"_s) + u")!"_s);
        o.zaznam = r.cele(u"porsken"_s);
        break;
    case 1:
        o = odmitni(u"Tento doklad je již v zásobníku jako záznam "_s + r.text(u"porsken"_s) + u"."_s);
        o.zaznam = r.cele(u"porsken"_s);
        break;
    default:
        o = odmitni(u"Tento doklad již čeká ve frontě dokladů z e-mailu (zpráva %1, příloha %2); zpracujte ho "
                    "odtamtud."_s.arg(r.text(u"mess_id"_s), r.text(u"nazev_pdf"_s)));
        break;
    }
    return o;
}

// The keys a new document claims in vornafpdf_naroky: its IČ + VS, the digest of its PDF (when
// known) and its e-invoice id (when it is one).
QVector<Narok> naroky_dokladu(const Formular& f, const PodkladUlozeni& p, const QByteArray& otisk) {
    QVector<Narok> n{narok_ic_vs(f.text(Pole::Ico), f.text(Pole::Varsymbol))};
    if (!otisk.isEmpty())
        n << narok_otisku(otisk);
    if (const auto e = narok_efaktury(p.efakturaProdavajici, p.efakturaCislo))
        n << *e;
    return n;
}

// The named lock around numbering and insert, one per database of the server (of the node, on a
// Galera cluster, where it excludes nobody on another node: there the numbering row does).
QString zamek_cislovani(const DbSpojeni& db) {
    return QString(u"vorna_porsken."_s + db.nastaveni().database).left(64);
}

int cekani_zamku(const DbSpojeni& db, const NastaveniUlozeni& n) {
    return std::max(0, std::min(n.cekaniNaCislo, db.nastaveni().cekaniCteni - 1));
}

DbHodnota castka(const std::optional<Castka>& c) {
    return c ? c->hodnota() : DbHodnota::null();
}

// The whole text of the QR data file of the loaded PDF. A scan has one only when the phone action
// wrote it: without one its qdata is empty.
QString qdata_dokladu(const QString& pdf) {
    const QString txq = companion_path(pdf, u".txq"_s);
    if (!QFileInfo::exists(txq)) {
        if (je_sken(pdf))
            return {};
        throw Chyba(u"Soubor QR dat %1 neexistuje, doklad nebyl uložen."_s.arg(QDir::toNativeSeparators(txq)));
    }
    return read_text_file(txq);
}

// Draws "stamp.png" and puts it onto the first page of the loaded PDF: the stamped copy's path.
QString orazitkuj_doklad(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p, const NastaveniUlozeni& n) {
    const QString text = text_razitka_dokladu(db, p.mess_id, f.text(Pole::Doslodne));
    // "stamp.png" is one file of the program folder: two saves from one folder (two imports, or
    // a window and an import) take turns with it until the stamped copy is made.
    QLockFile obrazek(program_folder() + u"stamp.png.lock"_s);
    obrazek.setStaleLockTime(0); // only a lock whose program has ended is taken over
    if (!obrazek.tryLock(kCekaniNaRazitko))
        throw Chyba(u"Obrázek razítka právě používá jiné ukládání v této složce programu (%1); doklad nebyl "
                    "uložen, zkuste to znovu."_s.arg(QDir::toNativeSeparators(program_folder())));
    if (!uloz_razitko(u"stamp.png"_s, text, u"blue"_s, 40))
        throw Chyba(u"Obrázek razítka %1 nelze zapsat, doklad nebyl uložen."_s.arg(
            QDir::toNativeSeparators(program_folder() + u"stamp.png"_s)));
    if (n.uvolniPdf)
        n.uvolniPdf();
    const PoziceRazitka pozice = pozice_razitka(p.aktualni_pdf);
    return n.razitko ? n.razitko->orazitkuj(p.aktualni_pdf, pozice) : orazitkuj(p.aktualni_pdf, pozice);
}

// The archive copies of one save. They are made before anything is stored: a copy that cannot be
// written (a full disk, a folder without write permission) ends the save before the database is
// touched, with nothing left in "archiv". A save that fails later takes its copies back; once the
// record is stored, the loaded PDF, its ISDOC companion and its QR data file leave their folder.
class Archivace {
  public:
    Archivace(const QString& pdf, const QString& nazevPdf, const QString& nazevIsdoc) : m_pdf(pdf) {
        const QString archiv = program_folder() + u"archiv"_s;
        if (!QDir().mkpath(archiv))
            throw Chyba(u"Složku %1 nelze vytvořit, doklad nebyl uložen. %2"_s.arg(
                QDir::toNativeSeparators(archiv), volne_misto(program_folder())));
        m_kopiePdf = kopiruj(pdf, archiv + u'/' + nazevPdf);
        const QString isdoc = companion_path(pdf, u".isdoc"_s);
        if (QFileInfo::exists(isdoc))
            kopiruj(isdoc, archiv + u'/' + nazevIsdoc);
        // An e-invoice's XML goes beside the archived PDF under the ISDOC's name with ".xml". Only
        // the document's e-invoice: any other XML that happens to share the PDF's name (settings,
        // an export of another program) stays where it is.
        const QString efaktura = companion_path(pdf, u".xml"_s);
        if (efaktura != pdf && je_efaktura(efaktura)) {
            kopiruj(efaktura, archiv + u'/' +
                                  (nazevIsdoc.endsWith(u".isdoc"_s, Qt::CaseInsensitive) ? nazevIsdoc.chopped(6)
                                                                                         : nazevIsdoc) +
                                  u".xml"_s);
            m_efaktura = efaktura;
        }
    }
    ~Archivace() = default;
    Archivace(const Archivace&) = delete;
    Archivace& operator=(const Archivace&) = delete;

    // The record is stored: the copies stay, the loaded files go (one that cannot be removed
    // stays where it was; the record and the archive hold the document).
    void dokonci() {
        m_kopie.ponech();
        QFile::remove(m_pdf);
        for (const char* pripona : {".isdoc", ".txq"}) {
            const QString soubor = companion_path(m_pdf, QString::fromLatin1(pripona));
            if (soubor != m_pdf)
                QFile::remove(soubor);
        }
        if (!m_efaktura.isEmpty())
            QFile::remove(m_efaktura);
    }
    // The archive copy of the loaded PDF.
    const QString& kopiePdf() const { return m_kopiePdf; }

  private:
    // An archived file is never overwritten: a second file of the same name (two saves of
    // same-named files in one second, also from two workstations) gets "_2", "_3", ….
    QString kopiruj(const QString& zdroj, const QString& cil) {
        QString volny;
        try {
            volny = zkopiruj_pod_volnym_nazvem(zdroj, cil);
        } catch (const Chyba& e) {
            throw Chyba(u"Doklad nebyl uložen, jeho soubor nelze zapsat do archivu.\n"_s + e.zprava());
        }
        m_kopie << volny;
        return volny;
    }

    // The copies made so far, removed again unless the save keeps them: also when a later copy
    // fails in the constructor (a member is ended then, the object itself never was).
    class Kopie {
      public:
        Kopie() = default;
        Kopie(const Kopie&) = delete;
        Kopie& operator=(const Kopie&) = delete;
        ~Kopie() {
            if (!m_ponechat)
                for (const QString& k : m_soubory)
                    QFile::remove(k);
        }
        Kopie& operator<<(const QString& soubor) {
            m_soubory << soubor;
            return *this;
        }
        void ponech() { m_ponechat = true; }

      private:
        QStringList m_soubory;
        bool m_ponechat = false;
    };

    // The ".xml" companion when it is an e-invoice (UBL or CII by its root, as loading reads it;
    // no larger than loading reads).
    static bool je_efaktura(const QString& xml) {
        QFile f(xml);
        if (!QFileInfo(xml).isFile() || f.size() > k_nejvetsi_xml || !f.open(QIODevice::ReadOnly))
            return false;
        return druh_efaktury(f.readAll()) != DruhEFaktury::Zadna;
    }

    QString m_pdf;
    QString m_efaktura;
    QString m_kopiePdf;
    Kopie m_kopie;
};

// The fields of the form as the update and the insert bind them, in the order of kSloupce.
const QStringList kSloupce = {u"doslodne"_s, u"rada"_s,      u"varsymbol"_s, u"evcislo"_s, u"ico"_s,
                              u"dic"_s,      u"firma"_s,     u"vystaveno"_s, u"plneni"_s,  u"splatnost"_s,
                              u"zaklad"_s,   u"dph"_s,       u"celkem"_s,    u"mena"_s};

QVector<DbHodnota> hodnoty_sloupcu(const ZaznamZasobniku& z) {
    return {DbHodnota::datum(z.doslodne), DbHodnota::text(z.rada),    DbHodnota::text(z.varsymbol),
            DbHodnota::text(z.evcislo),   DbHodnota::text(z.ico),     DbHodnota::text(z.dic),
            DbHodnota::text(z.firma),     ulozene_datum(z.vystaveno), ulozene_datum(z.plneni),
            ulozene_datum(z.splatnost),   castka(z.zaklad),           castka(z.dph),
            castka(z.celkem),             DbHodnota::text(z.mena)};
}

VysledekUlozeni uloz_opravu(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p, const NastaveniUlozeni& n,
                            const QByteArray& otisk) {
    const ZaznamZasobniku z = hodnoty_formulare(f).zaznam;
    const DbHodnota porsken = cislo_zaznamu(p.otevreny_zaznam);
    // A replacement PDF is stamped and stored with the correction; no loading keeps the opened
    // record, so this runs only when a PDF is loaded into it.
    const bool nahrada = p.nahrada_pdf && !p.aktualni_pdf.isEmpty();
    QString orazitkovany;
    if (nahrada)
        orazitkovany = orazitkuj_doklad(db, f, p, n);
    const SmazatPriKonci smazat(orazitkovany);
    std::optional<Archivace> archiv;
    if (nahrada) {
        const QString jmeno = QFileInfo(p.aktualni_pdf).fileName();
        const QString nazevPdf = je_sken(p.aktualni_pdf)
                                     ? QString(u"Sken_"_s + z.ico + u'_' + z.varsymbol + u".pdf"_s)
                                     : QString(z.ico + u'_' + jmeno);
        archiv.emplace(p.aktualni_pdf, nazevPdf,
                       z.ico + u'_' + QFileInfo(companion_path(p.aktualni_pdf, u".isdoc"_s)).fileName());
    }
    // The IČ + VS the record gets are claimed as a new document's are, so that a correction and a
    // save of the same invoice on two workstations meet; the duplicate check runs again after it.
    // A replacement PDF is the record's document from now on: its bytes are claimed too.
    QVector<Narok> naroky{narok_ic_vs(f.text(Pole::Ico), f.text(Pole::Varsymbol))};
    if (nahrada && !otisk.isEmpty())
        naroky << narok_otisku(otisk);
    std::optional<Odmitnuti> odmitnuti;
    {
        BezAutocommitu bezAutocommitu(db);
        const auto zmena = [&] {
            odmitnuti.reset();
            DbTransakce t(db);
            const QString znacka = zapis_naroky(db, naroky);
            odmitnuti = duplicita(db, f.text(Pole::Ico), f.text(Pole::Varsymbol), p.otevreny_zaznam, naroky);
            if (odmitnuti)
                return;
            QStringList prirazeni;
            for (const QString& s : kSloupce)
                prirazeni << s + u" = ?"_s;
            QVector<DbHodnota> hodnoty = hodnoty_sloupcu(z);
            hodnoty << DbHodnota::text(p.vlozeno_poznamka) << porsken;
            const quint64 nalezeno =
                db.prikaz(u"update vorna_pdf_zasobnik set "_s + prirazeni.join(u", "_s) +
                              u", vlozeno_poznamka = ? where porsken = ?"_s,
                          hodnoty);
            if (nalezeno == 0)
                throw Chyba(u"Záznam %1 v zásobníku už není, oprava nebyla uložena."_s.arg(p.otevreny_zaznam));
            if (nahrada)
                doblobu(db, {u"vorna_pdf_zasobnik"_s, u"porsken"_s, porsken}, u"pdf"_s, orazitkovany);
            prirad_naroky(db, znacka, porsken.celaHodnota(), int(naroky.size()));
            t.potvrd();
        };
        try {
            proved_zmenu(db, zmena);
        } catch (const DbChyba& e) {
            if (!chybi_tabulka(e))
                throw;
            zajisti_tabulku_naroku(db);
            proved_zmenu(db, zmena);
        }
        bezAutocommitu.hotovo();
    }
    if (odmitnuti) {
        VysledekUlozeni v;
        v.odmitnuti = std::move(odmitnuti);
        return v;
    }
    QString kopie;
    if (archiv) {
        krok(n, KrokUlozeni::Potvrzeno);
        archiv->dokonci();
        kopie = archiv->kopiePdf();
    }
    VysledekUlozeni v;
    v.druh = DruhUlozeni::Oprava;
    v.porsken = porsken.celaHodnota();
    v.archiv = kopie;
    return v;
}

VysledekUlozeni uloz_novy(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p, const NastaveniUlozeni& n,
                          const QByteArray& otisk) {
    const QDateTime cas = n.hodiny();
    const ZaznamZasobniku z = hodnoty_formulare(f).zaznam;
    if (!z.doslodne.isValid())
        throw Chyba(u"Datum přijetí dokladu „%1“ není platné, doklad nebyl uložen."_s.arg(f.text(Pole::Doslodne)));

    const QString qdata = qdata_dokladu(p.aktualni_pdf);
    const QString orazitkovany = orazitkuj_doklad(db, f, p, n);
    const SmazatPriKonci smazat(orazitkovany);
    krok(n, KrokUlozeni::Orazitkovano);
    Archivace archiv(p.aktualni_pdf, archivni_nazev(p.aktualni_pdf, z.varsymbol, cas),
                     cas.toString(u"yyMMddHHmmss"_s) + u'_' +
                         QFileInfo(companion_path(p.aktualni_pdf, u".isdoc"_s)).fileName());
    const QByteArray pdf = obsah_pro_blob(db, orazitkovany);
    const QVector<Narok> naroky = naroky_dokladu(f, p, otisk);

    // The record's columns, in the order of the insert.
    QVector<DbHodnota> hodnoty{DbHodnota::cele(0)};
    hodnoty << hodnoty_sloupcu(z);
    hodnoty << DbHodnota::text(p.mess_id) << DbHodnota::text(p.text_email) << DbHodnota::text(p.vlozeno_poznamka)
            << DbHodnota::blob(pdf) << DbHodnota::text(qdata);
    QStringList otazniky;
    for (qsizetype i = 1; i < hodnoty.size(); ++i)
        otazniky << u"?"_s;
    const QString vlozeni = u"insert into vorna_pdf_zasobnik (porsken, datcas, vlozeno, "_s + kSloupce.join(u", "_s) +
                            u", mess_id, text_email, vlozeno_poznamka, pdf, qdata) values (?, now(), now(), "_s +
                            otazniky.join(u", "_s) + u')';

    qint64 porsken = 0;
    std::optional<Odmitnuti> odmitnuti;
    int opakovani = 0;
    {
        // Saves of one server (one node) queue here.
        const DbZamek zamek(db, zamek_cislovani(db), cekani_zamku(db, n));
        // Without autocommit, so that no statement of a transaction that a cluster node rolled
        // back under it is stored on its own; back on at the end.
        BezAutocommitu bezAutocommitu(db);
        // The whole change runs again when it collided with another workstation's save: what it
        // read (the duplicate check, the highest number) may have changed meanwhile.
        const auto zmena = [&] {
            odmitnuti.reset();
            DbTransakce t(db);
            // First the numbering row of the year and the rows of the document's keys, before
            // anything is read: every save of the year writes the one, every save of the same
            // invoice (IČ + VS, the same PDF, the same e-invoice) the others, so two of them never
            // commit what each read without the other, whatever their received dates.
            zapis_cislovani(db, z.doslodne);
            const QString znacka = zapis_naroky(db, naroky);
            // Again inside the transaction: the invoice may have been saved by another workstation
            // since the checks.
            odmitnuti = duplicita(db, f.text(Pole::Ico), f.text(Pole::Varsymbol), QString(), naroky);
            if (odmitnuti)
                return;
            if (!p.mess_id.isEmpty())
                zapis_zpravu_zpet(db, p.mess_id, QFileInfo(p.aktualni_pdf).fileName(),
                                  StavZpravy::zpracovan.toString());

            porsken = dalsi_porsken(db, z.doslodne);
            krok(n, KrokUlozeni::Ocislovano);
            hodnoty[0] = DbHodnota::cele(porsken);
            // Columns the statement does not name (those of the accounting system) take their
            // defaults, and `id` the inbox's next one.
            if (db.prikaz(vlozeni, hodnoty) != 1)
                throw Chyba(u"Záznam %1 se do zásobníku nevložil, doklad nebyl uložen."_s.arg(porsken));
            krok(n, KrokUlozeni::Vlozeno);
            // The keys name the record; a transaction rolled back under the save no longer holds
            // them, and runs again.
            prirad_naroky(db, znacka, porsken, int(naroky.size()));
            t.potvrd();
            // A rollback between the check and the commit leaves the commit nothing to store.
            if (db.dotaz(u"select 1 as j from vorna_pdf_zasobnik where porsken = ? and ico = ? and varsymbol = ?"_s,
                         {DbHodnota::cele(porsken), DbHodnota::text(z.ico), DbHodnota::text(z.varsymbol)})
                    .prazdny())
                throw DbChyba(u"Záznam %1 se po potvrzení v zásobníku nenašel; ukládá se znovu."_s.arg(porsken),
                              1213); // the server's deadlock code: the change is run again
        };
        try {
            opakovani = proved_zmenu(db, zmena);
        } catch (const DbChyba& e) {
            // The program's own tables are made on first use (creating a table commits by itself,
            // so outside the change), then the change runs once more.
            if (!chybi_tabulka(e))
                throw;
            zajisti_tabulku_cislovani(db);
            zajisti_tabulku_naroku(db);
            opakovani = proved_zmenu(db, zmena);
        }
        bezAutocommitu.hotovo();
    }
    pocet_opakovani += opakovani;
    if (odmitnuti) {
        // Another workstation saved the same invoice meanwhile: nothing is written, the files stay.
        VysledekUlozeni v;
        v.odmitnuti = std::move(odmitnuti);
        v.opakovani = opakovani;
        return v;
    }
    krok(n, KrokUlozeni::Potvrzeno);
    // The loaded files leave their place only now that the record is stored.
    archiv.dokonci();

    VysledekUlozeni v;
    v.druh = DruhUlozeni::Novy;
    v.porsken = porsken;
    v.archiv = archiv.kopiePdf();
    v.opakovani = opakovani;
    return v;
}

// The checks of zkontroluj; `otisk` gets the SHA-256 of a new document's PDF.
std::optional<Odmitnuti> kontroly(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p, QByteArray& otisk) {
    if (!p.faktura && !p.jiny_doklad)
        return odmitni(u"Chybí identifikace typu dokladu!"_s);
    if (p.jiny_doklad)
        return std::nullopt;
    if (p.aktualni_pdf.isEmpty() && p.otevreny_zaznam.isEmpty())
        return odmitni(u"Chybí identifikace poslední operace!"_s);
    const QString rada = f.text(Pole::Rada);
    const QString vs = f.text(Pole::Varsymbol);
    const QString ico = f.text(Pole::Ico);
    if (rada.isEmpty())
        return odmitni(u"Řada musí být vyplněna!"_s, Pole::Rada);
    if (vs.isEmpty())
        return odmitni(u"Variabilní symbol musí být vyplněn!"_s, Pole::Varsymbol);
    if (ico.isEmpty())
        return odmitni(u"IČ musí být vyplněno!"_s, Pole::Ico);
    if (!jen_cislice(ico) || ico.size() > 8)
        return odmitni(u"Chyba formátu IČ!"_s, Pole::Ico);
    if (!jen_cislice(vs) || vs.size() > 10)
        return odmitni(u"Chyba formátu var.symbolu!"_s, Pole::Varsymbol);
    if (auto d = prilis_dlouhe_pole(db, f))
        return odmitni(d->zprava, d->pole);

    // A new document: its bytes and its e-invoice id are keys of their own; a replacement PDF of an
    // opened record its bytes.
    const bool novy = p.otevreny_zaznam.isEmpty() && !p.aktualni_pdf.isEmpty();
    const bool nahrada = !p.otevreny_zaznam.isEmpty() && p.nahrada_pdf && !p.aktualni_pdf.isEmpty();
    // (a file that cannot be read ends the save at its stamp, with its own message)
    if ((novy || nahrada) && QFileInfo(p.aktualni_pdf).isFile())
        otisk = otisk_souboru(p.aktualni_pdf);
    QVector<Narok> naroky;
    if (novy)
        naroky = naroky_dokladu(f, p, otisk);
    else if (nahrada && !otisk.isEmpty())
        naroky << narok_otisku(otisk);
    const QString fronta = p.mess_id.isEmpty() ? QString::fromLatin1(otisk.toHex()) : QString();
    std::optional<Odmitnuti> dup;
    try {
        dup = duplicita(db, ico, vs, p.otevreny_zaznam, naroky, fronta);
    } catch (const DbChyba& e) {
        if (!chybi_tabulka(e) || naroky.isEmpty())
            throw;
        zajisti_tabulku_naroku(db);
        dup = duplicita(db, ico, vs, p.otevreny_zaznam, naroky, fronta);
    }
    if (dup)
        return dup;

    const QString zaklad = f.text(Pole::Zaklad);
    const QString dph = f.text(Pole::Dph);
    const QString celkem = f.text(Pole::Celkem);
    if (!zaklad.trimmed().isEmpty() || !dph.trimmed().isEmpty() || !celkem.trimmed().isEmpty()) {
        const auto z = desetitisiciny(zaklad);
        const auto d = desetitisiciny(dph);
        const auto c = desetitisiciny(celkem);
        if (!z || !d || !c)
            return odmitni(u"Chyba vyplnění základ, dph, celkem!"_s);
        const Velke soucet = Velke(*z) + Velke(*d);
        if (soucet != Velke(*c))
            return odmitni(u"Chyba částek základ, dph, celkem!\rSoučet: "_s + obecny_tvar_velky(soucet) +
                           u" celkem: "_s + obecny_tvar(*c));
    }
    return std::nullopt;
}

} // namespace

QString titulek_ulozeni() { return u"Zásobník PDF dokladů"_s; }

quint64 opakovani_ukladani() { return pocet_opakovani.load(); }

std::optional<qint64> desetitisiciny(const QString& text) {
    const std::optional<Castka> c = Castka::zTextu(text);
    if (!c)
        return std::nullopt;
    QString s = c->text();
    const bool zaporne = s.startsWith(u'-');
    if (zaporne)
        s.remove(0, 1);
    const qsizetype tecka = s.indexOf(u'.');
    const QString cele = tecka < 0 ? s : s.left(tecka);
    QString desetinne = tecka < 0 ? QString() : s.mid(tecka + 1);
    // Rounded to four places, half away from zero.
    bool nahoru = false;
    if (desetinne.size() > 4) {
        nahoru = desetinne[4] >= u'5';
        desetinne.truncate(4);
    }
    while (desetinne.size() < 4)
        desetinne.append(u'0');
    if (cele.size() > 19)
        return std::nullopt;
    Velke v = 0;
    for (const QChar ch : QString(cele + desetinne))
        v = v * 10 + (ch.unicode() - u'0');
    if (nahoru)
        v += 1;
    if (v > Velke(kNejvetsi))
        return std::nullopt;
    return zaporne ? -qint64(v) : qint64(v);
}

QString obecny_tvar(qint64 d) { return obecny_tvar_velky(d); }

std::optional<Odmitnuti> zkontroluj(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p) {
    QByteArray otisk;
    return kontroly(db, f, p, otisk);
}

std::optional<Odmitnuti> duplicita_dokladu(DbSpojeni& db, const QByteArray& otisk, const PodkladUlozeni& p) {
    QVector<Narok> naroky;
    if (!otisk.isEmpty())
        naroky << narok_otisku(otisk);
    if (const auto e = narok_efaktury(p.efakturaProdavajici, p.efakturaCislo))
        naroky << *e;
    if (naroky.isEmpty())
        return std::nullopt;
    if (const auto z = zaznam_s_narokem(db, naroky)) {
        Odmitnuti o = odmitni(u"Tento doklad je již v zásobníku jako záznam %1."_s.arg(*z));
        o.zaznam = z;
        return o;
    }
    if (!p.mess_id.isEmpty() || otisk.isEmpty())
        return std::nullopt;
    const DbVysledek v = db.dotaz(u"select mess_id, nazev_pdf from vorna_message where stav = ? and sha2(pdf, 256) = ? "
                                  "order by id limit 1"_s,
                                  {DbHodnota::text(StavZpravy::ceka.toString()), DbHodnota::text(QString::fromLatin1(otisk.toHex()))});
    if (v.prazdny())
        return std::nullopt;
    return odmitni(u"Tento doklad již čeká ve frontě dokladů z e-mailu (zpráva %1, příloha %2); zpracujte ho "
                   "odtamtud."_s.arg(v[0].text(u"mess_id"_s), v[0].text(u"nazev_pdf"_s)));
}

VysledekUlozeni uloz_doklad(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p,
                            const NastaveniUlozeni& n) {
    VysledekUlozeni v;
    QByteArray otisk;
    if (auto o = kontroly(db, f, p, otisk)) {
        v.odmitnuti = std::move(o);
        return v;
    }
    if (p.jiny_doklad) {
        uloz_jiny_doklad(db, p.mess_id, p.aktualni_pdf, StavZpravy::ceka.toString());
        v.druh = DruhUlozeni::JinyDoklad;
        return v;
    }
    if (n.zapisZacina)
        n.zapisZacina();
    v = p.otevreny_zaznam.isEmpty() ? uloz_novy(db, f, p, n, otisk) : uloz_opravu(db, f, p, n, otisk);
    v.zapisovano = true;
    return v;
}

void uloz_jiny_doklad(DbSpojeni& db, const QString& messId, const QString& aktualniPdf, const QString& stav) {
    // A document from a folder or the scanner has no queue row; the working table may not even exist.
    if (messId.isEmpty())
        return;
    zapis_zpravu_zpet(db, messId, QFileInfo(aktualniPdf).fileName(), stav, QString());
}

bool je_sken(const QString& pdf) {
    if (pdf.isEmpty())
        return false;
    const QFileInfo f(pdf);
    if (f.fileName() != u"_prac.pdf"_s)
        return false;
    // in the program folder, or in the work folder of a scan ("sken/<run>/")
    const QDir slozka = f.absoluteDir();
    const QString program = QFileInfo(program_folder()).absoluteFilePath();
    return slozka.absolutePath() == QDir(program).absolutePath() ||
           QFileInfo(slozka.absolutePath()).absolutePath() == QDir(program).filePath(u"sken"_s);
}

QString archivni_nazev(const QString& pdf, const QString& varsymbol, const QDateTime& cas) {
    const QString predpona = cas.toString(u"yyMMddHHmmss"_s);
    if (je_sken(pdf))
        return predpona + u"_sken_"_s + varsymbol + u".pdf"_s;
    return predpona + u'_' + QFileInfo(pdf).fileName();
}

QString text_razitka_dokladu(DbSpojeni& db, const QString& messId, const QString& prijatoDne) {
    if (!messId.isEmpty()) {
        const DbVysledek v = db.dotaz(
            u"select doslo_dne from vorna_message where mess_id = ? order by id limit 1"_s, {DbHodnota::text(messId)});
        if (!v.prazdny()) {
            const QDateTime d = v[0].datumCas(u"doslo_dne"_s);
            if (d.isValid())
                return text_razitka(d.date());
        }
    }
    return prijatoDne;
}

} // namespace vorna
