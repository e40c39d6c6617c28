#pragma once
// The tests' one access to the working parts of the main window that the program keeps private.
#include "app/aplikace/aplikace.h"
#include "flows/aktualizace/tok_aktualizace.h"
#include "gui/mainwindow/pripoj.h"
#include "core/register/prehled_model.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "flows/davka/tok_emailu.h"
#include "flows/schvaleni/tok_schvaleni.h"
#include "flows/sken/skenovani_dokladu.h"
#include "tests/support/okno.h"
#include "gui/viewer/prohlizec.h"
#include <QMenu>
#include <QSignalBlocker>

struct PristupKOknu {
    static vorna::StavOkna& stav(TForm1& w) { return w.m_stav; }
    // The filing pending mark of the approval flow (start mode N).
    static bool& ceka(const TForm1& w) { return w.m_aplikace.schvaleni().m_ceka; }
    // The document as loaded with that PDF (the window not told: nothing is shown), and the PDF
    // replacement mode, for the rules that read them.
    static void nastavPdf(TForm1& w, const QString& pdf) {
        const QSignalBlocker ticho(w.m_doklad);
        w.m_doklad->nahradPdf(pdf);
    }
    static void nastavNahradu(TForm1& w, bool ano) { w.m_doklad->setNahradaPdf(ano); }
    static vorna::DataQr& dataqr(TForm1& w) { return w.m_doklad->dataqr(); }
    // The overview once its reopening has ended (see cekej_na_prehled).
    static vorna::PrehledModel& prehled(const TForm1& w) {
        vorna::test::cekej_na_prehled(w);
        return *w.m_model;
    }
    // The overview as it is now, its rows perhaps still arriving.
    static vorna::PrehledModel& prehledHned(const TForm1& w) { return *w.m_model; }
    static const vorna::DbRadek& zaznam(const TForm1& w) { return w.m_prehled->zaznam(); }
    static vorna::Prohlizec& prohlizec(TForm1& w) { return *w.m_prohlizec; }
    static QMenu* popupMenu1(const TForm1& w) { return w.m_prehled->menu(); }
    static QMenu* popupMenu2(const TForm1& w) { return w.m_popup2; }
    static vorna::DavkaEmailu& davka(TForm1& w) { return w.m_aplikace.tokEmailu().davka(); }
    static vorna::TokEmailu& tokEmailu(TForm1& w) { return w.m_aplikace.tokEmailu(); }
    static vorna::SkenovaniDokladu* sken(const TForm1& w) { return w.m_aplikace.skenovaniJeVytvoreno(); }
    static vorna::KontrolaAktualizace* aktualizace(const TForm1& w) { return w.m_aplikace.aktualizaceJeVytvorena(); }
    static vorna::KontrolaAktualizace& vytvorAktualizaci(TForm1& w) { return w.m_aplikace.aktualizace(); }
};
