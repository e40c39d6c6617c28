// vornafpdf-inspect: runs the recognition of the loading pipeline on one PDF without a
// window and prints what it found as JSON (UTF-8) on standard output.
//
//   vornafpdf-inspect FILE.pdf [--isdoc FILE]
//
// FILE may also be an ISDOCX or an e-invoice as XML alone (UBL, CII, ZUGFeRD 1.0, ISDOC): the PDF
// taken out of it or drawn from it is inspected, with the invoice as its companion.
// The ISDOC file is the one given, else the PDF's ".isdoc" companion when it exists.
// The pictures of the PDF are extracted into a temporary folder of this run.
// The supplier lookup in `vorna_hla` runs only when the settings in the program folder
// name a database host. Errors: exit code 1 and one Czech line on standard error;
// a wrong command line: exit code 2.
#include "core/common/nastaveni.h"
#include "app/aplikace/aplikace.h"
#include "app/konzole.h"
#include "app/verze.h"
#include "core/common/chyba.h"
#include "core/database/db.h"
#include "core/common/dialogy.h"
#include "core/common/formular.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/document/overeni.h"
#include "core/document/vstup_dokladu.h"
#include "core/recognition/dataqr.h"
#include "core/registry/overeni.h"
#include "core/recognition/vysledek.h"
#include "core/common/ini.h"
#include "core/tools/nastroje.h"
#include "core/viewer/proces_prohlizece.h"
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

using namespace vorna;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int chybaBehu = 1;
constexpr int chybaPouziti = 2;

struct Parametry {
    QString pdf;
    QString isdoc;
};

std::optional<Parametry> cti_parametry_prikazu(const QStringList& a) {
    Parametry p;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == u"--isdoc") {
            if (i + 1 >= a.size() || !p.isdoc.isEmpty())
                return std::nullopt;
            p.isdoc = a[++i];
        } else if (a[i].startsWith(u"--") || !p.pdf.isEmpty()) {
            return std::nullopt;
        } else {
            p.pdf = a[i];
        }
    }
    if (p.pdf.isEmpty() || (a.contains(u"--isdoc"_s) && p.isdoc.isEmpty()))
        return std::nullopt;
    return p;
}

void over_citelnost(const QString& path, const QString& popis) {
    const QFileInfo fi(path);
    if (!fi.exists())
        throw Chyba(popis + u" "_s + path + u" neexistuje."_s);
    // A named pipe or a device is never opened: it could block or read without end.
    QFile f(path);
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly))
        throw Chyba(popis + u" "_s + path + u" nelze přečíst."_s);
}

// The ISDOC file: the one given, else the PDF's ".isdoc" companion when it exists.
QString najdi_isdoc(const Parametry& p, const QString& pdf) {
    if (!p.isdoc.isEmpty()) {
        const QString isdoc = QFileInfo(p.isdoc).absoluteFilePath();
        over_citelnost(isdoc, u"Soubor ISDOC"_s);
        return isdoc;
    }
    const QString spolecnik = companion_path(pdf, u".isdoc"_s);
    return QFileInfo::exists(spolecnik) ? spolecnik : QString();
}

// The database of the application's settings, when they name a host.
DbSpojeni* databaze_z_nastaveni(Aplikace& aplikace) {
    return aplikace.maDatabazi() ? &aplikace.db() : nullptr;
}

// Per field of the form its value and the mark of its source ("ISDOC", "e-faktura", "QR", …; an
// empty mark for a value nobody found), the files embedded in the PDF and what was refused.
QJsonObject json_rozpoznani(const Rozpoznani& r, const Formular& form) {
    QJsonObject pole;
    for (auto it = r.zdroje.cbegin(); it != r.zdroje.cend(); ++it)
        if (it.value() != Zdroj::Zadny)
            pole.insert(nazev_pole(it.key()),
                        QJsonObject{{u"hodnota"_s, form.text(it.key())}, {u"zdroj"_s, znacka_zdroje(it.value())}});
    return QJsonObject{
        {u"pole"_s, pole},
        {u"vlozene_soubory"_s, QJsonArray::fromStringList(r.vlozene)},
        {u"efaktura"_s, !r.efakturaXml.isEmpty()},
        {u"upozorneni"_s, QJsonArray::fromStringList(r.upozorneni)},
    };
}

