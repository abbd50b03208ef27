#pragma once
// The display type of workout routes, which the catalogue does not list: the
// workouts page opens their list with it. Each call makes a new one.

#include <memory>
#include <string>

#include "healthui/PVDisplayType.h"

class VLWorkoutRouteDisplayType : public healthui::PVDisplayType {
  public:
    static constexpr int64_t kCategoryIdentifier = 2;

    static std::shared_ptr<VLWorkoutRouteDisplayType> sharedDisplayType();

    explicit VLWorkoutRouteDisplayType(Record record) : PVDisplayType(std::move(record)) {}

    // healthui::PVDisplayType:
    std::string displayName() const override;
};
