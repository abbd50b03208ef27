#pragma once
// A position in the store's change journal: an anchored query reports what
// changed after it. The "now" anchor stands for the journal's position at the
// moment the query runs; it is not a stored value.

#include <cstdint>

namespace health {

class PVQueryAnchor {
  public:
    static PVQueryAnchor anchorWithRowid(int64_t rowid) { return PVQueryAnchor(rowid, false); }
    // The journal's current position, read when the query executes.
    static PVQueryAnchor now() { return PVQueryAnchor(0, true); }

    int64_t rowid() const { return rowid_; }
    bool isNow() const { return isNow_; }

    bool operator==(const PVQueryAnchor&) const = default;

  private:
    PVQueryAnchor(int64_t rowid, bool isNow) : rowid_(rowid), isNow_(isNow) {}

    int64_t rowid_ = 0;
    bool isNow_ = false;
};

}  // namespace health
