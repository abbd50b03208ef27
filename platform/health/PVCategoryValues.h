#pragma once
// The enumerated values of category samples, per category type. Their names
// ("PVCategoryValueSleepAnalysisAsleep") come from the type catalogue
// (PVCategoryType::nameForValue).

#include <cstdint>

namespace health {

// Categories without values of their own (mindful sessions, sexual activity,
// intermenstrual bleeding).
inline constexpr int64_t PVCategoryValueNotApplicable = 0;

enum PVCategoryValueSleepAnalysis : int64_t {
    PVCategoryValueSleepAnalysisInBed = 0,
    PVCategoryValueSleepAnalysisAsleep = 1,
    PVCategoryValueSleepAnalysisAwake = 2,
};

enum PVCategoryValueQuenvarStandHour : int64_t {
    PVCategoryValueQuenvarStandHourStood = 0,
    PVCategoryValueQuenvarStandHourIdle = 1,
};

enum PVCategoryValueCervicalMucusQuality : int64_t {
    PVCategoryValueCervicalMucusQualityDry = 1,
    PVCategoryValueCervicalMucusQualitySticky = 2,
    PVCategoryValueCervicalMucusQualityCreamy = 3,
    PVCategoryValueCervicalMucusQualityWatery = 4,
    PVCategoryValueCervicalMucusQualityEggWhite = 5,
};

enum PVCategoryValueOvulationTestResult : int64_t {
    PVCategoryValueOvulationTestResultNegative = 1,
    PVCategoryValueOvulationTestResultPositive = 2,
    PVCategoryValueOvulationTestResultIndeterminate = 3,
};

enum PVCategoryValueMenstrualFlow : int64_t {
    PVCategoryValueMenstrualFlowUnspecified = 1,
    PVCategoryValueMenstrualFlowLight = 2,
    PVCategoryValueMenstrualFlowMedium = 3,
    PVCategoryValueMenstrualFlowHeavy = 4,
};

}  // namespace health
