#include "core/mail/davka.h"
#include "core/common/dialogy.h"
#include "core/common/ini.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/mail/fronta.h"
#include "core/register/stavy.h"
#include "core/mail/prijem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace vorna {

// ---------------------------------------------------------------- the protocol file

RadekProtokolu rozloz_radek(const QString& radek) {
    return {field_at(radek, u'|', 0), field_at(radek, u'|', 1), field_at(radek, u'|', 2), field_at(radek, u'|', 3)};
}

QString slozeny_radek(const RadekProtokolu& r) {
    return QStringList{r.pdf, r.datum, r.messId, r.adresa}.join(u'|');
}

QStringList cti_protokol(const QString& cesta) {
    QStringList radky;
    for (const QString& r : split_lines(read_text_file(cesta)))
        if (!r.isEmpty())
            radky << r;
    return radky;
}

void zapis_protokol(const QString& cesta, const QStringList& radky) {
    write_text_file(cesta, radky);
}

// ---------------------------------------------------------------- the queue state

void DavkaEmailu::nacti(const QString& protokol) {
    nastav(cti_protokol(protokol));
}

void DavkaEmailu::nastav(const QStringList& radky) {
    fronta_emailu = radky;
    pozice_fronty = 0;
}

void DavkaEmailu::vyprazdni() {
    fronta_emailu.clear();
    pozice_fronty = 0;
}

RadekProtokolu DavkaEmailu::aktualni() const {
    if (pozice_fronty < 0 || pozice_fronty >= fronta_emailu.size())
        return {};
    return rozloz_radek(fronta_emailu.at(pozice_fronty));
}

QString DavkaEmailu::textPozice() const {
    return u"%1 / %2"_s.arg(pozice_fronty + 1).arg(fronta_emailu.size());
}

QString DavkaEmailu::textDokladu() const {
    const RadekProtokolu r = aktualni();
    return r.adresa + u" "_s + QFileInfo(r.pdf).fileName();
}

bool DavkaEmailu::posun() {
    if (!fronta_emailu.isEmpty())
        ++pozice_fronty;
    if (pozice_fronty < fronta_emailu.size())
        return true;
    vyprazdni();
    return false;
}

QString kopie_dokladu(const QString& pdf, const QString& programovaSlozka) {
    const SouboryPripojeni soubory = soubory_pripojeni(programovaSlozka);
    QDir().mkpath(soubory.slozka);
    const QString kopie = soubory.doklad;
    QFile::remove(kopie);
    // A missing document yields no copy; loading reports the missing file.
    copy_file(pdf, kopie);
    return kopie;
}

// ---------------------------------------------------------------- recording a decision

void zaznamenej_rozhodnuti(DbSpojeni& db, const DokladFronty& d, const QString& stav, const QString& duvod) {
    zapis_zpravu_zpet(db, d.messId, d.nazevPdf, stav, duvod);
}

QString text_neprijatych(const QVector<NeprijataZprava>& neprijate) {
    QString t = u"Některé zprávy nelze přijmout; zůstaly ve schránce a jsou v protokolu přijatých PDF jako "
                "odmítnuté:"_s;
    for (const NeprijataZprava& n : neprijate) {
        QStringList o{n.adresa, u"„"_s + n.predmet + u"“"_s};
        if (n.doslo.isValid())
            o << n.doslo.toString(u"dd.MM.yyyy HH:mm"_s);
        t += u"\r"_s + o.join(u", "_s) + u": "_s + n.duvod;
    }
    return t;
}

// ---------------------------------------------------------------- the window's side

void otevri_pozici(OknoFronty& okno, bool zacatek) {
    DavkaEmailu& davka = okno.davka();
    const RadekProtokolu r = davka.aktualni();
    okno.ukazFrontu(davka.textPozice(), davka.textDokladu());
    kopie_dokladu(r.pdf, okno.programovaSlozka());
    if (zacatek)
        okno.zacniFrontu();
    okno.nacti(r);
}

void zpracujfa(OknoFronty& okno, const QString& protokol) {
    if (!okno.nahradaPdf())
        okno.vycisti();
    okno.davka().nacti(protokol);
    // A protocol file without a document starts nothing.
    if (!okno.davka().prazdna())
        otevri_pozici(okno, true);
}

