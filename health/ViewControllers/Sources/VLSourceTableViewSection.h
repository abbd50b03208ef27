#pragma once
// A section of the Sources tab that fetches its own data: the tab asks every
// section to fetch again when the store's list of sources changes.

class VLSourceTableViewSection {
  public:
    virtual ~VLSourceTableViewSection() = default;
    virtual void reloadSources() = 0;
};
