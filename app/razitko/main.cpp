// The stamping program: razitko -i stamp.png -l X,Y -p 1 FILE.pdf
// Places the picture onto the page with its lower left corner at (X, Y) points from the lower left
// corner of the page as it is shown (on a page with /Rotate the corner the viewer sees there),
// upright, at 300 dpi, and writes FILE with ".pdf" replaced by "_stamped.pdf".
// Exit code 0 when the stamped copy was written; 1 when stamping failed, 2 for wrong arguments.
// After a failure there is no stamped copy (an older one of that name is removed as well).
#include "core/pdf/jadro.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr int k_chybaRazitka = 1;
constexpr int k_chybaParametru = 2;

void hlaseni(const std::string& text) { std::fprintf(stderr, "razitko: %s\n", text.c_str()); }

int pouziti(const std::string& text) {
    hlaseni(text);
    hlaseni("použití: razitko -i obrazek.png -l X,Y -p strana soubor.pdf");
    return k_chybaParametru;
}

bool cislo(const std::string& text, double& v) {
    const char* konec = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), konec, v); // no locale: a point before decimals
    return !text.empty() && ec == std::errc() && p == konec;
}

bool cele_cislo(const std::string& text, int& v) {
    const char* konec = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), konec, v);
    return !text.empty() && ec == std::errc() && p == konec;
}

void smaz(const std::string& utf8) {
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())), ec);
}

// The command line: -i picture, -l X,Y, -p page, and one PDF. An empty text when it is complete,
// else what is wrong with it.
struct Argumenty {
    std::string obrazek, poloha, strana, pdf;
};
std::string cti_argumenty(const std::vector<std::string>& a, Argumenty& v) {
    bool maObrazek = false, maPolohu = false, maStranu = false, maPdf = false;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& p = a[i];
        std::string* cil = p == "-i" ? &v.obrazek : p == "-l" ? &v.poloha : p == "-p" ? &v.strana : nullptr;
        bool* zadano = p == "-i" ? &maObrazek : p == "-l" ? &maPolohu : p == "-p" ? &maStranu : nullptr;
        if (cil) {
            if (i + 1 >= a.size() || *zadano)
                return "parametr " + p + " bez hodnoty nebo zadán dvakrát";
            *cil = a[++i];
            *zadano = true;
        } else if (p.size() > 1 && p[0] == '-') {
            return "neznámý parametr " + p;
        } else if (maPdf) {
            return "zadán více než jeden soubor PDF";
        } else {
            v.pdf = p;
            maPdf = true;
        }
    }
    return {};
}

int razitko(const std::vector<std::string>& a) {
    Argumenty v;
    if (const std::string chyba = cti_argumenty(a, v); !chyba.empty())
        return pouziti(chyba);
    const std::string &obrazek = v.obrazek, &poloha = v.poloha, &strana = v.strana, &pdf = v.pdf;
    if (obrazek.empty() || poloha.empty() || strana.empty() || pdf.empty())
        return pouziti("chybí obrázek, poloha, strana nebo soubor PDF");
    const size_t carka = poloha.find(',');
    double x = 0, y = 0;
    if (carka == std::string::npos || !cislo(poloha.substr(0, carka), x) || !cislo(poloha.substr(carka + 1), y))
        return pouziti("poloha " + poloha + " není ve tvaru X,Y");
    int cisloStrany = 0;
    if (!cele_cislo(strana, cisloStrany) || cisloStrany < 1)
        return pouziti("strana " + strana + " není kladné celé číslo");
    const std::string vystup = vorna::pdf::cesta_orazitkovaneho(pdf);
    if (vystup.empty())
        return pouziti("název souboru " + pdf + " neobsahuje .pdf");

    try {
        vorna::pdf::orazitkuj(pdf, obrazek, x, y, cisloStrany, vystup);
    } catch (const std::exception& e) {
        smaz(vystup); // no stamped copy of an earlier run is taken for this one
        hlaseni(e.what());
        return k_chybaRazitka;
    }
    return 0;
}

} // namespace

#ifdef _WIN32
// The arguments as UTF-8, whatever the system's code page.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> a;
    for (int i = 1; i < argc; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string s(n > 0 ? n - 1 : 0, '\0');
        if (n > 1)
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, s.data(), n, nullptr, nullptr);
        a.push_back(s);
    }
    return razitko(a);
}
#else
int main(int argc, char** argv) { return razitko(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
