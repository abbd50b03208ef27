/*
 * Invents a person from a seed and writes that person's days one after another, as phone and watch
 * samples up to an end date. One random stream first sets the person's traits, then is passed by
 * reference through a writer made afresh for each day, so adding, removing or reordering a draw
 * changes the data that follows it for the same seed. A day is planned as quarter-hour activity
 * levels, and steps, energy, heart rate and stand hours are derived from that plan so they agree
 * with one another. Finished days collect in a batch with their summaries and workout samples, and
 * the batch goes to the caller's sink between days.
 */
#include "healthstore/DemoDataGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "health/PVCategorySample.h"
#include "health/PVCategoryValues.h"
#include "health/PVCorrelation.h"
#include "health/PVCorrelationType.h"
#include "health/PVDataTypeCodes.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "health/PVWorkout.h"

namespace healthstore {

using namespace health;

namespace {

// Draws from the seed with arithmetic of our own, so a seed gives the same
// numbers whichever standard library the tool was built with.
class Random {
  public:
    explicit Random(uint64_t seed) : engine_(seed) {}
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the factor 2^-53
    // scales them to 0 up to but not including 1. A top-bit-only draw gives 0.5, so uniform(52,
    // 66) then returns 59.
    double uniform(double low, double high) {
        const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
        return low + (high - low) * unit;
    }
    // Scales a unit draw by the number of choices and truncates. For integer(1, 3) a draw of 0.7
    // gives 2.1, cut to 2, and so 3. The factor just under one keeps the product below the count,
    // so high + 1 cannot come out.
    int integer(int low, int high) {  // both included
        return low + static_cast<int>(uniform(0, 1) * (high - low + 1) * 0.999999999);
    }
    // Takes one number even when the probability is 0 or 1, so changing a probability does not by
    // itself shift the stream. Behind && the draw is skipped when the left side is false.
    bool chance(double probability) { return uniform(0, 1) < probability; }
    // The floor of 1e-12 keeps log() away from zero, where it would give minus infinity. It also
    // bounds the result to about 7.4 deviations from the mean. The u draw comes before the v draw,
    // and swapping them would change the output.
    double normal(double mean, double deviation) {
        // Box-Muller; the second value is dropped so each draw takes two numbers.
        const double u = std::max(uniform(0, 1), 1e-12), v = uniform(0, 1);
        return mean + deviation * std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    }

