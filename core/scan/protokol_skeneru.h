#pragma once
// The conversation between the program and its scanner worker (vornafpdf-skener), over the
// worker's standard input and output. Each message is a frame: its length as a 32-bit
// big-endian number, then a QDataStream payload that begins with the kind of message.
// The program sends one request and waits for its answer; only Zrus may come in between,
// and while a page is read the worker sends Prubeh now and then to show that it is alive.
#include "core/scan/skener.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QImage>
#include <functional>
#include <optional>

namespace vorna::skener_proces {

enum class Zprava : quint8 {
    // program -> worker
    Inicializuj = 1, // -> Vysledek
    Zarizeni,        // -> Seznam
    Otevri,          // QString name -> Vysledek
    Nastaveni,       // -> Volby
    Nastav,          // NastaveniSkeneru -> Vysledek
    NastavVolbu,     // QString name, QString value -> Vysledek
    Skenuj,          // -> Prubeh..., Stranka
    Zrus,            // no answer: the page being read ends as cancelled
    Konec,           // closes the device, unloads the library, ends the worker
    // worker -> program
    Vysledek = 100, // bool ok, QString reason
    Seznam,         // QVector<ZarizeniSkeneru>
    Volby,          // NastaveniSkeneru
    Prubeh,         // nothing: the page is still being read
    Stranka,        // QString reason (empty after a cancel), then the page (null when none)
};

// No message is larger (a page of 1200 dpi in 16-bit colour is far below it).
inline constexpr quint32 k_nejvetsi_zprava = 1u << 30;

// One frame with its payload written by `obsah`.
QByteArray ramec(Zprava druh, const std::function<void(QDataStream&)>& obsah = {});

struct Prijata {
    Zprava druh;
    QByteArray data; // the payload after the kind
};

// Takes the first whole frame off the front of `buffer`; nothing while it is incomplete.
// `vadna` becomes true when the front cannot be a frame (too long or empty).
std::optional<Prijata> vyjmi(QByteArray& buffer, bool& vadna);

inline constexpr QDataStream::Version k_verze_proudu = QDataStream::Qt_6_0;

// A stream over a received payload.
class Cteni : public QDataStream {
  public:
    explicit Cteni(const QByteArray& data) : QDataStream(data) { setVersion(k_verze_proudu); }
};

// A page travels as the Stranka frame (the reason, whether its bytes lie in the page file, then
// the page's format, size, line length and colour table). The bytes are in the page file (the
// worker's argument "--stranky FILE", a file of the program's, from its start) or follow the
// frame outside any frame, exactly as many as the image the receiver makes from that
// description holds (none for a null page).
inline constexpr char k_prepinac_stranek[] = "--stranky";
QByteArray hlavicka_stranky(const QString& chyba, bool vSouboru, const QImage& obraz);
// The image of the description read from `s`, its bytes not yet filled in; a null image for a
// null page. `vadna` becomes true when the description is not one of a page.
QImage obraz_z_popisu(QDataStream& s, bool& vadna);

} // namespace vorna::skener_proces

namespace vorna {
QDataStream& operator<<(QDataStream& s, const ZarizeniSkeneru& z);
QDataStream& operator>>(QDataStream& s, ZarizeniSkeneru& z);
QDataStream& operator<<(QDataStream& s, const VolbaSkeneru& v);
QDataStream& operator>>(QDataStream& s, VolbaSkeneru& v);
QDataStream& operator<<(QDataStream& s, const NastaveniSkeneru& n);
QDataStream& operator>>(QDataStream& s, NastaveniSkeneru& n);
} // namespace vorna
