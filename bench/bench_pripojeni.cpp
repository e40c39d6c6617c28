// The attach run over 10 invoices on a real server with the real page joiner: a two-page
// document appended to the stored PDF of each invoice, in one change. Two invoice sizes: one page
// of text, and one page holding a scanned picture of about 1 MB. Beside it the joiner alone on the
// same files, ten times, which gives its share of the run. Each run starts from the invoices'
// original PDFs (restored outside the measured time). The records go into their own database
// "vorna_bench_pripojeni"; the server comes from VORNA_TEST_DB_HOST/PORT/USER/PASSWORD.
#include "bench/bench_db.h"
#include "core/database/db.h"
#include "core/register/blob.h"
#include "core/register/pripojeni.h"
#include "core/tools/spojovac.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

constexpr int kFaktur = 10;
const QString kDatabaze = u"vorna_bench_pripojeni"_s;

// A PDF of `stran` A4 pages, each with a line of text and, with `obrazek`, a noisy picture that
// does not compress (a scan's size).
void pdf(const QString& cesta, int stran, bool obrazek) {
    QPdfWriter w(cesta);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(150);
    QPainter p(&w);
    for (int i = 0; i < stran; ++i) {
        if (i > 0)
            w.newPage();
        p.drawText(150, 200, u"Strana %1"_s.arg(i + 1));
        if (obrazek) {
            QImage img(1000, 960, QImage::Format_RGB32);
            auto* r = QRandomGenerator::global();
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    line[x] = qRgb(int(r->bounded(256)), int(r->bounded(256)), int(r->bounded(256)));
            }
            p.drawImage(QRect(150, 300, 900, 870), img);
        }
    }
    if (!p.end())
        throw std::runtime_error("cannot write the PDF");
}

QByteArray obsah(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the PDF");
    return f.readAll();
}

struct Prostredi {
    QTemporaryDir dir;
    std::unique_ptr<DbSpojeni> db;
    SouboryPripojeni soubory;
    QList<quint32> maleFaktury, velkeFaktury;
    QByteArray malePdf, velkePdf;
};

Prostredi& prostredi() {
    static Prostredi* p = [] {
        auto* p = new Prostredi;
        p->soubory = soubory_pripojeni(p->dir.path() + u"/"_s);
        QDir().mkpath(p->soubory.slozka);
        pdf(p->soubory.doklad, 2, false);
        const QString male = p->dir.filePath(u"male.pdf"_s), velke = p->dir.filePath(u"velke.pdf"_s);
        pdf(male, 1, false);
        pdf(velke, 1, true);
        p->malePdf = obsah(male);
        p->velkePdf = obsah(velke);

        p->db = std::make_unique<DbSpojeni>();
        p->db->nastavTrace(QString());
        p->db->nastav(bench::nastaveni(QString()));
        p->db->prikaz(u"drop database if exists vorna_bench_pripojeni"_s);
        p->db->prikaz(u"create database vorna_bench_pripojeni default character set cp1250"_s);
        p->db->nastav(bench::nastaveni(kDatabaze));
        bench::vytvor_schema(*p->db);
        // the invoices among other records of the inbox
        p->db->prikaz(u"insert into vorna_pdf_zasobnik (porsken, rada, firma, pdf) select 2023000000 + seq, "
                      "'1', concat('Dodavatel ', seq), repeat('P', 20) from seq_1_to_5000"_s);
        qint64 porsken = 2024000001;
        for (int i = 0; i < kFaktur; ++i) {
            for (auto [seznam, data] : {std::pair{&p->maleFaktury, &p->malePdf}, {&p->velkeFaktury, &p->velkePdf}}) {
                p->db->prikaz(u"insert into vorna_pdf_zasobnik (porsken, rada, pdf) values (?, '1', ?)"_s,
                              {DbHodnota::cele(porsken++), DbHodnota::blob(*data)});
                *seznam << quint32(p->db->posledniId());
            }
        }
        return p;
    }();
    return *p;
}

void obnov(Prostredi& p, const QList<quint32>& id, const QByteArray& data) {
    DbTransakce t(*p.db);
    for (quint32 i : id)
        p.db->prikaz(u"update vorna_pdf_zasobnik set pdf = ? where id = ?"_s,
                     {DbHodnota::blob(data), DbHodnota::cele(i)});
    t.potvrd();
}

bool bezServeru(benchmark::State& state) {
    if (!qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT"))
        return false;
    state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
    return true;
}

// state.range(0): 0 the one-page text invoices, 1 the invoices of about 1 MB.
void BM_Pripojeni10Faktur(benchmark::State& state) {
    if (bezServeru(state))
        return;
    Prostredi& p = prostredi();
    const bool velke = state.range(0) == 1;
    const QList<quint32>& id = velke ? p.velkeFaktury : p.maleFaktury;
    const QByteArray& data = velke ? p.velkePdf : p.malePdf;
    for (auto _ : state) {
        state.PauseTiming();
        obnov(p, id, data);
        state.ResumeTiming();
        pripoj_k_fakturam(*p.db, id, {}, p.soubory);
    }
    state.counters["invoice_bytes"] = double(data.size());
    state.counters["invoices"] = kFaktur;
}
BENCHMARK(BM_Pripojeni10Faktur)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The joiner alone: the same two files joined ten times.
void BM_Spojovac10Krat(benchmark::State& state) {
    Prostredi& p = prostredi();
    const QString fa = p.dir.filePath(u"fa.pdf"_s);
    {
        QFile f(fa);
        if (!f.open(QIODevice::WriteOnly) || f.write(state.range(0) == 1 ? p.velkePdf : p.malePdf) < 0)
            throw std::runtime_error("cannot write the invoice");
    }
    const QString vystup = p.dir.filePath(u"spojeny.pdf"_s);
    for (auto _ : state)
        for (int i = 0; i < kFaktur; ++i)
            spoj_pdf({fa, p.soubory.doklad}, vystup);
}
BENCHMARK(BM_Spojovac10Krat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
