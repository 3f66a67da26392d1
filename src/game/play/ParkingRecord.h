// How well the last completed level was parked, and the best of that level and
// vehicle so far.
//
// The level writes "ParkOffset" (cm from the bay's centre) and "ParkAngle"
// (degrees to the bay's axis, 0 to 90) when it completes; settle() reads them
// and keeps each figure's best under keys::bestOffset / keys::bestAngle (lower is
// better). A figure of 0 in the store means "none": a level that has not
// measured, a level and vehicle without a best yet. Stored figures outside their
// range are clamped into it with an error line.
#pragma once

namespace platform::store {
class PreferenceStore;
}

namespace game {

struct ParkingFigures {
    bool measured = false;  // the level wrote figures
    float offset = 0.0f;    // cm
    float angle = 0.0f;     // degrees
    float bestOffset = 0.0f;
    float bestAngle = 0.0f;
    bool newBestOffset = false;
    bool newBestAngle = false;
};

class ParkingRecord {
public:
    static constexpr float kMaxOffset = 1000.0f;  // cm: well beyond any bay
    static constexpr float kMaxAngle = 90.0f;

    // Reads the figures of the run and updates the best ones of level (1..30) and
    // vehicle (0..8); outside those the bests are neither read nor written.
    static ParkingFigures settle(platform::store::PreferenceStore& store, int level, int vehicle);
};

}  // namespace game
