/*
 * Turns scenario text into a checked Scenario or a single error message. parse_scenario parses the
 * JSON, then hands the document to Reader, whose methods work down from the whole document to
 * entries and single values, writing results through out parameters and returning false on a
 * problem. The first false ends the walk, and the message kept in Reader becomes the
 * ScenarioError. On success the key and spawn lists are sorted by step, the order in which the
 * runner consumes them.
 */
#include "scenario.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace sim {
namespace {

using nlohmann::json;

// Parsing stops at the first problem; the message names the field so the scenario's author can fix
// it.
class Reader {
  public:
    // Empty until the first failure; parse_scenario reads it only after scenario() has returned
    // false.
    std::optional<std::string> error;

    // Returns false in every case, so a check can report and leave in one statement. A later
    // message never replaces the first.
    bool fail(std::string message) {
        if (!error) error = std::move(message);
        return false;
    }

    // Also serves as the type check for what follows: callers look up fields by name only after
    // this has shown the value to be an object. An empty object passes, so required fields are
    // checked separately.
    bool only_fields(const json& object, std::string_view where,
                     std::initializer_list<std::string_view> allowed) {
        if (!object.is_object()) return fail(std::string(where) + " must be an object");
        for (const auto& [name, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
                return fail("unknown field \"" + name + "\" in " + std::string(where));
        }
        return true;
    }

    // Accepts only numbers written as integers: 5 passes, but 5.0 is parsed as floating point and
    // refused. The limit comes from the type of out, so 4294967296 is too large for a 32-bit step
    // but fits a 64-bit seed. On failure out keeps its value.
    template <typename Unsigned>
    bool whole(const json& value, std::string_view name, Unsigned& out) {
        if (!value.is_number_integer()) return fail(std::string(name) + " must be a whole number");
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > std::numeric_limits<Unsigned>::max())
                return fail(std::string(name) + " is too large");
            out = static_cast<Unsigned>(value.get<std::uint64_t>());
            return true;
        }
        // The JSON parser stores non-negative integers as unsigned, so an integer that gets this
        // far is below zero.
        return fail(std::string(name) + " must not be negative");
    }

    bool number(const json& value, std::string_view name, double& out) {
        if (!value.is_number()) return fail(std::string(name) + " must be a number");
        out = value.get<double>();
        return true;
    }

    // Compares the value with each allowed text and collects those texts on the way, so the error
    // can list them, as in: trace must be "final" or "steps". A value that is not a string matches
    // none and gets the same message.
    template <typename Choice>
    bool one_of(const json& value, std::string_view name,
                std::initializer_list<std::pair<std::string_view, Choice>> choices, Choice& out) {
        std::string listed;
        for (const auto& [text, choice] : choices) {
            if (value.is_string() && value.get_ref<const std::string&>() == text) {
                out = choice;
                return true;
            }
            listed += (listed.empty() ? "\"" : " or \"") + std::string(text) + "\"";
        }
        return fail(std::string(name) + " must be " + listed);
    }

    bool coordinate(const json& value, std::string_view name, float& out) {
        double wide = 0;
        if (!number(value, name, wide)) return false;
        // Checked as a double, before narrowing to float. Both limits are allowed, so 1000000
        // passes.
        if (std::abs(wide) > 1.0e6) return fail(std::string(name) + " is out of range");
        out = static_cast<float>(wide);
        return true;
    }

    // Appends to out as it goes, so a bad code leaves the earlier keys in place; the caller then
    // gives up the whole scenario. An empty list is accepted.
    bool key_list(const json& value, std::string_view name, std::vector<engine::Key>& out) {
        if (!value.is_array()) return fail(std::string(name) + " must be a list of key codes");
        for (const auto& key : value) {
            if (!key.is_string()) return fail(std::string(name) + " must hold key code strings");
            const auto& code = key.get_ref<const std::string&>();
            const auto known = engine::key_from_code(code);
            if (!known) return fail("unknown key name \"" + code + "\" in " + std::string(name));
            out.push_back(*known);
        }
        return true;
    }

    bool key_change(const json& entry, KeyChange& out) {
        if (!only_fields(entry, "a keys entry", {"step", "down", "up"})) return false;
        // Must come before the lookup below: operator[] on a const json object requires the key to
        // exist. The optional lists are guarded by contains in the same way.
        if (!entry.contains("step")) return fail("a keys entry needs \"step\"");
        if (!whole(entry["step"], "keys[].step", out.step)) return false;
        if (entry.contains("down") && !key_list(entry["down"], "keys[].down", out.down))
            return false;
        if (entry.contains("up") && !key_list(entry["up"], "keys[].up", out.up)) return false;
        return true;
    }

