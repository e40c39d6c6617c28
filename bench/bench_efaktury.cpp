// Every e-invoice container, in the same run:
//  - accuracy: invoices drawn at random from held-out seeds (never used by the tests, which take
//    seeds 1–40), in every syntax (UBL, CII, ZUGFeRD 1.0, ISDOC) and container (embedded, beside the
//    PDF, XML alone, ISDOCX with and without its PDF), each read through the route a file takes
//    (the PDF and companion prepared, then the recognition); counters "presne" (exact fields /
//    fields), "spatne" (fields with a wrong value; an empty one is not wrong) and the line
//    "[ presnost ]" per syntax;
//  - an e-invoice as XML alone: preparing it (the PDF drawn) and recognising it, against the QR
//    search alone on the drawn PDF (what loading a PDF without any content costs), counter "vs_qr";
//  - an ISDOCX with its PDF: preparing and recognising it against the same, counter "vs_qr".
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/document/nacitani.h"
#include "core/document/vstup_dokladu.h"
#include "core/recognition/qr_hledani.h"
#include "tests/rozpoznani/nahodne_efaktury.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

using Hodiny = std::chrono::steady_clock;

double sekundy(Hodiny::time_point a, Hodiny::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The held-out seeds: far from the tests' 1–40.
constexpr quint32 k_prvniSeminko = 100001;
constexpr int k_pocetFaktur = 200;

struct Pracovni {
    QTemporaryDir dir;
    QString vyber;
    Pracovni() {
        if (!dir.isValid())
            throw std::runtime_error("temporary folder");
        vyber = dir.filePath(u"vyber"_s);
        QDir().mkpath(vyber);
    }
};

// The route of a file: its PDF and companion prepared, then the recognition on a cleared form.
Rozpoznani nacti(const QString& vstup, const QString& slozka, const QString& vyber, FormularMapa& form, DataQr& data,
                 QString* pdf = nullptr) {
    QDir().mkpath(slozka);
    const PripravenyDoklad p = priprav_soubor(vstup, slozka);
    if (pdf)
        *pdf = p.pdf;
    form.setText(Pole::Mena, vychozi_mena());
    const QString isdoc = companion_path(p.pdf, u".isdoc"_s);
    return rozpoznej_doklad(p.pdf, QFileInfo::exists(isdoc) ? isdoc : QString(), form, data, {}, vyber);
}

void BM_EFaktury_Presnost(benchmark::State& state) {
    Pracovni w;
    int presne = 0, poli = 0, spatne = 0;
    std::map<QString, std::pair<int, int>> podleSyntaxe;
    for (auto _ : state) {
        for (int i = 0; i < k_pocetFaktur; ++i) {
            const quint32 seed = k_prvniSeminko + quint32(i);
            const NahodnaEFaktura f = nahodna_efaktura(seed);
            const QString kde = w.dir.filePath(u"f%1"_s.arg(seed));
            const QString vstup = zapis_efakturu(f, kde);
            FormularMapa form;
            DataQr data;
            try {
                nacti(vstup, kde + u"/rozbaleno"_s, w.vyber, form, data);
            } catch (const std::exception&) {
            }
            auto& [ok, vse] = podleSyntaxe[f.syntaxe];
            for (const Pole p : {Pole::Evcislo, Pole::Firma, Pole::Ico, Pole::Dic, Pole::Varsymbol, Pole::Vystaveno,
                                 Pole::Plneni, Pole::Splatnost, Pole::Zaklad, Pole::Dph, Pole::Celkem, Pole::Mena}) {
                const QString o = f.ocekavane.value(p);
                const QString v = form.text(p);
                ++poli;
                ++vse;
                if (v == o) {
                    ++presne;
                    ++ok;
                } else if (!v.isEmpty()) {
                    ++spatne;
                }
            }
            QDir(kde).removeRecursively();
        }
    }
    for (const auto& [syntaxe, p] : podleSyntaxe)
        std::printf("[ presnost ] %s: %d polí správně z %d\n", qPrintable(syntaxe), p.first, p.second);
    std::printf("[ presnost ] strukturovaná data, semínka %u–%u: %d polí správně z %d (%.1f %%), špatně %d\n",
                k_prvniSeminko, k_prvniSeminko + k_pocetFaktur - 1, presne, poli, poli ? 100.0 * presne / poli : 0.0,
                spatne);
    state.counters["presne"] = poli ? double(presne) / poli : 0;
    state.counters["spatne"] = spatne;
}

// One document through the route, against the QR search alone on its PDF.
void proti_qr(benchmark::State& state, const NahodnaEFaktura& f) {
    Pracovni w;
    const QString vstup = zapis_efakturu(f, w.dir.filePath(u"vzor"_s));
    double cesta = 0, qr = 0;
    int n = 0;
    for (auto _ : state) {
        FormularMapa form;
        DataQr data;
        QString pdf;
        const QString kde = w.dir.filePath(u"r%1"_s.arg(n));
        const auto t0 = Hodiny::now();
        const Rozpoznani r = nacti(vstup, kde, w.vyber, form, data, &pdf);
        const auto t1 = Hodiny::now();
        DataQr prazdna;
        benchmark::DoNotOptimize(Prohledat_fa(pdf, prazdna, w.vyber));
        const auto t2 = Hodiny::now();
        if (!r.faktura)
            state.SkipWithError("the invoice was not read");
        cesta += sekundy(t0, t1);
        qr += sekundy(t1, t2);
        ++n;
        state.SetIterationTime(sekundy(t0, t1));
        QDir(kde).removeRecursively();
    }
    state.counters["vs_qr"] = qr > 0 ? cesta / qr : 0;
}

NahodnaEFaktura prvni(ObalEFaktury obal, const QString& syntaxe) {
    for (quint32 s = 200001;; ++s) {
        NahodnaEFaktura f = nahodna_efaktura(s);
        if (f.obal == obal && (syntaxe.isEmpty() || f.syntaxe == syntaxe))
            return f;
    }
}

void BM_EFaktury_XmlBezPdf(benchmark::State& state) {
    proti_qr(state, prvni(ObalEFaktury::SamotneXml, u"UBL"_s));
}

void BM_EFaktury_Isdocx(benchmark::State& state) {
    proti_qr(state, prvni(ObalEFaktury::Isdocx, u"ISDOC"_s));
}

} // namespace

BENCHMARK(BM_EFaktury_Presnost)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EFaktury_XmlBezPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EFaktury_Isdocx)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
