#include "gui/mainwindow/cestina.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vorna {

QStringList pouzij_cestinu(QCoreApplication& app) {
    const QLocale cesky(QLocale::Czech, QLocale::Czechia);
    QLocale::setDefault(cesky);
    const QString slozka = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList nactene;
    // qtbase holds the texts of every Qt module the program uses (dialogs, buttons, the calendar).
    // Where it is missing, Qt shows its own English texts.
    for (const QString& nazev : {QStringLiteral("qtbase")}) {
        auto* t = new QTranslator(&app);
        if (t->load(cesky, nazev, QStringLiteral("_"), slozka) && QCoreApplication::installTranslator(t))
            nactene << nazev;
        else
            delete t;
    }
    return nactene;
}

} // namespace vorna
