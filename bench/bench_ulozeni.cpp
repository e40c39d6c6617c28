// Saving a new document (checks, stamp, archive, numbering and claims under the lock, the insert) of a one-page and of a 5 MB PDF into an inbox of 1,000 and of 1,000,000 records,
// and the record opening of a 5 MB PDF, on a real server with the real stamping program.
// The inboxes are databases of their own ("vorna_bench_ulozeni_1000", "…_1000000"), built from
// core/register/schema.sql and kept between runs; the server comes from VORNA_TEST_DB_HOST/PORT/USER/PASSWORD.
// The 1,000,000 records take a while to make the first time (one INSERT … SELECT over a sequence).
// With VORNA_TEST_GALERA_PORTS (three node ports, scripts/testgalera.sh) also: the same save through
// a node of the cluster against the single server, as a ratio, and three workstations saving 100
// documents each at once through the three nodes (throughput and the saves repeated after a
// collision).
// BM_ImportProtiNastrojum: vornafpdf-import of 20 ISDOC invoices (one process, the sample invoice of
// scripts/sample-docs with its own bytes and VS each) against the bare tools the import runs for the
// same documents (mutool extract, zbarimg on the picture, the stamping program started for each
// document), alternating in each iteration: ms per document of both and their ratio. Beside it the
// same tools with the 20 stamps made by one stamping worker (razitko --sluzba, as the import runs
// it), and its ratio. VORNA_BENCH_BIN names another program folder to measure (an older build) in
// place of the build's own.
#include "bench/bench_db.h"
#include "core/database/db.h"
#include "core/common/formular.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/register/blob.h"
#include "core/register/razitko.h"
#include "core/register/ulozeni.h"
#include "core/register/zaznam.h"
#include "core/pdf/pdf.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <tuple>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// `radku` records over the years 2025 to 2030 (the saves go into 2030), 3,000 suppliers, a 20-byte
// value in place of the PDF (a real PDF lies off-page and leaves a pointer of that size in the row).
void napln(DbSpojeni& db, qint64 radku) {
    db.prikaz(u"delete from vorna_pdf_zasobnik"_s);
    db.prikaz(u"insert into vorna_pdf_zasobnik (porsken, komplet, odmitnuta, doslodne, rada, ico, varsymbol, "
              "evcislo, firma, zaklad, dph, celkem, mena, vlozeno, pdf, qdata) "
              "select (2025 + s.seq mod 6) * 1000000 + s.seq div 6 + 1, 'N', '', '2025-01-01' + interval "
              "(s.seq mod 2000) day, 1 + s.seq mod 5, lpad(10000000 + s.seq mod 3000, 8, '0'), s.seq, "
              "concat('FV-', s.seq), concat('Dodavatel č. ', s.seq mod 3000), 1000, 210, 1210, 'CZK', now(), "
              "repeat('P', 20), '' from seq_0_to_"_s +
              QString::number(radku - 1) + u" s"_s);
    db.prikaz(u"analyze table vorna_pdf_zasobnik"_s);
}

// The ports of the cluster's nodes; empty without one.
QVector<int> porty_clusteru() {
    QVector<int> porty;
    for (const QString& p : qEnvironmentVariable("VORNA_TEST_GALERA_PORTS").split(u',', Qt::SkipEmptyParts))
        porty << p.toInt();
    return porty;
}

// The benchmarks' settings for the database `databaze` on the server of `port` (0: the single one).
DbNastaveni nastaveni_na(const QString& databaze, int port) {
    DbNastaveni n = bench::nastaveni(databaze);
    if (port)
        n.port = port;
    return n;
}

