#include "sample_tickets.hpp"

namespace printer_test {

std::string encode_base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kAlphabet[(v >> shift) & 63]);
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        text += {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        text += {kAlphabet[(v >> 18) & 63], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
    }
    return text;
}

nlohmann::ordered_json sample_record(const std::string& ticket_id) {
    return {
        {"company_name", "Vantoria"},
        {"date", "15-12-2025"},
        {"draw_time", "10:30 AM"},
        {"ticket_id", ticket_id},
        {"ticket_time", "10:12 AM"},
        {"counter_name", "demo"},
        {"bazar_name", "Kalyan Morning"},
        {"table", {"5x10", "128x10", "1x120-SP"}},
        {"game_time", {"10:15 AM", "10:30 AM"}},
        {"total_points", "280"},
    };
}

std::string encode_record(const nlohmann::ordered_json& record) { return encode_base64(record.dump()); }

}  // namespace printer_test