  private:
    std::mt19937_64 engine_;
};

// Scales up, rounds halves away from zero and scales back: 1.627 with two digits becomes 162.7,
// then 163, then 1.63.
double rounded(double value, int digits) {
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

// Built once per generate() run and lent to the day writers, so the unit strings are not parsed
// again for each sample.
struct Units {
    PVUnit count = PVUnit::unitFromString("count");
    PVUnit bpm = PVUnit::unitFromString("count/min");
    PVUnit meter = PVUnit::unitFromString("m");
    PVUnit kcal = PVUnit::unitFromString("kcal");
    PVUnit kg = PVUnit::unitFromString("kg");
    PVUnit percent = PVUnit::unitFromString("%");
    PVUnit mmHg = PVUnit::unitFromString("mmHg");
    PVUnit minute = PVUnit::unitFromString("min");
    PVUnit degC = PVUnit::unitFromString("degC");
    PVUnit mgPerDL = PVUnit::unitFromString("mg/dL");
    PVUnit ms = PVUnit::unitFromString("ms");
    PVUnit dBASPL = PVUnit::unitFromString("dBASPL");
    PVUnit gram = PVUnit::unitFromString("g");
    PVUnit mg = PVUnit::unitFromString("mg");
    PVUnit mL = PVUnit::unitFromString("mL");
    PVUnit vo2 = PVUnit::unitFromString("mL/(kg*min)");
};

// Who the demo data is about; drawn once from the seed.
struct Person {
    // Members are initialised in this order, whatever the order of the initialiser list, so it is
    // also the order of the draws. Moving a field gives a different person for the same seed. The
    // day writers change weight and vo2 as the days pass; the other fields stay as drawn.
    double restingHeartRate, weight, height, bodyFat, systolic, diastolic, stride, activity, vo2;
    int weighInWeekday;  // 0 … 6 days after the first day

    explicit Person(Random& random)
        : restingHeartRate(random.uniform(52, 66)),
          weight(random.uniform(62, 92)),
          height(rounded(random.uniform(1.62, 1.92), 2)),
          bodyFat(random.uniform(15, 27)),
          systolic(random.uniform(112, 128)),
          diastolic(random.uniform(70, 82)),
          stride(random.uniform(0.70, 0.80)),
          activity(random.uniform(0.75, 1.25)),
          vo2(random.uniform(36, 48)),
          weighInWeekday(random.integer(0, 6)) {}
};

enum class Workout { None, Running, Walking, Cycling, Yoga, Swimming };

// Rates are per minute, so totals follow from the length of the workout. A rate of zero for steps
// means no step samples are written, and a negative distanceType means the workout has no distance
// at all.
struct WorkoutTraits {
    PVWorkoutActivityType activityType;
    double heartRate;      // typical beats a minute
    double kcalPerMinute;  // active energy
    double stepsPerMinute;
    double metersPerMinute;
    int64_t distanceType;  // -1 without one
};

// A 30 minute run comes to 11.5 * 30 = 345 kcal and 170 * 30 = 5100 m before the random spread.
// None falls through to a row of zeros, which the writer does not use because level 4 is set only
// when a workout is planned.
WorkoutTraits traitsOf(Workout workout) {
    switch (workout) {
        case Workout::Running:
            return {PVWorkoutActivityTypeRunning,    152, 11.5, 160, 170,
                    PVDataTypeDistanceWalkingRunning};
        case Workout::Walking:
            return {PVWorkoutActivityTypeWalking,    104, 5, 110, 85,
                    PVDataTypeDistanceWalkingRunning};
        case Workout::Cycling:
            return {PVWorkoutActivityTypeCycling, 135, 9, 0, 400, PVDataTypeDistanceCycling};
        case Workout::Yoga:
            return {PVWorkoutActivityTypeYoga, 92, 4, 0, 0, -1};
        case Workout::Swimming:
            return {PVWorkoutActivityTypeSwimming, 128, 10, 0, 40, PVDataTypeDistanceSwimming};
        case Workout::None:
            break;
    }
    return {PVWorkoutActivityTypeOther, 0, 0, 0, 0, -1};
}

// Slot s starts at s / 4 hours, so slot 70 is 17:30, and hour h covers slots 4h to 4h + 3.
constexpr int kSlots = 96;  // quarter hours of a day
constexpr double kSlotSeconds = 900;

// Writes one day's objects. Levels per quarter hour: 0 asleep, 1 idle,
// 2 walking, 3 brisk, 4 in a workout.
class DayWriter {
  public:
    // The random stream, person, units, output vector and calendar are held by reference and must
    // outlive the writer. Wake hours are counted from the start of their own day, and nextWakeHour
    // is needed here because tonight's sleep ends tomorrow morning.
    DayWriter(Random& random,
              Person& person,
              const Units& units,
              base::Date dayStart,
              int weekday,
              int dayIndex,
              double wakeHour,
              double nextWakeHour,
              base::Date end,
              std::vector<PVObjectPtr>& out,
              const base::Calendar& calendar)
        : random_(random),
          person_(person),
          units_(units),
          dayStart_(dayStart),
          weekday_(weekday),
          dayIndex_(dayIndex),
          wakeHour_(wakeHour),
          nextWakeHour_(nextWakeHour),
          end_(end),
          out_(out),
          calendar_(calendar) {}

    // Call once, before summary() and workoutWithSamples(). The plan must come first because the
    // other steps read its levels, bedtime and charging hour. The heart rate step must run before
    // the closing block, since it also adds to workoutSamples_.
    void write() {
        planDay();
        writeSleep();
        writeWorkout();
        for (int slot = 0; slot < kSlots; ++slot)
            writeSlot(slot);
        for (int hour = 0; hour < 24; ++hour)
            writeHour(hour);
        writeHeartRate();
        writeDailyReadings();
        writeMeasurements();
        writeNutrition();
        // A workout that has not ended yet leaves its samples on their own.
        if (!workoutObject_) {
            // This must stay last: without a saved workout the samples have nothing to be
            // associated with, and workoutWithSamples() returns nothing, so they would be lost
            // unless moved to the ordinary output.
            out_.insert(out_.end(), workoutSamples_.begin(), workoutSamples_.end());
            workoutSamples_.clear();
        }
    }

    // The day's workout and the samples recorded during it, to associate once it is saved.
    std::optional<std::pair<PVWorkoutPtr, PVSampleArray>> workoutWithSamples() const {
        if (!workoutObject_)
            return std::nullopt;
        // The pair shares its objects with the writer; the samples in it are not in the batch's
        // object list, so whoever receives the pair has to save them as well.
        return std::make_pair(workoutObject_, workoutSamples_);
    }

    // The day's rings, from what the watch wrote of it.
    PVActivitySummaryPtr summary() const {
        // The totals were added up while watch samples were written, so before write() they are
        // zero. Phone samples do not count towards them. The goals are fixed at 450 kcal, 30
        // minutes and 12 hours.
        auto summary = std::make_shared<PVActivitySummary>();
        summary->_setGregorianDateComponents(
            PVActivitySummaryDateComponentsFromDate(dayStart_, calendar_));
        summary->setActiveEnergyBurned(PVQuantity(units_.kcal, rounded(activeEnergy_, 1)));
        summary->setActiveEnergyBurnedGoal(PVQuantity(units_.kcal, 450));
        summary->setQuenvarExerciseTime(PVQuantity(units_.minute, exerciseMinutes_));
        summary->setQuenvarExerciseTimeGoal(PVQuantity(units_.minute, 30));
        summary->setQuenvarStandHours(PVQuantity(units_.count, standHours_));
        summary->setQuenvarStandHoursGoal(PVQuantity(units_.count, 12));
        return summary;
    }

  private:
    // Turns hours since the start of the day into a date on a whole second. Hours past 24 run into
    // the next day: a wake hour of 6.5 tomorrow is passed as 30.5, which is 109800 seconds after
    // this day's start.
    base::Date at(double hours) const {
        return dayStart_.addingTimeInterval(std::round(hours * 3600));
    }
    base::Date slotStart(int slot) const { return at(slot * 0.25); }
    bool isWeekend() const { return weekday_ == 1 || weekday_ == 7; }
    // The watch is off for one hour, with the start included and the end not. A charge from 19.4
    // leaves it off at 19.4 and worn again at 20.4.
    bool isWorn(double hour) const { return hour < chargeStart_ || hour >= chargeStart_ + 1; }

    // The common exit for objects. The unchecked cast requires that callers pass nothing but
    // samples, and the device must already be set where one is wanted, because only the source is
    // stamped here.
    void add(PVObjectPtr object, const PVSourceRevision& revision) {
        auto sample = std::static_pointer_cast<PVSample>(object);
        // A sample ending exactly at the end is kept. The values are drawn before this test, so an
        // earlier end time within the last day drops samples without changing the ones that
        // remain.
        if (sample->endDate() > end_)
            return;  // not yet happened
        object->_setSourceRevision(revision);
        if (auto correlation = std::dynamic_pointer_cast<PVCorrelation>(object)) {
            // The members of a correlation do not pass through add() themselves, so they take
            // their source and device from the correlation here.
            for (const auto& member : correlation->objects()) {
                member->_setSourceRevision(revision);
                member->_setDevice(object->device());
            }
        }
        // While a sink is set, samples go to the workout's own list instead of the batch. Whoever
        // sets it must clear it again, or later samples of the day would be counted as part of the
        // workout.
        if (workoutSink_)
            workoutSink_->push_back(std::static_pointer_cast<PVSample>(object));
        else
            out_.push_back(std::move(object));
    }

    // Only builds the sample. It has no device or source yet and is not stored, which lets
    // correlations use it for their members.
    PVQuantitySamplePtr quantity(int64_t code,
                                 const PVUnit& unit,
                                 double value,
                                 base::Date start,
                                 base::Date end,
                                 PVMetadata metadata = {}) const {
        return PVQuantitySample::quantitySampleWithType(PVQuantityType::dataTypeWithCode(code),
                                                        PVQuantity(unit, value), start, end,
                                                        std::move(metadata));
    }

    void watchQuantity(int64_t code,
                       const PVUnit& unit,
                       double value,
                       base::Date start,
                       base::Date end) {
        auto sample = quantity(code, unit, value, start, end);
        sample->_setDevice(watchDevice());
        // Tested before the totals grow, so a sample that add() would drop does not count towards
        // the rings either.
        if (end > end_)
            return;
        // Values are summed as given, so callers must pass active energy in kcal and exercise time
        // in minutes to match the units used in summary().
        if (code == PVDataTypeActiveEnergyBurned)
            activeEnergy_ += value;
        else if (code == PVDataTypeQuenvarExerciseTime)
            exerciseMinutes_ += value;
        add(sample, DemoDataGenerator::watchSourceRevision());
    }

    void phoneQuantity(int64_t code,
                       const PVUnit& unit,
                       double value,
                       base::Date start,
                       base::Date end,
                       PVMetadata metadata = {}) {
        auto sample = quantity(code, unit, value, start, end, std::move(metadata));
        sample->_setDevice(phoneDevice());
        add(sample, DemoDataGenerator::phoneSourceRevision());
    }

    void category(int64_t code, int64_t value, base::Date start, base::Date end, bool watch) {
        auto sample = PVCategorySample::categorySampleWithType(
            PVCategoryType::dataTypeWithCode(code), value, start, end);
        sample->_setDevice(watch ? watchDevice() : phoneDevice());
        // Applies the same end test as add(), so the stand ring matches the stand hours that are
        // really stored. Idle hours are written but not counted.
        if (code == PVDataTypeQuenvarStandHour && value == PVCategoryValueQuenvarStandHourStood &&
            end <= end_)
            ++standHours_;
        add(sample, watch ? DemoDataGenerator::watchSourceRevision()
                          : DemoDataGenerator::phoneSourceRevision());
    }

    static PVDevice watchDevice() {
        return PVDevice("Watch", "Quenvar", "Watch", "Watch-Q3", std::nullopt, "5.0", std::nullopt,
                        std::nullopt);
    }
    static PVDevice phoneDevice() {
        return PVDevice("Phone", "Quenvar", "Phone", "Phone-Q10", std::nullopt, "12.0",
                        std::nullopt, std::nullopt);
    }

    static PVMetadata userEntered() {
        return base::Value::dictionary({{PVMetadataKeyWasUserEntered, true}});
    }

    // Fills levels_ and fixes bedtime, the charging hour and the workout. It stores no samples.
    void planDay() {
        // Nights before a weekend day (weekdays 6 and 7) start 0.6 hours later. The result can
        // pass 24; the slot loop still stops at the end of the day.
        bedHour_ = 22.75 + random_.normal(0, 0.35) + (weekday_ == 6 || weekday_ == 7 ? 0.6 : 0);
        chargeStart_ = random_.uniform(19, 21);
        // Waking rounds up and bedtime rounds down, so a quarter hour that is only partly awake
        // counts as asleep. Waking at 6.6 gives slot 27 (6:45) and bed at 22.9 gives slot 91, so
        // slots 27 to 90 are awake.
        const int wakeSlot = static_cast<int>(std::ceil(wakeHour_ * 4));
        const int bedSlot = static_cast<int>(bedHour_ * 4);
        for (int slot = 0; slot < kSlots; ++slot) {
            const double hour = slot * 0.25;
            int level = 0;
            if (slot >= wakeSlot && slot < bedSlot) {
                // The chance of walking in this quarter hour. Later rules override earlier ones:
                // noon on a weekday uses 0.35, but noon at a weekend ends up with 0.2 times the
                // person's activity.
                double walking = 0.1 * person_.activity;
                const bool commute =
                    !isWeekend() && ((hour >= 8 && hour < 8.75) || (hour >= 17.25 && hour < 18));
                if (commute)
                    walking = 0.6;
                if (hour >= 12 && hour < 13)
                    walking = 0.35;
                if (isWeekend() && hour >= 10 && hour < 17)
                    walking = 0.2 * person_.activity;
                level = 1;
                // One walking slot in four is brisk. Brisk slots are the only ones outside
                // workouts that earn exercise minutes.
                if (random_.chance(walking))
                    level = random_.chance(0.25) ? 3 : 2;
            }
            levels_[slot] = level;
        }

        // At most one workout a day.
        const double pick = random_.uniform(0, 1);
        // One draw decides the whole chain. On a weekday with activity 1, below 0.4 is a run,
        // above 0.93 a swim, above 0.8 a walk and the rest no workout. Activity is at most 1.25,
        // so the run range ends at 0.5 and does not reach the others.
        if (!isWeekend() && pick < 0.4 * person_.activity)
            workout_ = Workout::Running;
        else if (weekday_ == 7 && pick < 0.5)
            workout_ = Workout::Cycling;
        else if (weekday_ == 1 && pick < 0.4)
            workout_ = Workout::Yoga;
        else if (pick > 0.93)
            workout_ = Workout::Swimming;
        else if (pick > 0.8)
            workout_ = Workout::Walking;
        if (workout_ == Workout::None)
            return;
        // Lengths are in quarter hours: rides last 60 to 90 minutes and other workouts 30 to 60,
        // unless bedtime cuts them short.
        const int slots =
            workout_ == Workout::Cycling ? random_.integer(4, 6) : random_.integer(2, 4);
        const bool morning = workout_ == Workout::Running && random_.chance(0.3);
        // A morning run starts one slot after waking. Other workouts start in slots 70 to 74, from
        // 17:30 to 18:30.
        workoutFirstSlot_ = morning ? wakeSlot + 1 : random_.integer(17 * 4 + 2, 18 * 4 + 2);
        workoutSlots_ = std::min(slots, bedSlot - workoutFirstSlot_);
        // A workout with no room before bedtime is cancelled here, before any slot gets level 4,
        // so the later steps never meet level 4 without a workout.
        if (workoutSlots_ <= 0) {
            workout_ = Workout::None;
            return;
        }
        for (int slot = workoutFirstSlot_; slot < workoutFirstSlot_ + workoutSlots_; ++slot)
            levels_[slot] = 4;
        // The watch is off its charger for the workout.
        const double workoutStart = workoutFirstSlot_ * 0.25,
                     workoutEnd = (workoutFirstSlot_ + workoutSlots_) * 0.25;
        // Two spans overlap when each starts before the other ends. With a workout from 18.5 to
        // 19.5 and charging from 19.2, the charge moves to 20.0, half an hour after the workout.
        if (chargeStart_ < workoutEnd && chargeStart_ + 1 > workoutStart)
            chargeStart_ = workoutEnd + 0.5;
    }

    bool inWorkout(int slot) const { return levels_[slot] == 4; }

    // Writes the night that begins this evening. The early hours of the first day therefore have
    // no sleep samples, and on the last day the parts that end after the end date are dropped in
    // add().
    void writeSleep() {
        // Tonight: in bed (the phone's sleep schedule), asleep with short
        // wakings (the watch).
        const double inBed = bedHour_, out = 24 + nextWakeHour_;
        category(PVDataTypeSleepAnalysis, PVCategoryValueSleepAnalysisInBed, at(inBed),
                 at(out + 0.05), false);
        double asleep = inBed + random_.uniform(0.15, 0.45);
        const int wakings = random_.integer(1, 3);
        std::vector<double> gaps;
        // The moments of waking are drawn in any order and then sorted, because the loop below
        // builds the night from front to back.
        for (int i = 0; i < wakings; ++i)
            gaps.push_back(random_.uniform(asleep + 0.75, out - 0.5));
        std::sort(gaps.begin(), gaps.end());
        for (double gap : gaps) {
            // Skips a waking that falls inside the last one or within six minutes of it. With
            // wakings at 26.0 and 26.05 and the first lasting 0.2, sleep resumes at 26.2 and the
            // second is dropped, which keeps the sleep segments from overlapping or running
            // backwards.
            if (gap <= asleep + 0.1)
                continue;
            const double awake = random_.uniform(0.05, 0.25);
            category(PVDataTypeSleepAnalysis, PVCategoryValueSleepAnalysisAsleep, at(asleep),
                     at(gap), true);
            category(PVDataTypeSleepAnalysis, PVCategoryValueSleepAnalysisAwake, at(gap),
                     at(gap + awake), true);
            asleep = gap + awake;
        }
        if (asleep < out)
            category(PVDataTypeSleepAnalysis, PVCategoryValueSleepAnalysisAsleep, at(asleep),
                     at(out), true);
        // Breaths share the count per minute unit with heart rate. Readings start an hour after
        // going to bed, so they fall within the night and carry a single moment as start and end.
        for (double hour = inBed + 1; hour < out - 0.5; hour += random_.uniform(1.2, 1.8)) {
            watchQuantity(PVDataTypeRespiratoryRate, units_.bpm, rounded(random_.normal(14, 1), 1),
                          at(hour), at(hour));
        }
    }

    // Draws the totals first and then divides them, so the samples add up to the workout's energy
    // and distance apart from rounding. A run of two slots with 345 kcal gives two samples of
    // 172.5.
    void writeWorkout() {
        if (workout_ == Workout::None)
            return;
        const auto traits = traitsOf(workout_);
        const base::Date start = slotStart(workoutFirstSlot_);
        const base::Date end = slotStart(workoutFirstSlot_ + workoutSlots_);
        const double minutes = workoutSlots_ * 15;
        const double energy =
            rounded(traits.kcalPerMinute * minutes * random_.uniform(0.9, 1.1), 1);
        std::optional<PVQuantity> distance;
        if (traits.distanceType >= 0)
            distance = PVQuantity(
                units_.meter,
                rounded(traits.metersPerMinute * minutes * random_.uniform(0.9, 1.1), 0));
        auto workout = PVWorkout::workoutWithActivityType(
            traits.activityType, start, end, 0, PVQuantity(units_.kcal, energy), distance);
        workout->_setDevice(watchDevice());
        // Must come before the sink is set, or the workout would be filed among its own samples.
        add(workout, DemoDataGenerator::watchSourceRevision());
        // Remembered only when it ended in time, under the same test as add(). When it did not,
        // the quarter hours already past are still written below.
        if (workout->endDate() <= end_)
            workoutObject_ = workout;
        // The samples of the workout follow its totals, spread over its quarter hours.
        workoutSink_ = &workoutSamples_;
        // These samples stand in for the ordinary ones, because writeSlot() skips workout slots;
        // otherwise steps and energy would be counted twice.
        for (int i = 0; i < workoutSlots_; ++i) {
            const base::Date from = slotStart(workoutFirstSlot_ + i),
                             to = slotStart(workoutFirstSlot_ + i + 1);
            watchQuantity(PVDataTypeActiveEnergyBurned, units_.kcal,
                          rounded(energy / workoutSlots_, 2), from, to);
            watchQuantity(PVDataTypeQuenvarExerciseTime, units_.minute, 15, from, to);
            if (distance)
                watchQuantity(traits.distanceType, units_.meter,
                              rounded(distance->_value() / workoutSlots_, 2), from, to);
            if (traits.stepsPerMinute > 0)
                watchQuantity(PVDataTypeStepCount, units_.count,
                              std::round(traits.stepsPerMinute * 15 * random_.uniform(0.95, 1.05)),
                              from, to);
            if (workout_ == Workout::Swimming)
                watchQuantity(PVDataTypeSwimmingStrokeCount, units_.count,
                              std::round(random_.uniform(280, 360)), from, to);
        }
        workoutSink_ = nullptr;
        // The sink is already cleared, so this reading goes to the ordinary output and not to the
        // workout. The change in vo2 stays with the person and carries over to later days.
        if (workout_ == Workout::Running && random_.chance(0.6)) {
            person_.vo2 += random_.normal(0.05, 0.3);
            watchQuantity(PVDataTypeVO2Max, units_.vo2, rounded(person_.vo2, 1), end, end);
        }
    }

    // Covers an awake quarter hour outside the workout. Both devices start from one true step
    // count, and each then reports its own version of it.
    void writeSlot(int slot) {
        const int level = levels_[slot];
        if (level == 0 || inWorkout(slot))
            return;
        const double hour = slot * 0.25;
        const base::Date start = slotStart(slot);
        double steps = 0;
        if (level == 1 && random_.chance(0.45))
            steps = random_.uniform(10, 160);
        else if (level == 2)
            steps = random_.uniform(400, 1200) * person_.activity;
        else if (level == 3)
            steps = random_.uniform(1200, 1900);
        steps = std::round(steps);

        // Each device counts the same walk a little differently, over its own span.
        auto span = [&] {
            const double lead = std::round(random_.uniform(0, 120));
            const double trail = std::round(random_.uniform(0, 120));
            return std::make_pair(start.addingTimeInterval(lead),
                                  start.addingTimeInterval(kSlotSeconds - trail));
        };
        // The phone is left behind more often when idle. Steps taken without it appear only in the
        // watch's data, and steps during charging only in the phone's.
        const bool carried = random_.chance(level >= 2 ? 0.85 : 0.6);
        const bool worn = isWorn(hour);
        const int flights = level >= 2 && random_.chance(0.12) ? random_.integer(1, 3) : 0;
        if (steps > 0 && carried) {
            auto [from, to] = span();
            // For 1000 true steps the phone reports 900 to 1050. The distance follows the reported
            // count, so 900 steps at a stride of 0.75 give 675 m. As the watch reports the same
            // walk too, adding both sources counts it twice.
            const double counted = std::round(steps * random_.uniform(0.9, 1.05));
            phoneQuantity(PVDataTypeStepCount, units_.count, counted, from, to);
            phoneQuantity(PVDataTypeDistanceWalkingRunning, units_.meter,
                          rounded(counted * person_.stride, 2), from, to);
            if (flights > 0)
                phoneQuantity(PVDataTypeFlightsClimbed, units_.count, flights, from, to);
        }
        if (!worn)
            return;
        if (steps > 0) {
            auto [from, to] = span();
            const double counted = std::round(steps * random_.uniform(0.95, 1.05));
            watchQuantity(PVDataTypeStepCount, units_.count, counted, from, to);
            watchQuantity(PVDataTypeDistanceWalkingRunning, units_.meter,
                          rounded(counted * person_.stride * random_.uniform(0.97, 1.03), 2), from,
                          to);
            if (flights > 0 && random_.chance(0.6))
                watchQuantity(PVDataTypeFlightsClimbed, units_.count, flights, from, to);
        }
        // Sleeping and workout slots have returned by now, so the last case is level 3. Active
        // energy is written for a worn slot even when it had no steps.
        const double energy = level == 1   ? random_.uniform(3, 7)
                              : level == 2 ? random_.uniform(15, 30)
                                           : random_.uniform(30, 50);
        const base::Date end = slotStart(slot + 1);
        watchQuantity(PVDataTypeActiveEnergyBurned, units_.kcal, rounded(energy, 2), start, end);
        if (level == 3)
            watchQuantity(PVDataTypeQuenvarExerciseTime, units_.minute, random_.integer(5, 15),
                          start, end);
    }

    // Writes the watch's hourly values from the finished plan, and may read all four levels of the
    // hour including workout slots.
    void writeHour(int hour) {
        const base::Date start = at(hour), end = at(hour + 1);
        // An hour touched by charging is left out, tested near both of its ends. Charging from
        // 19.4 to 20.4 removes hour 19 by its end and hour 20 by its start.
        if (!isWorn(hour) || !isWorn(hour + 0.99))
            return;
        // Resting energy is written for sleeping hours as well, so it comes before the awake test.
        // It scales with weight: 70 kcal at 75 kg becomes 84 at 90 kg. It does not count towards
        // the active energy ring.
        watchQuantity(PVDataTypeBasalEnergyBurned, units_.kcal,
                      rounded(random_.uniform(66, 72) * person_.weight / 75, 2), start, end);
        // The first and last slots are enough because the waking slots form one unbroken run.
        // Waking at slot 27 makes hour 6 count as awake through its last slot.
        const bool awake = levels_[hour * 4] != 0 || levels_[hour * 4 + 3] != 0;
        if (!awake)
            return;
        bool moved = false;
        for (int slot = hour * 4; slot < hour * 4 + 4; ++slot)
            moved = moved || levels_[slot] >= 2;
        // Movement makes standing likelier but not certain, so a day seldom has a perfect row of
        // stand hours.
        const bool stood = random_.chance(moved ? 0.85 : 0.45);
        category(PVDataTypeQuenvarStandHour,
                 stood ? PVCategoryValueQuenvarStandHourStood : PVCategoryValueQuenvarStandHourIdle,
                 start, end, true);
        if (stood)
            watchQuantity(PVDataTypeQuenvarStandTime, units_.minute, random_.integer(2, 12), start,
                          end);
        watchQuantity(PVDataTypeEnvironmentalAudioExposure, units_.dBASPL,
                      rounded(random_.uniform(55, moved ? 80 : 68), 1), start, end);
    }

    // Walks through the day in uneven steps of four to six minutes, or one minute during a
    // workout. Time also moves on while the watch is charging, which leaves a gap in the readings.
    void writeHeartRate() {
        const double rest = person_.restingHeartRate;
        double hour = random_.uniform(0, 0.08);
        while (hour < 24) {
            const int slot = std::min(kSlots - 1, static_cast<int>(hour * 4));
            const int level = levels_[slot];
            double step = 5.0 / 60 + random_.uniform(-1, 1) / 60;
            if (isWorn(hour)) {
                double bpm;
                if (level == 4) {
                    // The workout's own rate replaces the person's resting rate. For a resting
                    // rate of 60 the other means are 57 asleep, 76 idle, 95 walking and 110 brisk.
                    bpm = random_.normal(traitsOf(workout_).heartRate, 6);
                    step = 1.0 / 60;
                } else if (level == 0) {
                    bpm = random_.normal(rest - 3, 2);
                } else if (level == 1) {
                    bpm = random_.normal(rest + 16, 5);
                } else {
                    bpm = random_.normal(rest + (level == 2 ? 35 : 50), 7);
                }
                const base::Date when = at(hour);
                // The sink is switched for this one reading, so heart rates during the workout
                // travel with it while those before and after go to the ordinary output.
                if (level == 4)
                    workoutSink_ = &workoutSamples_;
                watchQuantity(PVDataTypeHeartRate, units_.bpm, std::round(std::max(40.0, bpm)),
                              when, when);
                workoutSink_ = nullptr;
            }
            hour += step;
        }
    }

    void writeDailyReadings() {
        const double wake = wakeHour_;
        watchQuantity(PVDataTypeRestingHeartRate, units_.bpm,
                      std::round(random_.normal(person_.restingHeartRate, 1.5)), at(wake + 1.5),
                      at(wake + 1.5));
        watchQuantity(PVDataTypeWalkingHeartRateAverage, units_.bpm,
                      std::round(random_.normal(person_.restingHeartRate + 40, 4)), at(20.5),
                      at(20.5));
        // Two to four attempts, not readings: a moment when the watch is off is dropped and not
        // drawn again.
        const int hrv = random_.integer(2, 4);
        for (int i = 0; i < hrv; ++i) {
            const double hour = random_.uniform(0.5, 23.5);
            if (isWorn(hour))
                watchQuantity(PVDataTypeHeartRateVariabilitySDNN, units_.ms,
                              rounded(std::clamp(random_.normal(55, 12), 20.0, 110.0), 1), at(hour),
                              at(hour));
        }
        for (int i = 0; i < 4; ++i) {
            // The upper limit stays at least an hour after waking, so the range cannot turn round
            // if bedtime is early. The evening session below guards its range in the same way.
            const double hour = random_.uniform(wake, std::max(wake + 1, bedHour_));
            if (isWorn(hour))
                watchQuantity(PVDataTypeOxygenSaturation, units_.percent,
                              std::round(std::clamp(random_.normal(97.5, 1), 93.0, 100.0)),
                              at(hour), at(hour));
        }
        if (random_.chance(0.35)) {
            const double hour = random_.uniform(20.5, std::max(21.0, bedHour_ - 0.3));
            const double minutes = random_.integer(5, 15);
            category(PVDataTypeMindfulSession, PVCategoryValueNotApplicable, at(hour),
                     at(hour + minutes / 60), true);
        }
    }

    void writeMeasurements() {
        const double wake = wakeHour_;
        // The weight drifts on every day, weighed or not, so weekly readings follow a slow trend:
        // about 0.5 kg lost in 100 days on average, besides the random part.
        person_.weight += random_.normal(-0.005, 0.06);
        if (dayIndex_ == 0)
            phoneQuantity(PVDataTypeHeight, units_.meter, person_.height, at(wake + 0.2),
                          at(wake + 0.2), userEntered());
        // Counts from the first day and not from the calendar's weekday: a value of 3 means days
        // 3, 10, 17 and so on.
        if (dayIndex_ % 7 == person_.weighInWeekday) {
            const base::Date when = at(wake + 0.25);
            // The rounded weight and fat are reused for the values derived from them, so the four
            // readings agree. At 75.0 kg, 1.75 m and 20.0 % fat, the body mass index is 24.5 and
            // the lean mass 60.0 kg.
            const double kg = rounded(person_.weight + random_.normal(0, 0.2), 1);
            const double fat = rounded(person_.bodyFat + random_.normal(0, 0.4), 1);
            phoneQuantity(PVDataTypeBodyMass, units_.kg, kg, when, when, userEntered());
            phoneQuantity(PVDataTypeBodyMassIndex, units_.count,
                          rounded(kg / (person_.height * person_.height), 1), when, when,
                          userEntered());
            phoneQuantity(PVDataTypeBodyFatPercentage, units_.percent, fat, when, when,
                          userEntered());
            phoneQuantity(PVDataTypeLeanBodyMass, units_.kg, rounded(kg * (1 - fat / 100), 1), when,
                          when, userEntered());
        }
        if (random_.chance(0.35)) {
            const base::Date when = at(wake + 0.5);
            // The two values are stored only inside the correlation, not as separate samples of
            // the batch.
            auto systolic = quantity(PVDataTypeBloodPressureSystolic, units_.mmHg,
                                     std::round(random_.normal(person_.systolic, 5)), when, when);
            auto diastolic = quantity(PVDataTypeBloodPressureDiastolic, units_.mmHg,
                                      std::round(random_.normal(person_.diastolic, 4)), when, when);
            auto reading = PVCorrelation::correlationWithType(
                PVCorrelationType::dataTypeWithCode(PVDataTypeBloodPressureCorrelation), when, when,
                {systolic, diastolic}, userEntered());
            add(reading, DemoDataGenerator::phoneSourceRevision());
        }
        if (random_.chance(0.08)) {
            const base::Date when = at(wake + 0.3);
            phoneQuantity(PVDataTypeBodyTemperature, units_.degC,
                          rounded(random_.normal(36.7, 0.25), 1), when, when, userEntered());
        }
        if (random_.chance(0.12)) {
            // One choice sets the hour, the mean value and the meal time in the metadata, so the
            // three cannot contradict one another.
            const bool afterMeal = random_.chance(0.5);
            const base::Date when = at(afterMeal ? 13.5 : wake + 0.2);
            auto metadata =
                base::Value::dictionary({{PVMetadataKeyWasUserEntered, true},
                                         {PVMetadataKeyBloodGlucoseMealTime,
                                          afterMeal ? PVBloodGlucoseMealTimePostprandial
                                                    : PVBloodGlucoseMealTimePreprandial}});
            phoneQuantity(PVDataTypeBloodGlucose, units_.mgPerDL,
                          std::round(random_.normal(afterMeal ? 118 : 92, 8)), when, when,
                          metadata);
        }
    }

    void writeNutrition() {
        if (!random_.chance(0.6))
            return;  // a day the user did not log food
        // Braced lists are evaluated from left to right, so the lunch draw comes before the dinner
        // draw. Breakfast follows the wake hour.
        const std::array<double, 3> meals = {wakeHour_ + 0.6, 12.5 + random_.uniform(0, 0.5),
                                             19 + random_.uniform(0, 0.75)};
        for (size_t i = 0; i < meals.size(); ++i) {
            const base::Date when = at(meals[i]);
            const double kcal = std::round(random_.uniform(i == 0 ? 300 : 550, i == 0 ? 550 : 950));
            auto nutrient = [&](int64_t code, const PVUnit& unit, double value) -> PVSamplePtr {
                return quantity(code, unit, value, when, when);
            };
            // Half the energy is carbohydrate and a fifth protein, at 4 kcal a gram, and the rest
            // fat at 9. A meal of 600 kcal gives 75 g, 30 g and 20 g, which add up to 600 again.
            // Sugar is part of the carbohydrate, and fibre and sodium are drawn on their own.
            PVSampleArray members = {
                nutrient(PVDataTypeDietaryEnergyConsumed, units_.kcal, kcal),
                nutrient(PVDataTypeDietaryCarbohydrates, units_.gram, rounded(kcal * 0.5 / 4, 1)),
                nutrient(PVDataTypeDietaryProtein, units_.gram, rounded(kcal * 0.2 / 4, 1)),
                nutrient(PVDataTypeDietaryFatTotal, units_.gram, rounded(kcal * 0.3 / 9, 1)),
                nutrient(PVDataTypeDietarySugar, units_.gram, rounded(kcal * 0.1 / 4, 1)),
                nutrient(PVDataTypeDietaryFiber, units_.gram, rounded(random_.uniform(3, 12), 1)),
                nutrient(PVDataTypeDietarySodium, units_.mg,
                         std::round(random_.uniform(400, 1200))),
            };
            auto food = PVCorrelation::correlationWithType(
                PVCorrelationType::dataTypeWithCode(PVDataTypeFoodCorrelation), when, when, members,
                userEntered());
            add(food, DemoDataGenerator::phoneSourceRevision());
        }
        const int glasses = random_.integer(4, 8);
        for (int i = 0; i < glasses; ++i) {
            // Glasses are spread over the waking day in no order, so samples are not sorted by
            // time within a batch. Four to eight glasses make one to two litres.
            const double hour = random_.uniform(wakeHour_, std::max(wakeHour_ + 1, bedHour_ - 0.5));
            phoneQuantity(PVDataTypeDietaryWater, units_.mL, 250, at(hour), at(hour),
                          userEntered());
        }
        const int coffees = random_.integer(1, 3);
        for (int i = 0; i < coffees; ++i) {
            // The first cup comes half an hour after waking, though its spacing is still drawn.
            // The second follows that by 2 to 3 hours and the third by 4 to 6, so the cups stay in
            // order.
            const double hour = wakeHour_ + 0.5 + i * random_.uniform(2, 3);
            phoneQuantity(PVDataTypeDietaryCaffeine, units_.mg, 95, at(hour), at(hour),
                          userEntered());
        }
    }

    Random& random_;
    // Shared by the writers of a run, which is how changes in weight and vo2 reach the next day.
    Person& person_;
    const Units& units_;
    base::Date dayStart_;
    int weekday_;
    int dayIndex_;
    double wakeHour_, nextWakeHour_, bedHour_ = 23, chargeStart_ = 20;
    base::Date end_;
    std::vector<PVObjectPtr>& out_;
    const base::Calendar& calendar_;
    // Running totals for the rings, in kcal, minutes and hours; they start at zero because a
    // writer serves one day.
    double activeEnergy_ = 0, exerciseMinutes_ = 0, standHours_ = 0;
    // One level per slot, set in planDay() and only read afterwards.
    std::array<int, kSlots> levels_{};
    Workout workout_ = Workout::None;
    PVWorkoutPtr workoutObject_;            // saved today (ended before the end)
    PVSampleArray workoutSamples_;          // recorded during it
    PVSampleArray* workoutSink_ = nullptr;  // where add() puts samples, when not in out_
    int workoutFirstSlot_ = 0, workoutSlots_ = 0;
};

// Weekend mornings start an hour later. Takes two numbers from the stream, as normal() does.
double wakeHourFor(Random& random, int weekday) {
    return 6.5 + random.normal(0, 0.3) + (weekday == 1 || weekday == 7 ? 1.0 : 0);
}

}  // namespace

DemoDataGenerator::DemoDataGenerator(uint64_t seed,
                                     int days,
                                     base::Date end,
                                     base::Calendar calendar)
    : seed_(seed), days_(days), end_(end), calendar_(std::move(calendar)) {}

PVSourceRevision DemoDataGenerator::phoneSourceRevision() {
    return PVSourceRevision(
        PVSource("Phone", "com.quenvar.health.phone", PVSource::Kind::LocalDevice), "12.0",
        "Phone-Q10", "12.0");
}

PVSourceRevision DemoDataGenerator::watchSourceRevision() {
    return PVSourceRevision(
        PVSource("Watch", "com.quenvar.health.watch", PVSource::Kind::PairedWatch), "5.0",
        "Watch-Q3", "5.0");
}

// Starts a new stream from the seed, so a repeated call gives the same data again. Returns false
// when the sink refuses a batch, and no later day is generated then. With zero or fewer days the
// sink is not called and the result is true.
bool DemoDataGenerator::generate(size_t batchSize, const BatchSink& sink) {
    Random random(seed_);
    Person person(random);
    const Units units;
    // The end is exclusive: an end at midnight closes the day before it.
    const base::Date lastStart = calendar_.startOfDayForDate(end_.addingTimeInterval(-0.001));
    // The last day counts as one of the days, so seven days begin six days before it.
    base::Date dayStart = calendar_.startOfDayForDate(
        calendar_.dateByAddingUnit(base::CalendarUnit::Day, -(days_ - 1), lastStart)
            .value_or(lastStart));
    // Samples that end after this have not happened yet.
    const base::Date end = end_;

    Batch batch;
    int weekday = static_cast<int>(calendar_.component(base::CalendarUnit::Weekday, dayStart));
    double wakeHour = wakeHourFor(random, weekday);
    for (int day = 0; day < days_; ++day) {
        const auto nextDay = calendar_.dateByAddingUnit(base::CalendarUnit::Day, 1, dayStart);
        // If the calendar cannot give a next day the run stops early, and the days gathered so far
        // are still delivered below.
        if (!nextDay)
            break;
        const int nextWeekday = weekday % 7 + 1;
        // Drawn a day ahead and handed on at the end of the loop, so the hour at which tonight's
        // sleep ends is the hour at which tomorrow begins.
        const double nextWakeHour = wakeHourFor(random, nextWeekday);
        DayWriter writer(random, person, units, dayStart, weekday, day, wakeHour, nextWakeHour, end,
                         batch.objects, calendar_);
        writer.write();
        // Taken after write(), when the day's totals are complete.
        batch.summaries.push_back(writer.summary());
        if (auto workout = writer.workoutWithSamples())
            batch.workoutSamples.push_back(std::move(*workout));
        // Tested after a whole day, so a batch can exceed batchSize, but a workout, its samples
        // and its summary stay together. Workout samples do not count towards the size, and a
        // batchSize of zero delivers after each day.
        if (batch.objects.size() >= batchSize) {
            if (!sink(std::move(batch)))
                return false;
            // A moved-from batch has no dependable contents, so a new one is assigned before the
            // next day is written into it.
            batch = Batch();
        }
        dayStart = calendar_.startOfDayForDate(*nextDay);
        // Weekdays run from 1 to 7 and wrap round: 7 % 7 + 1 is 1.
        weekday = nextWeekday;
        wakeHour = nextWakeHour;
    }
    // Delivers what is left. A batch with summaries but no objects still goes out, for example
    // when nothing of the only day has ended yet.
    if (!batch.objects.empty() || !batch.summaries.empty())
        return sink(std::move(batch));
    return true;
}

}  // namespace healthstore