// The connection of workstation `stanice` to the inbox of `radku` records, made once; `port` other
// than 0: a node of the cluster. Workstation 0 makes the inbox when it is not there.
DbSpojeni& schranka(qint64 radku, int port = 0, int stanice = 0) {
    static std::map<std::tuple<qint64, int, int>, std::unique_ptr<DbSpojeni>> spojeni;
    auto& s = spojeni[{radku, port, stanice}];
    if (!s && stanice > 0) {
        s = std::make_unique<DbSpojeni>();
        s->nastavTrace(QString());
        s->nastav(nastaveni_na(u"vorna_bench_ulozeni_"_s + QString::number(radku), port));
    } else if (!s) {
        const QString databaze = u"vorna_bench_ulozeni_"_s + QString::number(radku);
        s = std::make_unique<DbSpojeni>();
        s->nastavTrace(QString());
        s->nastav(nastaveni_na(QString(), port));
        s->prikaz(u"create database if not exists "_s + databaze + u" default character set cp1250"_s);
        s->nastav(nastaveni_na(databaze, port));
        if (s->dotaz(u"select 1 from information_schema.tables where table_schema = ? and table_name = "
                     "'vorna_pdf_zasobnik'"_s,
                     {DbHodnota::text(databaze)})
                .prazdny())
            bench::vytvor_schema(*s);
        if (s->dotaz(u"select count(*) as c from vorna_pdf_zasobnik where id <= ?"_s, {DbHodnota::cele(radku)})[0]
                .cele(u"c"_s) != radku)
            napln(*s, radku);
    }
    // the records of earlier runs go; the inbox holds its `radku` again
    s->prikaz(u"delete from vorna_pdf_zasobnik where id > ?"_s, {DbHodnota::cele(radku)});
    return *s;
}

// The program folder of the benchmarks with the stamping program, and the two documents.
struct Slozka {
    QTemporaryDir dir;
    QString maly, velky;
};

Slozka& slozka() {
    static Slozka* s = [] {
        auto* s = new Slozka;
        const QString programy = s->dir.filePath(u"program"_s);
        QDir().mkpath(programy);
        const QString razitko = QStringLiteral(VORNA_BIN_DIR "/razitko");
        if (!QFile::copy(razitko, programy + u"/razitko"_s))
            throw std::runtime_error("the stamping program is not beside the benchmarks");
        QFile::setPermissions(programy + u"/razitko"_s, QFile::permissions(razitko));
        set_program_folder(programy);
        QDir::setCurrent(programy);

        s->maly = s->dir.filePath(u"vzor_1.pdf"_s);
        QPdfWriter pdf(s->maly);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(72);
        QPainter p(&pdf);
        p.drawText(72, 100, u"Faktura 2030017"_s);
        if (!p.end())
            throw std::runtime_error("cannot write the PDF");
        // 5 MB: a scanned page as a picture of noise (it does not compress)
        QImage sum(1300, 1300, QImage::Format_RGB888);
        for (int y = 0; y < sum.height(); ++y)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(sum.scanLine(y)), sum.width() * 3 / 4);
        const QString sken = s->dir.filePath(u"sken.png"_s);
        sum.save(sken);
        s->velky = s->dir.filePath(u"vzor_5mb.pdf"_s);
        orazitkuj_pdf(s->maly, sken, 0, 0, 1, s->velky);
        return s;
    }();
    return *s;
}

// A loaded copy of the document beside its QR data file, as loading leaves it.
QString nactene(const QString& vzor, int cislo) {
    const QString pdf = slozka().dir.filePath(u"doklad_%1.pdf"_s.arg(cislo));
    QFile::remove(pdf);
    if (!QFile::copy(vzor, pdf))
        throw std::runtime_error("cannot copy the document");
    // each document its own bytes (the same bytes again are a duplicate)
    QFile f(pdf);
    if (!f.open(QIODevice::Append) || f.write("% " + QByteArray::number(cislo) + '\n') <= 0)
        throw std::runtime_error("cannot write the document");
    write_text_file(companion_path(pdf, u".txq"_s), {u"SPD*1.0*ACC:CZ12*AM:1210*X-VS:%1"_s.arg(cislo)});
    return pdf;
}

