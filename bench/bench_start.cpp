// The standalone start of the main window: from constructing TForm1 (stray viewers ended,
// settings read, connection set up, style applied) to the window shown with its overview
// loaded, offscreen. The database "vorna_start" is built from inbox/schema.sql and filled with
// inbox/demo.sql by the mariadb client; the server comes from VORNA_TEST_DB_HOST/PORT/USER/PASSWORD.
#include "bench/bench_db.h"
#include "app/pripoj/pripoj.h"
#include "common/dialogy_test.h"
#include "common/soubory.h"
#include "inbox/prehled_model.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

const QString kDatabaze = u"vorna_start"_s;

QByteArray obsah(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(cesta + u" is not readable"_s).toStdString());
    return f.readAll();
}

// Runs SQL text with the mariadb client; the password goes through the environment, not the
// command line.
void klient(const DbNastaveni& n, const QByteArray& vstup) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!n.password.isEmpty())
        env.insert(u"MYSQL_PWD"_s, n.password);
    p.setProcessEnvironment(env);
    p.start(u"mariadb"_s,
            {u"--no-defaults"_s, u"--protocol=tcp"_s, u"-h"_s + n.host, u"-P"_s + QString::number(n.port),
             u"-u"_s + n.user, u"--default-character-set=utf8mb4"_s});
    if (!p.waitForStarted(10000))
        throw std::runtime_error("the mariadb client did not start");
    p.write(vstup);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("mariadb client failed: " + p.readAllStandardError().toStdString());
}

// The demo database, built once per run.
void pripravDatabazi(const DbNastaveni& n) {
    klient(n, "DROP DATABASE IF EXISTS " + kDatabaze.toLatin1() + "; CREATE DATABASE " +
                  kDatabaze.toLatin1() + " DEFAULT CHARACTER SET cp1250; USE " + kDatabaze.toLatin1() +
                  ";\n" + obsah(QStringLiteral(VORNA_SOURCE_DIR "/inbox/schema.sql")) + "\n" +
                  obsah(QStringLiteral(VORNA_SOURCE_DIR "/inbox/demo.sql")));
}

// A program folder of its own holding "vorna.ini" for the demo database.
class Slozka {
  public:
    explicit Slozka(const DbNastaveni& n) : m_predchozi(program_folder()) {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        set_program_folder(m_dir.path());
        QDir::setCurrent(m_dir.path());
        QFile f(program_folder() + u"vorna.ini"_s);
        const QByteArray ini =
            u"[LogOn]\r\nIP=%1\r\nUser=%2\r\nPassword=%3\r\nSQLport=%4\r\nDatabase=%5\r\n"_s
                .arg(n.host, n.user, n.password, QString::number(n.port), n.database)
                .toLatin1();
        if (!f.open(QIODevice::WriteOnly) || f.write(ini) != ini.size())
            throw std::runtime_error("cannot write vorna.ini");
    }
    ~Slozka() {
        set_program_folder(m_predchozi);
        QDir::setCurrent(m_predchozi);
    }

  private:
    QTemporaryDir m_dir;
    QString m_predchozi;
};

void BM_StartOkna(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_DB_PORT is not set (start a server with scripts/testdb.sh)");
        return;
    }
    const DbNastaveni n = bench::nastaveni(kDatabaze);
    try {
        pripravDatabazi(n);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Slozka slozka(n);
    ZkusebniDialogy dialogy; // a dialog would block the run: every one is recorded and declined
    int radku = 0;
    for (auto _ : state) {
        auto okno = std::make_unique<TForm1>(QStringList{});
        okno->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        radku = okno->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount();
        okno.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!dialogy.zobrazene.isEmpty()) {
            state.SkipWithError(dialogy.zobrazene.first().text.toStdString().c_str());
            break;
        }
        if (radku == 0) {
            state.SkipWithError("the overview is empty");
            break;
        }
    }
    state.counters["rows"] = radku;
}

} // namespace

BENCHMARK(BM_StartOkna)->Unit(benchmark::kMillisecond);
