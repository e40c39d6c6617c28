// libcurl loaded at the first call of one of its functions (mail, registries, update).
#include "core/platform/knihovna.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

vorna::NactenaKnihovna& curl() {
#ifdef Q_OS_WIN
    static vorna::NactenaKnihovna k(
        {QStringLiteral("libcurl"), QStringLiteral("libcurl-x64"), QStringLiteral("libcurl-4")}, -1);
#else
    static vorna::NactenaKnihovna k({QStringLiteral("curl")}, 4);
#endif
    return k;
}

// The original of a function of libcurl (of type F), resolved once.
template <typename F> F puvodni(const char* jmeno) {
    return reinterpret_cast<F>(curl().funkce(jmeno));
}

#define VORNA_CURL(typ, jmeno) static const auto f = puvodni<typ>(jmeno)

} // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    VORNA_CURL(CURLcode(*)(long), "curl_global_init");
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    VORNA_CURL(CURL * (*)(), "curl_easy_init");
    return f ? f() : nullptr;
}

void curl_easy_cleanup(CURL* c) {
    VORNA_CURL(void (*)(CURL*), "curl_easy_cleanup");
    if (f && c)
        f(c);
}

void curl_easy_reset(CURL* c) {
    VORNA_CURL(void (*)(CURL*), "curl_easy_reset");
    if (f && c)
        f(c);
}

CURLcode curl_easy_perform(CURL* c) {
    VORNA_CURL(CURLcode(*)(CURL*), "curl_easy_perform");
    return f ? f(c) : CURLE_FAILED_INIT;
}

// The option's value is passed on with the type libcurl reads for the option's range.
CURLcode curl_easy_setopt(CURL* c, CURLoption volba, ...) {
    VORNA_CURL(CURLcode(*)(CURL*, CURLoption, ...), "curl_easy_setopt");
    if (!f)
        return CURLE_FAILED_INIT;
    va_list a;
    va_start(a, volba);
    CURLcode r;
    if (volba < CURLOPTTYPE_OBJECTPOINT)
        r = f(c, volba, va_arg(a, long));
    else if (volba >= CURLOPTTYPE_OFF_T && volba < CURLOPTTYPE_BLOB)
        r = f(c, volba, va_arg(a, curl_off_t));
    else // data, strings, lists, callbacks and blobs: all of them passed as pointers
        r = f(c, volba, va_arg(a, void*));
    va_end(a);
    return r;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* c, CURLINFO info, ...) {
    VORNA_CURL(CURLcode(*)(CURL*, CURLINFO, ...), "curl_easy_getinfo");
    if (!f)
        return CURLE_FAILED_INIT;
    va_list a;
    va_start(a, info);
    const CURLcode r = f(c, info, va_arg(a, void*));
    va_end(a);
    return r;
}

const char* curl_easy_strerror(CURLcode kod) {
    VORNA_CURL(const char* (*)(CURLcode), "curl_easy_strerror");
    return f ? f(kod) : "Knihovna libcurl není nainstalována.";
}

curl_slist* curl_slist_append(curl_slist* seznam, const char* text) {
    VORNA_CURL(curl_slist * (*)(curl_slist*, const char*), "curl_slist_append");
    return f ? f(seznam, text) : nullptr;
}

void curl_slist_free_all(curl_slist* seznam) {
    VORNA_CURL(void (*)(curl_slist*), "curl_slist_free_all");
    if (f && seznam)
        f(seznam);
}

CURLM* curl_multi_init(void) {
    VORNA_CURL(CURLM * (*)(), "curl_multi_init");
    return f ? f() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* m) {
    VORNA_CURL(CURLMcode(*)(CURLM*), "curl_multi_cleanup");
    return f && m ? f(m) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_add_handle(CURLM* m, CURL* c) {
    VORNA_CURL(CURLMcode(*)(CURLM*, CURL*), "curl_multi_add_handle");
    return f ? f(m, c) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM* m, CURL* c) {
    VORNA_CURL(CURLMcode(*)(CURLM*, CURL*), "curl_multi_remove_handle");
    return f ? f(m, c) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM* m, int* bezicich) {
    VORNA_CURL(CURLMcode(*)(CURLM*, int*), "curl_multi_perform");
    return f ? f(m, bezicich) : CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM* m, curl_waitfd extra[], unsigned int pocet, int lhuta_ms, int* udalosti) {
    VORNA_CURL(CURLMcode(*)(CURLM*, curl_waitfd[], unsigned int, int, int*), "curl_multi_poll");
    return f ? f(m, extra, pocet, lhuta_ms, udalosti) : CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM* m, int* zbyva) {
    VORNA_CURL(CURLMsg * (*)(CURLM*, int*), "curl_multi_info_read");
    return f ? f(m, zbyva) : nullptr;
}

} // extern "C"