FormularMapa formular(int vs) {
    FormularMapa f;
    f.setText(Pole::Doslodne, u"15.03.2030"_s);
    f.setText(Pole::Rada, u"1"_s);
    f.setText(Pole::Ico, u"12345678"_s);
    f.setText(Pole::Varsymbol, QString::number(vs));
    f.setText(Pole::Firma, u"Dodavatel s.r.o."_s);
    f.setText(Pole::Zaklad, u"1000"_s);
    f.setText(Pole::Dph, u"210"_s);
    f.setText(Pole::Celkem, u"1210"_s);
    f.setText(Pole::Mena, u"CZK"_s);
    return f;
}

bool bez_serveru(benchmark::State& state) {
    if (!qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT"))
        return false;
    state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
    return true;
}

// Arguments: records in the inbox, 0 = one page / 1 = 5 MB.
void BM_UlozeniNovehoDokladu(benchmark::State& state) {
    if (bez_serveru(state))
        return;
    const qint64 radku = state.range(0);
    const QString vzor = state.range(1) == 0 ? slozka().maly : slozka().velky;
    DbSpojeni& db = schranka(radku);
    static int vs = 900000000;
    for (auto _ : state) {
        state.PauseTiming();
        ++vs;
        PodkladUlozeni p;
        p.faktura = true;
        p.aktualni_pdf = nactene(vzor, vs);
        const FormularMapa f = formular(vs);
        state.ResumeTiming();
        const VysledekUlozeni v = uloz_doklad(db, f, p);
        if (v.druh != DruhUlozeni::Novy)
            throw std::runtime_error("the save was refused");
        benchmark::DoNotOptimize(v.porsken);
    }
    state.counters["MB"] = double(QFile(vzor).size()) / 1e6;
    state.SetLabel((state.range(1) == 0 ? u"1 strana, "_s : u"5 MB, "_s).toStdString() +
                   std::to_string(radku) + " záznamů");
}

// The save of a one-page document into an inbox of 1,000 records through node 1 of the cluster and
// into the single server, one after the other in each iteration: the ratio cluster / server.
void BM_UlozeniClusterProtiServeru(benchmark::State& state) {
    if (bez_serveru(state))
        return;
    const QVector<int> porty = porty_clusteru();
    if (porty.size() != 3) {
        state.SkipWithError("VORNA_TEST_GALERA_PORTS is not set (start a cluster with scripts/testgalera.sh)");
        return;
    }
    DbSpojeni& server = schranka(1000);
    DbSpojeni& cluster = schranka(1000, porty[0]);
    static int vs = 700000000;
    std::chrono::nanoseconds naServeru{0}, naClusteru{0};
    const auto uloz = [&](DbSpojeni& db, std::chrono::nanoseconds& cas) {
        ++vs;
        PodkladUlozeni p;
        p.faktura = true;
        p.aktualni_pdf = nactene(slozka().maly, vs);
        const FormularMapa f = formular(vs);
        const auto zacatek = std::chrono::steady_clock::now();
        const VysledekUlozeni v = uloz_doklad(db, f, p);
        cas += std::chrono::steady_clock::now() - zacatek;
        if (v.druh != DruhUlozeni::Novy)
            throw std::runtime_error("the save was refused");
    };
    for (auto _ : state) {
        uloz(server, naServeru);
        uloz(cluster, naClusteru);
    }
    state.counters["server_ms"] = benchmark::Counter(double(naServeru.count()) / 1e6 / double(state.iterations()));
    state.counters["cluster_ms"] = benchmark::Counter(double(naClusteru.count()) / 1e6 / double(state.iterations()));
    state.counters["pomer"] = double(naClusteru.count()) / double(std::max<qint64>(1, naServeru.count()));
}

// Three workstations (threads with a connection each, one program folder) save 100 one-page
// documents each at once, each through another node of the cluster, or all three into the single
// server (argument 0): documents per second and the saves repeated after a collision.
void BM_TriStaniceNaraz(benchmark::State& state) {
    if (bez_serveru(state))
        return;
    constexpr int kDokladu = 100;
    const bool naClusteru = state.range(0) == 1;
    const QVector<int> porty = naClusteru ? porty_clusteru() : QVector<int>{0, 0, 0};
    if (porty.size() != 3) {
        state.SkipWithError("VORNA_TEST_GALERA_PORTS is not set (start a cluster with scripts/testgalera.sh)");
        return;
    }
    // the documents and connections are made before the clock runs
    DbSpojeni* stanice[3];
    stanice[0] = &schranka(1000, porty[0]);
    for (int i = 1; i < 3; ++i)
        stanice[i] = &schranka(1000, porty[i], i);
    static int vs = 600000000;
    quint64 opakovani = 0;
    double dokladu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stanice[0]->prikaz(u"delete from vorna_pdf_zasobnik where id > ?"_s, {DbHodnota::cele(1000)});
        QVector<QVector<std::pair<QString, int>>> prace(3);
        for (int i = 0; i < 3; ++i)
            for (int d = 0; d < kDokladu; ++d) {
                ++vs;
                prace[i] << std::pair{nactene(slozka().maly, vs), vs};
            }
        const quint64 pred = opakovani_ukladani();
        state.ResumeTiming();
        std::vector<std::thread> vlakna;
        std::atomic<int> chyb{0};
        for (int i = 0; i < 3; ++i)
            vlakna.emplace_back([&, i] {
                for (const auto& [pdf, cislo] : prace[i]) {
                    PodkladUlozeni p;
                    p.faktura = true;
                    p.aktualni_pdf = pdf;
                    try {
                        if (uloz_doklad(*stanice[i], formular(cislo), p).druh != DruhUlozeni::Novy)
                            ++chyb;
                    } catch (const Chyba&) {
                        ++chyb;
                    }
                }
            });
        for (std::thread& v : vlakna)
            v.join();
        state.PauseTiming();
        opakovani += opakovani_ukladani() - pred;
        dokladu += 3 * kDokladu;
        if (chyb > 0)
            state.SkipWithError("a save failed");
        state.ResumeTiming();
    }
    state.counters["dokladu_za_s"] = benchmark::Counter(dokladu, benchmark::Counter::kIsRate);
    state.counters["opakovani"] = double(opakovani) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetLabel(naClusteru ? "3 uzly clusteru" : "1 server");
}

