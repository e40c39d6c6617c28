/*
 * Sends one HTTP request through libcurl and returns the status with the body, or throws a Czech
 * message chosen by the kind of failure. posli_pozadavek makes a new curl handle for each call,
 * lets zapis collect the body into a local Prijem, and sorts the result code after the transfer.
 * It does not check the address itself: over_adresu_sluzby does, and has to run on a configured
 * address beforehand.
 */
#include "core/registry/http.h"
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

struct Prijem {
    QByteArray data;
    qint64 nejvic = 0;
    bool prilisVelka = false;
};

// curl calls this for each piece of the body as it arrives. A return value other than the piece's
// length makes curl stop, so an oversized body is never held whole; a body of exactly nejvic bytes
// still passes.
size_t zapis(char* ptr, size_t size, size_t nmemb, void* userdata) {
    auto* p = static_cast<Prijem*>(userdata);
    const size_t n = size * nmemb;
    if (p->data.size() + qint64(n) > p->nejvic) {
        p->prilisVelka = true;
        return 0; // ends the transfer
    }
    p->data.append(ptr, qsizetype(n));
    return n;
}

// curl_global_init has to finish before the first handle is made; call_once makes threads that
// start together wait for it.
void init_curl() {
    static std::once_flag jednou;
    std::call_once(jednou, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

void over_adresu_sluzby(const QString& url, const QString& nastaveni) {
    const QUrl u(url, QUrl::StrictMode);
    const QString schema = u.scheme().toLower();
    const bool https = schema == u"https";
    const bool mistni = schema == u"http" && u.host() == u"127.0.0.1";
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() || (!https && !mistni))
        throw Chyba(u"Adresa služby „%1“ v nastavení %2 není platná: program posílá dotazy jen přes "
                    "https:// (http:// jen na 127.0.0.1)."_s.arg(url, nastaveni));
}

HttpOdpoved posli_pozadavek(const HttpPozadavek& p) {
    init_curl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    if (!c)
        throw ChybaSluzby(u"Knihovnu pro spojení se službou nelze připravit."_s);
    const QByteArray url = QUrl(p.url, QUrl::StrictMode).toEncoded();
    const QByteArray ca = p.ca.toLocal8Bit();
    Prijem prijem;
    prijem.nejvic = p.nejvetsiOdpoved;
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect comes back as its 3xx status, so the request cannot move on to an address that
    // was not checked.
    curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 0L);
    // Without signals curl's time-outs can be used in a program with several threads.
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, long(p.limitMs));
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT_MS, long(p.limitMs));
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &zapis);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &prijem);
    curl_easy_setopt(c.get(), CURLOPT_USERAGENT, "vornafpdf");
    if (!p.ca.isEmpty())
        curl_easy_setopt(c.get(), CURLOPT_CAINFO, ca.constData());
    if (!p.telo.isEmpty()) {
        curl_easy_setopt(c.get(), CURLOPT_POST, 1L);
        // curl keeps only the pointer, so p.telo must stay unchanged until the transfer ends.
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, p.telo.constData());
        curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, long(p.telo.size()));
    }
    curl_slist* hlavicky = nullptr;
    for (const auto& [nazev, hodnota] : p.hlavicky)
        hlavicky = curl_slist_append(hlavicky, QByteArray(nazev + ": " + hodnota).constData());
    // curl does not copy the list either; it has to live until curl_easy_perform returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> drzHlavicky(hlavicky, &curl_slist_free_all);
    if (hlavicky)
        curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, hlavicky);

    const CURLcode r = curl_easy_perform(c.get());
    // Tested first, because curl reports the stop made by zapis as a write error, which would end
    // in the general message below. The default limit is shown as 4194304 / 1024 = 4096 kB.
    if (prijem.prilisVelka)
        throw ChybaSluzby(u"Služba %1 poslala odpověď větší než %2 kB; odpověď nebyla přijata."_s.arg(
            p.url, QString::number(p.nejvetsiOdpoved / 1024)));
    if (r == CURLE_OPERATION_TIMEDOUT)
        throw ChybaSluzby(u"Služba %1 neodpověděla do %2 s."_s.arg(p.url, QString::number(p.limitMs / 1000.0)));
    if (r == CURLE_COULDNT_RESOLVE_HOST || r == CURLE_COULDNT_CONNECT)
        throw ChybaSluzby(u"Ke službě %1 se nelze připojit (počítač není připojen k internetu, nebo je "
                          "služba mimo provoz)."_s.arg(p.url));
    if (r == CURLE_PEER_FAILED_VERIFICATION || r == CURLE_SSL_CACERT_BADFILE || r == CURLE_SSL_CONNECT_ERROR)
        throw ChybaSluzby(u"Zabezpečené spojení se službou %1 se nepodařilo: certifikát serveru nebyl "
                          "přijat (ověřte nastavení RegistryCA)."_s.arg(p.url));
    if (r != CURLE_OK)
        throw ChybaSluzby(u"Spojení se službou %1 selhalo (chyba %2 knihovny curl)."_s.arg(
            p.url, QString::number(int(r))));
    HttpOdpoved o;
    // Statuses such as 404 or 500 are returned, not thrown; the caller decides what they mean.
    curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &o.kod);
    o.telo = std::move(prijem.data);
    return o;
}

} // namespace vorna
