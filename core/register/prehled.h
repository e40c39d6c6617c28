#pragma once
// The overview "přehled záznamů": its query text, the conditions of the views and the query of the
// record view; the compact store of its rows and the run of its query in the background. The
// overview never reads the `pdf` column.
#include "core/database/db.h"
#include <QObject>
#include <memory>
#include <optional>
#include <utility>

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
    // The condition of an overview query (dotaz_prehledu): its background load reads the first
    // screen on its own and the rest after it by keyset; empty for any other query, run as it is.
    std::optional<PodminkaPrehledu> podminka = std::nullopt;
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
// The first `radku` rows of the overview, newest first (porsken, then id, descending): the server
// walks KEY porsken backwards and stops after them instead of sorting every row of the view.
DotazPrehledu dotaz_prvni_obrazovky(const PodminkaPrehledu& podminka, int radku);
// The rows of the overview after the row (porsken, id) in the same order: the rest once the first
// screen has come. A row saved meanwhile is neither repeated nor skipped over: the rows already
// shown are left out by their key, not by their count.
DotazPrehledu dotaz_zbytku(const PodminkaPrehledu& podminka, qint64 porsken, qint64 id);
// The record view: the columns of the record(s) whose porcis is the start record number (bound).
// A number that is not a whole number finds nothing.
DotazPrehledu dotaz_zaznamu(const QString& porcisStartu);

// The message of the record view when no record has the start record number.
QString zprava_prazdneho_zobrazeni(const QString& porcisStartu);

// Runs a query of this unit.
DbVysledek otevri(DbSpojeni& db, const DotazPrehledu& dotaz);

// Rows of an overview query kept compactly: per row the bytes of its columns one after another in
// one buffer, as the connection's code page sends them; texts are decoded only when read.
// A row takes a one-byte header with the width of its lengths, the lengths of its values (one byte
// each, two or four when a value is longer) and the values themselves.
class RadkyPrehledu {
  public:
    RadkyPrehledu() = default;

    // Appends a row; the first row sets the columns, every later row must have the same ones.
    void pridej(const DbRadek& radek);
    // Appends the rows of another batch of the same query.
    void pridej(const RadkyPrehledu& davka);
    void vyprazdni();
    // Keeps room for that many more rows of about that size; gives back the room kept.
    void vyhrad(int radku, qsizetype bajtuNaRadek);
    void zmensi();

    int pocet() const { return int(m_zacatky.size()); }
    bool prazdne() const { return m_zacatky.isEmpty(); }
    // The columns of the query (empty before the first row).
    QStringList sloupce() const { return m_sloupce ? *m_sloupce : QStringList(); }
    // The position of a column (the first of that name, regardless of case), -1 when there is none.
    int sloupec(const QString& nazev) const;
    // The raw bytes of a value; NULL gives empty bytes.
    QByteArray bajty(int radek, int sloupec) const;
    bool jeNull(int radek, int sloupec) const;
    // A value as text (NULL gives "").
    QString text(int radek, int sloupec) const;
    // A whole row with every column, as a query result row.
    DbRadek radek(int radek) const;
    // The memory the rows take.
    qsizetype bajtu() const { return m_data.capacity() + m_zacatky.capacity() * qsizetype(sizeof(quint32)); }

  private:
    // Offset and length of a value in m_data; a length of -1 for NULL.
    std::pair<qsizetype, qint32> meze(int radek, int sloupec) const;
    std::shared_ptr<const QStringList> m_sloupce;
    QVector<bool> m_binarni;
    QByteArray m_data;
    QVector<quint32> m_zacatky; // start of each row in m_data
};

// The overview query run in the background over a database connection of its own, its rows handed
// to the thread of this object in batches (the first batch small, so the first rows show at once).
// A newer query supersedes a running one: the running one is stopped on the server (KILL QUERY, over
// a connection of the object's thread) or stops at its next row and closes its connection, and
// nothing more of it is reported.
class NacitaniPrehledu : public QObject {
    Q_OBJECT

  public:
    explicit NacitaniPrehledu(QObject* parent = nullptr);
    // Drops the running query and waits for the background thread to end.
    ~NacitaniPrehledu() override;

    // Starts the query over a connection with these settings (its trace going to `trace`) and
    // returns its number, which the signals carry.
    quint64 spust(const DbNastaveni& nastaveni, const QString& trace, const DotazPrehledu& dotaz);
    // A query runs whose end has not been reported.
    bool bezi() const { return m_bezici != 0; }

  signals:
    // The next rows of query `cislo`, in the query's order.
    void radky(quint64 cislo, const vorna::RadkyPrehledu& davka);
    // Query `cislo` has delivered all its rows.
    void hotovo(quint64 cislo);
    // Query `cislo` failed; its message is for the operator.
    void chyba(quint64 cislo, const QString& zprava);

  private:
    struct Vlakno;
    // Stops the statement of connection `spojeni` (listed with the client address `klient`) on
    // the server, over a connection of this thread.
    void zastav(const DbNastaveni& nastaveni, const QString& trace, qint64 spojeni, const QString& klient);
    void dorucRadky(quint64 cislo, RadkyPrehledu davka);
    void dorucKonec(quint64 cislo, const QString& chyba, bool selhal);
    std::shared_ptr<Vlakno> m_vlakno;
    std::unique_ptr<DbSpojeni> m_rizeni; // stops superseded statements
    quint64 m_posledni = 0; // the number of the newest query
    quint64 m_bezici = 0;   // the number of the query whose end is awaited, 0 = none
};

} // namespace vorna