void dalsi_doklad(OknoFronty& okno) {
    const bool davka = !okno.davka().prazdna();
    if (okno.davka().posun())
        otevri_pozici(okno);
    else if (davka)
        okno.nastavHotovo(true);
    // Without a batch (a document from a folder or the scanner attached) nothing changes: a
    // caption "hotovo" left behind would end the next batch at its first click.
}

void Button9Click(OknoFronty& okno) {
    if (okno.hotovo()) {
        okno.ukonciFrontu();
        okno.nastavHotovo(false);
        okno.davka().vyprazdni();
        return;
    }
    if (!okno.ulozeniPovoleno()) {
        dalsi_doklad(okno);
        return;
    }
    // The document on screen has not been decided: keep it for later or reject it.
    const int volba = ask_buttons(titulekFronty, u"Načtený a rozpracovaný doklad!"_s, DruhDialogu::Potvrzeni,
                                  {u"ponechat"_s, u"odmítnout"_s}, mbOK | mbCancel);
    const DokladFronty d = doklad_fronty(okno.messId(), okno.aktualniPdf());
    if (volba == mrOk) {
        zaznamenej_rozhodnuti(okno.db(), d, StavZpravy::ceka.toString(), QString());
    } else {
        const std::optional<QString> duvod = zeptej_duvod();
        if (!duvod)
            return;
        zaznamenej_rozhodnuti(okno.db(), d, StavZpravy::odmitnut.toString(), *duvod);
    }
    okno.vycisti();
    if (okno.frontaZobrazena())
        Button9Click(okno);
}

void otevri_seznam_emailu(OknoFronty& okno, bool jennezpracovane) {
    if (okno.frontaZobrazena()) {
        show_error(u"Načten doklad z emailů.\rFunkci nelze aktivovat!"_s, titulekPrikazuFronty);
        return;
    }
    if (okno.ulozeniPovoleno() &&
        ask_buttons(titulekFronty, u"Načtený doklad, pokračovat?"_s, DruhDialogu::Potvrzeni,
                    {u"pokračuj"_s, u"zpět"_s}, mbOK | mbCancel) != mrOk)
        return;
    okno.vycisti();
    if (!okno.ukazSeznam(jennezpracovane))
        return;
    okno.zakazVycisteni();
    zpracujfa(okno, QDir(okno.programovaSlozka()).filePath(u"zarchivu/protokol.txt"_s));
}

void Button8Click(OknoFronty& okno, OknoPosty& posta) {
    if (okno.ulozeniPovoleno() &&
        ask_buttons(titulekFronty, u"Načtený doklad, pokračovat?"_s, DruhDialogu::Potvrzeni,
                    {u"pokračuj"_s, u"zpět"_s}, mbOK | mbCancel) != mrOk)
        return;
    okno.vycisti();
    IniSoubor ini(QDir(okno.programovaSlozka()).filePath(u"vornafpdf.ini"_s));
    if (!NastaveniPosty::nacti(ini).uplne()) {
        show_error(ChybiNastaveniPosty().zprava(), titulekChybyNastaveniPosty);
        return;
    }
    VysledekPrijmu v;
    {
        posta.zacniPrijem();
        // On every path: the panel and the bar hidden; "z e-mailu" enabled again unless a batch
        // starts below (it stays disabled until the batch ends with "hotovo").
        bool davka = false;
        const auto konec = qScopeGuard([&] {
            posta.skonciPrijem();
            if (!davka)
                posta.povolPrijem(true);
        });
        PrijemPosty prijem(okno.db(), ini, okno.programovaSlozka(), posta);
        v = prijem.spust();
        davka = !v.protokol.isEmpty();
    }
    if (!v.neprijate.isEmpty())
        show_error(text_neprijatych(v.neprijate), titulekPosty);
    if (v.protokol.isEmpty()) {
        if (v.neprijate.isEmpty())
            show_info(u"Žádné nové PDF doklady z emailu"_s, titulekPosty);
        return;
    }
    okno.zakazVycisteni();
    zpracujfa(okno, v.protokol);
}

} // namespace vorna
