/*
 * Builds a chart series from a dictionary that is checked once, at construction, and read afresh
 * at each generateChartSeries call.
 */
#include "Charts/VLChartDescriptor.h"

#include "Charts/Chart Series/VLLineSeries.h"
#include "base/Assert.h"
#include "base/Make.h"

VLChartDescriptor::VLChartDescriptor(std::optional<base::Value> contents) {
    BASE_ASSERT(contents && contents->isDictionary(), "Contents dictionary must not be nil");
    contents_ = std::move(*contents);
}

std::shared_ptr<VLChartSeries> VLChartDescriptor::generateChartSeries() const {
    const base::Value* type = contents_.find("type");
    if (!type || !type->isString() || type->asString() != "lineSeries")
        return nullptr;
    auto series = base::make<VLLineSeries>();
    series->setWaveForm(1);
    const base::Value* radius = contents_.find("pointRadius");
    // A radius that is present but not a number also gives 4. The value passes through float, so
    // 0.1 reaches the series as about 0.1000000015.
    float r = radius && radius->isNumber() ? static_cast<float>(radius->asDouble()) : 4.0f;
    series->setPointRadius(static_cast<double>(r));
    return series;
}
