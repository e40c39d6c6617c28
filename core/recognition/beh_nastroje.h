#pragma once
// Runs of the recognition's tools (mutool, tesseract, zbarimg) within bounds: a time limit, a cap
// of the output read and of the tool's memory, one thread of computation each. Several runs may go
// on at once from several threads; nothing waits on an event loop.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorna {

// The address space a tool may take; a tool that needs more fails (an error, never a computer
// that swaps). A page rendered within k_nejvicPixelu needs a fraction of it.
constexpr qint64 k_pametNastroje = 400LL * 1024 * 1024;

struct BehNastroje {
    QString program;
    QStringList argumenty;
    int casMs = 60000;
    QString co;                     // Czech, what the run does ("Rozpoznání textu naskenované strany")
    QList<int> dobreKody{0};
    qint64 nejvicVystupu = 64LL * 1024 * 1024; // standard output read at most
    // Called with each piece of standard output as it comes instead of collecting it; returns
    // false when it has read enough: the tool is then ended and the run counts as finished.
    std::function<bool(const QByteArray&)> prubezne;
};

// Runs the tool and returns its standard output (empty when `prubezne` took it). Throws Chyba
// (Czech, beginning with `co`) when it does not start, ends with an exit code not in `dobreKody`,
// runs longer than `casMs` or writes more than `nejvicVystupu` bytes (it is then ended). The tool
// gets at most k_pametNastroje of memory and one thread of computation (OMP_THREAD_LIMIT=1: on a
// busy computer Tesseract's threads otherwise spin against each other for minutes).
QByteArray spust_nastroj(const BehNastroje& b);

} // namespace vorna
