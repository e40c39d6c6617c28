/*
 * Builds the SQL of the overview grid and of the record view, each text travelling with the values
 * for its placeholders. The condition functions yield a bare condition, dotaz_prehledu sets it
 * into the full select, and otevri runs the result. The values are listed in the order of the
 * question marks, so a change to one must be matched in the other.
 */
#include "inbox/prehled.h"
#include "inbox/stavy.h"
#include "inbox/zaznam.h"
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vorna {

PodminkaPrehledu podminka_nezpracovane() {
    // The value stands in the text as a double-quoted literal, so the parameter list stays empty;
    // a server in ANSI_QUOTES mode would read it as a column name.
    return {u"(komplet = \""_s + Komplet::zadne + u"\")"_s, {}};
}

PodminkaPrehledu podminka_rezimu(const QString& rezimStartu, const QString& radaStartu) {
    const DbHodnota rada = DbHodnota::text(radaStartu);
    if (rezimStartu == RezimStartu::zarazeni)
        return {u"(porcis is null and rada = ?)"_s, {rada}};
    if (rezimStartu == RezimStartu::overovani)
        return {u"(porcis is not null and komplet = ? and rada = ?)"_s,
                {DbHodnota::text(Komplet::ceka.toString()), rada}};
    if (rezimStartu == RezimStartu::schvalene)
        return {u"(komplet = ? and rada = ?)"_s, {DbHodnota::text(Komplet::schvaleno.toString()), rada}};
    return podminka_nezpracovane();
}

PodminkaPrehledu podminka_zrusene() {
    // The two markers of porcis: cancelled (0) and rejected at takeover (9999999999).
    return {u"(porcis = ? or porcis = ?)"_s,
            {DbHodnota::cele(Porcis::zruseny), DbHodnota::cele(Porcis::odmitnuty)}};
}

PodminkaPrehledu podminka_poznamky() {
    // A NULL note gives NULL here and one of spaces trims to nothing, so neither is listed.
    return {u"(trim(poznamka) != \"\")"_s, {}};
}

DotazPrehledu dotaz_prehledu(const PodminkaPrehledu& podminka) {
    const QStringList radky{
        u"select id, porsken, porcis, komplet, doslodne, rada, ico, varsymbol, komplet, odmitnuta, firma, "
        "poznamka, mess_id from vorna_pdf_zasobnik "_s,
        u"where"_s,
        podminka.text,
        u" "_s,
        u"order by porsken desc"_s,
    };
    return {radky.join(u'\n'), podminka.parametry};
}

// Can give several rows: the cancelled records share porcis 0.
DotazPrehledu dotaz_zaznamu(const QString& porcisStartu) {
    // Every column the program knows except the PDF: record opening reads the PDF of the opened row.
    return {
        u"select id, porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo, dic, "
        u"firma, "
        "vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka, "
        "vlozeno, datcas, mess_id, qdata from vorna_pdf_zasobnik where porcis = ?"_s,
        {cislo_zaznamu(porcisStartu)}};
}

QString zprava_prazdneho_zobrazeni(const QString& porcisStartu) {
    return u"Záznam s číslem %1 (parametr PORCIS) v zásobníku PDF dokladů není."_s.arg(porcisStartu);
}

DbVysledek otevri(DbSpojeni& db, const DotazPrehledu& dotaz) {
    return db.dotaz(dotaz.sql, dotaz.parametry);
}

} // namespace vorna
