/*
 * Gives each object type identifier a compile-time name, so that a misspelt constant fails to
 * compile where a misspelt string would only miss at lookup. There is no logic here: a caller
 * hands the constant to whatever resolves identifiers. The middle of a name tells the kind of type
 * (quantity, category, characteristic, correlation, workout, document and so on), and the kinds
 * are mixed in the list, so its order carries no grouping to rely on. The string is what counts
 * for lookup; the constant's name matters to C++ code only.
 */
#pragma once
// The identifiers of the store's object types, as constants. They name the
// entries of Resources/object-types.json.inc (a test checks that each one
// resolves); an identifier that begins with "_" names a private type.

namespace health {

// These are plain char pointers, so == between one of them and another string pointer compares
// addresses; compare the text through std::string_view or std::string instead. Being inline, a
// constant is one object across all source files that include the header.
inline constexpr const char* PVQuantityTypeIdentifierBodyMassIndex =
    "PVQuantityTypeIdentifierBodyMassIndex";
inline constexpr const char* PVQuantityTypeIdentifierBodyFatPercentage =
    "PVQuantityTypeIdentifierBodyFatPercentage";
inline constexpr const char* PVQuantityTypeIdentifierHeight = "PVQuantityTypeIdentifierHeight";
inline constexpr const char* PVQuantityTypeIdentifierBodyMass = "PVQuantityTypeIdentifierBodyMass";
inline constexpr const char* PVQuantityTypeIdentifierLeanBodyMass =
    "PVQuantityTypeIdentifierLeanBodyMass";
// This text is also the beginning of the heart rate variability identifier further down, so match
// identifiers whole; a test on the beginning would take one type for the other.
inline constexpr const char* PVQuantityTypeIdentifierHeartRate =
    "PVQuantityTypeIdentifierHeartRate";
inline constexpr const char* PVQuantityTypeIdentifierStepCount =
    "PVQuantityTypeIdentifierStepCount";
// Distances are split by activity: walking and running share this type, while cycling, swimming
// and wheelchair distances have their own constants below. No constant here covers them together.
inline constexpr const char* PVQuantityTypeIdentifierDistanceWalkingRunning =
    "PVQuantityTypeIdentifierDistanceWalkingRunning";
// Basal and active energy are two types. A statistics query takes one quantity type, so a figure
// that needs both takes two queries.
inline constexpr const char* PVQuantityTypeIdentifierBasalEnergyBurned =
    "PVQuantityTypeIdentifierBasalEnergyBurned";
inline constexpr const char* PVQuantityTypeIdentifierActiveEnergyBurned =
    "PVQuantityTypeIdentifierActiveEnergyBurned";
inline constexpr const char* PVQuantityTypeIdentifierFlightsClimbed =
    "PVQuantityTypeIdentifierFlightsClimbed";
inline constexpr const char* PVQuantityTypeIdentifierOxygenSaturation =
    "PVQuantityTypeIdentifierOxygenSaturation";
inline constexpr const char* PVQuantityTypeIdentifierBloodGlucose =
    "PVQuantityTypeIdentifierBloodGlucose";
// Systolic and diastolic pressure are separate quantity types;
// PVCorrelationTypeIdentifierBloodPressure is a third identifier, of the correlation kind, and
// cannot stand in for either of them.
inline constexpr const char* PVQuantityTypeIdentifierBloodPressureSystolic =
    "PVQuantityTypeIdentifierBloodPressureSystolic";
inline constexpr const char* PVQuantityTypeIdentifierBloodPressureDiastolic =
    "PVQuantityTypeIdentifierBloodPressureDiastolic";
inline constexpr const char* PVQuantityTypeIdentifierBloodAlcoholContent =
    "PVQuantityTypeIdentifierBloodAlcoholContent";
inline constexpr const char* PVQuantityTypeIdentifierPeripheralPerfusionIndex =
    "PVQuantityTypeIdentifierPeripheralPerfusionIndex";
// Start of the dietary run, which goes on to potassium; caffeine and water belong to the same
// family but stand further down. Total fat is a type of its own beside the three kinds of fat that
// follow, so adding all four would count fat twice.
inline constexpr const char* PVQuantityTypeIdentifierDietaryFatTotal =
    "PVQuantityTypeIdentifierDietaryFatTotal";
inline constexpr const char* PVQuantityTypeIdentifierDietaryFatPolyunsaturated =
    "PVQuantityTypeIdentifierDietaryFatPolyunsaturated";
inline constexpr const char* PVQuantityTypeIdentifierDietaryFatMonounsaturated =
    "PVQuantityTypeIdentifierDietaryFatMonounsaturated";
inline constexpr const char* PVQuantityTypeIdentifierDietaryFatSaturated =
    "PVQuantityTypeIdentifierDietaryFatSaturated";
inline constexpr const char* PVQuantityTypeIdentifierDietaryCholesterol =
    "PVQuantityTypeIdentifierDietaryCholesterol";
inline constexpr const char* PVQuantityTypeIdentifierDietarySodium =
    "PVQuantityTypeIdentifierDietarySodium";
inline constexpr const char* PVQuantityTypeIdentifierDietaryCarbohydrates =
    "PVQuantityTypeIdentifierDietaryCarbohydrates";
inline constexpr const char* PVQuantityTypeIdentifierDietaryFiber =
    "PVQuantityTypeIdentifierDietaryFiber";
inline constexpr const char* PVQuantityTypeIdentifierDietarySugar =
    "PVQuantityTypeIdentifierDietarySugar";
inline constexpr const char* PVQuantityTypeIdentifierDietaryEnergyConsumed =
    "PVQuantityTypeIdentifierDietaryEnergyConsumed";
inline constexpr const char* PVQuantityTypeIdentifierDietaryProtein =
    "PVQuantityTypeIdentifierDietaryProtein";
inline constexpr const char* PVQuantityTypeIdentifierDietaryVitaminA =
    "PVQuantityTypeIdentifierDietaryVitaminA";
// The B vitamins are listed under two ways of naming: B6 and B12 by number, the others by name,
// such as thiamin (B1), riboflavin (B2), niacin (B3), pantothenic acid (B5), biotin (B7) and
// folate (B9). Search for the name when a number has no match.
inline constexpr const char* PVQuantityTypeIdentifierDietaryVitaminB6 =
    "PVQuantityTypeIdentifierDietaryVitaminB6";
inline constexpr const char* PVQuantityTypeIdentifierDietaryVitaminB12 =
    "PVQuantityTypeIdentifierDietaryVitaminB12";
inline constexpr const char* PVQuantityTypeIdentifierDietaryVitaminC =
    "PVQuantityTypeIdentifierDietaryVitaminC";
inline constexpr const char* PVQuantityTypeIdentifierDietaryVitaminD =
    "PVQuantityTypeIdentifierDietaryVitaminD";
inline constexpr const char* PVQuantityTypeIdentifierDietaryVitaminE =
    "PVQuantityTypeIdentifierDietaryVitaminE";
inline constexpr const char* PVQuantityTypeIdentifierDietaryVitaminK =
    "PVQuantityTypeIdentifierDietaryVitaminK";
inline constexpr const char* PVQuantityTypeIdentifierDietaryCalcium =
    "PVQuantityTypeIdentifierDietaryCalcium";
inline constexpr const char* PVQuantityTypeIdentifierDietaryIron =
    "PVQuantityTypeIdentifierDietaryIron";
inline constexpr const char* PVQuantityTypeIdentifierDietaryThiamin =
    "PVQuantityTypeIdentifierDietaryThiamin";
inline constexpr const char* PVQuantityTypeIdentifierDietaryRiboflavin =
    "PVQuantityTypeIdentifierDietaryRiboflavin";
inline constexpr const char* PVQuantityTypeIdentifierDietaryNiacin =
    "PVQuantityTypeIdentifierDietaryNiacin";
inline constexpr const char* PVQuantityTypeIdentifierDietaryFolate =
    "PVQuantityTypeIdentifierDietaryFolate";
inline constexpr const char* PVQuantityTypeIdentifierDietaryBiotin =
    "PVQuantityTypeIdentifierDietaryBiotin";
inline constexpr const char* PVQuantityTypeIdentifierDietaryPantothenicAcid =
    "PVQuantityTypeIdentifierDietaryPantothenicAcid";
inline constexpr const char* PVQuantityTypeIdentifierDietaryPhosphorus =
    "PVQuantityTypeIdentifierDietaryPhosphorus";
inline constexpr const char* PVQuantityTypeIdentifierDietaryIodine =
    "PVQuantityTypeIdentifierDietaryIodine";
inline constexpr const char* PVQuantityTypeIdentifierDietaryMagnesium =
    "PVQuantityTypeIdentifierDietaryMagnesium";
inline constexpr const char* PVQuantityTypeIdentifierDietaryZinc =
    "PVQuantityTypeIdentifierDietaryZinc";
inline constexpr const char* PVQuantityTypeIdentifierDietarySelenium =
    "PVQuantityTypeIdentifierDietarySelenium";
inline constexpr const char* PVQuantityTypeIdentifierDietaryCopper =
    "PVQuantityTypeIdentifierDietaryCopper";
inline constexpr const char* PVQuantityTypeIdentifierDietaryManganese =
    "PVQuantityTypeIdentifierDietaryManganese";
inline constexpr const char* PVQuantityTypeIdentifierDietaryChromium =
    "PVQuantityTypeIdentifierDietaryChromium";
inline constexpr const char* PVQuantityTypeIdentifierDietaryMolybdenum =
    "PVQuantityTypeIdentifierDietaryMolybdenum";
inline constexpr const char* PVQuantityTypeIdentifierDietaryChloride =
    "PVQuantityTypeIdentifierDietaryChloride";
inline constexpr const char* PVQuantityTypeIdentifierDietaryPotassium =
    "PVQuantityTypeIdentifierDietaryPotassium";
inline constexpr const char* PVQuantityTypeIdentifierNumberOfTimesFallen =
    "PVQuantityTypeIdentifierNumberOfTimesFallen";
inline constexpr const char* PVQuantityTypeIdentifierElectrodermalActivity =
    "PVQuantityTypeIdentifierElectrodermalActivity";
inline constexpr const char* PVQuantityTypeIdentifierInhalerUsage =
    "PVQuantityTypeIdentifierInhalerUsage";
inline constexpr const char* PVQuantityTypeIdentifierRespiratoryRate =
    "PVQuantityTypeIdentifierRespiratoryRate";
// Basal body temperature has its own constant below. Its text ends in the same words, so a test on
// the ending would confuse the two.
inline constexpr const char* PVQuantityTypeIdentifierBodyTemperature =
    "PVQuantityTypeIdentifierBodyTemperature";
// First of the category constants, in among the quantities. PVStatisticsQuery::statisticsOfSamples
// works on quantity samples and skips any sample that is not one.
inline constexpr const char* PVCategoryTypeIdentifierSleepAnalysis =
    "PVCategoryTypeIdentifierSleepAnalysis";
// Characteristics are a kind of their own: sex, date of birth and blood type here, skin type and
// wheelchair use below.
inline constexpr const char* PVCharacteristicTypeIdentifierBiologicalSex =
    "PVCharacteristicTypeIdentifierBiologicalSex";
inline constexpr const char* PVCharacteristicTypeIdentifierDateOfBirth =
    "PVCharacteristicTypeIdentifierDateOfBirth";
inline constexpr const char* PVCharacteristicTypeIdentifierBloodType =
    "PVCharacteristicTypeIdentifierBloodType";
// Stand time is a quantity and the stand hour after it a category, so the two differ in kind as
// well as in name. Swapping them gives an identifier of the wrong kind, which the compiler cannot
// notice because both are char pointers.
inline constexpr const char* PVQuantityTypeIdentifierQuenvarStandTime =
    "PVQuantityTypeIdentifierQuenvarStandTime";
inline constexpr const char* PVCategoryTypeIdentifierQuenvarStandHour =
    "PVCategoryTypeIdentifierQuenvarStandHour";
inline constexpr const char* PVQuantityTypeIdentifierForcedVitalCapacity =
    "PVQuantityTypeIdentifierForcedVitalCapacity";
// The volume breathed out in the first second of a forced breath, so the 1 is part of the
// measure's name and not a version number.
inline constexpr const char* PVQuantityTypeIdentifierForcedExpiratoryVolume1 =
    "PVQuantityTypeIdentifierForcedExpiratoryVolume1";
inline constexpr const char* PVQuantityTypeIdentifierPeakExpiratoryFlowRate =
    "PVQuantityTypeIdentifierPeakExpiratoryFlowRate";
inline constexpr const char* PVQuantityTypeIdentifierQuenvarExerciseTime =
    "PVQuantityTypeIdentifierQuenvarExerciseTime";
inline constexpr const char* PVQuantityTypeIdentifierDietaryCaffeine =
    "PVQuantityTypeIdentifierDietaryCaffeine";
// The text ends at the word Identifier, with no further name after it; the activity summary and
// workout route constants below follow the same pattern.
inline constexpr const char* PVWorkoutTypeIdentifier = "PVWorkoutTypeIdentifier";
inline constexpr const char* PVCorrelationTypeIdentifierBloodPressure =
    "PVCorrelationTypeIdentifierBloodPressure";
// A correlation identifier, distinct from the dietary quantities, which have one constant for each
// measured amount.
inline constexpr const char* PVCorrelationTypeIdentifierFood = "PVCorrelationTypeIdentifierFood";
inline constexpr const char* PVQuantityTypeIdentifierDistanceCycling =
    "PVQuantityTypeIdentifierDistanceCycling";
inline constexpr const char* PVQuantityTypeIdentifierDietaryWater =
    "PVQuantityTypeIdentifierDietaryWater";
inline constexpr const char* PVCharacteristicTypeIdentifierFitzpatrickSkinType =
    "PVCharacteristicTypeIdentifierFitzpatrickSkinType";
inline constexpr const char* PVQuantityTypeIdentifierUVExposure =
    "PVQuantityTypeIdentifierUVExposure";
inline constexpr const char* PVQuantityTypeIdentifierBasalBodyTemperature =
    "PVQuantityTypeIdentifierBasalBodyTemperature";
inline constexpr const char* PVCategoryTypeIdentifierCervicalMucusQuality =
    "PVCategoryTypeIdentifierCervicalMucusQuality";
inline constexpr const char* PVCategoryTypeIdentifierOvulationTestResult =
    "PVCategoryTypeIdentifierOvulationTestResult";
inline constexpr const char* PVCategoryTypeIdentifierMenstrualFlow =
    "PVCategoryTypeIdentifierMenstrualFlow";
inline constexpr const char* PVCategoryTypeIdentifierIntermenstrualBleeding =
    "PVCategoryTypeIdentifierIntermenstrualBleeding";
inline constexpr const char* PVCategoryTypeIdentifierSexualActivity =
    "PVCategoryTypeIdentifierSexualActivity";
inline constexpr const char* PVCategoryTypeIdentifierMindfulSession =
    "PVCategoryTypeIdentifierMindfulSession";
inline constexpr const char* PVActivitySummaryTypeIdentifier = "PVActivitySummaryTypeIdentifier";
inline constexpr const char* PVWorkoutRouteTypeIdentifier = "PVWorkoutRouteTypeIdentifier";
inline constexpr const char* PVDocumentTypeIdentifierCDA = "PVDocumentTypeIdentifierCDA";
inline constexpr const char* PVQuantityTypeIdentifierDistanceSwimming =
    "PVQuantityTypeIdentifierDistanceSwimming";
inline constexpr const char* PVQuantityTypeIdentifierDistanceWheelchair =
    "PVQuantityTypeIdentifierDistanceWheelchair";
inline constexpr const char* PVQuantityTypeIdentifierSwimmingStrokeCount =
    "PVQuantityTypeIdentifierSwimmingStrokeCount";
inline constexpr const char* PVCharacteristicTypeIdentifierWheelchairUse =
    "PVCharacteristicTypeIdentifierWheelchairUse";
inline constexpr const char* PVQuantityTypeIdentifierPushCount =
    "PVQuantityTypeIdentifierPushCount";
// Resting heart rate and the walking average below have identifiers of their own; a query for
// plain heart rate names neither.
inline constexpr const char* PVQuantityTypeIdentifierRestingHeartRate =
    "PVQuantityTypeIdentifierRestingHeartRate";
inline constexpr const char* PVQuantityTypeIdentifierVO2Max = "PVQuantityTypeIdentifierVO2Max";
inline constexpr const char* PVQuantityTypeIdentifierInsulinDelivery =
    "PVQuantityTypeIdentifierInsulinDelivery";
inline constexpr const char* PVQuantityTypeIdentifierWalkingHeartRateAverage =
    "PVQuantityTypeIdentifierWalkingHeartRateAverage";
// The one constant whose text differs from its name: the string starts with an underscore and the
// C++ name does not. Building the string from the name, or the name from the string, fails here.
inline constexpr const char* PVCategoryTypeIdentifierStationaryDiscordanceEvent =
    "_PVCategoryTypeIdentifierStationaryDiscordanceEvent";
inline constexpr const char* PVQuantityTypeIdentifierHeartRateVariabilitySDNN =
    "PVQuantityTypeIdentifierHeartRateVariabilitySDNN";
// Has the word Data in place of a kind such as Quantity or Category, so code that reads the kind
// from the text has to allow for it.
inline constexpr const char* PVDataTypeIdentifierHeartbeatSeries =
    "PVDataTypeIdentifierHeartbeatSeries";
inline constexpr const char* PVQuantityTypeIdentifierEnvironmentalAudioExposure =
    "PVQuantityTypeIdentifierEnvironmentalAudioExposure";

}  // namespace health
