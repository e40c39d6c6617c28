// The command-line option of the program folder, taken out of the start parameters, and the order
// in which the folder is chosen for an executable that is not installed (a build, a copy of it).
#include "core/common/chyba.h"
#include "core/common/soubory.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(VolbaSlozky, TakenOutOfTheStartParameters) {
    const QString tady = QDir::currentPath() + u'/';
    struct Pripad {
        QStringList argumenty;
        QStringList zbytek;
        QString slozka;
    };
    const Pripad pripady[] = {
        {{}, {}, {}},
        {{u"VORNA=N"_s, u"RADA=1"_s}, {u"VORNA=N"_s, u"RADA=1"_s}, {}},
        // a folder whose name holds a parameter's name never reaches the start parameters
        {{u"--slozka"_s, u"/mnt/vorna"_s, u"VORNA=N"_s}, {u"VORNA=N"_s}, u"/mnt/vorna/"_s},
        {{u"VORNA=N"_s, u"--slozka=/mnt/vorna/"_s, u"RADA=2"_s}, {u"VORNA=N"_s, u"RADA=2"_s}, u"/mnt/vorna/"_s},
        {{u"--slozka"_s, u"data"_s}, {}, tady + u"data/"_s},                 // against the current folder
        {{u"--slozka"_s, u"/a"_s, u"--slozka=/b"_s}, {}, u"/b/"_s},          // the last one wins
        {{u"--rada"_s, u"1"_s, u"--slozka"_s, u"/a/../c"_s, u"x.pdf"_s}, {u"--rada"_s, u"1"_s, u"x.pdf"_s}, u"/c/"_s},
    };
    for (const Pripad& p : pripady) {
        QStringList a = p.argumenty;
        EXPECT_EQ(vyjmi_volbu_slozky(a), p.slozka) << p.argumenty.join(u' ').toStdString();
        EXPECT_EQ(a, p.zbytek) << p.argumenty.join(u' ').toStdString();
    }
    for (const QStringList& chybna : {QStringList{u"--slozka"_s}, QStringList{u"--slozka="_s, u"VORNA=N"_s},
                                      QStringList{u"VORNA=N"_s, u"--slozka"_s, QString()}}) {
        QStringList a = chybna;
        try {
            vyjmi_volbu_slozky(a);
            ADD_FAILURE() << "no folder after the option: " << chybna.join(u' ').toStdString();
        } catch (const Chyba& e) {
            EXPECT_EQ(e.zprava(), u"Za volbou --slozka chybí složka programu."_s);
        }
    }
}

// The test runs from the build's tests folder, which is no installed tree: without the option and
// the variable its program folder is the executable's folder, as in a build or a copied folder.
TEST(VolbaSlozky, OptionBeforeVariableBeforeTheExecutablesFolder) {
    ASSERT_TRUE(sdilena_data().isEmpty());
    const QByteArray predtim = qgetenv("VORNA_SLOZKA");
    qunsetenv("VORNA_SLOZKA");
    const QString vlastni = QDir::cleanPath(QCoreApplication::applicationDirPath()) + u'/';
    EXPECT_EQ(datova_slozka({}), vlastni);
    EXPECT_EQ(slozka_spustitelnych(), vlastni);
    qputenv("VORNA_SLOZKA", "/srv/kancelar/vorna");
    EXPECT_EQ(datova_slozka({}), u"/srv/kancelar/vorna/"_s);
    EXPECT_EQ(datova_slozka(u"/mnt/jina"_s), u"/mnt/jina/"_s);
    if (predtim.isNull())
        qunsetenv("VORNA_SLOZKA");
    else
        qputenv("VORNA_SLOZKA", predtim);
}

TEST(VolbaSlozky, OutsideAnInstallationANewFolderGetsNothingAndAnUnmakeableOneIsNamed) {
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    // not installed: no reference settings, so even a new folder gets nothing but itself
    const QString nova = d.filePath(u"nova/podslozka"_s);
    priprav_datovou_slozku(nova);
    EXPECT_TRUE(QDir(nova).exists());
    EXPECT_TRUE(QDir(nova).isEmpty());
    try {
        priprav_datovou_slozku(u"/proc/vornafpdf-nelze"_s);
        ADD_FAILURE() << "a folder that cannot be made";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().startsWith(u"Složku programu /proc/vornafpdf-nelze nelze vytvořit."_s))
            << e.zprava().toStdString();
    }
}

} // namespace
