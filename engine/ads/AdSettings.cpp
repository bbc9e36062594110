/*
 * Turns the JSON text of a settings file into an AdSettings, tolerating mistakes entry by entry.
 * LoadAdSettings reads the file under a size cap and hands the text to ParseAdSettings, which
 * finds the "ads" object and lets a Reader copy its keys over the caller's values. A field is
 * written only after its entry has passed its checks, so whatever the struct held before the call
 * acts as the default. Complaints collect as text lines in one shared list, and LoadAdSettings
 * logs them; the parsing code itself logs nothing.
 */
#include "engine/ads/AdSettings.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/data/DataLimits.h"

namespace bistro {
namespace {

using Json = nlohmann::json;

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxSettingsBytes = 1u << 20;

// Each typed method follows one pattern: an absent key returns silently, a bad value adds a
// problem line and leaves `out` alone, and a good value overwrites it. It holds references to the
// section and the problem list, so both must outlive it. Only the keys asked for are looked up, so
// an unknown key in the section goes unreported.
class Reader {
public:
    Reader(const Json& section, std::vector<std::string>& problems) : section_(section), problems_(problems) {}

    void Number(const char* key, double& out, double min, double max) {
        const Json* v = Find(key);
        if (!v) {
            return;
        }
        // The type test must come first, because get<double>() throws on a string. The finite test
        // is needed as well as the range, since NaN compares false with both bounds. Both ends are
        // allowed: for 0 to 1, the values 0 and 1 pass and 1.5 is refused.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min || v->get<double>() > max) {
            Problem(key, "a number from " + Text(min) + " to " + Text(max));
            return;
        }
        out = v->get<double>();
    }

    void Integer(const char* key, int& out) {
        const Json* v = Find(key);
        if (!v) {
            return;
        }
        // A number written with a fraction part, such as 5.0, is stored as floating point and is
        // refused here.
        if (!v->is_number_integer() || v->get<int64_t>() < std::numeric_limits<int>::min() ||
            v->get<int64_t>() > std::numeric_limits<int>::max()) {
            Problem(key, "a 32-bit integer");
            return;
        }
        out = static_cast<int>(v->get<int64_t>());
    }

    void Seed(const char* key, uint32_t& out) {
        const Json* v = Find(key);
        if (!v) {
            return;
        }
        // Compared as 64-bit, because the upper half of the uint32_t range does not fit an int:
        // 4294967295 is accepted, 4294967296 and -1 are not.
        if (!v->is_number_integer() || v->get<int64_t>() < 0 || v->get<int64_t>() > 0xffffffffLL) {
            Problem(key, "an integer from 0 to 4294967295");
            return;
        }
        out = static_cast<uint32_t>(v->get<int64_t>());
    }

    void Flag(const char* key, bool& out) {
        const Json* v = Find(key);
        if (!v) {
            return;
        }
        // The numbers 0 and 1 are not taken as flags.
        if (!v->is_boolean()) {
            Problem(key, "true or false");
            return;
        }
        out = v->get<bool>();
    }

    void String(const char* key, std::string& out) {
        const Json* v = Find(key);
        if (!v) {
            return;
        }
        if (!v->is_string()) {
            Problem(key, "a string");
            return;
        }
        out = v->get<std::string>();
    }

    void Code(const char* key, int& out) {
        const Json* v = Find(key);
        if (!v) {
            return;
        }
        // "ok" is a valid outcome but carries no error code, so here it is reported like an
        // unknown name.
        if (const Outcome code = CodeOf(*v); code.valid && !code.ok) {
            out = code.code;
            return;
        }
        Problem(key, "an error code name or an integer");
    }

    // Formats are handled independently: a bad one is reported and skipped while the others still
    // apply. Formats the object does not name keep the list they had.
    void Script(const char* key, std::map<AdFormat, std::vector<AdOutcome>>& out) {
        const Json* v = Find(key);
        if (!v) {
            return;
        }
        if (!v->is_object()) {
            Problem(key, "an object of format names and outcome lists");
            return;
        }
        for (const auto& [formatName, list] : v->items()) {
            const std::string where = std::string(key) + "." + formatName;
            const auto format = EnumInfoOf<AdFormat>().ValueOf(formatName);
            if (!format) {
                // Written directly rather than through Problem(), whose ending about the default
                // being kept would not fit an object whose other parts still apply.
                problems_.push_back("ads." + where +
                                    ": unknown format (Interstitial, Rewarded, AppOpen, Banner, MRec)");
                continue;
            }
            if (!list.is_array()) {
                problems_.push_back("ads." + where + ": expected a list of outcomes");
                continue;
            }
            std::vector<AdOutcome> outcomes;
            for (const Json& entry : list) {
                const Outcome code = CodeOf(entry);
                if (!code.valid) {
                    problems_.push_back("ads." + where + ": an outcome is \"ok\", an error code name or an integer");
                    // Only the bad entry is dropped and later ones move up: ["NoFill", true, -7]
                    // gives two outcomes, the second failing with -7.
                    continue;
                }
                outcomes.push_back(code.ok ? AdOutcome::Ok() : AdOutcome::Fail(code.code));
            }
            // Replaces the format's whole list rather than appending. An empty list, or one with
            // no valid entry, is stored as empty.
            out[static_cast<AdFormat>(*format)] = std::move(outcomes);
        }
    }

private:
    const Json* Find(const char* key) const {
        auto it = section_.find(key);
        return it == section_.end() ? nullptr : &*it;
    }

