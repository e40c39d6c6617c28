/*
 * Drives a batch of queued e-mail documents, started by a background retrieval run or by a
 * prepared protocol file. zpracujfa loads the protocol into m_davka, and otevriPozici hands the
 * current line to the nacti callback. Once a document is saved, attached, kept or rejected,
 * dalsiDoklad opens the next line or, at the end, sets m_hotovo. The batch then stays open until
 * another dalsiZEmailu or ulozeno closes it through ukonci.
 */
#include "flows/davka/tok_emailu.h"
#include "core/common/dialogy.h"
#include "core/common/ini.h"
#include "core/common/soubory.h"
#include "core/document/doklad.h"
#include "core/mail/fronta.h"
#include "core/mail/prijem.h"
#include "core/mail/schranka.h"
#include "core/mail/seznam.h"
#include "flows/davka/rozhodnuti.h"
#include "core/register/stavy.h"
#include "flows/doklad/otazky.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vorna {

TokEmailu::TokEmailu(DbSpojeni& db, const Doklad& doklad, OkoliTokuEmailu okoli, QObject* parent)
    : QObject(parent), m_db(db), m_doklad(doklad), m_okoli(std::move(okoli)), m_prijem(new PrijemNaPozadi(this)) {
    // Progress signals of the run are passed on unchanged; only its end is handled here, in
    // poPrijmu.
    connect(m_prijem, &PrijemNaPozadi::text, this, &TokEmailu::prubehText);
    connect(m_prijem, &PrijemNaPozadi::rozsah, this, &TokEmailu::prubehRozsah);
    connect(m_prijem, &PrijemNaPozadi::pozice, this, &TokEmailu::prubehPozice);
    connect(m_prijem, &PrijemNaPozadi::titulek, this, &TokEmailu::prubehTitulek);
    connect(m_prijem, &PrijemNaPozadi::cekani, this, &TokEmailu::prubehCekani);
    connect(m_prijem, &PrijemNaPozadi::skoncil, this, &TokEmailu::poPrijmu);
}

TokEmailu::~TokEmailu() = default;

QString TokEmailu::slozka() const {
    return m_okoli.programovaSlozka.isEmpty() ? program_folder() : m_okoli.programovaSlozka;
}

// ---------------------------------------------------------------- the batch

void TokEmailu::otevriPozici(bool prvni) {
    const RadekProtokolu r = m_davka.aktualni();
    m_otevrena = true;
    emit pozice(m_davka.textPozice(), m_davka.textDokladu());
    kopie_dokladu(r.pdf, slozka());
    if (prvni)
        emit zacatek();
    // Loading comes last, so the position and, for a first document, zacatek have been signalled
    // even if nacti throws.
    m_okoli.nacti(r);
}

void TokEmailu::zpracujfa(const QString& protokol) {
    // During a PDF replacement the document is left alone, because clearing it would end that
    // mode.
    if (!m_doklad.nahradaPdf())
        m_okoli.vycisti();
    m_davka.nacti(protokol);
    // A protocol file without a document starts nothing.
    if (!m_davka.prazdna())
        otevriPozici(true);
}

void TokEmailu::dalsiDoklad() {
    // Taken before posun, to tell the end of a batch from no batch at all. With three documents,
    // the first two calls open the second and third, and the third call sets m_hotovo.
    const bool davka = !m_davka.prazdna();
    if (m_davka.posun()) {
        otevriPozici(false);
    } else if (davka) {
        m_hotovo = true;
        emit hotovoZmena(true);
    }
    // Without a batch (a document from a folder or the scanner attached) nothing changes: a
    // "hotovo" left behind would end the next batch at its first click.
}

void TokEmailu::ukonci() {
    // The state is reset before the signals, so a slot that asks hotovo() already gets false.
    m_otevrena = false;
    m_hotovo = false;
    m_davka.vyprazdni();
    emit konec();
    emit hotovoZmena(false);
}

void TokEmailu::dalsiZEmailu() {
    if (m_hotovo) {
        ukonci();
        return;
    }
    if (!m_doklad.neulozen()) {
        dalsiDoklad();
        return;
    }
    // The document on screen has not been decided: keep it for later or reject it.
    if (!rozhodni_nedokonceny(*this, titulekFronty))
        return;
    // ponech or odmitni has cleared the document, so the second pass finds nothing unsaved and
    // moves on without asking again.
    if (m_otevrena)
        dalsiZEmailu();
}

