#pragma once
// What the close-down of an approval run (BehZarazeni::ukonci) will withdraw, read before the
// window closes so that the operator can be told and stay.
#include <QList>
#include <QString>

namespace vorna {

class DbSpojeni;

struct StahovanyZaznam {
    qint64 porsken = 0;
    QString komplet; // "W": its verifying persons are removed; "K": its approval goes back to "N"
    QString firma;
};

// The records this run (`beh`) moved to "W" or "K" that are still unfiled and active, in the
// order of their numbers. Empty when the run recorded none (or its tables do not exist yet).
// Throws DbChyba when the database cannot be read.
QList<StahovanyZaznam> co_stahne_ukonceni(DbSpojeni& db, const QString& beh);

// The question of the window's closing that lists them: "zavřít" withdraws, "zpět" stays.
QString otazka_stazeni(const QList<StahovanyZaznam>& zaznamy);

} // namespace vorna
