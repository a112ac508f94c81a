#include "printer_error.hpp"
#include "sample_tickets.hpp"
#include "ticket_decoding.hpp"
#include "ticket_validation.hpp"

#include <gtest/gtest.h>

using printer::decode_ticket;
using printer::Failure;
using printer::PrinterError;
using printer_test::encode_base64;
using printer_test::encode_record;
using printer_test::sample_record;

namespace {

// The message of the PrinterError that decoding `encoded` throws; fails the
// test when decoding succeeds or throws anything else.
std::string decoding_error(const std::string& encoded) {
    try {
        decode_ticket(encoded);
    } catch (const PrinterError& error) {
        EXPECT_EQ(error.failure(), Failure::invalid_input);
        return error.what();
    }
    ADD_FAILURE() << "decoded without complaint";
    return {};
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

}  // namespace

TEST(TicketDecoding, ReadsEveryFieldOfTheRecordIncludingTextBeyondAscii) {
    auto record = sample_record("90017");
    record["counter_name"] = "राम काउंटर";
    record["bazar_name"] = "मुंबई Main";
    record["table"] = {"166x40-KT", "12345x100-SPM"};
    record["game_time"] = nlohmann::ordered_json::array();

    const printer::Ticket ticket = decode_ticket(encode_record(record));

    EXPECT_EQ(ticket.company_name, "Vantoria");
    EXPECT_EQ(ticket.date, "15-12-2025");
    EXPECT_EQ(ticket.draw_time, "10:30 AM");
    EXPECT_EQ(ticket.ticket_id, "90017");
    EXPECT_EQ(ticket.ticket_time, "10:12 AM");
    EXPECT_EQ(ticket.counter_name, "राम काउंटर");
    EXPECT_EQ(ticket.bazar_name, "मुंबई Main");
    EXPECT_EQ(ticket.table, (std::vector<std::string>{"166x40-KT", "12345x100-SPM"}));
    EXPECT_TRUE(ticket.game_time.empty());
    EXPECT_EQ(ticket.total_points, "280");
}

TEST(TicketDecoding, IgnoresKeyOrderAndKeysItDoesNotKnow) {
    const auto record = sample_record();
    nlohmann::json shuffled;  // unordered: keys come out sorted
    for (const auto& [key, value] : record.items()) shuffled[key] = value;
    shuffled["market_id"] = 7;
    EXPECT_EQ(decode_ticket(encode_base64(shuffled.dump())).ticket_id, "4711023");
}

TEST(TicketDecoding, RefusesMalformedEncodings) {
    const std::string valid = encode_record(sample_record());
    struct Case {
        const char* what;
        std::string encoded;
        const char* message;
    };
    const Case cases[] = {
        {"empty argument", "", "not valid JSON"},
        {"character outside the alphabet", "e30*", "character 4 is outside the base64 alphabet"},
        {"URL-safe alphabet", "e30_", "outside the base64 alphabet"},
        {"missing padding", "e30", "not a multiple of 4"},
        {"padding inside the text", "e3=9e30=", "outside the base64 alphabet"},
        {"three padding characters", "e===", "outside the base64 alphabet"},
        {"line break", valid.substr(0, 8) + "\n" + valid.substr(8), "base64"},
        {"bytes that are not UTF-8", encode_base64("{\"date\":\"\xff\"}"),
         "not valid UTF-8: ill-formed byte at offset 9"},
        {"surrogate encoded in UTF-8", encode_base64("{\"a\":\"\xed\xa0\x80\"}"), "not valid UTF-8"},
        {"text that is not JSON", encode_base64("hello"), "not valid JSON"},
        {"JSON cut short", encode_base64(sample_record().dump().substr(0, 40)), "not valid JSON"},
        {"JSON array", encode_base64("[1,2]"), "not a JSON object"},
        {"JSON text", encode_base64("\"4711023\""), "not a JSON object"},
        {"JSON null", encode_base64("null"), "not a JSON object"},
        {"arrays nested 20,000 deep", encode_base64(repeated("[", 20'000) + repeated("]", 20'000)),
         "not a JSON object"},
        {"unclosed nesting", encode_base64(repeated("{\"a\":", 8'000)), "not valid JSON"},
        {"argument over the size limit", repeated("AAAA", printer::kMaxEncodedTicketLength / 4 + 1),
         "ticket is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(decoding_error(c.encoded).find(c.message), std::string::npos)
            << "message was: " << decoding_error(c.encoded);
    }
}

TEST(TicketDecoding, NamesEachMissingField) {
    const auto complete = sample_record();
    for (const auto& [key, value] : complete.items()) {
        SCOPED_TRACE(key);
        auto record = complete;
        record.erase(key);
        EXPECT_EQ(decoding_error(encode_record(record)), "ticket field \"" + key + "\" is missing");
    }
}

TEST(TicketDecoding, RefusesFieldsOfTheWrongType) {
    struct Case {
        const char* field;
        nlohmann::ordered_json value;
        const char* message;
    };
    const Case cases[] = {
        {"ticket_id", 4711023, "ticket field \"ticket_id\" is not text"},
        {"total_points", 280, "ticket field \"total_points\" is not text"},
        {"date", nullptr, "ticket field \"date\" is not text"},
        {"bazar_name", {"Kalyan"}, "ticket field \"bazar_name\" is not text"},
        {"counter_name", {{"name", "demo"}}, "ticket field \"counter_name\" is not text"},
        {"table", "5x10,128x10", "ticket field \"table\" is not an array of texts"},
        {"table", {"5x10", 10}, "ticket field \"table[1]\" is not text"},
        {"game_time", {{"time", "10:15 AM"}}, "ticket field \"game_time\" is not an array of texts"},
        {"game_time", {nullptr}, "ticket field \"game_time[0]\" is not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        auto record = sample_record();
        record[c.field] = c.value;
        EXPECT_EQ(decoding_error(encode_record(record)), c.message);
    }
}

TEST(TicketDecoding, KeepsTicketIdsThatAScannerCanTypeBack) {
    struct Case {
        std::string id;
        bool accepted;
    };
    const Case cases[] = {
        {"1", true},
        {"4711023", true},
        {"TK-2025/0042", true},
        {std::string(printer::kMaxTicketIdLength, '9'), true},
        {std::string(printer::kMaxTicketIdLength + 1, '9'), false},
        {"", false},
        {"47 11", false},
        {"4711\t", false},
        {"४७११", false},
        {"47\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ticket_id \"" + c.id + "\"");
        auto record = sample_record(c.id);
        if (c.accepted)
            EXPECT_EQ(decode_ticket(encode_record(record)).ticket_id, c.id);
        else
            EXPECT_NE(decoding_error(encode_record(record)).find("ticket field \"ticket_id\""), std::string::npos);
    }
}

TEST(TicketDecoding, LimitsTextLengthInCharactersNotBytes) {
    auto record = sample_record();
    record["bazar_name"] = repeated("म", printer::kMaxTextLength);  // 3 bytes each
    EXPECT_EQ(decode_ticket(encode_record(record)).bazar_name.size(), 3 * printer::kMaxTextLength);

    record["bazar_name"] = repeated("m", printer::kMaxTextLength + 1);
    EXPECT_EQ(decoding_error(encode_record(record)), "ticket field \"bazar_name\" is longer than 200 characters");
}

TEST(TicketDecoding, LimitsTheNumberOfLines) {
    auto record = sample_record();
    record["table"] = std::vector<std::string>(printer::kMaxBetLines, "128x10");
    EXPECT_EQ(decode_ticket(encode_record(record)).table.size(), printer::kMaxBetLines);

    record["table"].push_back("5x10");
    EXPECT_EQ(decoding_error(encode_record(record)), "ticket field \"table\" has more than 1000 entries");

    record = sample_record();
    record["game_time"] = std::vector<std::string>(printer::kMaxDrawTimes + 1, "10:15 AM");
    EXPECT_EQ(decoding_error(encode_record(record)), "ticket field \"game_time\" has more than 100 entries");
}
