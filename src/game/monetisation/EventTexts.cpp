/*
 * Builds each event name from fixed wording and the values of the moment. ConvertToTime does the
 * arithmetic for the play times, with truncated() keeping its casts within int's range, and the
 * other functions only place the results in their texts.
 */
#include "game/monetisation/EventTexts.h"

#include <fmt/format.h>

#include <cmath>

namespace game::eventTexts {
namespace {

// Float to int truncates toward zero; outside int's range it would be undefined.
int truncated(float value) {
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // The test is negated so that NaN, for which any comparison is false, is caught here too and
    // doesn't reach the cast.
    if (!(std::fabs(value) <= kLimit)) return value < 0 ? -2147483520 : 2147483520;
    return static_cast<int>(value);
}

}  // namespace

std::string ConvertToTime(float Seconds) {
    if (!std::isfinite(Seconds)) Seconds = 0.0f;
    const int hours = truncated(Seconds / 3600.0f);
    // Each step takes the whole units off and passes on the remainder: 3725.9 gives 1 hour, rest
    // 125.9, then 2 minutes and 5 seconds, so "1:2:5". A negative time keeps its sign in each
    // part: -125.4 gives "0:-2:-5".
    const float rest = Seconds - static_cast<float>(hours) * 3600.0f;
    const int minutes = truncated(rest / 60.0f);
    const int secs = truncated(rest - static_cast<float>(minutes) * 60.0f);
    return fmt::format("{}:{}:{}", hours, minutes, secs);
}

std::string gameQuit(float playTime) {
    return "GameQuit_GameplayTime: " + ConvertToTime(playTime);
}

std::string garageOpened(float playTime) {
    return "GarageOpened_GamePlayTime:" + ConvertToTime(playTime);
}

std::string missionStarted(int missionNumber, float playTime) {
    // Mission 4 at 125.4 seconds gives "MissionStarted_MissionNumber:4_GameTime0:2:5".
    return fmt::format("MissionStarted_MissionNumber:{}_GameTime{}", missionNumber,
                       ConvertToTime(playTime));
}

std::string missionStarted(float playTime) {
    return "MissionStarted_GameTime" + ConvertToTime(playTime);
}

std::string missionResult(int levelScore, bool successful) {
    // A score of 1500 with success gives "MissionComplete_Score:1500Mission Status: Successfull";
    // the space after the colon belongs to the status word.
    return fmt::format("MissionComplete_Score:{}Mission Status:{}", levelScore,
                       successful ? " Successfull" : " Failed");
}

std::string paused(float playTime) {
    return "GamePaused_AtGameTime:" + ConvertToTime(playTime);
}

std::string backToMenuFromPause(float playTime) {
    return "BackToMenuFromPause_GameTime:" + ConvertToTime(playTime);
}

std::string backToMenuFromMissionResult(float playTime) {
    return "BackToMenuFromMission_GameTime:" + ConvertToTime(playTime);
}

std::string nextFromMissionResult(float playTime) {
    return "NextMissionFromGameOver_GameTime" + ConvertToTime(playTime);
}

}  // namespace game::eventTexts
