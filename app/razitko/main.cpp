// The stamping program: razitko -i stamp.png -l X,Y -p 1 FILE.pdf
// Places the picture onto the page with its lower left corner at (X, Y) points from the lower left
// corner of the page as it is shown (on a page with /Rotate the corner the viewer sees there),
// upright, at 300 dpi, and writes FILE with ".pdf" replaced by "_stamped.pdf".
// Exit code 0 when the stamped copy was written; 1 when stamping failed, 2 for wrong arguments.
// After a failure there is no stamped copy (an older one of that name is removed as well).
//
// razitko --sluzba: the same for one document after another, as long as standard input stays
// open. Each request is the arguments of one stamping as above, each followed by a NUL byte, and
// an empty argument (one more NUL) after the last; each answer is the exit code that stamping
// would have, a TAB, its messages (UTF-8, no NUL) and a NUL byte. The program ends with 0 when
// standard input ends between two requests, with 2 when it ends inside one or a request is longer
// than k_nejdelsiPozadavek.
#include "core/pdf/jadro.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

constexpr int k_chybaRazitka = 1;
constexpr int k_chybaParametru = 2;
constexpr char k_sluzba[] = "--sluzba";
// A request holds two paths and three short values: far below this.
constexpr size_t k_nejdelsiPozadavek = 256 * 1024;

// The messages of one stamping, for standard error or for the answer of a request.
using Hlaseni = std::vector<std::string>;

int pouziti(Hlaseni& hlaseni, const std::string& text) {
    hlaseni.push_back(text);
    hlaseni.push_back("použití: razitko -i obrazek.png -l X,Y -p strana soubor.pdf");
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

int razitko(const std::vector<std::string>& a, Hlaseni& hlaseni) {
    Argumenty v;
    if (const std::string chyba = cti_argumenty(a, v); !chyba.empty())
        return pouziti(hlaseni, chyba);
    const std::string &obrazek = v.obrazek, &poloha = v.poloha, &strana = v.strana, &pdf = v.pdf;
    if (obrazek.empty() || poloha.empty() || strana.empty() || pdf.empty())
        return pouziti(hlaseni, "chybí obrázek, poloha, strana nebo soubor PDF");
    const size_t carka = poloha.find(',');
    double x = 0, y = 0;
    if (carka == std::string::npos || !cislo(poloha.substr(0, carka), x) || !cislo(poloha.substr(carka + 1), y))
        return pouziti(hlaseni, "poloha " + poloha + " není ve tvaru X,Y");
    int cisloStrany = 0;
    if (!cele_cislo(strana, cisloStrany) || cisloStrany < 1)
        return pouziti(hlaseni, "strana " + strana + " není kladné celé číslo");
    const std::string vystup = vorna::pdf::cesta_orazitkovaneho(pdf);
    if (vystup.empty())
        return pouziti(hlaseni, "název souboru " + pdf + " neobsahuje .pdf");

    try {
        vorna::pdf::orazitkuj(pdf, obrazek, x, y, cisloStrany, vystup);
    } catch (const std::exception& e) {
        smaz(vystup); // no stamped copy of an earlier run is taken for this one
        hlaseni.push_back(e.what());
        return k_chybaRazitka;
    }
    return 0;
}

// One request of standard input into `a`; false when the input ended before it began. Throws
// std::length_error for input that ends inside a request or a request that is too long.
bool cti_pozadavek(std::vector<std::string>& a) {
    a.clear();
    std::string pole;
    size_t delka = 0;
    bool zacal = false;
    for (int c; (c = std::getc(stdin)) != EOF;) {
        zacal = true;
        if (++delka > k_nejdelsiPozadavek)
            throw std::length_error("požadavek je příliš dlouhý");
        if (c != '\0') {
            pole += static_cast<char>(c);
        } else if (pole.empty()) {
            return true;
        } else {
            a.push_back(std::move(pole));
            pole.clear();
        }
    }
    if (zacal)
        throw std::length_error("vstup skončil uprostřed požadavku");
    return false;
}

int sluzba() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<std::string> a;
    try {
        while (cti_pozadavek(a)) {
            Hlaseni hlaseni;
            const int kod = razitko(a, hlaseni);
            std::string odpoved = std::to_string(kod) + '\t';
            for (size_t i = 0; i < hlaseni.size(); ++i) {
                if (i > 0)
                    odpoved += '\n';
                for (const char c : hlaseni[i])
                    if (c != '\0')
                        odpoved += c;
            }
            odpoved += '\0';
            if (std::fwrite(odpoved.data(), 1, odpoved.size(), stdout) != odpoved.size() || std::fflush(stdout) != 0)
                return k_chybaRazitka; // nobody reads the answers any more
        }
    } catch (const std::length_error& e) {
        std::fprintf(stderr, "razitko: %s\n", e.what());
        return k_chybaParametru;
    }
    return 0;
}

int spust(const std::vector<std::string>& a) {
    if (a.size() == 1 && a[0] == k_sluzba)
        return sluzba();
    Hlaseni hlaseni;
    const int kod = razitko(a, hlaseni);
    for (const std::string& h : hlaseni)
        std::fprintf(stderr, "razitko: %s\n", h.c_str());
    return kod;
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
    return spust(a);
}
#else
int main(int argc, char** argv) { return spust(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
