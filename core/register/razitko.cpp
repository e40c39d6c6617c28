#include "core/register/razitko.h"
#include "core/common/soubory.h"
#include "core/tools/nastroje.h"
#include "core/pdf/pdf.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

constexpr double k_dpi = 96; // the screen resolution the stamp's size in points refers to

// The name is appended as it is, so program_folder() has to end with a separator.
QString v_programove_slozce(const QString& soubor) {
    return QDir::isAbsolutePath(soubor) ? soubor : program_folder() + soubor;
}

// The stamped copy of `pdf` (cesta_orazitkovaneho), an older copy of that name deleted.
QString nova_kopie(const QString& pdf) {
    const QString vystup = cesta_orazitkovaneho(pdf);
    if (vystup.isEmpty())
        throw Chyba(u"Soubor %1 nelze orazítkovat: název neobsahuje .pdf"_s.arg(pdf));
    if (QFile::exists(vystup) && !QFile::remove(vystup))
        throw Chyba(u"Starou orazítkovanou kopii %1 nelze smazat."_s.arg(vystup));
    return vystup;
}

// The stamper has ended: its copy must be there, readable, with the pages of `pdf`. A copy that
// is not so is deleted.
void over_kopii(const QString& pdf, const QString& vystup) {
    if (!QFile::exists(vystup))
        throw Chyba(u"Razítko se nepodařilo vložit: soubor %1 nevznikl."_s.arg(vystup));
    try {
        const int puvodne = pocet_stran_pdf(pdf);
        const int stran = pocet_stran_pdf(vystup);
        if (stran != puvodne)
            throw Chyba(u"orazítkovaná kopie má %1 stran místo %2"_s.arg(stran).arg(puvodne));
    } catch (const Chyba& e) {
        QFile::remove(vystup);
        throw Chyba(u"Razítko se nepodařilo vložit: %1"_s.arg(e.zprava()));
    }
}

// A stamper ended at its limit or dead: neither its copy nor the part it was writing under a
// temporary name beside it ("<copy>.<number>.tmp") stays.
void smaz_rozepsane(const QString& vystup) {
    QFile::remove(vystup);
    const QFileInfo f(vystup);
    const QString predpona = f.fileName() + u'.';
    for (const QString& s : f.dir().entryList(QDir::Files | QDir::Hidden))
        if (s.startsWith(predpona) && s.endsWith(u".tmp"_s))
            QFile::remove(f.dir().filePath(s));
}

// The worker's argument, and the longest answer it gives (its messages name two paths).
const QString k_sluzba = u"--sluzba"_s;
constexpr qsizetype k_nejdelsiOdpoved = 256 * 1024;

// An argument as the stamping program reads it: UTF-8 on Windows (as its wmain makes them), the
// file system's bytes elsewhere.
QByteArray argument_pracovnika(const QString& a) {
#ifdef Q_OS_WIN
    return a.toUtf8();
#else
    return QFile::encodeName(a);
#endif
}

} // namespace

