#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace printer_test {

// Standard base64 with padding, as the terminal encodes tickets.
std::string encode_base64(const std::string& bytes);

// A ticket record as the terminal builds it after an accepted placement.
nlohmann::ordered_json sample_record(const std::string& ticket_id = "4711023");

// The record as compact JSON, UTF-8, base64: the program's first argument.
std::string encode_record(const nlohmann::ordered_json& record);

}  // namespace printer_test