void TokEmailu::ulozeno() {
    // Saving the last document only sets m_hotovo through dalsiDoklad; a further save while the
    // batch waits ends it.
    if (m_hotovo)
        ukonci();
    else
        dalsiDoklad();
}

void TokEmailu::ponech() {
    // The queue row is identified by the message id and PDF of the document, so it must be written
    // before vycisti drops them.
    zaznamenej_rozhodnuti(m_db, doklad_fronty(m_doklad.messId(), m_doklad.pdf()), StavZpravy::ceka.toString(),
                          QString());
    m_okoli.vycisti();
}

void TokEmailu::odmitni(const QString& duvod) {
    zaznamenej_rozhodnuti(m_db, doklad_fronty(m_doklad.messId(), m_doklad.pdf()), StavZpravy::odmitnut.toString(),
                          duvod);
    m_okoli.vycisti();
}

void TokEmailu::otevriSeznam(bool jennezpracovane) {
    if (m_otevrena) {
        show_error(u"Načten doklad z emailů.\rFunkci nelze aktivovat!"_s, titulekPrikazuFronty);
        return;
    }
    if (!smi_nahradit(m_doklad, titulekFronty))
        return;
    m_okoli.vycisti();
    // The document is already cleared here, so closing the list without a batch leaves the window
    // empty.
    if (!m_okoli.seznam(jennezpracovane))
        return;
    emit bezVycisteni();
    zpracujfa(protokol_davky(slozka()));
}

// ---------------------------------------------------------------- the retrieval run

bool TokEmailu::prijemBezi() const {
    return m_prijem->bezi();
}

void TokEmailu::zrusPrijem() {
    m_prijem->zrus();
}

bool TokEmailu::zEmailu() {
    // A running retrieval is tested first, so the operator is not asked about the document for
    // nothing.
    if (m_prijem->bezi() || !smi_nahradit(m_doklad, titulekFronty))
        return false;
    m_okoli.vycisti();
    const QString ini = QDir(slozka()).filePath(u"vornafpdf.ini"_s);
    const NastaveniPosty nastaveni = NastaveniPosty::nacti(IniSoubor(ini));
    if (!nastaveni.uplne()) {
        show_error(text_chybejiciho_nastaveni(nastaveni, ini), titulekChybyNastaveniPosty);
        return false;
    }
    if (!m_prijem->spust({m_db.nastaveni(), m_db.traceCesta(), ini, slozka()}))
        return false;
    emit prijem(true);
    return true;
}

void TokEmailu::poPrijmu() {
    emit prijem(false);
    // vyhodnotPrijem can rethrow the error of the run, so it is called inside hlidej.
    hlidej([this] { vyhodnotPrijem(); });
    emit prijemDokoncen();
}

void TokEmailu::vyhodnotPrijem() {
    // Move errors are shown first, even when the run itself failed or was cancelled.
    for (const ChybaPresunu& c : m_prijem->chybyPresunu()) {
        if (c.titulek.isEmpty())
            message_box(c.zprava, QString(), DruhDialogu::Informace, mbOK);
        else
            show_error(c.zprava, c.titulek);
    }
    if (const std::exception_ptr chyba = m_prijem->chyba()) {
        try {
            std::rethrow_exception(chyba);
        } catch (const SchrankaChyba& e) {
            // Cancelling arrives as an exception too, but is told as information; other errors go
            // on to the caller. In neither case is a batch opened.
            if (e.druh() != SchrankaChyba::Druh::Zruseno)
                throw;
            show_info(u"Příjem pošty byl zrušen.\rDoklady uložené do té doby čekají v nezpracovaných, ostatní "
                      "přinese další příjem."_s,
                      titulekPosty);
        }
        return;
    }
    // Refused messages do not stop the batch: both can come from one run. The "nothing new" box
    // appears only when there is neither a protocol nor a refusal.
    const VysledekPrijmu& v = m_prijem->vysledek();
    if (!v.neprijate.isEmpty())
        show_error(text_neprijatych(v.neprijate), titulekPosty);
    if (v.protokol.isEmpty()) {
        if (v.neprijate.isEmpty())
            show_info(u"Žádné nové PDF doklady z emailu"_s, titulekPosty);
        return;
    }
    emit bezVycisteni();
    zpracujfa(v.protokol);
}

} // namespace vorna