// The first installed font of the list wins; the picture's size follows from the font's measures
// and can differ between workstations.
QString pismo_razitka() {
    const QStringList rodiny = QFontDatabase::families();
    for (const QString& p : {u"Tahoma"_s, u"Liberation Sans"_s, u"DejaVu Sans"_s})
        if (rodiny.contains(p, Qt::CaseInsensitive))
            return p;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Anything but exactly "blue" gives red, an empty value included.
QColor barva_razitka(const QString& barva) {
    if (barva == u"blue"_s)
        return QColor(0, 0, 255);
    return QColor(255, 0, 0);
}

QString text_razitka(const QDate& datum) { return datum.toString(u"dd.MM.yyyy"_s); }

QImage obrazek_razitka(const QString& text, const QString& barva, int velikost) {
    // Dots per metre, an inch being 0.0254 m: 96 / 0.0254 rounds to 3780.
    const int dpm = qRound(k_dpi / 0.0254);
    QFont pismo(pismo_razitka());
    pismo.setPointSize(velikost);
    pismo.setWeight(QFont::Normal);
    pismo.setItalic(false);

    // Point sizes turn into pixels by the device's resolution, so the text is measured on an image
    // with the same resolution as the final one.
    QImage mereni(1, 1, QImage::Format_RGB32);
    mereni.setDotsPerMeterX(dpm);
    mereni.setDotsPerMeterY(dpm);
    const QFontMetrics m(pismo, &mereni);
    const int w = m.horizontalAdvance(text);
    const int h = m.height();

    // A text of 80 by 20 pixels gives an image of 84 by 24.
    QImage obr(w + 4, h + 4, QImage::Format_RGB32);
    obr.setDotsPerMeterX(dpm);
    obr.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels until it is filled.
    obr.fill(QColor(255, 255, 255));
    const QColor c = barva_razitka(barva);
    QPainter p(&obr);
    p.setFont(pismo);
    QPen pero(c, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pero);
    p.setBrush(Qt::NoBrush);
    // the pen's middle on (2, 2) .. (w + 3, h + 3): two pixels from (1, 1) to (w + 4, h + 4)
    p.drawRect(QRectF(2, 2, w + 1, h + 1));
    p.setRenderHint(QPainter::TextAntialiasing);
    // drawText takes the baseline, hence the ascent added to the top edge.
    p.drawText(QPointF(2, 2 + m.ascent()), text);
    p.end();
    return obr;
}

namespace {

// The stamp picture as PNG. The last one is kept for the next save of the same text (an import
// stamps one date onto every document): it is drawn and compressed once.
QByteArray png_razitka(const QString& text, const QString& barva, int velikost) {
    static std::mutex zamek;
    static QString posledni;
    static QByteArray png;
    const QString klic = text + u'\n' + barva + u'\n' + QString::number(velikost);
    const std::lock_guard<std::mutex> z(zamek);
    if (klic == posledni && !png.isEmpty())
        return png;
    QByteArray nove;
    QBuffer b(&nove);
    if (!b.open(QIODevice::WriteOnly) || !obrazek_razitka(text, barva, velikost).save(&b, "PNG"))
        return {};
    posledni = klic;
    png = nove;
    return png;
}

} // namespace

bool uloz_razitko(const QString& soubor, const QString& text, const QString& barva, int velikost) {
    const QString cesta = v_programove_slozce(soubor);
    if (QFile::exists(cesta) && !QFile::remove(cesta))
        return false;
    const QByteArray png = png_razitka(text, barva, velikost);
    QSaveFile f(cesta);
    return !png.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(png) == png.size() && f.commit();
}

// Measured on page 1 only: a page of 595.3 by 841.9 gives x 465 and y 811.
PoziceRazitka pozice_razitka(const QString& pdf) {
    const VelikostStrany s = velikost_strany(pdf, 1);
    return {static_cast<int>(std::floor(s.sirka)) - 130, static_cast<int>(std::floor(s.vyska)) - 30};
}

QString orazitkuj(const QString& pdf, const PoziceRazitka& pozice) {
    const QString vystup = nova_kopie(pdf);
    const Proces p = prikaz_razitko(pozice.x, pozice.y, pdf);
    try {
        if (!start_process(p, true))
            throw Chyba(u"Program pro razítko (%1) nelze spustit."_s.arg(p.program));
    } catch (const ChybaLhuty& e) {
        smaz_rozepsane(vystup); // a copy cut off at the limit is no stamped copy
        throw Chyba(u"Razítko se nepodařilo vložit: %1"_s.arg(e.zprava()));
    }
    over_kopii(pdf, vystup);
    return vystup;
}

PracovnikRazitka::PracovnikRazitka(int lhuta_ms) : m_lhuta(lhuta_ms) {}

PracovnikRazitka::~PracovnikRazitka() {
    if (!m_proces)
        return;
    // The end of its input ends the worker between two documents.
    m_proces->closeWriteChannel();
    if (!m_proces->waitForFinished(2000))
        ukonci();
}

qint64 PracovnikRazitka::pid() const {
    return m_proces && m_proces->state() != QProcess::NotRunning ? m_proces->processId() : 0;
}

void PracovnikRazitka::ukonci() {
    if (!m_proces)
        return;
    if (m_proces->state() != QProcess::NotRunning) {
        m_proces->kill();
        m_proces->waitForFinished(5000);
    }
    m_proces.reset();
}

void PracovnikRazitka::spust(const Proces& p) {
    ukonci();
    auto proces = std::make_unique<QProcess>();
    proces->setProgram(p.program);
    proces->setArguments({k_sluzba});
    proces->setWorkingDirectory(p.slozka);
    proces->setStandardErrorFile(QProcess::nullDevice());
    proces->start();
    if (!proces->waitForStarted(p.lhuta_ms < 0 ? -1 : std::max(1, p.lhuta_ms)))
        throw Chyba(u"Program pro razítko (%1) nelze spustit."_s.arg(p.program));
    m_proces = std::move(proces);
    m_program = p.program;
    m_slozka = p.slozka;
}

int PracovnikRazitka::odpoved(const Proces& p, qint64 zbyva_ms, QString& zpravy) {
    const QDeadlineTimer konec = zbyva_ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(zbyva_ms);
    QByteArray prijato;
    for (;;) {
        prijato += m_proces->readAllStandardOutput();
        if (const qsizetype nul = prijato.indexOf('\0'); nul >= 0) {
            const qsizetype tab = prijato.indexOf('\t');
            bool ok = tab > 0 && tab < nul && nul == prijato.size() - 1;
            const int kod = ok ? prijato.left(tab).toInt(&ok) : 0;
            if (ok) {
                zpravy = QString::fromUtf8(prijato.mid(tab + 1, nul - tab - 1)).trimmed();
                return kod;
            }
        }
        if (prijato.contains('\0') || prijato.size() > k_nejdelsiOdpoved) {
            ukonci();
            throw Chyba(u"Razítko se nepodařilo vložit: program pro razítko (%1) odpověděl nesrozumitelně."_s.arg(
                QDir::toNativeSeparators(p.program)));
        }
        if (m_proces->state() == QProcess::NotRunning) {
            const QString jak = m_proces->exitStatus() == QProcess::NormalExit
                                    ? u" s kódem %1"_s.arg(m_proces->exitCode())
                                    : QString();
            ukonci();
            throw Chyba(u"Razítko se nepodařilo vložit: program pro razítko (%1) neočekávaně skončil%2."_s.arg(
                QDir::toNativeSeparators(p.program), jak));
        }
        if (konec.hasExpired()) {
            ukonci();
            throw ChybaLhuty(zprava_lhuty(p));
        }
        m_proces->waitForReadyRead(konec.isForever() ? -1 : int(std::max<qint64>(1, konec.remainingTime())));
    }
}

QString PracovnikRazitka::orazitkuj(const QString& pdf, const PoziceRazitka& pozice) {
    if (razitko_pres_javu())
        return vorna::orazitkuj(pdf, pozice);
    const QString vystup = nova_kopie(pdf);
    Proces p = prikaz_razitko(pozice.x, pozice.y, pdf);
    if (m_lhuta >= 0)
        p.lhuta_ms = m_lhuta;
    QElapsedTimer cas;
    cas.start();
    int kod = 0;
    QString zpravy;
    try {
        // A worker that has ended since the last document (or was started for another program
        // folder) is replaced before the document is sent.
        if (!m_proces || m_proces->state() == QProcess::NotRunning || m_proces->waitForFinished(0) ||
            m_program != p.program || m_slozka != p.slozka)
            spust(p);
        QByteArray pozadavek;
        for (const QString& a : p.argumenty)
            pozadavek += argument_pracovnika(a) + '\0';
        pozadavek += '\0';
        m_proces->write(pozadavek);
        kod = odpoved(p, p.lhuta_ms < 0 ? -1 : std::max<qint64>(0, p.lhuta_ms - cas.elapsed()), zpravy);
    } catch (const ChybaLhuty& e) {
        smaz_rozepsane(vystup); // a copy cut off at the limit is no stamped copy
        throw Chyba(u"Razítko se nepodařilo vložit: %1"_s.arg(e.zprava()));
    } catch (const Chyba&) {
        smaz_rozepsane(vystup);
        throw;
    }
    if (kod != 0) {
        QFile::remove(vystup);
        throw Chyba(u"Razítko se nepodařilo vložit: %1"_s.arg(
            zpravy.isEmpty() ? u"program pro razítko skončil s kódem %1."_s.arg(kod) : zpravy));
    }
    over_kopii(pdf, vystup);
    return vystup;
}

} // namespace vorna
