// A second workstation for the tests of a shared program folder: the real main window (offscreen)
// in a process of its own, over the program folder the test shares with it.
//
//   vorna_stanice PROGRAM_FOLDER [START PARAMETERS…]
//
// Once the window is shown and its overview (and, in start mode N, its first record) is in, it
// prints one JSON line {"pripraven": true, "pid": …}. Then it reads commands from standard input,
// one a line, and answers each with one JSON line:
//   ze_slozky FILE   "ze složky" with FILE chosen in the file dialog: {"dialogy": [texts shown],
//                    "vs": the variable symbol in the form, "pdf": the loaded PDF}
//   davka ID         prepares the e-mail batch of the vorna_message row ID on a connection of its
//                    own, as the e-mail documents window does: {"protokol": its protocol file}
//   konec            closes the window and ends (exit code 0)
// A command that fails answers {"chyba": the message}.
#include "app/aplikace/aplikace.h"
#include "core/document/doklad.h"
#include "core/common/chyba.h"
#include "core/common/dialogy_test.h"
#include "core/common/nastaveni.h"
#include "core/database/nastaveni_db.h"
#include "core/common/soubory.h"
#include "core/database/db.h"
#include "core/mail/seznam.h"
#include "gui/mainwindow/pripoj.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <iostream>
#include <memory>
#include <string>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

void odpovez(const QJsonObject& o) {
    std::cout << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

// The window's events until its overview is in (at most a minute).
void cekej(const TForm1& w) {
    QDeadlineTimer konec(60000);
    QCoreApplication::processEvents();
    while (w.nacitaPrehled() && !konec.hasExpired()) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    // the record opened after the overview, its working copy written
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
}

QJsonObject ze_slozky(TForm1& w, ZkusebniDialogy& dialogy, const QString& pdf) {
    const qsizetype pred = dialogy.zobrazene.size();
    dialogy.vyberSoubor(pdf);
    w.findChild<QPushButton*>(u"Button1"_s)->click();
    cekej(w);
    QJsonArray texty;
    for (qsizetype i = pred; i < dialogy.zobrazene.size(); ++i)
        if (!dialogy.zobrazene[i].text.startsWith(u"Nepodařilo se spustit mupdf.exe"_s))
            texty << dialogy.zobrazene[i].text;
    return {{u"dialogy"_s, texty},
            {u"vs"_s, w.findChild<QLineEdit*>(u"Edit1"_s)->text()},
            {u"pdf"_s, w.doklad().pdf()}};
}

QJsonObject davka(qint64 id) {
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(cti_nastaveni_db_ze_souboru(soubor_nastaveni_db()));
    const DbVysledek v = db.dotaz(u"select id, mess_id, doslo_dne, adresa, stav, duvod, predmet, nazev_pdf, "
                                  u"datumcas from vorna_message where id = ?"_s,
                                  {DbHodnota::cele(id)});
    if (v.prazdny())
        return {{u"chyba"_s, u"řádek %1 není"_s.arg(id)}};
    return {{u"protokol"_s, priprav_davku(db, {v[0]}, {})}};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList argumenty = QCoreApplication::arguments().mid(1);
    if (argumenty.isEmpty()) {
        std::cerr << "vorna_stanice PROGRAM_FOLDER [START PARAMETERS...]" << std::endl;
        return 2;
    }
    set_program_folder(argumenty.takeFirst());
    QDir::setCurrent(program_folder());
    ZkusebniDialogy dialogy;
    auto w = std::make_unique<TForm1>(std::make_unique<Aplikace>(argumenty));
    w->show();
    cekej(*w);
    odpovez({{u"pripraven"_s, true}, {u"pid"_s, QJsonValue(QCoreApplication::applicationPid())}});

    std::string radek;
    while (std::getline(std::cin, radek)) {
        const QString r = QString::fromStdString(radek).trimmed();
        const QString prikaz = r.section(u' ', 0, 0);
        const QString zbytek = r.section(u' ', 1);
        try {
            if (prikaz == u"ze_slozky"_s)
                odpovez(ze_slozky(*w, dialogy, zbytek));
            else if (prikaz == u"davka"_s)
                odpovez(davka(zbytek.toLongLong()));
            else if (prikaz == u"konec"_s)
                break;
            else
                odpovez({{u"chyba"_s, QString(u"neznámý příkaz "_s + prikaz)}});
        } catch (const Chyba& e) {
            odpovez({{u"chyba"_s, e.zprava()}});
        } catch (const std::exception& e) {
            odpovez({{u"chyba"_s, QString::fromLocal8Bit(e.what())}});
        }
    }
    w->close();
    w.reset();
    return 0;
}
