#pragma once
// The overview "přehled záznamů": its query text, the conditions of the views and the query of the
// record view. The overview never reads the `pdf` column.
#include "common/db.h"

namespace vorna {

// A condition of the overview (line 3 of its query) with its bound values.
struct PodminkaPrehledu {
    QString text;
    QVector<DbHodnota> parametry;
};

// A complete query with its bound values.
struct DotazPrehledu {
    QString sql;
    QVector<DbHodnota> parametry;
};

// Standalone start, and after a filter box is unticked: (komplet = "N").
PodminkaPrehledu podminka_nezpracovane();
// The condition of a start mode: "N" the unfiled records of the series; "W" the records of the
// series waiting for persons whose porcis is set; "K" the approved records of the series; any other
// value (also "n"): podminka_nezpracovane().
// The series is a bound value.
PodminkaPrehledu podminka_rezimu(const QString& rezimStartu, const QString& radaStartu);
// Filter box "zrušena, odmítnuta": the cancelled (porcis 0) and the rejected (porcis 9999999999)
// records of every series, both numbers bound.
PodminkaPrehledu podminka_zrusene();
// Filter box "obsahuje poznámky": (trim(poznamka) != "").
PodminkaPrehledu podminka_poznamky();

// The overview query: five lines, the condition on the third; newest porsken first.
DotazPrehledu dotaz_prehledu(const PodminkaPrehledu& podminka);
// The record view: the columns of the record(s) whose porcis is the start record number (bound).
// A number that is not a whole number finds nothing.
DotazPrehledu dotaz_zaznamu(const QString& porcisStartu);

// The message of the record view when no record has the start record number.
QString zprava_prazdneho_zobrazeni(const QString& porcisStartu);

// Runs a query of this unit.
DbVysledek otevri(DbSpojeni& db, const DotazPrehledu& dotaz);

} // namespace vorna
