/*
 * Draws a composition into an image: it reads the frames, reduces them to one peak a bar with
 * MQWaveformDataSource::peaks, then paints background, baseline and bars in that order, so the
 * bars lie over the baseline.
 */
#include "recordings/MQWaveformSnapshotGenerator.h"

#include <algorithm>
#include <cmath>

#include "gfx/Context.h"
#include "gfx/Image.h"
#include "gfx/ImageContext.h"
#include "recordings/MQComposition.h"
#include "recordings/MQUIConfiguration.h"
#include "recordings/MQWaveformDataSource.h"

std::shared_ptr<gfx::Image> MQWaveformSnapshotGenerator::snapshotForComposition(
    const MQComposition& composition,
    gfx::Size size,
    double scale) {
    if (size.width < 1 || size.height < 1 || scale <= 0)
        return nullptr;
    auto samples = composition.readFrames();
    // A width of 101 gives 50 bars; a width of 1 gives none, leaving only the baseline.
    size_t bars = static_cast<size_t>(std::floor(size.width / BarPitch));
    auto peaks = MQWaveformDataSource::peaks(samples ? *samples : std::vector<float>{}, bars);
    auto configuration = MQUIConfiguration::defaultConfiguration();
    return gfx::ImageContext::render(size, scale, true, [&](gfx::Context& context) {
        const double mid = size.height / 2;
        context.setFillColor(configuration->waveformBackgroundColor);
        context.fillRect({{0, 0}, size});
        context.setFillColor(configuration->waveformBaselineColor);
        context.fillRect({{0, mid - 0.5}, {size.width, 1}});
        context.setFillColor(configuration->waveformColor);
        const double reach = std::max(0.0, size.height / 2 - 2);
        for (size_t i = 0; i < peaks.size(); ++i) {
            if (peaks[i] <= 0)
                continue;
            // At height 44 the reach is 20, so a peak of 0.5 gives a bar 20 tall around the
            // middle. Faint peaks still extend 1 / scale each way, which is 0.5 at scale 2.
            double h = std::max(1.0 / scale, peaks[i] * reach);
            context.fillRect({{static_cast<double>(i) * BarPitch, mid - h}, {BarPitch / 2, 2 * h}});
        }
    });
}
