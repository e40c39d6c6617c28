/*
 * Builds dialogs from button masks and passes them to a backend without needing any window
 * library. The backend is found in two steps: one installed with set_dialogy wins, otherwise the
 * default answers, which is the console until set_vychozi_dialogy replaces it. Both choices are
 * process-wide pointers, read at each dialog, so a change takes effect from the next one.
 */
#include "core/common/dialogy.h"
#include "core/common/chyba.h"
#include <array>
#include <cstdio>

namespace vorna {

namespace {

struct StandardniTlacitko {
    Tlacitko tlacitko;
    int vysledek;
    const char16_t* popis;
};

// The fixed order of the standard buttons, with their Czech default captions.
constexpr std::array<StandardniTlacitko, 12> poradi{{
    {mbYes, mrYes, u"&Ano"},
    {mbNo, mrNo, u"&Ne"},
    {mbOK, mrOk, u"OK"},
    {mbCancel, mrCancel, u"Storno"},
    {mbAbort, mrAbort, u"&Přerušit"},
    {mbRetry, mrRetry, u"&Opakovat"},
    {mbIgnore, mrIgnore, u"&Ignorovat"},
    {mbAll, mrAll, u"&Vše"},
    {mbNoToAll, mrNoToAll, u"N&e všem"},
    {mbYesToAll, mrYesToAll, u"Ano &všem"},
    {mbHelp, mrHelp, u"&Nápověda"},
    {mbClose, mrClose, u"&Zavřít"},
}};

// Where no window backend was set up (a program without windows), a dialog is written to
// standard error and answered as closed.
class KonzoloveDialogy : public DialogyBackend {
public:
    // Does not wait for input: a question counts as cancelled, so callers must treat mrCancel as a
    // possible answer even if they offered no such button.
    int ukaz(const Dialog& d) override {
        const QByteArray text = (d.caption + QStringLiteral(": ") + QString(d.text).replace(u'\r', u'\n')).toUtf8();
        std::fprintf(stderr, "%s\n", text.constData());
        return mrCancel;
    }
    QString otevritSoubor(const SouborovyDialog&) override { return {}; }
};

DialogyBackend& konzole() {
    static KonzoloveDialogy k;
    return k;
}

// Is never null, which lets dialogy dereference it untested: it starts at the console, and
// set_vychozi_dialogy puts the console back when given null.
DialogyBackend*& vychozi() {
    static DialogyBackend* b = &konzole();
    return b;
}

DialogyBackend*& instalovany() {
    static DialogyBackend* b = nullptr;
    return b;
}

Dialog sestav(const QString& caption, const QString& text, DruhDialogu druh, const QStringList& captions,
              unsigned buttons) {
    Dialog d;
    d.caption = caption;
    d.text = text;
    d.druh = druh;
    qsizetype n = 0;
    for (const auto& t : poradi) {
        if (!(buttons & t.tlacitko))
            continue;
        // n counts the buttons chosen so far, not the rows of poradi: for mbOK | mbCancel, OK
        // takes captions[0] and Cancel captions[1], or "Storno" when only one caption was given.
        d.captions.append(n < captions.size() ? captions[n] : QString::fromUtf16(t.popis));
        d.results.append(t.vysledek);
        ++n;
    }
    return d;
}

} // namespace

int result_of(Tlacitko b) {
    for (const auto& t : poradi)
        if (t.tlacitko == b)
            return t.vysledek;
    return mrNone;
}

DialogyBackend& dialogy() {
    DialogyBackend* b = instalovany();
    return b ? *b : *vychozi();
}

// Null removes the installed backend and brings the default back. The pointer is only borrowed;
// the caller keeps ownership.
void set_dialogy(DialogyBackend* backend) { instalovany() = backend; }

void set_vychozi_dialogy(DialogyBackend* backend) { vychozi() = backend ? backend : &konzole(); }

int ask_buttons(const QString& caption, const QString& text, DruhDialogu druh, const QStringList& captions,
                unsigned buttons) {
    return dialogy().ukaz(sestav(caption, text, druh, captions, buttons));
}

int message_box(const QString& text, const QString& caption, DruhDialogu druh, unsigned buttons) {
    return dialogy().ukaz(sestav(caption, text, druh, {}, buttons));
}

void show_info(const QString& text, const QString& caption) {
    message_box(text, caption, DruhDialogu::Informace, mbOK);
}

void show_error(const QString& text, const QString& caption) {
    message_box(text, caption, DruhDialogu::Chyba, mbOK);
}

std::optional<QString> zeptej_duvod() {
    // KonzoloveDialogy does not override duvod, so on the console the answer is the one
    // DialogyBackend itself gives.
    return dialogy().duvod();
}

void general_error(const QString& message) {
    Dialog d = sestav(QStringLiteral("Vorna - zásobník PDF"), message, DruhDialogu::Chyba, {}, mbOK);
    // message_box has no way to set this mark, so the dialog is built and shown here directly.
    d.obecnaChyba = true;
    dialogy().ukaz(d);
}

bool hlidej(const std::function<void()>& akce) {
    try {
        akce();
        // Chyba derives from std::runtime_error, so its handler must stand before the one for
        // std::exception; otherwise its QString message would be lost and the text read back from
        // what() in the local 8-bit encoding.
        return true;
    } catch (const Chyba& e) {
        general_error(e.zprava());
    } catch (const std::exception& e) {
        general_error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        general_error(QStringLiteral("Neočekávaná chyba programu."));
    }
    return false;
}

} // namespace vorna
