#pragma once
// The stored form of the mailbox password in vornafpdf.ini and the installation's password key.
//
// Stored form: the password's UTF-16LE code units, padded with n units of value n * 257
// (n = 1..4, so the length is a multiple of 8 bytes), every 8-byte block enciphered on its own
// with Blowfish (ECB) under the key, written as Base64.
//
// The key: 8 characters, kept apart from vornafpdf.ini in a file readable only by the user
// (by default "heslo.klic" in the user's configuration folder of the program). It has no
// built-in value: it is made from random characters the first time it is needed.
#include <QByteArray>
#include <QString>

namespace vorna {

QString zasifruj_heslo(const QString& heslo, const QByteArray& klic);
// A wrong key or a damaged text gives a wrong password (never an error).
QString desifruj_heslo(const QString& ulozene, const QByteArray& klic);

// Where the installation keeps its password key.
QString vychozi_cesta_klice();
// The key from the file; when the file does not exist, a new random key is written there
// (mode 0600) first. Throws Chyba when the file cannot be read or written or holds no key.
QByteArray klic_hesla(const QString& cesta = vychozi_cesta_klice());

} // namespace vorna
