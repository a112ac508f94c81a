#include "check_character.hpp"

namespace printer {
namespace {

constexpr int kModulus = 36;
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int character_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return static_cast<unsigned char>(c) % kModulus;
}

}  // namespace

char check_character(std::string_view ticket_id) {
    int product = kModulus;
    for (const char c : ticket_id) {
        int sum = (product + character_value(c)) % kModulus;
        if (sum == 0) sum = kModulus;
        product = (2 * sum) % (kModulus + 1);
    }
    return kAlphabet[(kModulus + 1 - product) % kModulus];
}

std::string barcode_content(std::string_view ticket_id) {
    std::string content(ticket_id);
    content.push_back(check_character(ticket_id));
    return content;
}

}  // namespace printer