    /// What one outcome entry of the settings says.
    struct Outcome {
        bool valid = false; ///< "ok", an error code name or an integer
        bool ok = false;    ///< "ok"
        int code = 0;       ///< the error code otherwise
    };
    // Any integer counts as a failure, 0 included; only the string "ok" means success. "NoFill"
    // gives the enum's value, 1, and -7 stays -7 although no name matches it.
    static Outcome CodeOf(const Json& v) {
        if (v.is_string()) {
            const auto name = v.get<std::string>();
            if (name == "ok") {
                return Outcome{true, true, 0};
            }
            if (auto value = EnumInfoOf<AdErrorCode>().ValueOf(name)) {
                return Outcome{true, false, static_cast<int>(*value)};
            }
            return Outcome{};
        }
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int>::max()) {
            return Outcome{true, false, static_cast<int>(v.get<int64_t>())};
        }
        return Outcome{};
    }

    // Default stream formatting keeps the bounds short in messages: 1.0 prints as 1 and 1e9 as
    // 1e+09.
    static std::string Text(double value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    void Problem(const char* key, const std::string& expected) {
        problems_.push_back(std::string("ads.") + key + ": expected " + expected + "; the default is kept");
    }

    const Json& section_;
    std::vector<std::string>& problems_;
};

} // namespace

bool ParseAdSettings(std::string_view text, AdSettings& settings, std::vector<std::string>& problems) {
    // Text nested beyond the limit never reaches the parser; a null value takes its place and
    // fails the object test below. The last two parse arguments turn exceptions off, so a syntax
    // error yields a discarded value, and allow comments.
    Json document =
        DataLimits::DepthWithin(text) ? Json::parse(text.begin(), text.end(), nullptr, false, true) : Json();
    if (document.is_discarded() || !document.is_object()) {
        problems.push_back("not a JSON object");
        return false;
    }
    auto section = document.find("ads");
    if (section == document.end()) {
        // Having no section is valid and adds no problem line.
        return true;
    }
    if (!section->is_object()) {
        problems.push_back("ads: expected an object; the defaults are kept");
        return true;
    }
    // A finite ceiling for the times in seconds, roughly 31 years.
    constexpr double kForever = 1e9;
    Reader r(*section, problems);
    r.Number("fillRate", settings.fillRate, 0.0, 1.0);
    r.Number("displayFailureRate", settings.displayFailureRate, 0.0, 1.0);
    r.Seed("seed", settings.seed);
    r.Number("initializeLatency", settings.initializeLatency, 0.0, kForever);
    r.Number("loadLatency", settings.loadLatency, 0.0, kForever);
    r.Number("showSeconds", settings.showSeconds, 0.0, kForever);
    r.Flag("grantReward", settings.grantReward);
    r.Flag("rewardBeforeHidden", settings.rewardBeforeHidden);
    r.Flag("pauseOnShow", settings.pauseOnShow);
    r.String("rewardLabel", settings.rewardLabel);
    r.Integer("rewardAmount", settings.rewardAmount);
    r.Code("noFillCode", settings.noFillCode);
    r.Code("displayFailureCode", settings.displayFailureCode);
    r.Script("loadScript", settings.loadScript);
    r.Script("showScript", settings.showScript);
    return true;
}

AdSettings LoadAdSettings(const std::filesystem::path& path) {
    AdSettings settings;
    std::string text;
    std::string error;
    // Every status but Ok returns the untouched defaults; Ok leaves the switch to parse the text.
    switch (RegularFile::Read(path, kMaxSettingsBytes, text, error)) {
    case RegularFile::Status::Missing:
        Log::Debug("ads: no settings file at " + path.string() + "; the simulated network runs on its defaults");
        return settings;
    case RegularFile::Status::Failed:
        Log::Warning("ads: cannot use the settings file " + path.string() + " (" + error + "); defaults apply");
        return settings;
    case RegularFile::Status::TooLarge:
        Log::Warning("ads: cannot use the settings file " + path.string() + " (too large); defaults apply");
        return settings;
    case RegularFile::Status::Ok:
        break;
    }
    std::vector<std::string> problems;
    AdSettings parsed = settings;
    if (!ParseAdSettings(text, parsed, problems)) {
        // front() has an element here because ParseAdSettings adds its reason before returning
        // false.
        Log::Warning("ads: " + path.string() + ": " + problems.front() + "; defaults apply");
        return settings;
    }
    // Parsing can succeed and still leave problems, so these are logged and the good entries are
    // kept.
    for (const std::string& problem : problems) {
        Log::Warning("ads: " + path.string() + ": " + problem);
    }
    return parsed;
}

} // namespace bistro
