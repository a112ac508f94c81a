/*
 * Checks the character appended to a ticket id in its barcode: where it stands, which characters
 * it may be, and that it exposes a single wrong character or two swapped neighbours.
 */
#include "check_character.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

const std::string kAlphanumerics = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const kIds[] = {"1", "42", "4711023", "1000000000", "TK2025X42", "999999999999999999999999"};

}  // namespace

TEST(CheckCharacter, IsOneVisibleCharacterAfterTheId) {
    for (const std::string id : {std::string("1"), std::string("4711023"), std::string("TK-2025/0042"),
                                 std::string("~!{}"), std::string(48, '7')}) {
        SCOPED_TRACE(id);
        const std::string content = printer::barcode_content(id);
        // Ends the test on a wrong size, before back() is read. The id itself may hold signs such
        // as "~", but the check character must come from the 36 digits and capitals.
        ASSERT_EQ(content.size(), id.size() + 1);
        EXPECT_EQ(content.substr(0, id.size()), id);
        EXPECT_NE(kAlphanumerics.find(content.back()), std::string::npos) << "check character " << content.back();
    }
}

TEST(CheckCharacter, ChangesWhenAnyOneCharacterIsMistyped) {
    for (const std::string id : kIds) {
        const char check = printer::check_character(id);
        for (std::size_t position = 0; position < id.size(); ++position) {
            for (const char replacement : kAlphanumerics) {
                // Putting the same character back is no mistake and would give the same check
                // character. For "42" this leaves 2 x 35 = 70 mistyped ids.
                if (replacement == id[position]) continue;
                std::string mistyped = id;
                mistyped[position] = replacement;
                EXPECT_NE(printer::check_character(mistyped), check) << id << " vs " << mistyped;
            }
        }
    }
}

TEST(CheckCharacter, ChangesWhenTwoNeighboursAreSwapped) {
    for (const std::string id : {"4711023", "1234567890", "TK2025X42", "AZ09BY18"}) {
        const char check = printer::check_character(id);
        for (std::size_t position = 0; position + 1 < id.size(); ++position) {
            // Equal neighbours, such as the "11" in 4711023, swap to the same id, so no difference
            // can be expected.
            if (id[position] == id[position + 1]) continue;
            std::string swapped = id;
            std::swap(swapped[position], swapped[position + 1]);
            EXPECT_NE(printer::check_character(swapped), check) << id << " vs " << swapped;
        }
    }
}

TEST(CheckCharacter, IgnoresLetterCase) {
    EXPECT_EQ(printer::check_character("tk2025x42"), printer::check_character("TK2025X42"));
}
