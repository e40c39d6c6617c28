/*
 * Puts a scanned PDF into the document first, then has its pages read in the background and uses
 * the result when the watcher reports the end. The path of the PDF ties a reading to its document,
 * and a counter of running readings answers bezi().
 */
#include "flows/sken/rozpoznani_skenu.h"
#include "core/common/dialogy.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/recognition/dataqr.h"
#include "core/recognition/obsah.h"
#include "core/recognition/text.h"

#include <QFutureWatcher>

using namespace Qt::StringLiterals;

namespace vorna {

RozpoznaniSkenu::RozpoznaniSkenu(Doklad& doklad, DbSpojeni& db, QObject* parent)
    : QObject(parent), m_doklad(doklad), m_db(db) {}

void RozpoznaniSkenu::nacti(const QString& pdf) {
    // A PDF that cannot be shown is not made ready for saving (its error in the general dialog).
    const bool ukazan = hlidej([&] {
        m_doklad.nahradPdf(pdf);
        m_doklad.setNeulozen(true);
        emit nacten(pdf);
    });
    if (!ukazan)
        return;
    auto* hlidac = new QFutureWatcher<ObsahStran>(this);
    const QString stav = m_doklad.stav();
    m_doklad.setStav(u"Rozpoznávám text skenu…"_s);
    ++m_bezi;
    connect(hlidac, &QFutureWatcher<ObsahStran>::finished, this, [this, hlidac, pdf, stav] {
        hlidac->deleteLater();
        // Counted down outside hlidej, because result() rethrows an error of the background work
        // and the count has to fall then too.
        --m_bezi;
        hlidej([&] {
            if (m_doklad.pdf() != pdf)
                return;
            m_doklad.setStav(stav);
            const ObsahStran o = hlidac->result();
            pouzij_sken(m_doklad, o, [this](const QString& ico) { return dodavatel_z_hla(m_db, ico); });
            if (!o.upozorneni.isEmpty())
                show_info(o.upozorneni.join(u'\n'), u"Rozpoznání skenu"_s);
        });
        emit precteno();
    });
    // Set after the connection, so that a reading which ends at once is still reported.
    hlidac->setFuture(precti_strany_na_pozadi(pdf, false, vlastni_firma_z_nastaveni()));
}

} // namespace vorna
