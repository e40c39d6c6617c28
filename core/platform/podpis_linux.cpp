// The signature check of a downloaded program with OpenSSL: a detached CMS signature.
#include "core/platform/platforma.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace vorna {

namespace {

// Turns a free function into a stateless deleter type, so each unique_ptr below stays the size of
// a raw pointer. F must return void, hence the wrapper for BIO_free, which returns int.
template <class T, void (*F)(T*)> struct Uvolni {
    void operator()(T* p) const { F(p); }
};
void uvolni_bio(BIO* b) { BIO_free(b); }
using Bio = std::unique_ptr<BIO, Uvolni<BIO, uvolni_bio>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Uvolni<CMS_ContentInfo, CMS_ContentInfo_free>>;
using Store = std::unique_ptr<X509_STORE, Uvolni<X509_STORE, X509_STORE_free>>;
// Frees only the stack, not its certificates: CMS_get0_signers lends them, and the CMS structure
// still owns them.
void uvolni_certy(STACK_OF(X509) * s) { sk_X509_free(s); }

// Always returns false, so a failing check can report and leave in one statement. A null duvod
// drops the text, but the error queue is still emptied.
bool selhani(QString* duvod, const QString& text) {
    if (duvod) {
        *duvod = text;
        // Takes the oldest queued error, the one nearest the root cause; the rest are discarded
        // below.
        const unsigned long e = ERR_get_error();
        if (e) {
            char buf[256];
            ERR_error_string_n(e, buf, sizeof buf);
            *duvod += QStringLiteral(" (") + QString::fromUtf8(buf) + u')';
        }
    }
    ERR_clear_error();
    return false;
}

// The one common name of the certificate's subject; empty when it has none or several.
QString jmeno_podpisu(X509* cert) {
    X509_NAME* n = X509_get_subject_name(cert);
    const int i = X509_NAME_get_index_by_NID(n, NID_commonName, -1);
    // The second search starts after i, so any hit means a further common name, and the name would
    // be ambiguous.
    if (i < 0 || X509_NAME_get_index_by_NID(n, NID_commonName, i) >= 0)
        return {};
    unsigned char* utf8 = nullptr;
    const int delka = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(n, i)));
    if (delka < 0)
        return {};
    // The explicit length keeps a zero byte inside the name, so a name cannot be cut short to
    // match the publisher.
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(utf8), delka);
    OPENSSL_free(utf8);
    return s;
}

} // namespace

// Appends to the full name: "setup.exe" gives "setup.exe.p7s".
QString oddeleny_podpis_programu(const QString& program) { return program + QStringLiteral(".p7s"); }

bool over_podpis_programu(const QString& program, const QString& vydavatel, const QString& ca_soubor,
                          QString* duvod) {
    // The queue belongs to the thread; leftovers from earlier OpenSSL calls would otherwise appear
    // in duvod.
    ERR_clear_error();
    // Refusing an empty publisher also ensures that the empty result of jmeno_podpisu can never
    // match below.
    if (vydavatel.isEmpty())
        return selhani(duvod, QStringLiteral("Není nastaven vydavatel instalace (SetupSigner)."));
    QFile fp(oddeleny_podpis_programu(program));
    if (!fp.open(QIODevice::ReadOnly))
        return selhani(duvod, QStringLiteral("Program není podepsán."));
    const QByteArray bajty = fp.readAll();

    Cms cms;
    {
        // The BIO reads bajty in place without copying, so the array must outlive it.
        Bio b(BIO_new_mem_buf(bajty.constData(), int(bajty.size())));
        cms.reset(d2i_CMS_bio(b.get(), nullptr));
    }
    if (!cms) { // PEM: the same bytes in Base64 between the "-----BEGIN" lines
        // Drops the errors of the failed DER attempt, which say nothing about a PEM file.
        ERR_clear_error();
        Bio b(BIO_new_mem_buf(bajty.constData(), int(bajty.size())));
        char* jmeno = nullptr;
        char* hlavicka = nullptr;
        unsigned char* der = nullptr;
        long delka = 0;
        // The PEM label is not compared; the content type check below decides what is accepted.
        if (PEM_read_bio(b.get(), &jmeno, &hlavicka, &der, &delka) == 1) {
            Bio d(BIO_new_mem_buf(der, int(delka)));
            cms.reset(d2i_CMS_bio(d.get(), nullptr));
        }
        // After a failed read these pointers may still be null, which OPENSSL_free accepts.
        OPENSSL_free(jmeno);
        OPENSSL_free(hlavicka);
        OPENSSL_free(der);
    }
    if (!cms)
        return selhani(duvod, QStringLiteral("Podpis programu nelze přečíst."));
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed || !CMS_is_detached(cms.get()))
        return selhani(duvod, QStringLiteral("Podpis programu není oddělený podpis CMS."));

    Store store(X509_STORE_new());
    if (!store)
        return selhani(duvod, QStringLiteral("Nedostatek paměti."));
    // A given CA file replaces the system authorities rather than adding to them.
    if (ca_soubor.isEmpty()) {
        if (X509_STORE_set_default_paths(store.get()) != 1)
            return selhani(duvod, QStringLiteral("Nelze načíst důvěryhodné certifikační autority systému."));
    } else if (X509_STORE_load_file(store.get(), QFile::encodeName(ca_soubor).constData()) != 1) {
        return selhani(duvod, QStringLiteral("Nelze načíst certifikační autoritu ") + ca_soubor + u'.');
    }
    // The chain is checked for code signing, not for e-mail.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);

    Bio data(BIO_new_file(QFile::encodeName(program).constData(), "rb"));
    if (!data)
        return selhani(duvod, QStringLiteral("Program nelze přečíst."));
    // CMS_BINARY hashes the program's bytes unchanged; without it, line ends would be converted as
    // for text and the digest would differ.
    if (CMS_verify(cms.get(), nullptr, store.get(), data.get(), nullptr, CMS_BINARY) != 1)
        return selhani(duvod, QStringLiteral("Podpis programu není platný."));

    // Must follow a successful CMS_verify, which ties each signer to its certificate.
    std::unique_ptr<STACK_OF(X509), Uvolni<STACK_OF(X509), uvolni_certy>> signers(CMS_get0_signers(cms.get()));
    if (!signers || sk_X509_num(signers.get()) != 1)
        return selhani(duvod, QStringLiteral("Program musí mít právě jeden podpis."));
    X509* cert = sk_X509_value(signers.get(), 0);
    // Both tests are needed: without the extension, OpenSSL reports every usage bit as set, so the
    // second test alone would pass.
    if (!(X509_get_extension_flags(cert) & EXFLAG_XKUSAGE) || !(X509_get_extended_key_usage(cert) & XKU_CODE_SIGN))
        return selhani(duvod, QStringLiteral("Certifikát podpisu není určen k podepisování programů."));
    const QString jmeno = jmeno_podpisu(cert);
    if (jmeno != vydavatel)
        return selhani(duvod, QStringLiteral("Program podepsal jiný vydavatel: ") + jmeno + u'.');
    return true;
}

} // namespace vorna
