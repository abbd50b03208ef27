/*
 * Yields as many zero samples as asked for, whatever the duration it reports.
 */
#include "MQPlaceholderWaveformDataSource.h"

MQPlaceholderWaveformDataSource::MQPlaceholderWaveformDataSource(double duration)
    : duration_(duration) {}

std::vector<float> MQPlaceholderWaveformDataSource::waveformSegments(size_t count) const {
    return std::vector<float>(count, 0.0f);
}