QJsonObject json_vysledku(const QString& pdf, const QString& pocetStran, const QString& isdoc, const Rozpoznani& r,
                          bool databaze, const DataQr& data, const Formular& form, const QJsonObject& overeni) {
    QJsonArray polozky;
    for (int i = 0; i < DataQr::pocet; ++i)
        polozky.append(QJsonObject{
            {u"klic"_s, data[i].klic}, {u"hodnota"_s, data[i].hodnota}, {u"popis"_s, data[i].popis}});
    QJsonObject formular;
    for (int i = int(Pole::Doslodne); i <= int(Pole::Mena); ++i)
        formular.insert(nazev_pole(Pole(i)), form.text(Pole(i)));
    return QJsonObject{
        {u"soubor"_s, pdf},
        {u"pocet_stran"_s, pocetStran},
        {u"isdoc"_s, isdoc.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(isdoc)},
        {u"qr_nalezen"_s, r.qr_nalezen},
        {u"faktura"_s, r.faktura},
        {u"databaze"_s, databaze},
        {u"dataqr"_s, polozky},
        {u"formular"_s, formular},
        {u"txq"_s, QJsonArray::fromStringList(text_qdata(data))},
        {u"rozpoznani"_s, json_rozpoznani(r, form)},
        {u"overeni"_s, overeni},
    };
}

QJsonValue json_dph(const std::optional<OvereniDph>& o, const QString& zprava) {
    if (!o)
        return QJsonValue();
    const OvereniDph& d = *o;
    QJsonObject dph{{u"stav"_s, nazev_stavu(d.stav)},
                    {u"ucet_zverejnen"_s, d.ucetZverejnen ? QJsonValue(*d.ucetZverejnen) : QJsonValue()},
                    {u"overeno"_s, d.overeno.isValid() && d.stav != StavDph::Nedostupny
                                       ? QJsonValue(d.overeno.toUTC().toString(Qt::ISODate))
                                       : QJsonValue()}};
    if (!d.ucet.isEmpty())
        dph.insert(u"ucet"_s, d.ucet);
    if (d.stav == StavDph::Nedostupny)
        dph.insert(u"zprava"_s, zprava.isEmpty() ? d.zprava : zprava);
    return dph;
}

QJsonValue json_ares(const std::optional<OdpovedAres>& o, const QString& zprava) {
    if (!o)
        return QJsonValue();
    const OdpovedAres& a = *o;
    QJsonObject ares{{u"stav"_s, nazev_stavu(a.stav)}};
    if (a.stav == StavAres::Nalezen || a.stav == StavAres::Zanikl) {
        ares.insert(u"nazev"_s, a.subjekt.nazev);
        ares.insert(u"dic"_s, a.subjekt.dic);
        ares.insert(u"adresa"_s, a.subjekt.adresa);
    }
    if (a.stav == StavAres::Nedostupny)
        ares.insert(u"zprava"_s, zprava.isEmpty() ? a.zprava : zprava);
    return ares;
}

// What the public registries say of the supplier: the VAT register for a Czech VAT ID (reliable,
// whether the account to pay to is published), ARES for a valid IČ. A register that does not answer
// gives "nedostupny"; a setting that names no usable address gives the same with its reason.
QJsonObject json_overeni(const Formular& form, const DataQr& data, DbSpojeni* db) {
    OvereniDokladu o;
    QString zprava;
    try {
        const NastaveniRegistru n = cti_nastaveni_registru(IniSoubor(soubor_nastaveni()), program_folder());
        std::optional<PametRegistru> pamet;
        if (db)
            pamet.emplace(*db);
        o = over_doklad(n, pamet ? &*pamet : nullptr, form.text(Pole::Dic), form.text(Pole::Ico),
                        ucet_dokladu(data), QDate::currentDate());
    } catch (const DbChyba&) {
        throw;
    } catch (const Chyba& e) {
        zprava = e.zprava();
        if (!cislice_dic(form.text(Pole::Dic)).isEmpty())
            o.dph = OvereniDph{};
        if (ico_platne(form.text(Pole::Ico).trimmed()))
            o.ares = OdpovedAres{};
    }
    return QJsonObject{{u"dph"_s, json_dph(o.dph, zprava)}, {u"ares"_s, json_ares(o.ares, zprava)}};
}

// What the file was: "pdf", "isdocx" (its PDF the document), "xml" (the PDF drawn from the XML),
// and what of it was refused, before the recognition's own notes.
void json_vstupu(QJsonObject& vysledek, const QString& vstup, const PripravenyDoklad& pripraveny) {
    vysledek.insert(u"vstup"_s, pripraveny.pdf == vstup ? u"pdf"_s
                                : druh_souboru(vstup) == DruhVstupu::Isdocx ? u"isdocx"_s
                                                                            : u"xml"_s);
    vysledek.insert(u"vykresleno"_s, pripraveny.vykresleno);
    if (!pripraveny.upozorneni.isEmpty()) {
        QJsonObject rozpoznani = vysledek[u"rozpoznani"_s].toObject();
        QJsonArray upozorneni = rozpoznani[u"upozorneni"_s].toArray();
        upozorneni.prepend(pripraveny.upozorneni);
        rozpoznani.insert(u"upozorneni"_s, upozorneni);
        vysledek.insert(u"rozpoznani"_s, rozpoznani);
    }
}