    // The kind is read before the target because it decides whether a target is required or
    // forbidden.
    bool spawn_order(const json& entry, SpawnOrder& out) {
        if (!only_fields(entry, "a spawn entry", {"step", "kind", "x", "y", "target"}))
            return false;
        for (const char* required : {"step", "kind", "x", "y"}) {
            if (!entry.contains(required))
                return fail(std::string("a spawn entry needs \"") + required + "\"");
        }
        if (!whole(entry["step"], "spawn[].step", out.step)) return false;
        if (!one_of(entry["kind"], "spawn[].kind",
                    {{"TrollFace", SpawnKind::TrollFace}, {"MonsterFace", SpawnKind::MonsterFace}},
                    out.kind))
            return false;
        if (!coordinate(entry["x"], "spawn[].x", out.x) ||
            !coordinate(entry["y"], "spawn[].y", out.y))
            return false;
        const bool has_target = entry.contains("target");
        if (out.kind == SpawnKind::TrollFace) {
            // Refused rather than ignored, so a misplaced target does not pass unnoticed.
            if (has_target) return fail("spawn[].target is only for a MonsterFace");
            // A troll face is turned by atan(y / x) to face the player; it never starts on the y
            // axis.
            return out.x != 0 || fail("a TrollFace needs an x other than 0");
        }
        if (!has_target) return fail("a MonsterFace spawn needs \"target\": [x, y]");
        const auto& target = entry["target"];
        // The size check also keeps the two index lookups below within the array.
        if (!target.is_array() || target.size() != 2) return fail("spawn[].target must be [x, y]");
        return coordinate(target[0], "spawn[].target[0]", out.target_x) &&
               coordinate(target[1], "spawn[].target[1]", out.target_y);
    }

    // Optional fields that are absent keep the defaults of Scenario, since out is written only for
    // fields that are present. A steps value of 0 is accepted; the runner's loop then runs no
    // frame and the trace shows the state after startup.
    bool scenario(const json& document, Scenario& out) {
        if (!only_fields(
                document, "the scenario",
                {"seed", "steps", "frame_ms", "random_spawn", "health", "keys", "spawn", "trace"}))
            return false;
        if (!document.contains("steps")) return fail("the scenario needs \"steps\"");
        if (!whole(document["steps"], "steps", out.steps)) return false;
        if (document.contains("seed") && !whole(document["seed"], "seed", out.seed)) return false;
        if (document.contains("frame_ms")) {
            if (!number(document["frame_ms"], "frame_ms", out.frame_ms)) return false;
            // Below a microsecond the run would spin through millions of empty frames.
            if (!(out.frame_ms >= 0.001 && out.frame_ms <= 60'000.0))
                return fail("frame_ms must lie between 0.001 and 60000");
        }
        if (document.contains("random_spawn")) {
            if (!document["random_spawn"].is_boolean())
                return fail("random_spawn must be true or false");
            out.random_spawn = document["random_spawn"].get<bool>();
        }
        if (document.contains("health")) {
            const auto& health = document["health"];
            // The type test comes first so that get is only used on an integer. An unsigned value
            // too big for int64 turns negative in the conversion and fails the lower limit. 127 is
            // the largest value the int8 field holds.
            if (!health.is_number_integer() || health.get<std::int64_t>() < 1 ||
                health.get<std::int64_t>() > 127)
                return fail("health must be a whole number from 1 to 127");
            out.health = static_cast<std::int8_t>(health.get<std::int64_t>());
        }
        if (document.contains("keys")) {
            if (!document["keys"].is_array()) return fail("keys must be a list");
            for (const auto& entry : document["keys"]) {
                // The entry is added with defaults and filled in place. If it fails half filled,
                // that does no harm, because parse_scenario then returns only the error.
                if (!key_change(entry, out.keys.emplace_back())) return false;
            }
        }
        if (document.contains("spawn")) {
            if (!document["spawn"].is_array()) return fail("spawn must be a list");
            for (const auto& entry : document["spawn"]) {
                if (!spawn_order(entry, out.spawn.emplace_back())) return false;
            }
        }
        // Without a trace field this is true and the mode stays Final.
        return !document.contains("trace") ||
               one_of(document["trace"], "trace",
                      {{"final", TraceMode::Final}, {"steps", TraceMode::Steps}}, out.trace);
    }
};

// Stable, so entries for the same step keep their order in the file. If one entry presses a key at
// step 5 and the next releases it at step 5, the release still comes last.
template <typename Entry>
void sort_by_step(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.step < b.step; });
}

}  // namespace

std::variant<Scenario, ScenarioError> parse_scenario(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which the next line tests for.
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return ScenarioError{"the scenario is not valid JSON"};
    Reader reader;
    Scenario scenario;
    // Each false from the reader goes through fail, so error holds a message here.
    if (!reader.scenario(document, scenario)) return ScenarioError{*reader.error};
    sort_by_step(scenario.keys);
    sort_by_step(scenario.spawn);
    return scenario;
}

}  // namespace sim
