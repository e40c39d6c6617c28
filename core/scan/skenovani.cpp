#include "core/scan/skenovani.h"

#include "core/common/chyba.h"
#include "core/common/dialogy.h"
#include "core/common/soubory.h"
#include "core/scan/pozadi.h"
#include "core/scan/stranka_pdf.h"
#include "core/pdf/pdf.h"
#include "core/tools/spojovac.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <filesystem>
#include <utility>
#include <system_error>

namespace vorna {

namespace {

const QString titulek = QStringLiteral("Zásobník PDF dokladů");
const QString titulekSkenu = QStringLiteral("PDF sken");

void zpracuj_udalosti() {
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents();
}

bool opakovat() {
    return message_box(QStringLiteral("Chyba skenování dokladu. Opakovat?"), titulek, DruhDialogu::Potvrzeni,
                       mbYes | mbNo | mbCancel) == mrYes;
}

void smaz(const QString& cesta) {
    if (QFileInfo::exists(cesta))
        QFile::remove(cesta);
}

// Moves `z` onto `na`, replacing it in one step.
bool presun(const QString& z, const QString& na) {
    std::error_code e;
    std::filesystem::rename(std::filesystem::path(z.toStdU16String()), std::filesystem::path(na.toStdU16String()),
                            e);
    return !e;
}

// The page count of a PDF; -1 when it is missing or cannot be read.
int strany(const QString& pdf) {
    if (!QFileInfo(pdf).isFile())
        return -1;
    try {
        return pocet_stran_pdf(pdf);
    } catch (const Chyba&) {
        return -1;
    }
}

struct Priznak {
    bool& b;
    std::function<void()> potom;
    Priznak(bool& x, std::function<void()> f) : b(x), potom(std::move(f)) { b = true; }
    ~Priznak() {
        b = false;
        potom();
    }
};

} // namespace

QString cesta_str_bmp() {
    return program_folder() + QStringLiteral("_str.bmp");
}
QString cesta_str_pdf() {
    return program_folder() + QStringLiteral("_str.pdf");
}
QString cesta_prac_pdf() {
    return program_folder() + QStringLiteral("_prac.pdf");
}
QString cesta_oba_pdf() {
    return program_folder() + QStringLiteral("_oba.pdf");
}

bool SpojovacNastroj::spoj(const QString& prvni, const QString& druhy, const QString& vystup) {
    try {
        // a bare output name lands in the program folder
        spoj_pdf({prvni, druhy}, QFileInfo(vystup).isRelative() ? program_folder() + vystup : vystup);
        return true;
    } catch (const Chyba&) {
        return false;
    }
}

SkenovaniDokladu::SkenovaniDokladu(std::function<std::unique_ptr<Skener>()> tvorba,
                                   std::shared_ptr<SpojovacStran> spojovac)
    : m_tvorba(tvorba ? std::move(tvorba) : std::function<std::unique_ptr<Skener>()>(vytvor_skener)),
      m_spojovac(spojovac ? std::move(spojovac) : std::make_shared<SpojovacNastroj>()) {}

SkenovaniDokladu::~SkenovaniDokladu() {
    uvolni();
}

void SkenovaniDokladu::zrus() {
    if (m_skener)
        m_skener->zrus();
}

void SkenovaniDokladu::uvolni() {
    if (!m_skener)
        return;
    m_skener->zrus();
    // A page being read ends with the cancel; the loop then ends without asking and releases
    // the scanner when it has left it.
    if (m_bezi) {
        m_uvolnit = true;
        return;
    }
    m_uvolnit = false;
    m_skener->uvolni();
    m_skener.reset();
    m_zarizeni.clear();
}

SkenovaniDokladu::Sken SkenovaniDokladu::skenujStranku(OknoSkenu& okno) {
    m_stranka = QImage();
    if (!m_skener)
        m_skener = m_tvorba();
    Skener& s = *m_skener;
    // A failure the driver or its worker gives a reason for is told before the retry question
    // (not while the window closes).
    const auto hlas = [this](const QString& chyba) {
        if (!chyba.isEmpty() && !m_uvolnit)
            show_error(chyba, titulekSkenu);
    };
    const auto zapomen = [this] {
        m_skener->uvolni();
        m_skener.reset();
    };

    // Starting the scanner and searching its devices can take seconds (network scanners): the
    // window shows that it is busy meanwhile.
    struct Hledani {
        OknoSkenu* okno = nullptr;
        void konec() {
            if (okno)
                okno->hledaniSkeneru(false);
            okno = nullptr;
        }
        ~Hledani() { konec(); }
    } hledani;
    const bool vyber = m_zarizeni.isEmpty();
    if (vyber) {
        hledani.okno = &okno;
        okno.hledaniSkeneru(true);
    }

    if (!s.inicializuj()) {
        hledani.konec();
        if (m_uvolnit)
            return Sken::Zadna;
        show_error(QStringLiteral("Chyba rozhraní TWAIN!"), titulek);
        return Sken::Zadna;
    }

    if (vyber) {
        const QVector<ZarizeniSkeneru> seznam = s.zarizeni();
        hledani.konec();
        if (m_uvolnit)
            return Sken::Zadna;
        if (seznam.isEmpty()) {
            zapomen();
            show_error(QStringLiteral("Nebyl nalezen žádný skener."), titulekSkenu);
            return Sken::BezSkeneru;
        }
        const int i = okno.vyberSkener(seznam);
        if (i < 0 || i >= seznam.size()) {
            zapomen();
            return Sken::BezSkeneru;
        }
        m_zarizeni = seznam[i].nazev;
    }

    QString chyba;
    if (s.otevrene() != m_zarizeni) {
        if (!s.otevri(m_zarizeni, &chyba)) {
            m_zarizeni.clear(); // gone: the next attempt lets the operator choose again
            hlas(chyba);
            return Sken::Zadna;
        }
    }

    NastaveniSkeneru n = s.nastaveni();
    if (s.otevrene() != m_zarizeni) { // the worker ended meanwhile
        hlas(QStringLiteral("Ovladač skeneru neočekávaně skončil."));
        return Sken::Zadna;
    }
    if (!okno.nastaveniSkenu(n) || m_uvolnit)
        return Sken::Zadna;
    if (!s.nastav(n, &chyba)) {
        hlas(chyba);
        return Sken::Zadna;
    }

    m_stranka = s.skenuj(&chyba);
    if (m_stranka.isNull()) {
        hlas(chyba); // empty after a cancel
        return Sken::Zadna;
    }
    return Sken::Stranka;
}

bool SkenovaniDokladu::pripojStranku(const QString& soubor, int stran, QString& chyba) {
    const QString str = cesta_str_pdf();
    if (!QFileInfo::exists(soubor)) {
        if (presun(str, soubor))
            return true;
        chyba = QStringLiteral("POZOR - chyba při zápisu PDF. Stránku nelze uložit do ") + soubor + u'.';
        return false;
    }
    const QString oba = cesta_oba_pdf();
    smaz(oba);
    int po = -1;
    na_pozadi([&] {
        m_spojovac->spoj(soubor, str, QFileInfo(oba).fileName());
        po = strany(oba);
    });
    // The joined file replaces the work PDF only when it holds the pages so far and the new one.
    if (po != stran + 1 || !presun(oba, soubor)) {
        smaz(oba);
        smaz(str);
        chyba = QStringLiteral("POZOR - chyba při spojování stránek PDF. Stránka nebyla připojena, dosud "
                               "naskenované stránky zůstávají v ") +
                QFileInfo(soubor).fileName() + u'.';
        return false;
    }
    smaz(str);
    return true;
}

KonecSkenu SkenovaniDokladu::Button2Click(OknoSkenu& okno) {
    if (m_bezi)
        return KonecSkenu::Bezi;
    KonecSkenu konec = KonecSkenu::Storno;
    {
        Priznak bezi(m_bezi, [this] {
            if (m_uvolnit)
                uvolni();
        });
        konec = [&] {
            if (okno.ulozeniPovoleno()) {
                const int odpoved = ask_buttons(titulek, QStringLiteral("Načtený doklad, pokračovat?"),
                                                DruhDialogu::Potvrzeni,
                                                {QStringLiteral("pokračuj"), QStringLiteral("zpět")}, mbOK | mbCancel);
                if (odpoved != mrOk)
                    return KonecSkenu::Zpet;
            }
            okno.vycisti();
            const QString prac = cesta_prac_pdf();
            smaz(prac);
            int stran = 0; // pages in the work PDF

            for (;;) { // one page per pass; a retried page passes again
                smaz(cesta_str_bmp());
                if (skenujStranku(okno) == Sken::BezSkeneru)
                    return KonecSkenu::BezSkeneru;
                zpracuj_udalosti();
                if (m_uvolnit)
                    return KonecSkenu::Storno;
                if (m_stranka.isNull()) {
                    if (opakovat())
                        continue;
                    return KonecSkenu::Neopakovat;
                }

                // The page goes from memory into its PDF; "_str.bmp" only records it.
                const QImage stranka = std::exchange(m_stranka, QImage());
                bool pdf = false;
                na_pozadi([&] {
                    pdf = zapis_stranku_pdf(stranka, cesta_str_pdf());
                    if (pdf)
                        stranka.save(cesta_str_bmp(), "BMP");
                });
                if (!pdf) {
                    if (opakovat())
                        continue;
                    return KonecSkenu::Neopakovat;
                }
                okno.nahledStranky(stranka);

                QString chyba;
                if (!pripojStranku(prac, stran, chyba)) {
                    show_error(chyba, titulekSkenu);
                    if (opakovat())
                        continue;
                    return KonecSkenu::Neopakovat;
                }
                ++stran;

                zpracuj_udalosti();
                const int odpoved = ask_buttons(titulek, QStringLiteral("Pokračovat další stranou?"),
                                                DruhDialogu::Potvrzeni,
                                                {QStringLiteral("hotovo"), QStringLiteral("další"),
                                                 QStringLiteral("storno")},
                                                mbYes | mbNo | mbCancel);
                if (odpoved == mrNo)
                    continue;
                if (odpoved != mrYes)
                    return KonecSkenu::Storno;
                break;
            }

            if (!QFileInfo::exists(prac)) {
                show_error(QStringLiteral("POZOR - chyba při zápisu PDF. Doklad neuložen."), titulekSkenu);
                return KonecSkenu::ChybaZapisu;
            }
            okno.ukazPdf(prac);
            okno.setAktualniPdf(prac);
            okno.povolSirkuPdf();
            okno.setStav(QStringLiteral("Zpracovávám: _prac.pdf"));
            const QString propojeni = program_folder() + QStringLiteral("propojeni");
            QDir().mkpath(propojeni);
            const QString doklad = propojeni + QStringLiteral("/_doklad.pdf");
            smaz(doklad);
            if (!copy_file(prac, doklad))
                throw Chyba(QStringLiteral("Soubor ") + prac + QStringLiteral(" nelze zkopírovat do ") + doklad +
                            QStringLiteral("."));
            okno.povolUlozeniSkenu();
            return KonecSkenu::Hotovo;
        }();
    }
    return konec;
}

} // namespace vorna