// The database steps of record opening of a 5 MB PDF: the whole row read, typed, its PDF into a file.
void BM_OtevreniZaznamu5MB(benchmark::State& state) {
    if (bez_serveru(state))
        return;
    DbSpojeni& db = schranka(1000);
    PodkladUlozeni p;
    p.faktura = true;
    p.aktualni_pdf = nactene(slozka().velky, 1);
    const VysledekUlozeni v = uloz_doklad(db, formular(800000001), p);
    const QString cislo = QString::number(v.porsken);
    const QString soubor = slozka().dir.filePath(u"_zaznam.pdf"_s);
    qint64 bajtu = 0;
    for (auto _ : state) {
        const DbRadek r = nacti_zaznam(db, cislo);
        const ZaznamZasobniku z = zaznam_z_radku(r);
        benchmark::DoNotOptimize(z.porsken);
        zblobu(r, soubor);
        bajtu = QFile(soubor).size();
    }
    state.counters["MB"] = double(bajtu) / 1e6;
}

// ---- vornafpdf-import against the bare tools

struct ImportSlozka {
    QTemporaryDir dir;
    QString program, vzorPdf, vzorIsdoc;
};

double spust_ms(const QString& program, const QStringList& argumenty, const QString& slozka) {
    const auto start = std::chrono::steady_clock::now();
    QProcess p;
    p.setWorkingDirectory(slozka);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, argumenty);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("the program failed: " + program.toStdString());
    // zbarimg ends with 4 when it finds no code; the others with 0
    if (p.exitCode() != 0 && !(program.endsWith(u"zbarimg"_s) && p.exitCode() == 4))
        throw std::runtime_error("the program failed: " + program.toStdString());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

