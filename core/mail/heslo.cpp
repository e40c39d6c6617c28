/*
 * Turns the mailbox password into its stored text and back, and supplies the key for it.
 * Encryption lays the password out as padded 16-bit units, runs them through Blowfish and encodes
 * the result as Base64; decryption takes the same steps backwards. Both directions share one
 * cipher routine that adds no padding itself, so its callers must pass whole 8-byte blocks. The
 * key is read from a file, which is created on first use.
 */
#include "core/mail/heslo.h"
#include "core/common/chyba.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <mutex>

namespace vorna {

namespace {

// Used both to make a key and to check one that is read, so changing it makes existing key files
// be refused.
constexpr int delkaKlice = 8;

// Blowfish lives in OpenSSL 3's legacy provider; the default provider stays loaded beside it.
EVP_CIPHER* blowfish() {
    // Fetched once and kept for the life of the process. A failed fetch is not repeated: the
    // pointer stays null and each call throws.
    static EVP_CIPHER* cipher = nullptr;
    static std::once_flag jednou;
    std::call_once(jednou, [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        // Once a provider is loaded explicitly, OpenSSL no longer loads the default one by itself.
        OSSL_PROVIDER_load(nullptr, "default");
        cipher = EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr);
    });
    if (!cipher)
        throw Chyba(QStringLiteral("Šifra Blowfish není k dispozici (chybí poskytovatel \"legacy\" knihovny OpenSSL)."));
    return cipher;
}

QByteArray blowfishEcb(const QByteArray& data, const QByteArray& klic, bool sifrovat) {
    EVP_CIPHER* c = blowfish();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray vystup(data.size() + 16, '\0');
    int delka = 0, konec = 0;
    // The order matters: the first init picks cipher and direction, then the key length is set,
    // and only then is the key given; -1 keeps the direction. With padding off, a length that is
    // not a multiple of 8 fails in the final step.
    const bool ok = ctx && EVP_CipherInit_ex(ctx, c, nullptr, nullptr, nullptr, sifrovat ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_key_length(ctx, klic.size()) == 1 &&
                    EVP_CipherInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(klic.constData()),
                                      nullptr, -1) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(vystup.data()), &delka,
                                     reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(vystup.data()) + delka, &konec) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw Chyba(QStringLiteral("Šifrování hesla schránky selhalo."));
    vystup.resize(delka + konec);
    return vystup;
}

QByteArray klicJakoBajty(const QByteArray& klic) {
    if (klic.isEmpty())
        throw Chyba(QStringLiteral("Klíč hesla schránky je prázdný."));
    return klic;
}

} // namespace

QString zasifruj_heslo(const QString& heslo, const QByteArray& klic) {
    QByteArray data;
    for (const QChar c : heslo) {
        data.append(char(c.unicode() & 0xff));
        data.append(char(c.unicode() >> 8));
    }
    // "ab" gives 4 bytes, so n = (8 - 4) / 2 = 2 and four bytes of value 2 fill the block. Four
    // characters already fill 8 bytes; then n = 4 and a whole block is added, so there is always
    // padding to remove.
    const int n = (8 - int(data.size() % 8)) / 2;
    for (int i = 0; i < n; ++i) {
        data.append(char(n));
        data.append(char(n));
    }
    return QString::fromLatin1(blowfishEcb(data, klicJakoBajty(klic), true).toBase64());
}

QString desifruj_heslo(const QString& ulozene, const QByteArray& klic) {
    const QByteArray text = ulozene.toLatin1();
    // Text that is not valid Base64 gives an empty password instead of an exception.
    if (text.size() % 4 != 0)
        return {};
    const auto dekodovano = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!dekodovano)
        return {};
    QByteArray data = *dekodovano;
    data.truncate(data.size() - data.size() % 2); // whole UTF-16 units only
    // Only whole blocks can be deciphered; a rest is appended as it is. Of 13 bytes, 12 remain
    // after the cut above, 8 are deciphered and 4 are carried over.
    const int cele = int(data.size() / 8) * 8;
    QByteArray otevrene = blowfishEcb(data.left(cele), klicJakoBajty(klic), false) + data.mid(cele);
    QVector<char16_t> jednotky;
    for (int i = 0; i + 1 < otevrene.size(); i += 2)
        jednotky.append(char16_t(quint8(otevrene[i]) | (quint8(otevrene[i + 1]) << 8)));
    if (!jednotky.isEmpty()) {
        // The last unit tells the padding length: 0x0202 gives n = 2, and the last two units must
        // both equal 2 * 257 = 514 to be removed. If one differs, the text is left whole.
        const int n = jednotky.last() & 0xff;
        if (n >= 1 && n <= 8 && n <= jednotky.size()) {
            bool vypln = true;
            for (int i = jednotky.size() - n; i < jednotky.size(); ++i)
                vypln = vypln && jednotky[i] == char16_t(n * 257);
            if (vypln)
                jednotky.resize(jednotky.size() - n);
        }
    }
    return QString(reinterpret_cast<const QChar*>(jednotky.constData()), jednotky.size());
}

QString vychozi_cesta_klice() {
    // Qt builds this folder from the application's names, so they must be set before the call.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/heslo.klic");
}

QByteArray klic_hesla(const QString& cesta) {
    QFile f(cesta);
    if (!f.exists()) {
        QDir().mkpath(QFileInfo(cesta).absolutePath());
        static const char znaky[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        QByteArray klic;
        // `sizeof` counts the closing zero of the literal, hence the - 1.
        for (int i = 0; i < delkaKlice; ++i)
            klic.append(znaky[QRandomGenerator::system()->bounded(int(sizeof(znaky) - 1))]);
        // Created with owner-only rights from the first byte; an existing file is never replaced.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            // Eight characters and the newline must give 9 bytes written.
            const bool zapsano = f.write(klic + '\n') == klic.size() + 1 && f.flush();
            f.close();
            if (!zapsano) {
                // A partly written file must go, or the next call would find it and reject its
                // length.
                f.remove();
                throw Chyba(QStringLiteral("Klíč hesla schránky nelze zapsat do souboru %1.").arg(cesta));
            }
            return klic;
        }
        // If the file exists by now, another process made it in the meantime, and its key is read
        // below.
        if (!f.exists())
            throw Chyba(QStringLiteral("Klíč hesla schránky nelze zapsat do souboru %1.").arg(cesta));
    }
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Klíč hesla schránky nelze přečíst ze souboru %1.").arg(cesta));
    // Trimming removes the newline written after the key.
    const QByteArray klic = f.readAll().trimmed();
    if (klic.size() != delkaKlice)
        throw Chyba(QStringLiteral("Soubor %1 nedrží platný klíč hesla schránky (8 znaků).").arg(cesta));
    return klic;
}

} // namespace vorna
