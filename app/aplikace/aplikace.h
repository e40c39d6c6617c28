#pragma once
// The application object: what one run of the program (the window) or of a headless tool
// (vornafpdf-import, vornafpdf-inspect) works with, made in one place and in one way. It reads
// the start parameters and the settings of the program folder, makes the database connection,
// the document being worked on and the services, and owns them for the whole run. The window
// takes it in its constructor (TForm1(Aplikace&)) and only wires its parts to it; the tools use
// it without a window. No Qt Widgets here.
//
// The flows (loading and saving, the e-mail batch, attaching, the scan and its reading) are made
// here and wired to each other here: a batch's next document goes straight to the loading flow,
// the save tells the open batch, attaching moves the batch on. The window connects to their
// signals, calls them through the accessors of the block "the flows" and never makes or keeps
// one; what only the window can give them (its dialogs, the e-mail documents window) it gives
// with pripojOkno.
#include "core/common/nastaveni.h"
#include "core/database/nastaveni_db.h"
#include "core/database/db.h"
#include "flows/sken/skenovani_dokladu.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vorna {

class Doklad;
class KontrolaAktualizace;
class OtevreniZaznamu;
class OvereniDodavatele;
class TokSchvaleni;
class PripojeniDokladu;
class RozpoznaniSkenu;
class TokDokladu;
class TokEmailu;
class TokSlozky;

// What only the window gives the flows: its own dialogs and windows.
struct OknoAplikace {
    // Shows the e-mail documents window (OkoliTokuEmailu::seznam).
    std::function<bool(bool jennezpracovane)> seznamEmailu;
    // The scanner's device list and options (made into the scan flow at its first use).
    DialogySkenovani skener;
};

// How a program starts its application object.
struct VolbyAplikace {
    // The start parameters (VORNA=, RADA=, PORCIS=), without the program name.
    QStringList argumenty;
    // A settings file that stands for those of the program folder (vornafpdf-import --ini): the
    // database keys of its section LogOn and everything the program's own file holds. Empty:
    // "vorna.ini" (else "vornafpdf.ini") for the database, "vornafpdf.ini" for the rest.
    QString souborNastaveni;
    // The statement trace of the connection: "monitor.sql" in the working folder of the moment
    // the application is made (the window). Without it the connection's own default applies.
    bool stopaVPracovniSlozce = false;
};

class Aplikace : public QObject {
    Q_OBJECT

  public:
    // Reads the start parameters and the database settings. Throws ChybaPrevodu when SQLport is
    // no whole number; nothing is connected yet (the first statement connects).
    explicit Aplikace(const VolbyAplikace& volby, QObject* parent = nullptr);
    // The window's start: the command-line arguments, the trace in the working folder.
    explicit Aplikace(const QStringList& argumenty, QObject* parent = nullptr);
    ~Aplikace() override;
    Aplikace(const Aplikace&) = delete;
    Aplikace& operator=(const Aplikace&) = delete;

    // ---- the start parameters; they never change during a run
    const QStringList& argumenty() const { return m_argumenty; }
    const StartParametry& start() const { return m_start; }

    // ---- the settings
    // The program's own settings file ("vornafpdf.ini" in the program folder, or the one given).
    const QString& souborNastaveni() const { return m_souborNastaveni; }
    // The file the database settings came from.
    const QString& souborNastaveniDb() const { return m_souborNastaveniDb; }
    // Whether the settings name a database server (IP not empty).
    bool maDatabazi() const;

    // ---- the connection and the document
    // Not connected yet: the first statement connects (the window's start connects with the
    // Czech description of a failure, pripoj_databazi).
    DbSpojeni& db() { return *m_db; }
    Doklad& doklad() { return *m_doklad; }

    // ---- the services
    // The self-update check, made at its first use (the window's Timer1); nullptr before.
    KontrolaAktualizace& aktualizace();
    KontrolaAktualizace* aktualizaceJeVytvorena() const { return m_aktualizace; }

    // ---- the flows
    // The window's dialogs for the flows; an empty OknoAplikace when the window goes.
    void pripojOkno(OknoAplikace okno);
    // Loading, clearing and saving the document.
    TokDokladu& tokDokladu() { return *m_tokDokladu; }
    // The e-mail batch (a batch of TokDokladu: the save tells it).
    TokEmailu& tokEmailu() { return *m_tokEmailu; }
    // Attaching the document to invoices.
    PripojeniDokladu& pripojeni() { return *m_pripojeni; }
    // Record opening from the overview.
    OtevreniZaznamu& otevreniZaznamu() { return *m_otevreni; }
    // The scanning loop, made at the first scan with the window's scanner dialogs; nullptr before
    // and after uvolniSkenovani. Its scanned PDF goes to the reading of the scan.
    SkenovaniDokladu& skenovani();
    SkenovaniDokladu* skenovaniJeVytvoreno() const { return m_sken.get(); }
    RozpoznaniSkenu& rozpoznaniSkenu() { return *m_rozpoznaniSkenu; }
    // The window closes: the scanner is released, the flow goes once its loop has ended.
    void uvolniSkenovani();
    // The supplier of the document checked in the VAT register and ARES in the background, made at
    // its first use (the window's; the headless tools check as they go).
    OvereniDodavatele& overeniDodavatele();
    // The watched folder's batch ("ze sledované složky"; a batch of TokDokladu: the save tells it).
    TokSlozky& tokSlozky() { return *m_tokSlozky; }
    // Verification and approval of the opened record and the approval run of start mode N, made at
    // its first use (the window's approval panel).
    TokSchvaleni& schvaleni();

  private:
    QStringList m_argumenty;
    StartParametry m_start;
    QString m_souborNastaveni;
    QString m_souborNastaveniDb;
    std::unique_ptr<DbSpojeni> m_db;
    std::unique_ptr<Doklad> m_doklad;
    KontrolaAktualizace* m_aktualizace = nullptr; // a child
    OvereniDodavatele* m_overeni = nullptr;       // a child
    TokSchvaleni* m_schvaleni = nullptr;          // a child
    // The flows, destroyed in the reverse order before the document and the connection.
    void propojToky();
    OknoAplikace m_okno;
    std::unique_ptr<TokDokladu> m_tokDokladu;
    std::unique_ptr<TokEmailu> m_tokEmailu;
    std::unique_ptr<PripojeniDokladu> m_pripojeni;
    std::unique_ptr<OtevreniZaznamu> m_otevreni;
    std::unique_ptr<RozpoznaniSkenu> m_rozpoznaniSkenu;
    std::unique_ptr<SkenovaniDokladu> m_sken;
    bool m_uvolnitSken = false; // the window closed while a scan ran
    std::unique_ptr<TokSlozky> m_tokSlozky;
};

} // namespace vorna
