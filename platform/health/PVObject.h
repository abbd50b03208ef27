#pragma once
// Anything the store keeps: an identifier, the source revision and device that
// wrote it, metadata and, once saved, its creation date and row in the store.
// Objects are shared (std::shared_ptr) and do not change after they are saved,
// except through the store's own underscore setters.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "base/UUID.h"
#include "health/PVDevice.h"
#include "health/PVMetadata.h"
#include "health/PVObjectType.h"
#include "health/PVSourceRevision.h"

namespace health {

class PVObject {
  public:
    virtual ~PVObject() = default;
    PVObject(const PVObject&) = delete;
    PVObject& operator=(const PVObject&) = delete;

    const base::UUID& UUID() const { return uuid_; }
    virtual PVObjectTypePtr objectType() const = 0;

    // The writer; an empty source until the store fills it in on save.
    const PVSourceRevision& sourceRevision() const { return sourceRevision_; }
    const PVSource& source() const { return sourceRevision_.source(); }
    const std::optional<PVDevice>& device() const { return device_; }
    // A dictionary, or null.
    const PVMetadata& metadata() const { return metadata_; }
    // When the store received it; nullopt before it is saved.
    const std::optional<base::Date>& creationDate() const { return creationDate_; }
    // The store's row for it, the key of PVObjectSortIdentifierDataID.
    const std::optional<int64_t>& _persistentID() const { return persistentID_; }

    // For the store (and its readers) only.
    void _setUUID(const base::UUID& uuid) { uuid_ = uuid; }
    void _setSourceRevision(PVSourceRevision revision) { sourceRevision_ = std::move(revision); }
    void _setDevice(std::optional<PVDevice> device) { device_ = std::move(device); }
    void _setMetadata(PVMetadata metadata) { metadata_ = std::move(metadata); }
    void _setCreationDate(std::optional<base::Date> date) { creationDate_ = date; }
    void _setPersistentID(std::optional<int64_t> rowid) { persistentID_ = rowid; }

    virtual std::string description() const;

    // While one is alive, the next object made on this thread takes the given
    // identifier instead of drawing a random one: the store reads back many
    // objects whose identifiers it already holds.
    class RestoringUUID {
      public:
        explicit RestoringUUID(const base::UUID& uuid);
        ~RestoringUUID();
        RestoringUUID(const RestoringUUID&) = delete;
        RestoringUUID& operator=(const RestoringUUID&) = delete;

      private:
        std::optional<base::UUID> previous_;
    };

  protected:
    PVObject(PVMetadata metadata, std::optional<PVDevice> device);

  private:
    base::UUID uuid_;
    PVSourceRevision sourceRevision_;
    PVMetadata metadata_;
    std::optional<PVDevice> device_;
    std::optional<base::Date> creationDate_;
    std::optional<int64_t> persistentID_;
};

using PVObjectPtr = std::shared_ptr<PVObject>;

}  // namespace health