ImportSlozka& import_slozka() {
    static ImportSlozka* s = [] {
        auto* s = new ImportSlozka;
        const QString bin = qEnvironmentVariable("VORNA_BENCH_BIN", QStringLiteral(VORNA_BIN_DIR));
        s->program = s->dir.filePath(u"program"_s);
        QDir().mkpath(s->program);
        for (const QString& f : {u"vornafpdf-import"_s, u"razitko"_s}) {
            if (!QFile::copy(bin + u'/' + f, s->program + u'/' + f))
                throw std::runtime_error("the program folder lacks " + f.toStdString());
            QFile::setPermissions(s->program + u'/' + f, QFile::permissions(bin + u'/' + f));
        }
        const DbNastaveni n = bench::nastaveni(QString());
        QFile ini(s->program + u"/vorna.ini"_s);
        if (!ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("vorna.ini");
        ini.write(u"[LogOn]\r\nIP=%1\r\nSQLport=%2\r\nUser=%3\r\nPassword=%4\r\nDatabase=vorna_bench_import\r\n"_s
                      .arg(n.host)
                      .arg(n.port)
                      .arg(n.user, n.password)
                      .toUtf8());
        ini.close();
        const QString vzory = s->dir.filePath(u"vzory"_s);
        spust_ms(QStringLiteral(VORNA_SOURCE_DIR "/scripts/sample-docs"), {vzory}, s->dir.path());
        s->vzorPdf = vzory + u"/faktura_isdoc.pdf"_s;
        s->vzorIsdoc = vzory + u"/faktura_isdoc.isdoc"_s;
        return s;
    }();
    return *s;
}

// `pocet` invoices in `slozka`, each with its own bytes (a comment after the end of the PDF) and
// its own VS and number in the ISDOC.
QStringList doklady_importu(const QString& slozka, int pocet, int& cislo) {
    const ImportSlozka& s = import_slozka();
    QDir(slozka).removeRecursively();
    QDir().mkpath(slozka);
    QFile fp(s.vzorPdf), fi(s.vzorIsdoc);
    if (!fp.open(QIODevice::ReadOnly) || !fi.open(QIODevice::ReadOnly))
        throw std::runtime_error("the sample invoice");
    const QByteArray pdf = fp.readAll();
    const QString isdoc = QString::fromUtf8(fi.readAll());
    static const QRegularExpression vs(u"<VariableSymbol>[^<]*</VariableSymbol>"_s);
    // the invoice's own number: the first ID of the document
    static const QRegularExpression id(u"(<DocumentType>[^<]*</DocumentType>\\s*)?<ID>[^<]*</ID>"_s);
    QStringList soubory;
    for (int i = 0; i < pocet; ++i) {
        ++cislo;
        const QString jmeno = slozka + u"/f"_s + QString::number(cislo);
        QFile p(jmeno + u".pdf"_s), x(jmeno + u".isdoc"_s);
        QString text = isdoc;
        text.replace(vs, u"<VariableSymbol>%1</VariableSymbol>"_s.arg(cislo));
        const QRegularExpressionMatch m = id.match(text);
        if (m.hasMatch())
            text.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + u"<ID>FV%1</ID>"_s.arg(cislo));
        if (!p.open(QIODevice::WriteOnly) || p.write(pdf + "% " + QByteArray::number(cislo) + '\n') <= 0 ||
            !x.open(QIODevice::WriteOnly) || x.write(text.toUtf8()) <= 0)
            throw std::runtime_error("cannot write the documents");
        soubory << jmeno + u".pdf"_s;
    }
    return soubory;
}