// The recognition of the prepared PDF and the checks against the inbox and the registries, as one
// JSON result; the pictures of the QR search go into `vyber`.
QJsonObject prozkoumej(const QString& vstup, const QString& pdf, const QString& pocetStran, const QString& isdoc,
                       const QString& vyber) {
    Aplikace aplikace(VolbyAplikace{});
    DbSpojeni* const db = databaze_z_nastaveni(aplikace);
    HledaniDodavatele dodavatel;
    if (db)
        dodavatel = [db](const QString& ico) { return dodavatel_z_hla(*db, ico); };

    // The form as the window's "vyčistit" leaves it: a document without a currency of its own
    // shows the default one, in the window and here alike.
    Doklad doklad;
    doklad.vycisti({{Pole::Mena, vychozi_mena()}});
    try {
        const Rozpoznani r = rozpoznej_doklad(pdf, isdoc, doklad, dodavatel, vyber);
        // The document as loading leaves it (the PDF and its ISDOC), for the checks against the
        // inbox; the registries' answers beside them in one block.
        doklad.nacti(pdf, QString(), {}, isdoc);
        QJsonObject overeni = over_doklad(db, doklad).json();
        const QJsonObject registry = json_overeni(doklad, doklad.dataqr(), db);
        for (auto it = registry.begin(); it != registry.end(); ++it)
            overeni.insert(it.key(), it.value());
        return json_vysledku(vstup, pocetStran, isdoc, r, bool(db), doklad.dataqr(), doklad, overeni);
    } catch (const DbChyba& e) {
        throw Chyba(u"Chyba databáze: "_s + e.zprava());
    }
}

int spust(const Parametry& p) {
    const QString vstup = QFileInfo(p.pdf).absoluteFilePath();
    // An ISDOCX or an e-invoice XML: its PDF (taken out, or drawn from the XML) and companion in a
    // temporary folder of this run; nothing is written beside the file.
    const QTemporaryDir rozbaleno(QDir::tempPath() + u"/vornafpdf-inspect-XXXXXX"_s);
    if (!rozbaleno.isValid())
        throw Chyba(u"Dočasnou složku nelze vytvořit: "_s + rozbaleno.errorString());
    const PripravenyDoklad pripraveny = priprav_soubor(vstup, rozbaleno.path());
    const QString pdf = pripraveny.pdf;
    over_pdf(pdf);
    const QString pocetStran = read_page_count(pdf);
    const QString isdoc = najdi_isdoc(p, pdf);
    over_nastroje({Nastroj::Extraktor, Nastroj::CtecKodu});

    // The QR search works in a temporary folder of its own: the program's "vyber_dat" belongs
    // to the program, and two inspections at once must not read each other's pictures.
    const QTemporaryDir vyber(QDir::tempPath() + u"/vornafpdf-inspect-XXXXXX"_s);
    if (!vyber.isValid())
        throw Chyba(u"Dočasnou složku pro obrázky nelze vytvořit: "_s + vyber.errorString());
    QDir::setCurrent(program_folder());

    QJsonObject vysledek = prozkoumej(vstup, pdf, pocetStran, isdoc, vyber.path());
    json_vstupu(vysledek, vstup, pripraveny);
    vypis_vysledek(QJsonDocument(vysledek).toJson(QJsonDocument::Indented));
    return 0;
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
    if (vypis_verzi(argc, argv, "vornafpdf-inspect"))
        return 0;
    // No window: an invoice that came as XML alone is drawn into a PDF, which needs fonts only.
    vychoziVypis = qInstallMessageHandler(vypis_qt);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    KonzoloveDialogy dialogyKonzole;
    set_dialogy(&dialogyKonzole);

    QStringList argumenty = QCoreApplication::arguments();
    argumenty.removeFirst();
    // The program folder whose settings name the database (--slozka, VORNA_SLOZKA, the settings;
    // the executable's own folder when it is not installed).
    QString volbaSlozky;
    std::optional<Parametry> p;
    if (spust_hlidane([&] { volbaSlozky = vyjmi_volbu_slozky(argumenty); return 0; }, chybaPouziti) == 0)
        p = cti_parametry_prikazu(argumenty);
    if (!p) {
        vypis_chybu(u"Použití: vornafpdf-inspect [--slozka SLOŽKA] SOUBOR.pdf [--isdoc SOUBOR]"_s);
        set_dialogy(nullptr);
        return chybaPouziti;
    }
    if (spust_hlidane([&] { nastav_datovou_slozku(volbaSlozky); return 0; }, chybaBehu) != 0) {
        set_dialogy(nullptr);
        return chybaBehu;
    }
    const int kod = spust_hlidane([&] { return spust(*p); }, chybaBehu);
    set_dialogy(nullptr);
    return kod;
}
