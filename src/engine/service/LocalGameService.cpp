// The local game service: sign-in over the data folder, and the achievements file read and written whole.
#include "engine/service/LocalGameService.h"

#include <cmath>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace trio {

namespace {

using Json = nlohmann::json;

// Keeps the player's achievement progress in a map and mirrors it to one JSON file in the data
// folder. Signing in loads the file; until then reports are refused and lists come back empty. A
// report that raises a value changes the map first and then rewrites the whole file, and the map
// is put back when the write fails. Callbacks run before the method that took them returns, and an
// empty one is skipped.
constexpr const char* kProgressKey = "progress";

// Why the file's text is not an achievements file; empty when it is one.
std::string Problem(const Json& json) {
    // Load parses without exceptions, so bad syntax arrives as a discarded value and is caught
    // before the tests of its shape.
    if (json.is_discarded()) return "not valid JSON";
    if (!json.is_object()) return "not a JSON object";
    for (const auto& [key, value] : json.items())
        if (key != kProgressKey) return "unknown key \"" + key + "\"";
    auto progress = json.find(kProgressKey);
    if (progress == json.end()) return std::string("no \"") + kProgressKey + "\"";
    if (!progress->is_object()) return std::string("\"") + kProgressKey + "\" is not an object";
    for (const auto& [id, value] : progress->items()) {
        if (!value.is_number()) return "the progress of \"" + id + "\" is not a number";
        const double amount = value.get<double>();
        if (!(amount >= 0 && amount <= GameService::kComplete))
            return "the progress of \"" + id + "\" is not between 0 and 100";
    }
    return {};
}

}  // namespace

LocalGameService::LocalGameService(GameServiceSetup setup) : setup_(std::move(setup)) {}

void LocalGameService::SignInSilently(SignInDone done) {
    SignIn(done);
}

void LocalGameService::SignInInteractively(SignInDone done) {
    SignIn(done);
}

void LocalGameService::SignIn(const SignInDone& done) {
    // Only the first successful sign-in reads the file; a later one keeps the map as it stands. A
    // damaged file still ends in a sign-in, with an empty map.
    if (!signedIn_ && !setup_.folder.root().empty()) {
        Load();
        signedIn_ = true;
    }
    if (done) done(signedIn_ ? SignInStatus::Success : SignInStatus::Failed);
}

void LocalGameService::Load() {
    progress_.clear();
    const DataFolder& folder = setup_.folder;
    FileRead file = folder.Read(kFileName);
    if (file.state == FileRead::State::Missing) return;
    std::string why = file.error;
    // A failed read skips this block with its own error in why, and so is set aside like a file
    // whose contents are refused.
    if (file.state == FileRead::State::Read) {
        const Json json = Json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
        why = Problem(json);
        if (why.empty()) {
            // Problem has shown that the key exists, which indexing a const JSON value requires,
            // and that each amount is a number.
            for (const auto& [id, value] : json[kProgressKey].items()) progress_[id] = value.get<double>();
            return;
        }
    }
    std::string line =
        "Achievements file " + folder.PathOf(kFileName).string() + " is damaged (" + why + "): ";
    // Moving the file off its name keeps the next Save from replacing it.
    if (FileStatus moved = folder.Rename(kFileName, kDamagedName); moved)
        line += "kept aside as " + folder.PathOf(kDamagedName).string() + "; achievements start locked";
    else
        line += "could not keep it aside (" + moved.error + "); achievements start locked";
    Log::Line(line);
}

bool LocalGameService::Save() {
    Json progress = Json::object();
    for (const auto& [id, amount] : progress_) progress[id] = amount;
    // Identifiers that are not UTF-8 are written with replacement characters rather than refused.
    const std::string text =
        Json{{kProgressKey, progress}}.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    FileStatus written = setup_.folder.Write(
        kFileName, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written) Log::Line("Achievements not saved: " + written.error);
    return written.ok;
}

std::vector<ServiceAchievement> LocalGameService::Records() const {
    std::vector<ServiceAchievement> records;
    for (const auto& [id, amount] : progress_) records.push_back({id, amount >= kComplete});
    return records;
}

void LocalGameService::LoadAchievements(AchievementsLoaded done) {
    if (!done) return;
    done(signedIn_ ? Records() : std::vector<ServiceAchievement>());
}

void LocalGameService::ReportProgress(std::string_view id, double progress, ReportDone done) {
    bool taken = false;
    // The range test below is negated so that NaN is refused too. In the map it would be written
    // as null, and the next Load would set the whole file aside.
    if (!signedIn_) {
        Log::Line("Achievement \"" + std::string(id) + "\" not reported: not signed in to the game service");
    } else if (!(progress >= 0 && progress <= kComplete)) {
        Log::Line("Achievement \"" + std::string(id) + "\" not reported: progress " +
                  std::to_string(progress) + " is not between 0 and 100");
    } else {
        auto kept = progress_.find(id);
        // With 40 kept, a report of 30 or 40 is taken without a write, while 60 goes on to Save.
        if (kept != progress_.end() && kept->second >= progress) {
            taken = true;
        } else {
            // If saving that 60 fails, the copy brings back the 40; an identifier that was new
            // disappears again.
            auto before = progress_;
            progress_[std::string(id)] = progress;
            taken = Save();
            if (!taken) progress_ = std::move(before);
        }
    }
    if (done) done(taken);
}

void LocalGameService::ShowAchievementsUI() {
    if (signedIn_ && setup_.showAchievements) setup_.showAchievements();
}

}  // namespace trio