// The stamps of `pozadavky` (`pocet` requests) made by one stamping worker of this build, as the
// import runs it: ms from its start to its last answer.
double razitka_pracovnikem(const QByteArray& pozadavky, int pocet, const QString& slozka) {
    const auto start = std::chrono::steady_clock::now();
    QProcess p;
    p.setWorkingDirectory(slozka);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral(VORNA_BIN_DIR "/razitko"), {u"--sluzba"_s});
    p.write(pozadavky);
    p.closeWriteChannel();
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("the stamping worker failed");
    const QByteArray odpovedi = p.readAllStandardOutput();
    if (odpovedi.count(QByteArrayView("0\t\0", 3)) != pocet)
        throw std::runtime_error("a stamp of the worker failed");
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportProtiNastrojum(benchmark::State& state) {
    if (bez_serveru(state))
        return;
    constexpr int kDokladu = 20;
    ImportSlozka& s = import_slozka();
    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(bench::nastaveni(QString()));
    db.prikaz(u"drop database if exists vorna_bench_import"_s);
    db.prikaz(u"create database vorna_bench_import default character set cp1250"_s);
    db.nastav(bench::nastaveni(u"vorna_bench_import"_s));
    bench::vytvor_schema(db);
    const QString razitko = s.program + u"/razitko"_s;
    const QString nastroje = s.dir.filePath(u"nastroje"_s);
    static int cislo = 100000;
    std::vector<double> importu, nastroju, nastrojuSPracovnikem;
    for (auto _ : state) {
        // the import of the documents, one process
        const QStringList a = doklady_importu(s.dir.filePath(u"import"_s), kDokladu, cislo);
        const double ms = spust_ms(s.program + u"/vornafpdf-import"_s, QStringList{u"--rada"_s, u"1"_s} + a, s.program);
        if (db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik"_s)[0].cele(u"n"_s) != qint64(importu.size() + 1) * kDokladu)
            throw std::runtime_error("a document was not imported");
        importu.push_back(ms / kDokladu);
        // the same tools by themselves on other copies of the same documents
        const QStringList b = doklady_importu(s.dir.filePath(u"bare"_s), kDokladu, cislo);
        double t = 0, razitek = 0;
        QByteArray pozadavky;
        for (const QString& pdf : b) {
            QDir(nastroje).removeRecursively();
            QDir().mkpath(nastroje);
            t += spust_ms(u"mutool"_s, {u"extract"_s, pdf}, nastroje);
            for (const QString& obr : QDir(nastroje).entryList({u"*.png"_s}, QDir::Files))
                t += spust_ms(u"zbarimg"_s,
                              {u"--raw"_s, u"--nodisplay"_s, u"-Sqrcode.binary"_s, u"-Stest-inverted"_s, u"--nodbus"_s, obr},
                              nastroje);
            const QStringList argumenty{u"-i"_s, s.program + u"/stamp.png"_s, u"-l"_s, u"465,811"_s, u"-p"_s, u"1"_s, pdf};
            const double r = spust_ms(razitko, argumenty, nastroje);
            t += r;
            razitek += r;
            for (const QString& a : argumenty)
                pozadavky += a.toUtf8() + '\0';
            pozadavky += '\0';
        }
        nastroju.push_back(t / kDokladu);
        const double sluzba = razitka_pracovnikem(pozadavky, kDokladu, nastroje);
        nastrojuSPracovnikem.push_back((t - razitek + sluzba) / kDokladu);
        state.SetIterationTime((ms + t) / 1000);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["import_ms"] = median(importu);
    state.counters["nastroje_ms"] = median(nastroju);
    state.counters["pomer"] = median(importu) / std::max(1e-9, median(nastroju));
    state.counters["nastroje_pracovnik_ms"] = median(nastrojuSPracovnikem);
    state.counters["pomer_pracovnik"] = median(importu) / std::max(1e-9, median(nastrojuSPracovnikem));
    state.SetLabel("ms na doklad, medián");
}

} // namespace

BENCHMARK(BM_UlozeniNovehoDokladu)
    ->Args({1000, 0})
    ->Args({1000000, 0})
    ->Args({1000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtevreniZaznamu5MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UlozeniClusterProtiServeru)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportProtiNastrojum)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriStaniceNaraz)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
