#pragma once
// What the operator's commands print: a plain table for people, JSON for scripts (--json).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "admin/command_line.hpp"
#include "storage/store.hpp"

namespace hexbuster::admin {

// Columns padded to their widest cell, a header first; "(none)" for no rows.
void print_table(const std::vector<std::string>& headers,
                 const std::vector<std::vector<std::string>>& rows);
void print_json(const nlohmann::json& value);

// Where the browser edition plays the run: its watch key opens it whether or not it is public.
// Relative to the service when no public URL is known.
std::string watch_link(const CommandLine& line, const storage::KeptRun& run);

// A kept run as the lists show it: run, player, score, date, state, reasons, measures, link.
nlohmann::json kept_run_json(const CommandLine& line, const storage::KeptRun& run);
// The runs as JSON (--json) or a table: run, player, score, date, state, why, watch link.
void print_kept_runs(const CommandLine& line, const std::vector<storage::KeptRun>& runs);

}  // namespace hexbuster::admin
