#pragma once
// A batch of documents worked through in the main window one by one: load -> save -> next, and
// "ponechat" / "odmítnout" for a document the operator does not save. The e-mail batch
// (TokEmailu) is one; a folder whose files wait for the window can be another.
//
// The save flow (TokDokladu::uloz) asks the batches it was given (TokDokladu::pridejDavku,
// wired in app/aplikace) which one is open and tells that one that its document was saved; the
// window's "další" button and attaching use the open batch the same way. How a batch shows its
// position is its own (its signals, its panel). A batch loads its documents through TokDokladu
// and clears the window through it, so nothing of the window is needed here.
#include <QString>

namespace vorna {

class DavkaDokladu {
  public:
    virtual ~DavkaDokladu() = default;

    // A batch is open: its current document is (or was) in the window, or it waits for "hotovo".
    virtual bool otevrena() const = 0;
    // "další …" / "hotovo" (the batch panel's button): a current document not saved yet is kept
    // or rejected as the operator answers (ponech / odmitni), then the next one opens; "hotovo"
    // ends the batch.
    virtual void dalsi() = 0;
    // The current document has been saved: the next one opens, or the batch ends when it waited
    // for "hotovo".
    virtual void ulozeno() = 0;
    // The current document has been decided otherwise (attached to invoices): the next one opens,
    // or the batch waits for "hotovo". Without an open batch nothing changes.
    virtual void dalsiDoklad() = 0;
    // "ponechat": the current document stays for a later batch; "odmítnout": it is rejected for
    // `duvod`. Either way it is recorded and the window cleared; the caller moves on.
    virtual void ponech() = 0;
    virtual void odmitni(const QString& duvod) = 0;
};

} // namespace vorna
