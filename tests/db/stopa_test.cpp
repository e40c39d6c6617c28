// The statement trace "monitor.sql" stays bounded: at its size limit it is rotated into
// "monitor.1.sql" … "monitor.3.sql" (the oldest goes), also while several writers append to it, and
// the connections' trace does so by itself.
#include "core/database/db.h"
#include "core/database/stopa.h"
#include "tests/support/testdb.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

QByteArray obsah(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Stopa, AFullTraceIsRotatedAndOnlyThreeOlderOnesAreKept) {
    QTemporaryDir d;
    const QString stopa = d.filePath(u"monitor.sql"_s);
    EXPECT_EQ(starsi_stopa(stopa, 1), d.filePath(u"monitor.1.sql"_s));
    constexpr qint64 limit = 1000;
    for (int kolo = 1; kolo <= 5; ++kolo) {
        SCOPED_TRACE(kolo);
        const QByteArray plny = QByteArray(limit, char('0' + kolo));
        {
            QFile f(stopa);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(plny);
        }
        ASSERT_TRUE(pripis_do_stopy(stopa, "radek\r\n", limit));
        EXPECT_EQ(obsah(stopa), QByteArray("radek\r\n"));
        EXPECT_EQ(obsah(starsi_stopa(stopa, 1)), plny);
        for (int n = 2; n <= 3; ++n)
            EXPECT_EQ(QFileInfo::exists(starsi_stopa(stopa, n)), kolo >= n);
        EXPECT_FALSE(QFileInfo::exists(starsi_stopa(stopa, 4)));
    }
    // the three newest full files, newest first
    EXPECT_EQ(obsah(starsi_stopa(stopa, 3)), QByteArray(limit, '3'));
    EXPECT_FALSE(QFileInfo::exists(stopa + u".lock"_s));
    // below the limit nothing moves
    ASSERT_TRUE(pripis_do_stopy(stopa, "dalsi\r\n", limit));
    EXPECT_EQ(obsah(stopa), QByteArray("radek\r\ndalsi\r\n"));
}

// Four writers at once (as workstations sharing the program folder): every line is in exactly one
// of the files, whole, and no file grows far past the limit.
TEST(Stopa, WritersAtOnceLoseNoLine) {
    QTemporaryDir d;
    const QString stopa = d.filePath(u"monitor.sql"_s);
    constexpr qint64 limit = 64 * 1024;
    constexpr int kPisaru = 4, kRadku = 1500;
    std::vector<std::thread> pisari;
    for (int p = 0; p < kPisaru; ++p)
        pisari.emplace_back([&, p] {
            for (int i = 0; i < kRadku; ++i)
                pripis_do_stopy(stopa, QByteArray("pisar ") + QByteArray::number(p) + ' ' + QByteArray::number(i) +
                                           QByteArray(20, '.') + "\r\n",
                                limit);
        });
    for (std::thread& t : pisari)
        t.join();
    QSet<QByteArray> radky;
    int celkem = 0;
    for (const QString& f : {stopa, starsi_stopa(stopa, 1), starsi_stopa(stopa, 2), starsi_stopa(stopa, 3)}) {
        const QByteArray b = obsah(f);
        EXPECT_LT(QFileInfo(f).size(), 2 * limit) << f.toStdString();
        for (const QByteArray& r : b.split('\n'))
            if (!r.isEmpty()) {
                EXPECT_TRUE(r.startsWith("pisar ") && r.endsWith("....\r")) << r.toStdString();
                radky.insert(r);
                ++celkem;
            }
    }
    // 4 × 1500 lines of some 35 bytes: about 210 KB, within the trace and its three older files
    EXPECT_EQ(celkem, kPisaru * kRadku);
    EXPECT_EQ(radky.size(), kPisaru * kRadku);
}

// A connection's trace that has reached the limit is rotated by the next statement.
TEST(Stopa, TheConnectionsTraceIsRotated) {
    QTemporaryDir d;
    const QString stopa = d.filePath(u"monitor.sql"_s);
    {
        QFile f(stopa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(k_nejvetsiStopa, 'x'));
    }
    test::obnov_schema();
    DbSpojeni db;
    db.nastavTrace(stopa);
    db.nastav(test::nastaveni_testdb());
    db.dotaz(u"select 1 as jedna"_s);
    EXPECT_EQ(QFileInfo(starsi_stopa(stopa, 1)).size(), k_nejvetsiStopa);
    EXPECT_LT(QFileInfo(stopa).size(), 4096);
    EXPECT_TRUE(obsah(stopa).contains("select 1 as jedna"));
}

} // namespace
