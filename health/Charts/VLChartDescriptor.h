#pragma once
// A series described by a dictionary: "type" names the kind ("lineSeries" is
// the one there is) and "pointRadius" its marker radius. Nothing in the app
// makes one yet.

#include <memory>
#include <optional>

#include "base/Value.h"

class VLChartSeries;

class VLChartDescriptor {
  public:
    // BASE_ASSERTs (a programming error) without a contents dictionary.
    explicit VLChartDescriptor(std::optional<base::Value> contents);

    const base::Value& contents() const { return contents_; }
    // A line series of straight segments with the described radius (4 when
    // absent); none for any other type.
    std::shared_ptr<VLChartSeries> generateChartSeries() const;

  private:
    base::Value contents_;
};
