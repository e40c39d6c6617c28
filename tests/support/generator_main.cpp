// vorna-generator SEED [FILE.pdf] [--druh KIND] [--dodavatel SEED] [--nezname]
// Draws the invoice of SEED, writes it as a text-layer PDF to FILE.pdf (when given) and prints its
// values as JSON on standard output. KIND: faktura, dobropis, zalohova, platba, neplatce, preneseni,
// slovenska. --dodavatel draws the supplier and its layout from another seed (several invoices of
// one supplier); --nezname uses labels the recognition does not know.
#include "tests/support/generator_faktur.h"
#include <QGuiApplication>
#include <cstdio>
#include <exception>

using namespace vorna::test;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    VolbyGeneratoru volby;
    QString seminko, pdf;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == QLatin1String("--druh") && i + 1 < a.size()) {
            volby.druh = druh_z_nazvu(a[++i]);
            if (!volby.druh) {
                std::fprintf(stderr, "Neznámý druh dokladu: %s\n", qPrintable(a[i]));
                return 2;
            }
        } else if (a[i] == QLatin1String("--dodavatel") && i + 1 < a.size()) {
            bool ok = false;
            volby.dodavatel = a[++i].toUInt(&ok);
            if (!ok) {
                std::fprintf(stderr, "Semínko dodavatele není číslo: %s\n", qPrintable(a[i]));
                return 2;
            }
        } else if (a[i] == QLatin1String("--nezname")) {
            volby.neznameStitky = true;
        } else if (seminko.isEmpty()) {
            seminko = a[i];
        } else if (pdf.isEmpty()) {
            pdf = a[i];
        } else {
            std::fprintf(stderr, "Nadbytečný argument: %s\n", qPrintable(a[i]));
            return 2;
        }
    }
    bool ok = false;
    const quint32 s = seminko.toUInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "Použití: vorna-generator SEMÍNKO [SOUBOR.pdf] [--druh DRUH] [--dodavatel SEMÍNKO] [--nezname]\n");
        return 2;
    }
    try {
        const GenerovanaFaktura f = vygeneruj_fakturu(s, volby);
        if (!pdf.isEmpty())
            vykresli_fakturu(f, pdf);
        const QByteArray j = pravda_json(f);
        std::fwrite(j.constData(), 1, size_t(j.size()), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
