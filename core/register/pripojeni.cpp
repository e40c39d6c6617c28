#include "core/register/pripojeni.h"
#include "core/common/slozka_behu.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/register/blob.h"
#include "core/register/stavy.h"
#include "core/register/ulozeni.h"
#include "core/tools/spojovac.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Deletes a working file; one that stays would be taken for this run's.
void smaz(const QString& soubor) {
    if (QFileInfo::exists(soubor) && !QFile::remove(soubor))
        throw Chyba(u"Pracovní soubor %1 nelze smazat."_s.arg(soubor));
}

// Runs `krok` for one invoice; its failure names the invoice.
template <typename F> void u_faktury(const QString& faktura, F krok) {
    try {
        krok();
    } catch (const Chyba& e) {
        throw Chyba(u"Doklad nelze připojit k faktuře %1: %2\nŽádná faktura nebyla změněna."_s.arg(faktura,
                                                                                                  e.zprava()));
    }
}

} // namespace

SouboryPripojeni soubory_pripojeni(const QString& programovaSlozka) {
    SouboryPripojeni s;
    s.slozka = slozka_behu_programu(u"propojeni"_s, programovaSlozka);
    s.faktura = s.slozka + u"/_fa.pdf"_s;
    s.doklad = s.slozka + u"/_doklad.pdf"_s;
    s.spojeny = s.slozka + u"/_faadoklad.pdf"_s;
    return s;
}

DokladFronty doklad_fronty(const QString& messId, const QString& aktualniPdf) {
    return {messId, QFileInfo(aktualniPdf).fileName()};
}

void zapis_doklad_zpet(DbSpojeni& db, const DokladFronty& doklad, const QString& stav) {
    uloz_jiny_doklad(db, doklad.messId, doklad.nazevPdf, stav);
}

void pripoj_k_fakturam(DbSpojeni& db, const QList<quint32>& idFaktur, const DokladFronty& doklad,
                       const SouboryPripojeni& soubory, const PrubehPripojeni& prubeh) {
    if (idFaktur.isEmpty())
        throw Chyba(u"Vyberte faktury pro připojení dokladu!"_s);
    if (!QDir().mkpath(soubory.slozka))
        throw Chyba(u"Složku %1 nelze vytvořit."_s.arg(soubory.slozka));
    if (!QFileInfo(soubory.doklad).isFile())
        throw Chyba(u"Připojovaný doklad %1 chybí; načtěte doklad znovu. Žádná faktura nebyla změněna."_s.arg(
            soubory.doklad));

    // One change over all chosen invoices and the queue row: an office expects the document
    // attached to all of them or to none. Each invoice's row is locked when it is read, so that
    // a document attached at the same moment on another workstation is not lost.
    DbTransakce zmena(db);
    for (int i = 0; i < idFaktur.size(); ++i) {
        if (prubeh.predFakturou)
            prubeh.predFakturou(i);
        const DbHodnota id = DbHodnota::cele(idFaktur[i]);
        const DbVysledek v =
            db.dotaz(u"select id, porsken, pdf from vorna_pdf_zasobnik where id = ? for update"_s, {id});
        if (v.prazdny())
            throw Chyba(u"Faktura (id %1) v zásobníku není, nejspíš ji mezitím někdo odstranil. Doklad nebyl "
                        "připojen k žádné faktuře."_s.arg(idFaktur[i]));
        const QString faktura = v[0].text(u"porsken"_s);
        u_faktury(faktura, [&] {
            smaz(soubory.faktura);
            smaz(soubory.spojeny);
            zblobu(v[0], soubory.faktura);
            spoj_pdf({soubory.faktura, soubory.doklad}, soubory.spojeny);
            doblobu(db, {u"vorna_pdf_zasobnik"_s, u"id"_s, id}, u"pdf"_s, soubory.spojeny);
        });
    }
    try {
        zapis_doklad_zpet(db, doklad, StavZpravy::zpracovan.toString());
    } catch (const Chyba& e) {
        throw Chyba(e.zprava() + u"\nDoklad proto nebyl připojen k žádné faktuře."_s);
    }
    zmena.potvrd();
}

AkcePripojeni akce_pripojeni(bool prijataFaktura, bool jinyDoklad, bool nacten) {
    if (prijataFaktura)
        return AkcePripojeni::FakturaKFakture;
    if (jinyDoklad)
        return AkcePripojeni::Pripojit;
    if (!nacten)
        return AkcePripojeni::NahradaPdf;
    return AkcePripojeni::Nic;
}

} // namespace vorna
